#include "portal/SessionStore.h"

#include "core/Zlib.h"
#include "portal/ErrorProtocol.h"
#include "portal/Feeder.h"
#include "portal/ProtocolTable.h"
#include "portal/ResponseInfo.h"
#include "portal/Texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace orvina::portal {

namespace {

QVariant timeOrNull(const QDateTime& time)
{
    return time.isValid() ? QVariant(time) : QVariant();
}

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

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

void deleteFailure(db::Transaction& transaction, int fileId)
{
    db::Query remove(transaction, QStringLiteral("delete from submissione where soubor = :id"));
    remove.setParam(QStringLiteral("id"), fileId);
    remove.execute();
}

} // namespace

FileSendState SessionStore::Load(int fileId)
{
    db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, QStringLiteral("select stav, corrid, odeslano from soubory where id = :id"));
    query.setParam(QStringLiteral("id"), fileId);
    query.execute();
    FileSendState state;
    if (query.next()) {
        state.stav = query.value(0).toInt();
        state.corrid = query.value(1).toString().trimmed();
        state.odeslano = query.value(2).toDateTime();
    }
    transaction.commit();
    return state;
}

void SessionStore::StoreAcknowledgement(int fileId, const QString& corrid, const QDateTime& sent)
{
    db::Transaction transaction(m_database, db::TransactionKind::ReadWrite);
    db::Query update(transaction, QStringLiteral("update soubory set stav = 3, corrid = :c, "
                                                 "odeslano = coalesce(:o, odeslano) where id = :id"));
    update.setParam(QStringLiteral("c"), corrid);
    update.setParam(QStringLiteral("o"), timeOrNull(sent));
    update.setParam(QStringLiteral("id"), fileId);
    update.execute();
    transaction.commit();
}

bool SessionStore::IsAgencyAnswer(const TFeeder& feeder, int status)
{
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
    FileSendState state = atStart;
    if (IsAgencyAnswer(feeder, status)) {
        state.stav = status == StatusAccepted ? 4 : 5;
        state.corrid = file.corrid;
        // The acknowledgement's time stamp is the moment of the submission; without one the answer's.
        if (file.sent.isValid())
            state.odeslano = file.sent;
        else if (resp.MsgTime.isValid())
            state.odeslano = resp.MsgTime;
        else if (info.StampTime.isValid())
            state.odeslano = info.StampTime;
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
        ApplyProtocol(transaction, info, file.id, agenda);
        deleteFailure(transaction, file.id);
        transaction.commit();
        return state;
    }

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
        }
        // Otherwise the portal refused it or never took it: the row goes back to what it was.
        writeSendColumns(transaction, file.id, state);
    }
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
    if (stav == 4) {
        StatusView view;
        view.progress = texts::kProgressAccepted;
        view.bold = true;
        view.simple = texts::kAcceptedWithStamp.arg(StampText(odeslano));
        return view;
    }
    if (stav == 5) {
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

QString WriteAnswerForViewing(const QByteArray& answer)
{
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/orvina-answer-XXXXXX"));
    if (!folder.isValid())
        throw std::runtime_error(folder.errorString().toStdString());
    folder.setAutoRemove(false);
    const QString path = folder.filePath(QStringLiteral("podani.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(answer) != answer.size() || !file.flush())
        throw std::runtime_error(file.errorString().toStdString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

} // namespace orvina::portal
