/*
 * Runs an import on a thread of its own, against a database attachment it opens from the given
 * parameters, while a modal dialog polls the shared progress every 100 ms and finally shows the
 * result. The dialog starts the work on its first show: a subclass's Prepare() either hands a job
 * to StartJob() or records a failure, and Finish() joins the thread and shows the count or the
 * error. The button asks for a stop until the work has ended, then closes the dialog, accepted
 * only for a successful result. ImportDbf() and ImportXml() choose the documents, run the dialog
 * and remember the folder after a successful import.
 */
#include "import/ui/FormImport.h"

#include "core/Text.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "import/DbfImport.h"
#include "import/ImportErrors.h"
#include "import/ImportRunner.h"
#include "import/Texts.h"
#include "import/XmlImport.h"
#include "platform/Interaction.h"
#include "records/Firma.h"
#include "records/Soubor.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvina {

namespace t = texts::import;

TFormImport::TFormImport(const QString& caption, db::ConnectParams params, QWidget* parent)
    : QDialog(parent), m_params(std::move(params))
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setMinimumWidth(360);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    Button1 = new QPushButton(t::kCancel, this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    connect(Button1, &QPushButton::clicked, this, &TFormImport::ButtonClicked);
    connect(&m_timer, &QTimer::timeout, this, &TFormImport::Poll);
}

TFormImport::~TFormImport()
{
    // A running job is asked to stop before the destructor waits for its thread.
    m_progress.stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void TFormImport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent can come again after a hide; the flag starts the work once only.
    if (m_started)
        return;
    m_started = true;
    // No thread was started here, so Finish() only shows the failure that Prepare() recorded.
    if (!Prepare())
        Finish();
}

void TFormImport::StartJob(Job job)
{
    // The attachment is opened and closed on the import thread; a database error from attaching or
    // from the job becomes the result's text. m_result is written before m_done is set, and
    // Finish() joins the thread before reading it.
    m_thread = std::thread([this, job = std::move(job)] {
        ImportResult result;
        try {
            db::Attachment attachment;
            attachment.attach(m_params);
            result = job(attachment, m_progress);
            attachment.close();
        } catch (const db::FbError& error) {
            result.error = databaseErrorText(error);
        }
        m_result = result;
        m_done = true;
    });
    ShowProgress();
    // Poll() runs on the dialog's thread and is the only place that notices the thread has ended.
    m_timer.start(100);
}

void TFormImport::Fail(const QString& error)
{
    m_result.outcome = ImportResult::Outcome::Failed;
    m_result.error = error;
}

void TFormImport::ShowProgress()
{
    // A maximum of at least 1: with a total of 0 the bar's range would be 0 to 0, which Qt draws
    // as a busy indicator.
    ProgressBar->setMaximum(std::max(1, m_progress.total.load()));
    ProgressBar->setValue(m_progress.done);
    Label1->setText(t::kImporting.arg(m_progress.done).arg(m_progress.total));
}

void TFormImport::Poll()
{
    ShowProgress();
    if (m_done)
        Finish();
}

void TFormImport::Finish()
{
    m_timer.stop();
    // Poll() calls this only after m_done is set, so the join does not hold the dialog for long.
    if (m_thread.joinable())
        m_thread.join();
    m_finished = true;
    Button1->setText(t::kOk);
    if (m_result.ok()) {
        Label1->setText(czechPlural(m_result.imported, t::kImportedOne, t::kImportedFew, t::kImported)
                            .arg(m_result.imported)
                            .arg(m_result.total));
        ProgressBar->setMaximum(std::max(1, m_result.total));
        ProgressBar->setValue(ProgressBar->maximum());
        return;
    }
    // Every result that is not ok ends here: one with an error text is shown as an error, one
    // without as an interruption.
    Label1->setText(t::kInterrupted);
    if (!m_result.error.isEmpty())
        interaction().error(displayText(m_result.error), windowTitle());
    else
        interaction().warning(t::kInterrupted, t::kInterruptedCaption);
}

void TFormImport::ButtonClicked()
{
    // Before the end, the button only asks for a stop; the dialog stays open until Poll() sees the
    // thread end and the button turns to OK.
    if (!m_finished) {
        m_progress.stop = true; // the thread finishes its record and commits nothing
        return;
    }
    // Only an accepted dialog lets the callers remember the folder.
    done(m_result.ok() ? QDialog::Accepted : QDialog::Rejected);
}

void TFormImport::reject()
{
    // Escape and the close box ask for a stop like the button; the dialog ends when the thread has.
    ButtonClicked();
}

TFormImportDbf::TFormImportDbf(const TSoubor& file, const QString& path, db::ConnectParams params, QWidget* parent,
                               QString codePage)
    : TFormImport(t::kDbfCaption, std::move(params), parent), m_file(file), m_path(path),
      m_codePage(std::move(codePage))
{
    setObjectName(QStringLiteral("TFormImportDbf"));
}

