#pragma once
// The preview of a report: maximised, with printing and "Uložit jako PDF" in its tool bar.
#include "print/Report.h"
#include "print/ReportDocument.h"

#include <QPrintPreviewDialog>

class QAction;
class QPrinter;

namespace orvina::print {

class ReportPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    explicit ReportPreview(PreparedReport report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    QAction* savePdfAction() const { return m_savePdf; }
    // Asks for a file and writes the report there; a failure is told, the preview stays.
    void savePdf();

private:
    void paintPages(QPrinter* printer);
    ReportDocument m_document;
    QAction* m_savePdf = nullptr;
};

// Shows the report modally; nothing when there is no report (its preparation failed and was told).
void showReport(const std::optional<PreparedReport>& report, QWidget* parent);

// Prepares a report of a file and shows it. A failure of the overview, the copy or the protocol is
// told; one of an accompanying form reaches the caller.
void previewFileReport(TDM& dm, ReportKind kind, int fileId, QWidget* parent);
// The report a file's state calls for (the file panel and editor, saving to a data medium): the
// accompanying form, or the error protocol of `answer` (else the stored one) for a rejected file.
void previewDefaultReport(TDM& dm, int fileId, const QByteArray& answer, QWidget* parent);

} // namespace orvina::print
