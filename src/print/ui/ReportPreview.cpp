/*
 * Shows a prepared report in Qt's print preview, which paints it on the dialog's own printer, and
 * adds a toolbar action that writes the report as PDF. showReport and the two preview functions
 * build the report through TReport and open this dialog only when a report was prepared.
 */
#include "print/ui/ReportPreview.h"

#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "platform/Interaction.h"
#include "print/PdfSaving.h"
#include "print/Texts.h"

#include <QAction>
#include <QPrinter>
#include <QToolBar>

namespace orvina::print {

ReportPreview::ReportPreview(PreparedReport report, QWidget* parent)
    : QPrintPreviewDialog(parent), m_document(std::move(report))
{
    setWindowTitle(m_document.report().title);
    // The dialog paints on its own printer; the same printer is then used for printing.
    printer()->setPageLayout(ReportDocument::pageLayout());
    printer()->setDocName(m_document.report().title);
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreview::paintPages);
    m_savePdf = new QAction(texts::kSavePdf, this);
    m_savePdf->setObjectName(QStringLiteral("actSavePdf"));
    connect(m_savePdf, &QAction::triggered, this, &ReportPreview::savePdf);
    // If Qt's preview has no toolbar child, the PDF action is not offered.
    if (auto* toolBar = findChild<QToolBar*>()) {
        toolBar->addSeparator();
        toolBar->addAction(m_savePdf);
    }
    setWindowState(windowState() | Qt::WindowMaximized);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::paintPages(QPrinter* target)
{
    try {
        m_document.print(*target);
    } catch (const std::exception& e) {
        // Errors are shown, not rethrown, because this runs inside the preview's paint signal.
        interaction().error(texts::kReportFailed.arg(QString::fromUtf8(e.what())));
    }
}

void ReportPreview::savePdf()
{
    FileRequest request;
    request.caption = texts::kSavePdf;
    request.folder = PdfStartFolder();
    request.filter = texts::kPdfFilter;
    request.fileName = PdfFileName(m_document.report().title);
    QString path = interaction().chooseSaveFile(request);
    if (path.isEmpty())
        return;
    RememberPdfFolder(path);
    // The folder is remembered from the path as chosen; the extension is added afterwards when
    // missing, so "report" becomes "report.pdf".
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    try {
        m_document.writePdf(path);
    } catch (const std::exception& e) {
        interaction().error(QString::fromUtf8(e.what()));
    }
}

void showReport(const std::optional<PreparedReport>& report, QWidget* parent)
{
    if (!report)
        return;
    ReportPreview preview(*report, parent);
    preview.exec();
}

void previewFileReport(TDM& dm, ReportKind kind, int fileId, QWidget* parent)
{
    TReport report(dm.connection().database(), programReportContext(dm));
    // The accompanying report goes straight to showReport, without prepareOrTell around it.
    if (kind == ReportKind::Accompanying) {
        showReport(report.Print(kind, fileId), parent);
        return;
    }
    showReport(prepareOrTell(interaction(), [&] { return report.Print(kind, fileId); }), parent);
}

void previewDefaultReport(TDM& dm, int fileId, const QByteArray& answer, QWidget* parent)
{
    TReport report(dm.connection().database(), programReportContext(dm));
    showReport(report.PrintDefault(fileId, answer), parent);
}

} // namespace orvina::print
