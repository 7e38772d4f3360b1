#pragma once
// The progress dialogs of the imports: the import runs on a worker thread with its own database
// attachment; a timer shows its progress; the button stops it (nothing is committed then).
#include "db/Fb.h"
#include "import/ImportProgress.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;

namespace orvina {

class TDM;
class TSoubor;
class TImport;
class TXmlImport;

class TFormImport : public QDialog {
    Q_OBJECT
public:
    using Job = std::function<ImportResult(db::Attachment& database, ImportProgress& progress)>;

    TFormImport(const QString& caption, db::ConnectParams params, QWidget* parent = nullptr);
    ~TFormImport() override;

    const ImportResult& result() const { return m_result; }
    ImportProgress& progress() { return m_progress; }
    bool isRunning() const { return m_thread.joinable() && !m_done; }

    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    // Called on first show: prepares the job (false: failed, the dialog shows the end).
    virtual bool Prepare() = 0;
    virtual void ShowProgress();
    void StartJob(Job job);
    void Fail(const QString& error);
    void showEvent(QShowEvent* event) override;
    void reject() override;
    ImportProgress m_progress;

private:
    void Poll();
    void Finish();
    void ButtonClicked();

    db::ConnectParams m_params;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    ImportResult m_result;
    QTimer m_timer;
    bool m_started = false;
    bool m_finished = false;
};

class TFormImportDbf : public TFormImport {
    Q_OBJECT
public:
    TFormImportDbf(const TSoubor& file, const QString& path, db::ConnectParams params, QWidget* parent = nullptr,
                   QString codePage = QString());
    ~TFormImportDbf() override;

protected:
    bool Prepare() override;

private:
    const TSoubor& m_file;
    QString m_path;
    QString m_codePage;
    std::unique_ptr<TImport> m_import;
};

class TFormImportXML : public TFormImport {
    Q_OBJECT
public:
    TFormImportXML(const TSoubor& file, const QStringList& paths, const QString& ico, const QString& vs,
                   db::ConnectParams params, QWidget* parent = nullptr);
    ~TFormImportXML() override;

protected:
    bool Prepare() override;
    void ShowProgress() override;

private:
    std::unique_ptr<TXmlImport> m_import;
};

// The import entries: with an empty path a file dialog asks for it; true when the import was
// committed. The folder of the chosen file is remembered.
// `newFile`: the file was only planned (ImportRunner::PlanFile) and is written with the persons;
// an existing file must still be editable where the persons are written.
// `codePage` overrides the table's mark (empty: the mark's code page).
bool ImportDbf(TDM& dm, const TSoubor& file, QString path, QWidget* parent = nullptr, bool newFile = false,
               const QString& codePage = QString());
bool ImportXml(TDM& dm, const TSoubor& file, QStringList paths, QWidget* parent = nullptr, bool newFile = false);

} // namespace orvina
