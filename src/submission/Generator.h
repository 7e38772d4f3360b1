#pragma once
// Turns a submission file into its stored, signed and encrypted envelope: the start questions, the
// walk over the persons (TGenerPodani), the envelope, and the row of "submissions". The window
// (TFormXML) only shows what this object reports.
#include "db/Fb.h"
#include "records/Firma.h"
#include "submission/Certificates.h"
#include "submission/DocumentSchemaCheck.h"
#include "submission/ELDP09_XML.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace orvina {

class TDM;
class TFirma;
class TSoubor;
class TGenerPodani;
class TXMLRenderer;

// What BuildSubmission returns; a positive value is the id of the person whose form is wrong.
enum BuildResult : int { kBuildStored = 0, kBuildNothing = -1, kBuildFailed = -2 };

// Everything a build reads from the program's settings, gathered once on the main thread.
struct GeneratorSettings {
    db::ConnectParams connection;
    QString dataFolder;
    int userId = 0;
    QString signStores = QStringLiteral("My");
    QString encryptStores = QStringLiteral("CA,Addressbook");
    QString encryptThumbprint;
    QString algorithm; // "RC4" or Triple DES
    bool saveXml = false;
    int submissionsLimit = 1000;
    QString productName = QStringLiteral("Orvina");
    QString version; // major.minor
    Eldp09Settings eldp09;
    // The private key's passphrase, asked once per build; none: cancelled.
    std::function<std::optional<QString>(const Certificate&)> passphrase;

    static GeneratorSettings FromDataModule(TDM& dm);
};

// The passphrase prompt of the interaction seam.
std::optional<QString> AskKeyPassphrase(const Certificate& certificate);

class SubmissionGenerator : public QObject {
    Q_OBJECT
public:
    SubmissionGenerator(TSoubor& soubor, const TFirma& firma, GeneratorSettings settings, db::Attachment& appDb);
    ~SubmissionGenerator() override;

    // The build's own attachment and the two start questions. False: nothing to do (answered No),
    // the result is then kBuildNothing; a failure is reported and gives kBuildFailed.
    bool Prepare();
    void StartWalk();
    // Asks the walk to stop after the current person; the build then ends as interrupted.
    void Cancel();
    bool walking() const;
    // The walk was started and its end has not been handled yet.
    bool walkPending() const;
    void WaitForWalk();
    // After the walk (called by itself when the walk ends on the event loop, or directly after
    // WaitForWalk): the interruption messages, or the envelope and storing.
    void FinishWalk();

    int result() const { return m_result; }
    bool finished() const { return m_finished; }
    bool failed() const { return m_failed; }
    bool cancelled() const { return m_cancelled; }
    int progressMax() const;
    int count() const;
    const TSoubor& soubor() const { return m_soubor; }

signals:
    void personStarted(int id, const QString& name);
    void progressed(int count);
    void status(const QString& text);
    // The walk ended: interrupted (failed or cancelled) or with the count of persons.
    void walkInterrupted();
    void walkBuilt(int count);
    // The envelope was stored (true) or failed (false).
    void envelopeDone(bool stored);

private:
    void createRoot();
    bool buildAndStore();
    std::optional<Certificate> resolveSigner(bool& userCertificate);
    void store(const QByteArray& envelope);
    void fail(const QString& message);

    TSoubor& m_soubor;
    const TFirma& m_firma;
    GeneratorSettings m_settings;
    db::Attachment& m_appDb;
    db::Attachment m_database; // the build's own
    std::unique_ptr<TXMLRenderer> m_root;
    // The schema of the document and the persons of its sheets; none for a format without one.
    QString m_schemaName;
    SheetPersonLookup m_sheetPersons;
    QList<SheetPerson> m_sheets; // written by the walk
    int m_schemaPerson = 0;      // the person whose value the schema refused
    std::unique_ptr<TGenerPodani> m_thread;
    int m_result = kBuildNothing;
    bool m_finished = false;
    bool m_failed = false;
    bool m_cancelled = false;
};

// Shows the build (the window) or runs it without one.
using GeneratorRunner = std::function<void(SubmissionGenerator& generator)>;
void RunHeadless(SubmissionGenerator& generator);

// The entry of the save and send actions: 0 when the file afterwards has a stored submission built
// now (or kept because the file is read-only), kBuildNothing when there is nothing to do,
// kBuildFailed for failures that are not about one person, else the id of the wrong person.
int BuildSubmission(TSoubor& soubor, const TFirma& firma, const GeneratorRunner& runner, GeneratorSettings settings,
                    db::Attachment& appDb = appDatabase());
// Whether the file has a stored envelope.
bool HasStoredSubmission(int fileId, db::Attachment& database = appDatabase());

} // namespace orvina
