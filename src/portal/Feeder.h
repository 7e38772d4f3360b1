#pragma once
// The transfer thread: carries one conversation with the portal from the first post to one final
// status. It builds each message with TPVSReq, posts it, reads the answer with TPVSResp, waits and
// polls, repeats a failed post within limits, and reports its progress as queued signals.
#include "portal/HttpExchange.h"
#include "portal/PVSReq.h"
#include "portal/PVSResp.h"
#include "portal/ProtocolTable.h"
#include "portal/ResponseInfo.h"
#include "portal/TransferLog.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace orvina {
struct TuningSettings;
class TDataCfgTree;
} // namespace orvina

namespace orvina::portal {

// Statuses of a conversation; 8 to 14 are final, each conversation reports exactly one of them.
enum TransferStatus : quint8 {
    StatusStarted = 1,
    StatusConnecting = 2,
    StatusSending = 3,
    StatusReturned = 4,
    StatusRetrying = 5,
    StatusCorrelationId = 6,
    StatusWaiting = 7,
    StatusAccepted = 8,
    StatusPortalError = 9,
    StatusHttpFailure = 10,
    StatusBadAnswer = 11,
    StatusException = 12,
    StatusTimeLimit = 13,
    StatusStopped = 14,
};
inline bool isFinalStatus(int status)
{
    return status >= StatusAccepted && status <= StatusStopped;
}

// The copy of the submission file the conversation works on.
struct TransferFile {
    int id = 0;
    QString name;
    int agenda = 0;
    int state = 0;
    QDateTime sent; // invalid until the portal gave the time of the submission
    QString corrid;
};

struct TransferSettings {
    // No poll goes out sooner than this after an acknowledgement, whatever interval the portal gives.
    static constexpr int kMinPollIntervalSec = 1;

    QString endPoint; // the portal's address ("Settings\PVS\URL")
    QString caFile;   // trusted besides the system's CA store
    TProxySettings proxy;
    bool log = false;
    QString dataFolder; // the conversation logs into its subfolder named by the file id
    int socketTimeoutMs = 90000;
    std::chrono::milliseconds timeLimit{std::chrono::minutes(60)};
    int retryCount = 3;                           // attempts of one post
    std::chrono::milliseconds retryWindow{20000}; // from the first attempt of a post
    std::chrono::milliseconds retryPause{2000};   // before the next attempt
    // A plain http portal address would carry the portal password in clear text; only a test set-up
    // (the tuning switch "PlainHttpPortal", not offered by the settings dialog) allows one.
    bool plainHttpAllowed = false;

    // "SocketTimeout", "GatewayTimeout", "Http500RetryCount", "Http500RetryMaxTime" and "urlPVS".
    static TransferSettings fromTuning(const TuningSettings& tuning);
    // The tuning with the portal's address ("Settings\PVS\URL"; empty: the tuning's) and the proxy
    // of the settings tree: what every exchange with the portal starts from.
    static TransferSettings fromSettings(TDataCfgTree& tree);
    // A post of a message to the address with these settings' time-out, CA file and proxy.
    HttpRequest post(const QString& url, const QByteArray& body) const;
    // Why the portal's address may not be used; empty when it may.
    QString plainHttpRefusal() const;
};

// Whether a response end point named by the portal may receive the next message: the portal's own
// host, HTTPS or the portal's scheme, no credentials in the address.
bool AcceptableEndPoint(const QString& portal, const QString& address);

class TFeeder : public QThread {
    Q_OBJECT
public:
    static constexpr int kFailedBodyBytes = 4096;

    TFeeder(const TransferFile& file, const TPVSReq& request, const TransferSettings& settings,
            QObject* parent = nullptr);
    ~TFeeder() override;

    // Runs the conversation on the calling thread (a command-line front end needs no event loop);
    // start() runs it on the thread.
    void Execute();

    // Stops the conversation as the user would: it ends with status 14 unless a final status came first.
    void Stop();

    // Called on the conversation's thread the moment the portal acknowledged the submission, before
    // the next post; returns why the acknowledgement could not be stored (empty when it was).
    std::function<QString(int fileId, const QString& corrid, const QDateTime& sent)> onAcknowledged;
    QString AcknowledgementError() const;
    // The submission's bytes left this machine and the portal did not refuse them with an HTTP error.
    bool MayHaveArrived() const;

    quint64 SessionId() const { return m_sessionId; }
    quint8 LastStatus() const;
    quint8 FirstKind() const { return m_firstKind; }
    TransferFile File() const;
    void SetFile(const TransferFile& file);
    QString EndPoint() const;
    QString CorrelationId() const;
    // Number and type of the first GovTalk error of the answer; 0 when none.
    int ErrorNumber() const;
    int ErrorType() const;
    qint32 KbWritten() const;
    qint32 SubmissionKb() const;
    int PollCountdown() const;
    qint64 SecondsElapsed() const;
    QDateTime StartTime() const;
    QDateTime EndTime() const;
    bool Aborted() const;

    // Read after a final status.
    long HttpCode() const;
    QString HttpText() const;
    QByteArray FailedBody() const; // the first 4096 bytes of the body of the failed post
    QByteArray Answer() const;     // the last answer received
    quint8 FinalKind() const;      // the kind of a portal error; 255 after a stop
    QString FinalText() const;     // the error document, or the answer that was not expected
    QString ExceptionText() const; // of status 12, or what made status 10 or 11 final
    const TPVSResp& Response() const { return m_resp; }
    const TResponseInfo& Info() const { return m_info; }
    QString LogFolder() const { return m_log.folder(); }

signals:
    void Report(quint8 status, quint64 sessionId);

protected:
    void run() override;

private:
    enum class PostOutcome { Delivered, Final };

    void conversation();
    PostOutcome post(TPVSReq& request);
    bool mayRepeat(const TPVSReq& request, const HttpResult& result) const;
    // Interprets a delivered answer; true when the conversation goes on with another post.
    bool answer(TPVSReq& request, const QByteArray& body);
    bool acceptEndPoint(const QString& address);
    // Counts the poll interval down; false when the conversation ended meanwhile.
    bool waitToPoll(int seconds);
    bool sleepUnlessStopped(std::chrono::milliseconds span);
    bool overTimeLimit() const;
    bool stopped() const;
    void report(quint8 status);
    void finish(quint8 status);
    void logEvent(const QString& event, const QString& value);

    const quint64 m_sessionId;
    const TransferSettings m_settings;
    TPVSReq m_request;
    TProtocolTable m_rows;
    TResponseInfo m_info;
    TPVSResp m_resp;
    TransferLog m_log;
    HttpExchange m_http;
    std::atomic<bool> m_abort{false};
    QElapsedTimer m_clock;
    int m_attempt = 1; // posts tried after failures in this conversation
    QString m_step;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    TransferFile m_file;
    QString m_endPoint;
    quint8 m_lastStatus = 0;
    quint8 m_firstKind = 0;
    bool m_firstPass = false;
    bool m_finished = false;
    bool m_aborted = false;
    QDateTime m_startTime;
    QDateTime m_endTime;
    qint64 m_bytesWritten = 0;
    qint32 m_submissionKb = 0;
    int m_countdown = 0;
    long m_httpCode = 0;
    QString m_httpText;
    QByteArray m_failedBody;
    QByteArray m_answer;
    quint8 m_finalKind = 0;
    QString m_finalText;
    QString m_exceptionText;
    QString m_acknowledgementError;
    bool m_mayHaveArrived = false;
};

} // namespace orvina::portal
