/*
 * Reads and writes the send columns of a file's row in soubory (stav, corrid, odeslano), the
 * failure texts in submissione and the stored answer, each public method in a transaction of its
 * own. A submission passes Claim (0 or 1 to 2), then StoreAcknowledgement (2 to 3 with the id),
 * then StoreOutcome. StoreOutcome first locks the row through requireSessionRow, then stores
 * either the agency's answer through sp_submission with its protocol, or the outcome with its
 * texts. Writes that must find the session's own row go through writeOwnRow, which turns a
 * concurrent change into FileClaimedError. StoredView reads back what the panel shows, and the
 * viewing helpers put answers into private folders.
 */
#include "portal/SessionStore.h"

#include "core/Zlib.h"
#include "platform/AppFolders.h"
#include "platform/PrivateFiles.h"
#include "portal/ErrorProtocol.h"
#include "portal/Feeder.h"
#include "portal/ProtocolTable.h"
#include "portal/ResponseInfo.h"
#include "portal/Texts.h"
#include "records/RowSnapshot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace orvina::portal {

namespace {

// Invalid times and empty texts are bound as SQL NULL, so an empty corrid is stored as NULL.
// StoreAcknowledgement's "corrid is null" condition depends on this.
QVariant timeOrNull(const QDateTime& time)
{
    return time.isValid() ? QVariant(time) : QVariant();
}

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// All three columns are written every time: an invalid odeslano clears the stored time.
void writeSendColumns(db::Transaction& transaction, int fileId, const FileSendState& state)
{
    db::Query update(transaction,
                     QStringLiteral("update soubory set stav = :s, corrid = :c, odeslano = :o where id = :id"));
    update.setParam(QStringLiteral("s"), state.stav);
    update.setParam(QStringLiteral("c"), textOrNull(state.corrid));
    update.setParam(QStringLiteral("o"), timeOrNull(state.odeslano));
    update.setParam(QStringLiteral("id"), fileId);
    update.execute();
}

FileSendState readSendColumns(db::Transaction& transaction, int fileId)
{
    // A missing row, or NULL columns, gives the defaults: stav 0, an empty corrid and an invalid
    // time.
    db::Query query(transaction, QStringLiteral("select stav, corrid, odeslano from soubory where id = :id"));
    query.setParam(QStringLiteral("id"), fileId);
    query.execute();
    FileSendState state;
    if (query.next()) {
        state.stav = query.value(0).toInt();
        state.corrid = query.value(1).toString().trimmed();
        state.odeslano = query.value(2).toDateTime();
    }
    query.close();
    return state;
}

// A write that must find the row in the state this session left it in; another workstation's
// concurrent write counts as not finding it.
void writeOwnRow(db::Query& update, const QString& refusal = texts::kFileSentElsewhere)
{
    // Only a ConcurrentChangeError becomes FileClaimedError with the given refusal; any other
    // exception passes through unchanged.
    try {
        executeGuarded(update);
        requireRow(update);
    } catch (const ConcurrentChangeError&) {
        throw FileClaimedError(refusal);
    }
}

// Before the end of a session is stored: the row is still the one the session works for, claimed by
// it, acknowledged with its correlation id or (a state query) still carrying the id that was asked
// about. The row stays locked until the outcome is committed.
void requireSessionRow(db::Transaction& transaction, int fileId, SessionKind kind, const QString& corrid)
{
    // "stav = stav" changes nothing but takes the row's write lock. A submission passes while the
    // row is still claimed (2), or acknowledged with this session's id (3). For example, a session
    // whose acknowledgement store failed finds stav 2 and passes. A state query passes only while
    // the row carries the id it asked about.
    db::Query own(transaction, kind == SessionKind::Submission
                                   ? QStringLiteral("update soubory set stav = stav where id = :id and "
                                                    "(stav = 2 or (stav = 3 and corrid = :c))")
                                   : QStringLiteral("update soubory set stav = stav where id = :id and corrid = :c"));
    own.setParam(QStringLiteral("id"), fileId);
    own.setParam(QStringLiteral("c"), corrid);
    writeOwnRow(own, texts::kFileChangedDuringSession);
}

// Removes any earlier failure texts of the file, so a stored failure is replaced, not added to.
void deleteFailure(db::Transaction& transaction, int fileId)
{
    db::Query remove(transaction, QStringLiteral("delete from submissione where soubor = :id"));
    remove.setParam(QStringLiteral("id"), fileId);
    remove.execute();
}

} // namespace

