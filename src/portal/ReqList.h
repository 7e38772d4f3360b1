#pragma once
// One exchange of the portal list window: a list of submissions, a poll for the details of one or
// the delete of one, on a worker thread over the shared HTTP transport. Each request gets its own
// thread and its own answer objects, so nothing of an earlier exchange shows in a later one.
#include "portal/Feeder.h"
#include "portal/HttpExchange.h"
#include "portal/PVSReq.h"
#include "portal/PVSResp.h"
#include "portal/ProtocolTable.h"
#include "portal/ResponseInfo.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace orvina {
class TDataCfgTree;
class TUser;
class TFirma;
} // namespace orvina

namespace orvina::portal {

// What an exchange of the list asks for.
struct ReqListQuery {
    quint8 kind = DATA_REQUEST; // DATA_REQUEST, SUBMISSION_POLL or DELETE_REQUEST
    int agenda = 1;
    QString variableSymbol; // key "vars": the organisation's (for sickness insurance its own one)
    QDate from, to;         // list
    QString corrid;         // poll and delete
};

// The message of a query with the user's portal credentials; from the template of the resource
// bundle, or from `templateText` when given.
TPVSReq BuildListRequest(const ReqListQuery& query, const TUser& user, const QString& templateText = {});
// The variable symbol an organisation sends for the agenda.
QString ListVariableSymbol(const TFirma& firma, int agenda);

// The period the window starts with: 99 days before today to tomorrow.
QDate ListPeriodStart(const QDate& today);
QDate ListPeriodEnd(const QDate& today);

// How an exchange ended.
enum ReqListStatus : int {
    ReqListOk = 0,
    ReqListHttpFailure = 1,
    ReqListStopped = 3,
    ReqListNotWellFormed = 4,
    ReqListOtherError = 5,
};

// The icon of the status bar that goes with a progress text.
enum ReqListProgress : int {
    ProgressDone = 0,
    ProgressBroken = 1, // also "Ukončování spojení"
    ProgressConnecting = 2,
    ProgressSending = 3, // 3 and 4 alternate while waiting for the answer
    ProgressSendingAlt = 4,
    ProgressQuerying = 5,
    ProgressWaiting = 6,
};

// The outcome of one request, read after its thread has ended.
class ReqListResult {
public:
    ReqListResult();
    ReqListResult(const ReqListResult&) = delete;
    ReqListResult& operator=(const ReqListResult&) = delete;

    int status = ReqListOk;
    long httpCode = 0;
    QString httpText;
    QString errorText; // of status 5
    QByteArray answer; // the last answer received
    std::optional<XmlParseError> parseError;

    TProtocolTable rows;
    TResponseInfo info;
    TPVSResp resp; // the last answer read; MsgType UNKNOWN_MSG_TYPE when none was

    // Forgets what an earlier answer of the same request left, before the next one is read.
    void ClearAnswer();
};

class TReqList : public QThread {
    Q_OBJECT
public:
    // `request.MsgType` is DATA_REQUEST, SUBMISSION_POLL or DELETE_REQUEST, with the sender, the
    // agenda and the key, the period (list) or the correlation id (poll, delete).
    TReqList(const TPVSReq& request, const TransferSettings& settings, QObject* parent = nullptr);
    ~TReqList() override;

    // Runs the exchange on the calling thread; start() runs it on the thread.
    void Execute();
    // The abort flag: the transfer ends as soon as curl lets it, a wait at once.
    void Abort();
    bool Aborting() const { return m_abort.load(); }

    quint8 Kind() const { return m_request.MsgType; }
    QString CorrelationId() const { return m_request.CorrelationID; }
    QString StatusText() const;
    // Complete once the thread has ended.
    std::shared_ptr<const ReqListResult> Result() const { return m_result; }

    // Pause after connecting (poll and delete) and after each answer.
    static constexpr int kPauseMs = 300;

signals:
    // A progress text with the icon that goes with it.
    void Progress(int code, const QString& text);
    // True while a post is on its way and its answer awaited: the window animates meanwhile.
    void Posting(bool active);
    // One second of a wait between polls has passed.
    void WaitSecond();

protected:
    void run() override;

private:
    void list();
    void pollOrDelete();
    // One post to the address; false when the exchange ended (status set).
    bool post(const QString& address, bool pauseAfterConnect);
    void readHttpFailure();
    bool parseAnswer();
    // Waits the poll interval; false when aborted or over the time limit (status set).
    bool waitToPoll(int seconds);
    bool pause(std::chrono::milliseconds span);
    bool overTimeLimit() const;
    void setProgress(int code, const QString& text);
    void fail(int status, const QString& errorText = QString());
    QString unexpectedAnswerText() const;

    TPVSReq m_request;
    const TransferSettings m_settings;
    const std::shared_ptr<ReqListResult> m_result;
    HttpExchange m_http;
    HttpResult m_last;
    std::atomic<bool> m_abort{false};
    QElapsedTimer m_clock;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    QString m_statusText;
};

} // namespace orvina::portal
