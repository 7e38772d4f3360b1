/*
 * Derives the credentials, transfer settings and request of a sending session from a file's
 * record, then follows each session's reports to its end. attach registers a session before its
 * thread starts or Execute runs: it claims the file for a submission, or loads its send columns
 * for a state query. handle finds the session by its id for every Report. Once the status is
 * final, it stores the outcome through SessionStore, emits ended and drops the session from the
 * controller and its list. Run returns the m_lastEnd that handle filled, since on the same thread
 * the Report connection calls handle directly during Execute.
 */
#include "portal/SendingSession.h"

#include "core/Zlib.h"
#include "datamodule/CfgTree.h"
#include "datamodule/DataModule.h"
#include "platform/Sound.h"
#include "platform/TuningSettings.h"
#include "portal/FeederList.h"
#include "portal/Texts.h"
#include "records/PensionFormat.h"
#include "records/Podani.h"
#include "records/Soubor.h"
#include "records/User.h"

#include <stdexcept>

namespace orvina::portal {

SessionCredentials SessionCredentialsOf(const TUser& user, const TFirma& firma, int agenda)
{
    // Agenda 2 sends the organisation's sickness variable symbol; every other agenda sends
    // firma.vs.
    return {user.PvsUid(), user.PvsPass(), user.PvsEmail(), agenda == 2 ? firma.GetVsForSickness() : firma.vs};
}

TransferSettings SessionTransferSettings(TDM& dm)
{
    TransferSettings settings = TransferSettings::fromSettings(dm.cfg());
    const TDataCfg podani(dm.cfg(), QStringLiteral("Settings\\Podani"));
    // Logging is on only when the stored text is exactly "1"; any other value, or none, turns it
    // off.
    settings.log = podani.ReadString(QStringLiteral("SaveXML")) == QLatin1String("1");
    settings.dataFolder = dm.dataFolder();
    return settings;
}

int TimeLimitMinutes(const TransferSettings& settings)
{
    // duration_cast truncates, so a limit of 90 seconds gives 1 minute.
    return int(std::chrono::duration_cast<std::chrono::minutes>(settings.timeLimit).count());
}

// Returned by value, so the session works on its own copy of the send columns.
TransferFile TransferFileOf(const TSoubor& file)
{
    TransferFile transfer;
    transfer.id = file.id;
    transfer.name = file.nazev();
    transfer.agenda = file.typ;
    transfer.state = file.stav();
    transfer.sent = file.odeslano;
    transfer.corrid = file.corrid;
    return transfer;
}

TPVSReq SessionRequest(const TSoubor& file, SessionKind kind, const SessionCredentials& credentials,
                       db::Attachment& database, TPVSReq prototype)
{
    // The prototype is taken by value and moved from, so the caller's template is left as it was.
    TPVSReq request = std::move(prototype);
    request.SetAgenda(file.typ);
    // The agency's class for the current pension format is not documented: a setting, the original's by default.
    if (file.typ == 1 && file.format == PensionFormat::Eldp09) {
        const QString messageClass = Eldp09Settings::Current().messageClass;
        if (!messageClass.isEmpty())
            request.Class = messageClass;
    }
    request.AuthMethod = TPVSAuthMethod::Clear;
    request.Keys = {{QStringLiteral("vars"), credentials.vars}};
    request.SenderID = credentials.senderId;
    request.Password = credentials.password;
    request.EmailAddress = credentials.email;
    // A state query needs only the correlation id; an empty one raises before anything is sent.
    if (kind == SessionKind::StateQuery) {
        if (file.corrid.isEmpty())
            throw std::runtime_error(texts::kNoCorrelationId.arg(file.nazev()).toStdString());
        request.MsgType = SUBMISSION_POLL;
        request.CorrelationID = file.corrid;
        return request;
    }
    TPodani stored(file.id);
    stored.Load(database);
    if (stored.submission.isEmpty())
        throw std::runtime_error(texts::kNoStoredSubmission.arg(file.nazev()).toStdString());
    // The stored envelope is inflated only when it was stored zipped.
    const QByteArray envelope = stored.submissionZip ? zlibDecompress(stored.submission) : stored.submission;
    auto body = std::make_shared<XmlDocument>();
    // An envelope that is empty, or inflates to nothing, raises the same message as XML that does
    // not parse.
    if (envelope.isEmpty() || !body->parse(envelope))
        throw std::runtime_error(texts::kStoredSubmissionBroken.arg(file.nazev()).toStdString());
    request.MsgType = SUBMISSION_REQUEST;
    request.Body = body;
    return request;
}

SendingController::SendingController(db::Attachment& database, ErrorTextLookup lookup, QObject* parent)
    : QObject(parent), m_database(database), m_lookup(std::move(lookup))
{
}

SendingController::~SendingController() = default;

// If Claim raises, the session is neither registered nor connected, so Launch neither lists nor
// starts the thread.
void SendingController::attach(TFeeder& feeder, SessionKind kind, TFeederList* list)
{
    Session session;
    session.feeder = &feeder;
    session.kind = kind;
    session.agenda = feeder.File().agenda;
    session.list = list;
    const int fileId = feeder.File().id;
    if (kind == SessionKind::Submission) {
        // Claimed before the first byte leaves, so that no second workstation or session sends it too.
        session.atStart = SessionStore(m_database).Claim(fileId);
        // The acknowledgement is stored by the conversation's own thread the moment it is read, over an
        // attachment of its own: a queued report could die with the process before it is handled.
        const db::ConnectParams params = m_database.params();
        // Runs on the feeder's thread and captures only the connection parameters by value. It
        // returns an empty text on success and the exception's message otherwise.
        feeder.onAcknowledged = [params](int id, const QString& corrid, const QDateTime& sent) {
            try {
                db::Attachment own;
                own.attach(params);
                SessionStore(own).StoreAcknowledgement(id, corrid, sent);
                own.detach();
                return QString();
            } catch (const std::exception& error) {
                return QString::fromUtf8(error.what());
            }
        };
    } else {
        session.atStart = SessionStore(m_database).Load(fileId);
    }
    // Keyed by the feeder's session id; QHash::insert replaces an earlier session with the same
    // id.
    m_sessions.insert(feeder.SessionId(), session);
    // Queued from a thread of its own, direct when the session runs on this thread.
    connect(&feeder, &TFeeder::Report, this, &SendingController::handle);
}

TFeeder* SendingController::Launch(std::unique_ptr<TFeeder> feeder, SessionKind kind, TFeederList& list)
{
    // Attached before the list takes it: a thread that cannot be followed is never listed.
    attach(*feeder, kind, &list);
    TFeeder* running = list.Add(std::move(feeder));
    // Started only after Add, so the thread is already in the list when its first report is
    // queued.
    running->start();
    return running;
}

SessionEnd SendingController::Run(TFeeder& feeder, SessionKind kind)
{
    attach(feeder, kind, nullptr);
    // Reset so that a session ending without a final report returns a default end (fileId 0, not
    // stored) rather than the previous session's.
    m_lastEnd = {};
    feeder.Execute();
    return m_lastEnd;
}

void SendingController::handle(quint8 status, quint64 sessionId)
{
    const auto it = m_sessions.find(sessionId);
    // Reports of a session that is not registered, such as one whose end was already handled and
    // erased, are ignored.
    if (it == m_sessions.end())
        return;
    Session& session = *it;
    TFeeder& feeder = *session.feeder;
    const int fileId = feeder.File().id;
    // Only the first correlation-id report of a submission checks the stored acknowledgement;
    // later ones skip the check.
    if (status == StatusCorrelationId && session.kind == SessionKind::Submission && !session.acknowledged) {
        session.acknowledged = true;
        // The session goes on; its end stores the id again.
        if (const QString failure = feeder.AcknowledgementError(); !failure.isEmpty())
            emit storeFailed(fileId, texts::kOutcomeNotStored.arg(failure));
    }
    emit busyChanged(fileId, !isFinalStatus(status));
    emit reported(&feeder, status);
    if (!isFinalStatus(status))
        return;

    SessionEnd end;
    end.fileId = fileId;
    end.agenda = session.agenda;
    end.status = status;
    end.kind = session.kind;
    // A failed store does not stop the end: ended is still emitted, with stored false and the
    // reason in storeError.
    try {
        end.state =
            SessionStore(m_database).StoreOutcome(feeder, session.kind, session.agenda, session.atStart, m_lookup);
        end.stored = true;
    } catch (const std::exception& error) {
        end.storeError = texts::kOutcomeNotStored.arg(QString::fromUtf8(error.what()));
        emit storeFailed(fileId, end.storeError);
    }
    // Accepted plays the done sound, stopped plays none, and any other final status plays the
    // error sound, each only when sound is set.
    if (status == StatusAccepted)
        playSound(QStringLiteral("WAV_DONE"), sound);
    else if (status != StatusStopped)
        playSound(QStringLiteral("WAV_ERROR"), sound);
    // Read before erase, because erasing invalidates the session reference.
    TFeederList* list = session.list;
    m_sessions.erase(it);
    m_lastEnd = end;
    emit ended(&feeder, end);
    // Removed last, so receivers of ended get the feeder while the list still holds it.
    if (list)
        list->Remove(&feeder);
}

} // namespace orvina::portal
