/*
 * Runs one exchange with the gateway on a thread of its own. TransferSettings gathers the
 * endpoint, limits, proxy and CA from the tuning values and the configuration tree. Each TFeeder
 * keeps its own copy, and run drives conversation: post the request, parse the answer and, while
 * the portal acknowledges, wait out the poll interval and post a poll to the endpoint that answer
 * names. This goes on until a final answer, a failure, the time limit or Stop. Statuses go out
 * through Report, and the first finish ends all further reports. State that other threads read
 * sits behind m_lock and is reached through the accessors.
 */
#include "portal/Feeder.h"

#include "core/Clock.h"
#include "datamodule/CfgTree.h"
#include "platform/TuningSettings.h"
#include "portal/Connection.h"
#include "portal/Texts.h"
#include "portal/XmlDocument.h"

#include <QDir>
#include <QUrl>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

namespace orvina::portal {

namespace {

// Each constructor takes the next value; it is sent with every Report so receivers can tell one
// session's reports from another's.
std::atomic<quint64> nextSessionId{1};

const QByteArray kContentType = "text/xml; charset=windows-1250";

// "orvina::CodePageError" rather than the mangled name, for the exception text a person reads.
QString className(const std::exception& error)
{
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, or null with a nonzero status; in that case the
    // raw typeid name is used. std::free on null does nothing.
    char* readable = abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && readable ? readable : typeid(error).name());
    std::free(readable);
    return name;
}

} // namespace

bool AcceptableEndPoint(const QString& portalAddress, const QString& address)
{
    const QUrl portal(portalAddress);
    const QUrl next(address, QUrl::StrictMode);
    const bool sameHost =
        next.isValid() && !next.host().isEmpty() && next.host().compare(portal.host(), Qt::CaseInsensitive) == 0;
    // Example: with an https portal, an address on the same host in other letter case is accepted,
    // but an http one is refused. An http portal may go on over http or https.
    const bool schemeOk = next.scheme() == QLatin1String("https") || next.scheme() == portal.scheme();
    return sameHost && schemeOk && next.userInfo().isEmpty();
}

TransferSettings TransferSettings::fromTuning(const TuningSettings& tuning)
{
    TransferSettings settings;
    settings.endPoint = tuning.urlPVS;
    settings.socketTimeoutMs = tuning.socketTimeout;
    settings.timeLimit = std::chrono::minutes(tuning.gatewayTimeout);
    settings.retryCount = tuning.http500RetryCount;
    settings.retryWindow = std::chrono::seconds(tuning.http500RetryMaxTime);
    settings.plainHttpAllowed = tuning.plainHttpPortal;
    return settings;
}

TransferSettings TransferSettings::fromSettings(TDataCfgTree& tree)
{
    const TuningSettings& tuning = TuningSettings::current();
    TransferSettings settings = fromTuning(tuning);
    // A non-empty "URL" in the configuration tree overrides the tuning address.
    const QString url = TDataCfg(tree, QStringLiteral("Settings\\PVS\\")).ReadString(QStringLiteral("URL")).trimmed();
    settings.endPoint = url.isEmpty() ? tuning.urlPVS : url;
    settings.proxy = TProxySettings::Read(tree);
    settings.caFile = ReadTrustedCaFile(tree);
    return settings;
}

HttpRequest TransferSettings::post(const QString& url, const QByteArray& body) const
{
    HttpRequest http;
    http.url = url;
    http.body = body;
    http.contentType = kContentType;
    http.idleTimeoutMs = socketTimeoutMs;
    http.caFile = caFile;
    http.proxy = proxy;
    // Caps the size of the answer body the transfer takes.
    http.maxBodyBytes = XmlDocument::kMaxBytes;
    return http;
}