FileClaimedError::FileClaimedError(const QString& message) : std::runtime_error(message.toStdString())
{
}

FileSendState SessionStore::Load(int fileId)
{
    // A read-only transaction: Load only reads the columns.
    db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
    const FileSendState state = readSendColumns(transaction, fileId);
    transaction.commit();
    return state;
}

FileSendState SessionStore::Claim(int fileId)
{
    db::Transaction transaction(m_database, db::TransactionKind::ReadWrite);
    // The state read here becomes the condition of the update. If stav is read as 1 and another
    // workstation sets 2 before the update, no row matches and the claim raises. coalesce makes a
    // NULL stav count as 0, which matches the 0 that readSendColumns gives for it; a missing row
    // matches nothing either.
    const FileSendState before = readSendColumns(transaction, fileId);
    db::Query claim(transaction, QStringLiteral("update soubory set stav = 2 where id = :id and "
                                                "coalesce(stav, 0) in (0, 1) and coalesce(stav, 0) = :before"));
    claim.setParam(QStringLiteral("id"), fileId);
    claim.setParam(QStringLiteral("before"), before.stav);
    writeOwnRow(claim);
    transaction.commit();
    return before;
}

void SessionStore::StoreAcknowledgement(int fileId, const QString& corrid, const QDateTime& sent)
{
    db::Transaction transaction(m_database, db::TransactionKind::ReadWrite);
    // Accepted only from stav 2 with no id yet, so a second acknowledgement, or a row changed
    // meanwhile, is refused. A NULL send time keeps the stored one through coalesce.
    db::Query update(transaction, QStringLiteral("update soubory set stav = 3, corrid = :c, "
                                                 "odeslano = coalesce(:o, odeslano) "
                                                 "where id = :id and stav = 2 and corrid is null"));
    update.setParam(QStringLiteral("c"), corrid);
    update.setParam(QStringLiteral("o"), timeOrNull(sent));
    update.setParam(QStringLiteral("id"), fileId);
    writeOwnRow(update, texts::kFileChangedDuringSession);
    transaction.commit();
}

bool SessionStore::IsAgencyAnswer(const TFeeder& feeder, int status)
{
    // An accepted status always counts. A portal error counts only when the answer parsed and its
    // error type is business; every other end is stored as a failed session.
    if (status == StatusAccepted)
        return true;
    return status == StatusPortalError && !feeder.Response().ParseError &&
           feeder.ErrorType() == static_cast<int>(TPVSErrorType::Business);
}

