/*
 * Builds a file's signed and encrypted submission. Prepare attaches the build's own connection,
 * counts persons and unchecked persons, asks the user where needed, and creates the document root
 * and the walk thread. StartWalk runs TGenerPodani, which adds each person to the root.
 * FinishWalk, queued back from the end of the thread, renders the document, checks it against its
 * schema, signs and encrypts it in the agency's envelope, and stores it with the file's new state
 * in one transaction. m_result ends as kBuildStored, kBuildNothing, kBuildFailed or the id of a
 * person to open.
 */
#include "submission/Generator.h"

#include "core/CodePage.h"
#include "datamodule/DataModule.h"
#include "datamodule/XmlSchema.h"
#include "db/DbConnect.h"
#include "platform/ErrorReport.h"
#include "platform/Interaction.h"
#include "platform/Kelvora.h"
#include "platform/PrivateFiles.h"
#include "platform/TuningSettings.h"
#include "records/Agenda.h"
#include "records/Soubor.h"
#include "submission/DocumentTexts.h"
#include "submission/Envelope.h"
#include "submission/GenerPodani.h"
#include "submission/PRODHL_XML.h"
#include "submission/PersonChecks.h"
#include "submission/PodaniSave.h"
#include "submission/RELDP_XML.h"
#include "submission/Texts.h"

#include <QDir>
#include <QFile>