QString TransferSettings::plainHttpRefusal() const
{
    // Empty means the post may go ahead. The scheme test ignores case, so an "HTTP" address is
    // refused too.
    if (plainHttpAllowed || QUrl(endPoint).scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return {};
    return texts::kPlainHttpRefused.arg(endPoint);
}

TFeeder::TFeeder(const TransferFile& file, const TPVSReq& request, const TransferSettings& settings, QObject* parent)
    : QThread(parent), m_sessionId(nextSessionId++), m_settings(settings), m_request(request), m_file(file),
      m_endPoint(settings.endPoint), m_firstKind(request.MsgType)
{
    // The parser fills m_info and m_rows in place through these pointers into the feeder's own
    // members.
    m_info.Rows = &m_rows;
    m_resp.Info = &m_info;
    // The portal password and the proxy password are both masked out of the transfer log.
    SecretMask mask;
    mask.add(request.Password);
    mask.add(settings.proxy.password);
    m_log = TransferLog(QDir(settings.dataFolder).filePath(QString::number(file.id)), settings.log, mask);
    m_http.abortFlag = &m_abort;
    // Called during perform with the bytes sent so far. Progress is reported only for the first
    // pass of a submission, and the report is sent after the lock is released.
    m_http.onUpload = [this](qint64 sent) {
        bool showProgress = false;
        {
            std::lock_guard guard(m_lock);
            m_bytesWritten = sent;
            showProgress = m_firstKind == SUBMISSION_REQUEST && m_firstPass;
        }
        if (showProgress)
            report(StatusSending);
    };
    if (settings.log)
        m_http.onEvent = [this](const QString& event, const QString& value) { logEvent(event, value); };
    setObjectName(QStringLiteral("TFeeder - ") + file.name);
}

TFeeder::~TFeeder()
{
    // The thread must end before the members it uses are destroyed.
    Stop();
    wait();
}

void TFeeder::run()
{
    Execute();
}

void TFeeder::Execute()
{
    try {
        // m_step names the phase reached, and it is quoted in the exception text.
        m_step = QStringLiteral("DoInit");
        m_log.begin();
        m_step = QStringLiteral("Main");
        conversation();
    } catch (const std::exception& error) {
        {
            std::lock_guard guard(m_lock);
            m_exceptionText =
                texts::kThreadException.arg(QString::fromUtf8(error.what()), className(error), objectName(), m_step);
        }
        finish(StatusException);
    }
    m_step = QStringLiteral("DoDone");
    {
        std::lock_guard guard(m_lock);
        if (m_endTime.isNull())
            m_endTime = Clock::now();
        // After Stop, the final kind and text are cleared so that a stopped exchange shows no
        // answer.
        if (m_aborted) {
            m_finalKind = UNKNOWN_MSG_TYPE;
            m_finalText.clear();
        }
    }
    // finish does nothing if a final status was already sent, so StatusStopped only appears when
    // nothing else ended the exchange.
    if (stopped())
        finish(StatusStopped);
    m_log.saveSocketLog();
}

void TFeeder::conversation()
{
    {
        std::lock_guard guard(m_lock);
        m_firstPass = true;
        m_startTime = Clock::now();
        m_endTime = QDateTime();
    }
    // Both the time limit and the retry window are measured from here.
    m_clock.start();
    m_attempt = 1;
    report(StatusStarted);
    // The portal password travels in the message: never over a plain connection unless a test set-up
    // asked for it.
    if (const QString refusal = m_settings.plainHttpRefusal(); !refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
    // answer changes this copy's MsgType and CorrelationID as the exchange moves on to polling;
    // m_request keeps what was given.
    TPVSReq request = m_request;
    for (;;) {
        if (stopped())
            return;
        if (overTimeLimit()) {
            finish(StatusTimeLimit);
            return;
        }
        if (post(request) == PostOutcome::Final)
            return;
        {
            std::lock_guard guard(m_lock);
            m_firstPass = false;
        }
        if (!answer(request, m_answer))
            return;
    }
}

TFeeder::PostOutcome TFeeder::post(TPVSReq& request)
{
    for (;;) {
        report(StatusConnecting);
        // The body is rebuilt on every attempt. An empty body throws, and Execute reports that as
        // StatusException.
        const QByteArray body = request.BuildRequestBody();
        if (body.isEmpty())
            throw std::runtime_error(texts::kRequestNotBuilt.toStdString());
        m_log.writeMessage(body, true);
        // acceptEndPoint may have moved this to the address the last answer named.
        const QString endPoint = EndPoint();
        {
            std::lock_guard guard(m_lock);
            m_bytesWritten = 0;
            if (m_firstKind == SUBMISSION_REQUEST && m_firstPass)
                m_submissionKb = static_cast<qint32>((body.size() + 1023) / 1024);
        }
        if (request.MsgType == SUBMISSION_REQUEST && m_firstPass)
            report(StatusSending);

        const HttpResult result = m_http.perform(m_settings.post(endPoint, body));
        // Bytes of the submission left and the portal did not refuse them with an HTTP error: from now
        // on it may hold the submission even when no readable answer comes back.
        if (request.MsgType == SUBMISSION_REQUEST && result.bodyStarted && !(result.ok() && result.status != 200)) {
            std::lock_guard guard(m_lock);
            m_mayHaveArrived = true;
        }
        // Stop during perform raises the abort flag that m_http was given.
        if (stopped())
            return PostOutcome::Final;
        m_log.block(QStringLiteral("Headers"),
                    QString::fromLatin1(result.headers).trimmed().split(QStringLiteral("\r\n")));
        {
            std::lock_guard guard(m_lock);
            m_httpCode = result.status;
            m_httpText = result.ok() ? result.statusText : result.errorText;
        }
        report(StatusReturned);
        // A 200 with 10 bytes or fewer counts as a failure, and mayRepeat never repeats a 200.
        if (result.ok() && result.status == 200 && result.body.size() > 10) {
            std::lock_guard guard(m_lock);
            m_answer = result.body;
            m_log.writeMessage(result.body, false);
            return PostOutcome::Delivered;
        }
        m_log.event(QStringLiteral("HttpStatus"), QString::number(result.status));
        m_log.event(QStringLiteral("HttpStatusText"), result.ok() ? result.statusText : result.errorText);
        m_log.block(QStringLiteral("Document"),
                    QString::fromUtf8(result.body.left(kFailedBodyBytes)).split(QLatin1Char('\n')));
        // The attempts and their time window count from the start of the conversation, not of this post:
        // a portal that fails every poll must not be asked for ever.
        if (mayRepeat(request, result) && m_attempt < m_settings.retryCount &&
            m_clock.elapsed() < m_settings.retryWindow.count() && !overTimeLimit()) {
            ++m_attempt;
            report(StatusRetrying);
            if (!sleepUnlessStopped(m_settings.retryPause))
                return PostOutcome::Final;
            continue;
        }
        {
            std::lock_guard guard(m_lock);
            m_failedBody = result.body.left(kFailedBodyBytes);
            // HTTP error statuses leave the exception text as it was; their code and text are read
            // through HttpCode and HttpText.
            if (result.tlsFailure)
                m_exceptionText = texts::kTlsFailed.arg(QUrl(endPoint).host(), result.errorText);
            else if (!result.ok())
                m_exceptionText = result.errorText;
        }
        finish(StatusHttpFailure);
        return PostOutcome::Final;
    }
}

bool TFeeder::mayRepeat(const TPVSReq& request, const HttpResult& result) const
{
    // An answer over the size cap is never posted again.
    if (result.tooLarge)
        return false;
    // The portal answered with a failure: it took nothing, so the same message may go again.
    if (result.ok())
        return result.status != 200;
    if (result.tlsFailure)
        return false;
    // A submission whose bytes may have arrived is never sent again: the portal could hold it twice.
    return request.MsgType != SUBMISSION_REQUEST || !result.bodyStarted;
}

bool TFeeder::answer(TPVSReq& request, const QByteArray& body)
{
    // A parse error ends the exchange, with the raw body in FinalText.
    m_resp.ClearParseError();
    const bool complete = m_resp.Parse(body);
    if (m_resp.ParseError) {
        {
            std::lock_guard guard(m_lock);
            m_finalText = QString::fromUtf8(body);
        }
        finish(StatusBadAnswer);
        return false;
    }
    const quint8 kind = m_resp.MsgType;
    const quint8 asked = request.MsgType;
    // Only the answer to the submission itself carries the correlation id to store. The send time
    // is set once, from StampTime when that is valid, otherwise from MsgTime.
    if (asked == SUBMISSION_REQUEST && !m_resp.CorrelationID.isEmpty()) {
        {
            // The send time travels with the correlation id, so that whoever stores the one at this
            // report stores the other too.
            std::lock_guard guard(m_lock);
            m_file.corrid = m_resp.CorrelationID;
            if (!m_file.sent.isValid())
                m_file.sent = m_info.StampTime.isValid() ? m_info.StampTime : m_resp.MsgTime;
        }
        // Stored before anything else happens: a process killed from here on still knows what to ask.
        if (onAcknowledged) {
            // The callback gets a copy taken outside the lock, so it can call the accessors
            // without blocking on m_lock. A failure text it returns is kept for
            // AcknowledgementError, and the exchange goes on.
            const TransferFile file = File();
            const QString failure = onAcknowledged(file.id, file.corrid, file.sent);
            std::lock_guard guard(m_lock);
            m_acknowledgementError = failure;
        }
        report(StatusCorrelationId);
    }
    // Polls of a submission expect the same answers as the submission. DATA_REQUEST has no
    // acknowledgement, so only DATA_RESPONSE continues it.
    const bool submitting = asked == SUBMISSION_REQUEST || asked == SUBMISSION_POLL;
    const bool acknowledged = (submitting && kind == SUBMISSION_ACKNOWLEDGEMENT) ||
                              (asked == DELETE_REQUEST && kind == DELETE_ACKNOWLEDGEMENT);
    const bool answered = (submitting && kind == SUBMISSION_RESPONSE) ||
                          (asked == DELETE_REQUEST && kind == DELETE_RESPONSE) ||
                          (asked == DATA_REQUEST && kind == DATA_RESPONSE);
    // SUBMISSION_ERROR ends the exchange whatever was asked.
    if (kind == SUBMISSION_ERROR) {
        {
            std::lock_guard guard(m_lock);
            m_finalKind = SUBMISSION_ERROR;
            m_finalText = QString::fromUtf8(body);
        }
        finish(StatusPortalError);
        return false;
    }
    if (answered) {
        // The final answer stays in m_answer and is read through Answer.
        finish(StatusAccepted);
        return false;
    }
    if (!acknowledged || !complete) {
        // Neither an answer of this conversation nor one that says where to go on: final, never
        // a reason to post again.
        {
            std::lock_guard guard(m_lock);
            m_finalKind = kind;
            m_finalText = QString::fromUtf8(body);
            m_exceptionText = texts::kUnexpectedAnswer.arg(MsgTypeName(kind));
        }
        finish(StatusBadAnswer);
        return false;
    }
    if (!acceptEndPoint(m_resp.ResponseEndPoint))
        return false;
    {
        std::lock_guard guard(m_lock);
        if (!m_file.sent.isValid())
            m_file.sent = m_info.StampTime;
    }
    // A delete keeps DELETE_REQUEST and polls with the correlation id alone.
    if (submitting)
        request.MsgType = SUBMISSION_POLL;
    request.CorrelationID = m_resp.CorrelationID;
    // The portal's interval is raised to at least kMinPollIntervalSec.
    return waitToPoll(std::max(m_resp.PollInterval, TransferSettings::kMinPollIntervalSec));
}

bool TFeeder::acceptEndPoint(const QString& address)
{
    if (AcceptableEndPoint(m_settings.endPoint, address)) {
        std::lock_guard guard(m_lock);
        m_endPoint = address;
        return true;
    }
    {
        std::lock_guard guard(m_lock);
        m_finalKind = m_resp.MsgType;
        m_finalText = QString::fromUtf8(m_answer);
        m_exceptionText = texts::kEndPointRefused.arg(address);
    }
    finish(StatusBadAnswer);
    return false;
}

bool TFeeder::waitToPoll(int seconds)
{
    {
        std::lock_guard guard(m_lock);
        m_countdown = seconds;
    }
    report(StatusWaiting);
    for (;;) {
        // A stop returns without finish, and Execute then reports StatusStopped.
        if (!sleepUnlessStopped(std::chrono::seconds(1)))
            return false;
        if (overTimeLimit()) {
            finish(StatusTimeLimit);
            return false;
        }
        int left = 0;
        {
            std::lock_guard guard(m_lock);
            left = --m_countdown;
        }
        if (left <= 0)
            return true;
        report(StatusWaiting);
    }
}

bool TFeeder::sleepUnlessStopped(std::chrono::milliseconds span)
{
    std::unique_lock guard(m_lock);
    // The predicate is checked under m_lock, and Stop sets m_aborted under the same lock, so a
    // stop cannot slip in between the check and the wait. Returns false on a stop, true after the
    // full span.
    return !m_wake.wait_for(guard, span, [this] { return m_aborted; });
}

bool TFeeder::overTimeLimit() const
{
    // Before the clock starts, the limit is never reached.
    return m_clock.isValid() && m_clock.elapsed() > m_settings.timeLimit.count();
}

bool TFeeder::stopped() const
{
    // Read without the lock; the same atomic is m_http's abort flag.
    return m_abort.load();
}

void TFeeder::Stop()
{
    {
        std::lock_guard guard(m_lock);
        m_aborted = true;
    }
    // m_aborted wakes the waits, m_abort stops the transfer, and requestInterruption marks the
    // QThread.
    m_abort = true;
    m_wake.notify_all();
    requestInterruption();
}

void TFeeder::report(quint8 status)
{
    {
        std::lock_guard guard(m_lock);
        // Once finished, later reports such as a late upload callback are dropped, so the final
        // status stays the last one sent.
        if (m_finished)
            return;
        m_lastStatus = status;
    }
    // Emitted after the lock is released, so a receiver may call the accessors.
    emit Report(status, m_sessionId);
}

void TFeeder::finish(quint8 status)
{
    {
        std::lock_guard guard(m_lock);
        if (m_finished)
            return;
        m_lastStatus = status;
        m_finished = true;
        m_endTime = Clock::now();
    }
    emit Report(status, m_sessionId);
}

void TFeeder::logEvent(const QString& event, const QString& value)
{
    if (event == QLatin1String("Headers")) {
        m_log.block(event, value.split(QLatin1Char('\n')));
        return;
    }
    m_log.event(event, value);
    if (event == QLatin1String("Connect")) {
        const TProxySettings& proxy = m_settings.proxy;
        // Proxy fields are logged only while the proxy is active, and the password appears only as
        // the mask.
        m_log.block(QStringLiteral("Socket"),
                    {QStringLiteral("HTTPTunnelIP=") + (proxy.active ? proxy.host : QString()),
                     QStringLiteral("HTTPTunnelPort=") + (proxy.active ? proxy.port : QString()),
                     QStringLiteral("HTTPTunnelUser=") + (proxy.active ? proxy.user : QString()),
                     QStringLiteral("HTTPTunnelPass=") +
                         (proxy.active && !proxy.password.isEmpty() ? QLatin1String(SecretMask::kMask) : QString())});
    }
}

quint8 TFeeder::LastStatus() const
{
    std::lock_guard guard(m_lock);
    return m_lastStatus;
}

TransferFile TFeeder::File() const
{
    std::lock_guard guard(m_lock);
    return m_file;
}

void TFeeder::SetFile(const TransferFile& file)
{
    std::lock_guard guard(m_lock);
    m_file = file;
    // The new name is also the one that later exception texts quote.
    setObjectName(QStringLiteral("TFeeder - ") + file.name);
}

QString TFeeder::EndPoint() const
{
    std::lock_guard guard(m_lock);
    return m_endPoint;
}

bool TFeeder::MayHaveArrived() const
{
    std::lock_guard guard(m_lock);
    return m_mayHaveArrived;
}

QString TFeeder::AcknowledgementError() const
{
    std::lock_guard guard(m_lock);
    return m_acknowledgementError;
}

QString TFeeder::CorrelationId() const
{
    std::lock_guard guard(m_lock);
    return m_file.corrid;
}

int TFeeder::ErrorNumber() const
{
    std::lock_guard guard(m_lock);
    // Returns 0 until the exchange is finished, and also when the answer listed no errors.
    return m_finished && !m_resp.Errors.isEmpty() ? m_resp.Errors.constFirst().Number : 0;
}

int TFeeder::ErrorType() const
{
    std::lock_guard guard(m_lock);
    return m_finished && !m_resp.Errors.isEmpty() ? static_cast<int>(m_resp.Errors.constFirst().Type) : 0;
}

qint32 TFeeder::KbWritten() const
{
    std::lock_guard guard(m_lock);
    return static_cast<qint32>((m_bytesWritten + 1023) / 1024);
}

qint32 TFeeder::SubmissionKb() const
{
    std::lock_guard guard(m_lock);
    return m_submissionKb;
}

int TFeeder::PollCountdown() const
{
    std::lock_guard guard(m_lock);
    return m_countdown;
}

qint64 TFeeder::SecondsElapsed() const
{
    std::lock_guard guard(m_lock);
    if (!m_startTime.isValid())
        return 0;
    // Before the end time is set this counts up to now; after that it stays fixed.
    return m_startTime.secsTo(m_endTime.isValid() ? m_endTime : Clock::now());
}

QDateTime TFeeder::StartTime() const
{
    std::lock_guard guard(m_lock);
    return m_startTime;
}

QDateTime TFeeder::EndTime() const
{
    std::lock_guard guard(m_lock);
    return m_endTime;
}

bool TFeeder::Aborted() const
{
    std::lock_guard guard(m_lock);
    return m_aborted;
}

long TFeeder::HttpCode() const
{
    std::lock_guard guard(m_lock);
    return m_httpCode;
}

QString TFeeder::HttpText() const
{
    std::lock_guard guard(m_lock);
    return m_httpText;
}

QByteArray TFeeder::FailedBody() const
{
    std::lock_guard guard(m_lock);
    return m_failedBody;
}

QByteArray TFeeder::Answer() const
{
    std::lock_guard guard(m_lock);
    return m_answer;
}

quint8 TFeeder::FinalKind() const
{
    std::lock_guard guard(m_lock);
    return m_finalKind;
}

QString TFeeder::FinalText() const
{
    std::lock_guard guard(m_lock);
    return m_finalText;
}

QString TFeeder::ExceptionText() const
{
    std::lock_guard guard(m_lock);
    return m_exceptionText;
}

} // namespace orvina::portal