FileSendState SessionStore::StoreOutcome(const TFeeder& feeder, SessionKind kind, int agenda,
                                         const FileSendState& atStart, const ErrorTextLookup& lookup)
{
    const int status = feeder.LastStatus();
    const TransferFile file = feeder.File();
    const TPVSResp& resp = feeder.Response();
    const TResponseInfo& info = feeder.Info();
    db::Transaction transaction(m_database, db::TransactionKind::ReadWrite);
    // A submission checks the id the feeder holds now, from its acknowledgement. A state query
    // checks the id read at the start.
    requireSessionRow(transaction, file.id, kind, kind == SessionKind::Submission ? file.corrid : atStart.corrid);
    // Starts from the columns as they were, so a branch below that sets nothing writes them back
    // unchanged.
    FileSendState state = atStart;
    if (IsAgencyAnswer(feeder, status)) {
        // 4 when accepted, 5 when rejected with a business error.
        state.stav = status == StatusAccepted ? 4 : 5;
        state.corrid = file.corrid;
        // The acknowledgement's time stamp is the moment of the submission; without one the answer's.
        if (file.sent.isValid())
            state.odeslano = file.sent;
        else if (resp.MsgTime.isValid())
            state.odeslano = resp.MsgTime;
        else if (info.StampTime.isValid())
            state.odeslano = info.StampTime;
        // The bytes are stored only when the response has a Document. An empty answer gives a NULL
        // response and flag 0; otherwise it is stored compressed with flag 1.
        const QByteArray answer = resp.Document ? feeder.Answer() : QByteArray();
        db::Query store(transaction, QStringLiteral("execute procedure sp_submission (:soubor, :corrid, :sstav, "
                                                    ":odesl, :r_code, :r_zip, :r)"));
        store.setParam(QStringLiteral("soubor"), file.id);
        store.setParam(QStringLiteral("corrid"), textOrNull(state.corrid));
        store.setParam(QStringLiteral("sstav"), state.stav);
        store.setParam(QStringLiteral("odesl"), timeOrNull(state.odeslano));
        store.setParam(QStringLiteral("r_code"), feeder.ErrorNumber());
        store.setParam(QStringLiteral("r_zip"), answer.isEmpty() ? 0 : 1);
        store.setParam(QStringLiteral("r"), answer.isEmpty() ? QVariant() : QVariant(zlibCompress(answer)));
        store.execute();
        // The state, answer, protocol and removal of the old failure commit together or not at
        // all.
        ApplyProtocol(transaction, info, file.id, agenda);
        deleteFailure(transaction, file.id);
        transaction.commit();
        return state;
    }

    // A state query that ended without the agency's answer leaves the row untouched and stores
    // only its texts.
    if (kind == SessionKind::Submission) {
        if (!file.corrid.isEmpty() && status != StatusPortalError) {
            // Delivered: only the portal can tell the outcome now, so the id must survive.
            state.stav = 3;
            state.corrid = file.corrid;
            if (file.sent.isValid())
                state.odeslano = file.sent;
        } else if (file.corrid.isEmpty() && atStart.stav == 0 &&
                   (status == StatusTimeLimit || status == StatusStopped)) {
            // It may have arrived: sent and not confirmed, without an id to ask with.
            state.stav = 3;
        } else if (file.corrid.isEmpty() && feeder.MayHaveArrived() &&
                   (status == StatusHttpFailure || status == StatusBadAnswer || status == StatusException)) {
            // The submission left and no answer came that says it was refused: the file stays claimed
            // until the user has looked at the portal's list, so that it is not sent twice.
            state.stav = 2;
        }
        // Otherwise the portal refused it or never took it: the row goes back to what it was.
        writeSendColumns(transaction, file.id, state);
    }
    // The texts are built before the old failure row is deleted and the new one inserted.
    const FailureTexts texts = FailureTextsOf(feeder, status, lookup);
    deleteFailure(transaction, file.id);
    db::Query insert(transaction, QStringLiteral("insert into submissione (soubor, feedstatus, simpleinfo, textinfo, "
                                                 "textdetail) values (:id, :status, :simple, :info, :detail)"));
    insert.setParam(QStringLiteral("id"), file.id);
    insert.setParam(QStringLiteral("status"), status);
    insert.setParam(QStringLiteral("simple"), texts.simpleinfo);
    insert.setParam(QStringLiteral("info"), texts.textinfo);
    insert.setParam(QStringLiteral("detail"), texts.textdetail);
    insert.execute();
    transaction.commit();
    return state;
}