namespace orvina {

namespace {

bool askContinue(const QString& reason)
{
    // No is the default: a build that will probably be rejected needs a deliberate Yes.
    return interaction().message(
               {MessageKind::Warning, reason + texts::kGenContinueQuestion, {}, Buttons::YesNo, Answer::No}) ==
           Answer::Yes;
}

// The table name goes into SQL text, so surrounding spaces in the agenda's table name are cut off.
QString trimmedTable(int agenda)
{
    return Agenda::personTable(agenda).trimmed();
}

// The unsigned document for the user's own records: owner-only, it holds birth numbers and incomes.
void saveDocumentCopy(const QString& path, const QString& text)
{
    // The folder and the owner-only file are created before any byte is written; the declaration
    // names UTF-8 because the text is written as UTF-8.
    PrivateFiles::makeFolder(QFileInfo(path).absolutePath());
    PrivateFiles::ensurePrivateFile(path);
    WriteWholeFile(path, QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + text.toUtf8());
}

} // namespace

std::optional<QString> AskKeyPassphrase(const Certificate& certificate)
{
    // The certificate's common name, when it has one, or else the whole subject, names the key in
    // the prompt.
    const QString who = certificate.subjectCN.isEmpty() ? certificate.subject : certificate.subjectCN;
    return interaction().askText(texts::kCertKeyCaption, texts::kCertKeyPassword.arg(who), {}, true);
}

GeneratorSettings GeneratorSettings::FromDataModule(TDM& dm)
{
    GeneratorSettings s;
    // A cloned connection lets the build attach on its own, apart from the application's
    // attachment.
    s.connection = dm.connection().CloneConnection();
    s.dataFolder = dm.dataFolder();
    s.userId = dm.userId();
    s.signStores = dm.switches().signStores;
    s.encryptStores = dm.switches().certStores;
    const TDataCfg pvs(dm.cfg(), QStringLiteral("Settings\\PVS\\"));
    s.encryptThumbprint = pvs.ReadString(QStringLiteral("CertThumbprint"));
    s.algorithm = pvs.ReadString(QStringLiteral("Algorithm"));
    const TDataCfg podani(dm.cfg(), QStringLiteral("Settings\\Podani"));
    // Only the exact value "1" turns the saved copy on.
    s.saveXml = podani.ReadString(QStringLiteral("SaveXML")) == QLatin1String("1");
    s.submissionsLimit = TuningSettings::current().submissionsLimit;
    s.productName = TKelvora::instance().productKey();
    s.version = dm.version().majorMinor();
    s.eldp09 = Eldp09Settings::Read(dm.cfg());
    s.passphrase = AskKeyPassphrase;
    return s;
}

SubmissionGenerator::SubmissionGenerator(TSoubor& soubor, const TFirma& firma, GeneratorSettings settings,
                                         db::Attachment& appDb)
    : m_soubor(soubor), m_firma(firma), m_settings(std::move(settings)), m_appDb(appDb)
{
    // Settings made without FromDataModule still get a passphrase prompt.
    if (!m_settings.passphrase)
        m_settings.passphrase = AskKeyPassphrase;
}

SubmissionGenerator::~SubmissionGenerator()
{
    m_thread.reset(); // waits for the walk
    // The root is freed after the thread because the person routine holds a raw pointer into it;
    // the attachment closes last, once nothing uses it.
    m_root.reset();
    m_database.close();
}

void SubmissionGenerator::fail(const QString& message)
{
    m_failed = true;
    m_finished = true;
    // An empty message sets the failed state without showing a dialog.
    m_result = kBuildFailed;
    if (!message.isEmpty())
        interaction().error(message);
}

bool SubmissionGenerator::Prepare()
{
    const int agenda = m_soubor.typ;
    try {
        // Only pension and sickness have builders; any other agenda fails before attaching.
        if (agenda != Agenda::Pension && agenda != Agenda::Sickness)
            throw std::runtime_error(texts::kGenNoGenerator.arg(agenda).toStdString());
        m_database.attach(m_settings.connection);
        m_soubor.personCount = TSoubor::CountPersons(m_soubor.id, agenda, m_appDb);
    } catch (const std::exception& e) {
        fail(errorText(e));
        return false;
    }

    int unchecked = 0;
    try {
        db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
        // A null modif is counted explicitly because in SQL null != 1 is not true, so those rows
        // would otherwise be missed.
        db::Query query(transaction, QStringLiteral("select count(*) from %1 where (soubor = :soubor) and "
                                                    "((modif != 1) or (modif is null))")
                                         .arg(trimmedTable(agenda)));
        query.setParam(QStringLiteral("soubor"), m_soubor.id);
        query.execute();
        unchecked = query.next() ? query.value(0).toInt() : 0;
        transaction.commit();
    } catch (const std::exception& e) {
        // Not knowing is not the same as none: the user would build a file the agency rejects.
        fail(texts::kGenUncheckedFailed.arg(errorText(e)));
        return false;
    }
    // The current pension format cannot hold more sheets: no question, the file must be split.
    if (agenda == Agenda::Pension && m_soubor.format == PensionFormat::Eldp09 &&
        m_soubor.personCount > kEldp09MaxSheets) {
        fail(texts::kEldp09TooMany.arg(m_soubor.personCount).arg(kEldp09MaxSheets));
        return false;
    }
    // The questions short-circuit: a No about unchecked persons ends the build before the limit is
    // asked. Declining gives kBuildNothing, not a failure.
    if ((unchecked > 0 && !askContinue(texts::kGenUnchecked.arg(unchecked))) ||
        (m_soubor.personCount > m_settings.submissionsLimit &&
         !askContinue(texts::kGenLimit.arg(m_settings.submissionsLimit)))) {
        m_finished = true;
        m_result = kBuildNothing;
        return false;
    }
    try {
        createRoot();
    } catch (const std::exception& e) {
        fail(errorText(e));
        return false;
    }
    return true;
}

void SubmissionGenerator::createRoot()
{
    TGenerPodani::PersonRoutine add;
    m_schemaName = DocumentSchemaName(m_soubor.typ, m_soubor.format);
    if (m_soubor.typ == Agenda::Pension && m_soubor.format == PensionFormat::Eldp09) {
        auto root = std::make_unique<TELDP09_XML>(m_settings.eldp09);
        root->SetFirma(m_firma);
        TELDP09_XML* eldp09 = root.get();
        PostaLookup posta = CachedPostaLookup(m_database);
        // The routine captures the root's raw pointer and a copy of the postal lookup; both must
        // outlive the walk, which the destructor's order ensures.
        add = [this, eldp09, posta](const QVariantMap& row) {
            AddEldp09Person(*eldp09, row, m_firma, m_soubor, posta);
        };
        m_root = std::move(root);
    } else if (m_soubor.typ == Agenda::Pension) {
        auto root = std::make_unique<TRELDP_XML>();
        root->SetFirma(m_firma);
        TRELDP_XML* reldp = root.get();
        PostaLookup posta = CachedPostaLookup(m_database);
        add = [this, reldp, posta](const QVariantMap& row) { AddReldpPerson(*reldp, row, m_firma, m_soubor, posta); };
        m_root = std::move(root);
    } else {
        auto root = std::make_unique<TPRODHL_XML>();
        TPRODHL_XML* prodhl = root.get();
        add = [this, prodhl](const QVariantMap& row) { AddProdhlPerson(*prodhl, row, m_firma, m_soubor); };
        m_root = std::move(root);
    }
    // The sheets' persons, for the schema check after the walk (which has ended by then).
    m_sheets.clear();
    // tracked appends to m_sheets on the walk thread, and only after add succeeded, so sheet
    // indexes match the sheets written.
    auto tracked = [this, add = std::move(add)](const QVariantMap& row) {
        add(row);
        m_sheets.append(SheetPersonOf(row));
    };
    // An index past the end gives a default SheetPerson from QList::value.
    m_sheetPersons = [this](int index) { return m_sheets.value(index); };
    m_thread = std::make_unique<TGenerPodani>(m_database, trimmedTable(m_soubor.typ), m_soubor.id, std::move(tracked));
    // Queued connections bring the thread's signals to the generator's thread, so FinishWalk runs
    // there and never on the walk thread.
    connect(m_thread.get(), &TGenerPodani::personStarted, this, &SubmissionGenerator::personStarted,
            Qt::QueuedConnection);
    connect(m_thread.get(), &TGenerPodani::progressed, this, &SubmissionGenerator::progressed, Qt::QueuedConnection);
    connect(m_thread.get(), &QThread::finished, this, &SubmissionGenerator::FinishWalk, Qt::QueuedConnection);
}

void SubmissionGenerator::StartWalk()
{
    // Starts only a thread that Prepare created, that is not running, and whose end has not been
    // handled.
    if (m_thread && !m_thread->isRunning() && !m_finished)
        m_thread->start();
}

void SubmissionGenerator::Cancel()
{
    // Until the end of the walk has been handled the button still reads "Přerušit": a press then
    // interrupts, even when the last person was already done.
    if (!m_thread || m_finished || (!m_thread->isRunning() && !m_thread->isFinished()))
        return;
    // m_failed is set at once; the result is decided by FinishWalk once the thread has ended.
    m_cancelled = true;
    m_failed = true;
    m_thread->Stop();
}

bool SubmissionGenerator::walking() const
{
    return m_thread && m_thread->isRunning();
}

bool SubmissionGenerator::walkPending() const
{
    // True from the start of the walk until FinishWalk has handled its end, including after the
    // thread itself has finished.
    return m_thread && !m_finished && (m_thread->isRunning() || m_thread->isFinished());
}

void SubmissionGenerator::WaitForWalk()
{
    if (m_thread)
        m_thread->wait();
}

int SubmissionGenerator::progressMax() const
{
    // The maximum is the person count Prepare read; count() is what the walk has added so far.
    return m_soubor.personCount;
}

int SubmissionGenerator::count() const
{
    return m_thread ? m_thread->count() : 0;
}

void SubmissionGenerator::FinishWalk()
{
    // Returns if the end was already handled or the thread has not ended, because RunHeadless
    // calls this directly and the queued finished signal may call it again.
    if (m_finished || !m_thread || !m_thread->isFinished())
        return;
    m_finished = true;
    const bool walkFailed = m_thread->failed();
    if (walkFailed && !m_cancelled)
        interaction().error(m_thread->errorText());
    if (walkFailed || m_cancelled) {
        m_failed = true;
        // A cancelled build leaves nothing to do; a wrong person is opened by the caller.
        m_result = m_cancelled ? kBuildNothing : m_thread->personFailed() ? m_thread->currentPerson() : kBuildFailed;
        emit walkInterrupted();
        interaction().warning(texts::kGenInterrupted, texts::kGenCaption);
        return;
    }
    emit walkBuilt(m_thread->count());
    bool stored = false;
    try {
        stored = buildAndStore();
    } catch (const std::exception& e) {
        interaction().error(errorText(e));
    }
    emit status(QString());
    if (stored) {
        m_result = kBuildStored;
    } else {
        m_failed = true;
        // A schema refusal tied to a person gives that person's id, as a walk failure does;
        // refusals under id 0 give kBuildFailed.
        m_result = m_schemaPerson > 0 ? m_schemaPerson : kBuildFailed;
    }
    emit envelopeDone(stored);
}

std::optional<Certificate> SubmissionGenerator::resolveSigner(bool& userCertificate)
{
    userCertificate = false;
    std::optional<Certificate> found;
    const QString firmaThumbprint = m_firma.certifikat.trimmed();
    // The organisation's certificate comes first. Only when it is set but not found is the user
    // asked, with No as the default, before falling back to the user's own certificate. An
    // organisation without a thumbprint falls back without a question.
    if (!firmaThumbprint.isEmpty()) {
        found = FindCertificate(firmaThumbprint, m_settings.signStores);
        if (!found && !interaction().confirm(texts::kGenUseUserCert, {}, Answer::No))
            return std::nullopt;
    }
    if (found)
        return found;
    userCertificate = true;
    QString userThumbprint;
    try {
        db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
        db::Query query(transaction, QStringLiteral("select pvs_cert from uziv where id = :id"));
        query.setParam(QStringLiteral("id"), m_settings.userId);
        query.execute();
        if (query.next())
            userThumbprint = query.value(0).toString().trimmed();
        transaction.commit();
    } catch (const std::exception&) {
        userThumbprint.clear(); // reported below as a certificate that cannot be loaded
    }
    if (!userThumbprint.isEmpty())
        found = FindCertificate(userThumbprint, m_settings.signStores);
    // userCertificate stays true, so the caller's messages name the user's certificate.
    if (!found)
        interaction().error(texts::kGenNoSigner.arg(texts::kGenUserWord));
    return found;
}

bool SubmissionGenerator::buildAndStore()
{
    const QString documentText = m_root->RenderText();
    // The agency reads the code page: a character outside it is an error here (named by the conversion).
    if (!fitsWin1250(documentText))
        toWin1250(documentText);

    const QString target =
        QDir(m_settings.dataFolder).filePath(QString::number(m_soubor.id) + QStringLiteral("/podani.xml"));
    // A copy from an earlier build is removed first, so a failed build leaves none behind.
    if (QFile::exists(target))
        QFile::remove(target);

    emit status(texts::kGenStatusLoading);
    // The writer escapes every value, so the text is well-formed; reading it back would only cost time.
    if (documentText.isEmpty()) {
        interaction().error(texts::kGenBadXml);
        return false;
    }
    // Nothing is signed that our schema for the document refuses: the agency would refuse it too.
    if (!m_schemaName.isEmpty()) {
        QList<DocumentFinding> refused;
        try {
            // Only the first refusal is shown, and its person is remembered for m_result.
            refused = CheckDocumentSchema(documentText, m_schemaName, m_sheetPersons);
        } catch (const XmlSchemaMissing& missing) {
            refused.append({0, texts::kSchemaMissing.arg(missing.name())});
        }
        if (!refused.isEmpty()) {
            m_schemaPerson = refused.first().personId;
            interaction().error(refused.first().message);
            return false;
        }
    }
    // The copy is written only after the schema check has passed.
    if (m_settings.saveXml)
        saveDocumentCopy(target, documentText);

    emit status(texts::kGenStatusSigner);
    bool userCertificate = false;
    std::optional<Certificate> signer;
    try {
        signer = resolveSigner(userCertificate);
    } catch (const CertificateError& e) {
        interaction().error(e.message());
        return false;
    }
    if (!signer)
        return false;
    const QString whose = userCertificate ? texts::kGenUserWord : QString();
    SetTimeValidityCheck(*signer);
    if (!signer->isValid()) {
        interaction().error(texts::kGenSignerInvalid.arg(whose));
        return false;
    }
    if (!signer->hasPrivateKey) {
        interaction().error(texts::kGenSignerNoKey.arg(whose));
        return false;
    }

    emit status(texts::kGenStatusEncryption);
    std::optional<Certificate> recipient;
    try {
        if (!m_settings.encryptThumbprint.trimmed().isEmpty())
            recipient = FindCertificate(m_settings.encryptThumbprint.trimmed(), m_settings.encryptStores);
    } catch (const CertificateError&) {
        // A lookup error is reported the same way as a recipient that is not configured or not
        // found.
        recipient.reset();
    }
    if (!recipient) {
        interaction().error(texts::kGenNoEncryption);
        return false;
    }

    std::unique_ptr<TCSSZEnvelope> envelope;
    if (m_soubor.typ == Agenda::Pension)
        envelope = std::make_unique<TRELDPEnvelope>();
    else
        envelope = std::make_unique<TPRODHLEnvelope>();
    QByteArray stored;
    try {
        envelope->LoadTemplate();
        envelope->SetVersion(m_settings.version);
        envelope->SetProductName(m_settings.productName);
        envelope->SetContent(documentText);
        // Asked now, once per build, and forgotten with the key when the build ends.
        const std::optional<QString> passphrase = m_settings.passphrase(*signer);
        // No passphrase ends the build without a further message.
        if (!passphrase)
            return false;
        // The key is held only inside this block and released when it ends.
        const std::shared_ptr<EVP_PKEY> key = CertificateStores::openPrivateKey(*signer, *passphrase);
        emit status(texts::kGenStatusSigning);
        envelope->Sign(*signer, key.get());
        emit status(texts::kGenStatusEncrypting);
        envelope->Encrypt(*recipient, CipherFromSetting(m_settings.algorithm));
        emit status(texts::kGenStatusStoring);
        // The envelope is stored as Win1250 bytes, the code page the document was checked against
        // above.
        stored = toWin1250(envelope->XmlText());
    } catch (const EnvelopeError& e) {
        interaction().error(e.message());
        return false;
    } catch (const CertificateError& e) {
        interaction().error(e.message());
        return false;
    }
    store(stored);
    return true;
}

void SubmissionGenerator::store(const QByteArray& envelope)
{
    const int agenda = m_soubor.typ;
    db::Transaction transaction(m_database, db::TransactionKind::ReadWrite);
    // The file's send state goes with the submission it belonged to, and only now that the new one
    // is there; a row that is gone means the file was deleted meanwhile.
    // Only while the file may still be handed over: a file sent or locked meanwhile keeps its submission.
    db::Query file(transaction, QStringLiteral("update soubory set stav = :s, odeslano = :o, corrid = :c "
                                               "where id = :id and coalesce(stav, 0) in (0, 1)"));
    file.setParam(QStringLiteral("id"), m_soubor.id);
    file.execute();
    // coalesce treats a null state as 0, so no affected row means the file was deleted or has left
    // states 0 and 1; raising skips the commit.
    if (file.rowsAffected() == 0)
        throw std::runtime_error(texts::kGenFileGone.toStdString());
    // The agency's marks belong to the submission it rejected.
    db::Query marks(
        transaction,
        QStringLiteral("update %1 set modif = 0 where (soubor = :soubor) and (modif = 2)").arg(trimmedTable(agenda)));
    // Runs only after the file row was updated, in the same transaction, so the agency's marks are
    // reset only together with a stored submission.
    marks.setParam(QStringLiteral("soubor"), m_soubor.id);
    marks.execute();
    db::Query save(transaction,
                   QStringLiteral("execute procedure sp_insert_or_update_submissions (:id, :count, :zip, :data)"));
    save.setParam(QStringLiteral("id"), m_soubor.id);
    // The number of persons the walk added.
    save.setParam(QStringLiteral("count"), count());
    save.setParam(QStringLiteral("zip"), 0);
    save.setParam(QStringLiteral("data"), envelope);
    save.execute();
    transaction.commit();
    try {
        // Runs after the commit on the application attachment, so a failure here cannot undo the
        // stored submission.
        m_soubor.Refresh(m_appDb);
    } catch (const std::exception&) {
        // The stored state is right; the record is read again when the file is shown next.
    }
}

void RunHeadless(SubmissionGenerator& generator)
{
    // The same order as the window uses, but waiting instead of handling queued signals.
    // FinishWalk is called directly because no event loop delivers the finished signal, and its
    // guard ignores any later delivery.
    if (!generator.Prepare())
        return;
    generator.StartWalk();
    generator.WaitForWalk();
    generator.FinishWalk();
}

// True when the file has a submissions row whose submission is not null.
bool HasStoredSubmission(int fileId, db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    db::Query query(transaction,
                    QStringLiteral("select 1 from submissions where soubor = :id and submission is not null"));
    query.setParam(QStringLiteral("id"), fileId);
    query.execute();
    const bool found = query.next();
    query.close();
    transaction.commit();
    return found;
}

int BuildSubmission(TSoubor& soubor, const TFirma& firma, const GeneratorRunner& runner, GeneratorSettings settings,
                    db::Attachment& appDb)
{
    // A file that was saved or sent keeps the submission it was saved or sent with.
    if (soubor.readOnly() && HasStoredSubmission(soubor.id, appDb))
        return kBuildStored;
    // Other read-only files, and files in states that forbid hand-over, are refused before a
    // generator is created.
    if (!soubor.HandOverAllowed()) {
        interaction().error(texts::kHandOverForbidden.arg(soubor.nazev(), soubor.StateText()));
        return kBuildFailed;
    }
    SubmissionGenerator generator(soubor, firma, std::move(settings), appDb);
    // The runner decides how the build is driven, through a window or RunHeadless; the result is
    // read once it returns.
    runner(generator);
    return generator.result();
}

} // namespace orvina