TFormImportDbf::~TFormImportDbf() = default;

bool TFormImportDbf::Prepare()
{
    try {
        m_import = std::make_unique<TImport>(m_file, m_path, m_codePage);
    } catch (const DbfError& error) {
        Fail(t::kDbfOpenError.arg(m_path, error.text()));
        return false;
    }
    // The DBF import knows its row count before it runs; the XML import raises the total as it
    // reads persons.
    m_progress.total = m_import->total();
    StartJob([this](db::Attachment& database, ImportProgress& progress) { return m_import->Run(database, progress); });
    return true;
}

TFormImportXML::TFormImportXML(const TSoubor& file, const QStringList& paths, const QString& ico, const QString& vs,
                               db::ConnectParams params, QWidget* parent)
    : TFormImport(t::kXmlCheckCaption, std::move(params), parent),
      m_import(std::make_unique<TXmlImport>(file, paths, ico, vs))
{
    setObjectName(QStringLiteral("TFormImportXML"));
    // The warning waits for the user, as the check of the next file does.
    m_import->setWarning([this](const QString& text, const QString& caption) {
        // The blocking connection runs the warning on the dialog's thread and holds the import
        // thread until the user closes it, which keeps the referenced text and caption alive
        // meanwhile.
        QMetaObject::invokeMethod(
            this, [&] { interaction().warning(text, caption); }, Qt::BlockingQueuedConnection);
    });
}

TFormImportXML::~TFormImportXML() = default;

bool TFormImportXML::Prepare()
{
    StartJob([this](db::Attachment& database, ImportProgress& progress) { return m_import->Run(database, progress); });
    return true;
}

void TFormImportXML::ShowProgress()
{
    // TXmlImport::Run sets phase 2 once the schemas and sheet types are loaded; until then the
    // label shows the file being read.
    if (m_progress.phase == 2) {
        setWindowTitle(t::kXmlCaption);
        TFormImport::ShowProgress();
        return;
    }
    Label1->setText(m_progress.currentFile());
}

namespace {

// Each kind of import remembers its own last folder under these configuration keys.
const QString kDbfDirPath = QStringLiteral("LastUsed\\MRU\\DbfDir");
const QString kXmlDirPath = QStringLiteral("LastUsed\\MRU\\XMLDir");

QString choose(TDM& dm, const QString& folderPath, const QString& filter, const QString& fileName)
{
    FileRequest request;
    request.folder = dm.cfg().ReadString(folderPath, QString());
    request.filter = filter;
    request.fileName = fileName;
    const QString path = interaction().chooseOpenFile(request);
    // A cancelled choice or a path that is not a file gives an empty string, which the callers
    // take as a cancel.
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace

bool ImportDbf(TDM& dm, const TSoubor& file, QString path, QWidget* parent, bool newFile, const QString& codePage)
{
    if (path.isEmpty())
        path = choose(dm, kDbfDirPath, t::kDbfFilter, QStringLiteral("*.dbf"));
    if (path.isEmpty())
        return false;
    TFormImportDbf dialog(file, path, dm.connection().CloneConnection(), parent, codePage);
    ImportRunner::PrepareRows(file, newFile, dialog.progress());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dm.cfg().WriteString(kDbfDirPath, QFileInfo(path).absolutePath());
    return true;
}

bool ImportXml(TDM& dm, const TSoubor& file, QStringList paths, QWidget* parent, bool newFile)
{
    // A file of typ 2 is refused before any document is chosen.
    if (file.typ == 2) {
        interaction().error(t::kXmlSicknessRefused, t::kXmlCaption);
        return false;
    }
    // Paths passed in skip the file choice.
    if (paths.isEmpty()) {
        // Several documents at once: each becomes its persons in the same file.
        FileRequest request;
        request.folder = dm.cfg().ReadString(kXmlDirPath, QString());
        request.filter = t::kXmlFilter;
        for (const QString& path : interaction().chooseOpenFiles(request))
            if (QFileInfo(path).isFile())
                paths << path;
        if (paths.isEmpty())
            return false;
    }
    // The firm's ico and vs are what each document's organisation must match; without the firm the
    // import ends.
    const auto firma = TFirma::FindFirma(file.firma, dm.connection().database());
    if (!firma)
        return false;
    TFormImportXML dialog(file, paths, firma->ico, firma->vs, dm.connection().CloneConnection(), parent);
    // This runs before exec(), because showing the dialog starts the job.
    ImportRunner::PrepareRows(file, newFile, dialog.progress());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The folder of the first chosen document is remembered for the next choice.
    dm.cfg().WriteString(kXmlDirPath, QFileInfo(paths.first()).absolutePath());
    return true;
}

} // namespace orvina