QByteArray SessionStore::StoredAnswer(int fileId)
{
    db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
    // No row gives an empty answer; a nonzero response_zip means the stored bytes are inflated
    // first.
    db::Query query(transaction, QStringLiteral("select response, response_zip from submissions where soubor = :id"));
    query.setParam(QStringLiteral("id"), fileId);
    query.execute();
    QByteArray answer;
    if (query.next()) {
        answer = query.value(0).toByteArray();
        if (query.value(1).toInt() != 0)
            answer = zlibDecompress(answer);
    }
    transaction.commit();
    return answer;
}

std::optional<StatusView> SessionStore::StoredView(int fileId, int stav, const QDateTime& odeslano,
                                                   int timeLimitMinutes, const ErrorTextLookup& lookup)
{
    // Accepted and claimed files are shown from the columns alone, without a query.
    if (stav == 4) {
        StatusView view;
        view.progress = texts::kProgressAccepted;
        view.bold = true;
        view.simple = texts::kAcceptedWithStamp.arg(StampText(odeslano));
        return view;
    }
    if (stav == 2) {
        // No session of this program runs for the file: it broke off before the acknowledgement.
        StatusView view;
        view.progress = texts::kProgressPossiblyDelivered;
        view.bold = true;
        view.simple = texts::kPossiblyDelivered;
        return view;
    }
    if (stav == 5) {
        // The stored answer is parsed again into a local table and info. The shown error number is
        // the first error's, or 0 when the answer lists none.
        const QByteArray answer = StoredAnswer(fileId);
        TProtocolTable rows;
        TResponseInfo info;
        info.Rows = &rows;
        TPVSResp resp;
        resp.Info = &info;
        resp.Parse(answer);
        if (resp.ParseError)
            return ParseErrorView(*resp.ParseError);
        const int number = resp.Errors.isEmpty() ? 0 : resp.Errors.constFirst().Number;
        return PortalErrorView(resp, info, number, lookup);
    }
    // Any other state shows the stored failure texts, or nothing when submissione has no row for
    // the file.
    db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, QStringLiteral("select feedstatus, simpleinfo, textinfo, textdetail "
                                                "from submissione where soubor = :id"));
    query.setParam(QStringLiteral("id"), fileId);
    query.execute();
    if (!query.next())
        return std::nullopt;
    StatusView view = StoredFailureView(query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                                        query.value(3).toString(), timeLimitMinutes, lookup);
    transaction.commit();
    return view;
}

QString AnswerViewingFolder()
{
    // Ends with a slash so that root plus "XXXXXX" names a new folder inside it.
    return AppFolders::privateRuntimeFolder() + QStringLiteral("answers/");
}

QString WriteAnswerForViewing(const QByteArray& answer)
{
    const QString root = AnswerViewingFolder();
    if (!PrivateFiles::makeFolder(root))
        throw std::runtime_error(texts::kAnswerFolderFailed.arg(QDir::toNativeSeparators(root)).toStdString());
    // A folder per answer: a viewer still showing the last one keeps its file.
    QTemporaryDir folder(root + QStringLiteral("XXXXXX"));
    if (!folder.isValid())
        throw std::runtime_error(folder.errorString().toStdString());
    // Kept after this function returns; only RemoveAnswersForViewing deletes it.
    folder.setAutoRemove(false);
    const QString path = folder.filePath(QStringLiteral("podani.xml"));
    // Birth numbers: the user's alone from the first byte.
    PrivateFiles::ensurePrivateFile(path);
    QFile file(path);
    // A short write or a failed flush counts as failure too; the folder is then removed before
    // raising.
    if (!file.open(QIODevice::WriteOnly) || file.write(answer) != answer.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        QDir(folder.path()).removeRecursively();
        throw std::runtime_error(reason.toStdString());
    }
    return path;
}

void RemoveAnswersForViewing()
{
    // Removes the root folder as well; WriteAnswerForViewing creates it again when needed.
    QDir(AnswerViewingFolder()).removeRecursively();
}

} // namespace orvina::portal
