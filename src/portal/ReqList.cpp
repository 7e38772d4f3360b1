/*
 * Builds and carries out a list, poll or delete request on a worker thread. BuildListRequest fills
 * the request. run calls Execute, which makes one post for a list, or keeps posting to each
 * returned end point until a final answer for a poll or delete. The outcome goes into the shared
 * ReqListResult. Abort sets a flag and wakes any pause, fail keeps only the first failure, and
 * Progress and StatusText report the current step across threads.
 */
#include "portal/ReqList.h"

#include "portal/Texts.h"
#include "records/Firma.h"
#include "records/User.h"

#include <QUrl>

namespace orvina::portal {

TPVSReq BuildListRequest(const ReqListQuery& query, const TUser& user, const QString& templateText)
{
    // An empty template gives a default request.
    TPVSReq request = templateText.isEmpty() ? TPVSReq() : TPVSReq(templateText);
    request.MsgType = query.kind;
    request.SetAgenda(query.agenda);
    request.SenderID = user.PvsUid();
    request.Password = user.PvsPass();
    request.EmailAddress = user.PvsEmail();
    request.Keys = {{QStringLiteral("vars"), query.variableSymbol}};
    request.StartDate = query.from;
    request.EndDate = query.to;
    request.CorrelationID = query.corrid;
    return request;
}

QString ListVariableSymbol(const TFirma& firma, int agenda)
{
    // Agenda 2 uses the sickness variable symbol; every other agenda uses the firma's own.
    return agenda == 2 ? firma.GetVsForSickness() : firma.vs;
}

QDate ListPeriodStart(const QDate& today)
{
    // Together with ListPeriodEnd, the period runs from 99 days before today to the day after
    // today.
    return today.addDays(-99);
}

QDate ListPeriodEnd(const QDate& today)
{
    return today.addDays(1);
}

ReqListResult::ReqListResult()
{
    // These pointers refer to members of this same object.
    info.Rows = &rows;
    resp.Info = &info;
    // UNKNOWN_MSG_TYPE is set because the default 0 is SUBMISSION_REQUEST, so a result with no
    // answer read would otherwise look like a request.
    resp.MsgType = UNKNOWN_MSG_TYPE;
}

void ReqListResult::ClearAnswer()
{
    // A fresh TPVSResp drops the Errors, Records and ParseError of the previous answer. It also
    // resets Info and MsgType, which is why both are set again.
    resp = TPVSResp();
    resp.Info = &info;
    resp.MsgType = UNKNOWN_MSG_TYPE;
    info.Reset();
    parseError.reset();
}

TReqList::TReqList(const TPVSReq& request, const TransferSettings& settings, QObject* parent)
    : QThread(parent), m_request(request), m_settings(settings), m_result(std::make_shared<ReqListResult>())
{
    // The exchange is given the abort flag, and its result can then come back marked as aborted.
    m_http.abortFlag = &m_abort;
    setObjectName(QStringLiteral("TReqList"));
}

TReqList::~TReqList()
{
    // Aborts first so that the wait does not sit through a poll interval or a transfer.
    Abort();
    wait();
}

void TReqList::run()
{
    Execute();
}

void TReqList::Execute()
{
    // The time limit counts from here; overTimeLimit is false until the clock starts.
    m_clock.start();
    try {
        // A refusal becomes an exception so that it ends through the same catch as a message that
        // cannot be built.
        if (const QString refusal = m_settings.plainHttpRefusal(); !refusal.isEmpty())
            throw std::runtime_error(refusal.toStdString());
        if (m_request.MsgType == DATA_REQUEST)
            list();
        else
            pollOrDelete();
    } catch (const std::exception& error) {
        // A message that cannot be built (a character outside the code page) ends like any failure.
        fail(ReqListOtherError, QString::fromUtf8(error.what()));
    }
    // An abort that recorded no failure is still reported as stopped.
    if (m_abort.load() && m_result->status == ReqListOk)
        m_result->status = ReqListStopped;
    if (m_result->status == ReqListOk)
        setProgress(ProgressDone, texts::kListDone);
    else
        setProgress(ProgressBroken, texts::kListBroken);
}

void TReqList::Abort()
{
    // The flag is set before the lock is taken and notify is called under it. A pause therefore
    // either sees the flag in its predicate or is already waiting when the notify comes, so the
    // wake-up is not lost.
    m_abort = true;
    std::lock_guard guard(m_lock);
    m_wake.notify_all();
}

QString TReqList::StatusText() const
{
    std::lock_guard guard(m_lock);
    return m_statusText;
}

void TReqList::list()
{
    // A list is posted once to the configured end point, with no pause after connecting.
    if (!post(m_settings.endPoint, false))
        return;
    if (!m_last.ok() || m_last.status != 200) {
        readHttpFailure();
        return;
    }
    if (!parseAnswer())
        return;
    const quint8 kind = m_result->resp.MsgType;
    // A portal error (a wrong password, say) is shown as the portal's error, not as a strange answer.
    if (kind != DATA_RESPONSE && kind != SUBMISSION_ERROR)
        fail(ReqListOtherError, unexpectedAnswerText());
}

void TReqList::pollOrDelete()
{
    // In delete mode, the delete acknowledgement and response are the kinds that count, instead of
    // the submission ones.
    const bool deleting = m_request.MsgType == DELETE_REQUEST;
    QString address = m_settings.endPoint;
    for (;;) {
        // The time limit is checked before every post, and waitToPoll also checks it every second.
        if (overTimeLimit()) {
            fail(ReqListOtherError,
                 texts::kListTimeLimit.arg(
                     std::chrono::duration_cast<std::chrono::minutes>(m_settings.timeLimit).count()));
            return;
        }
        if (!post(address, true))
            return;
        if (!m_last.ok() || m_last.status != 200) {
            readHttpFailure();
            return;
        }
        // A body of 10 bytes or fewer is rejected before it is parsed.
        if (m_last.body.size() <= 10) {
            fail(ReqListOtherError, texts::kProgressBadAnswer);
            return;
        }
        if (!parseAnswer())
            return;
        const TPVSResp& resp = m_result->resp;
        const quint8 kind = resp.MsgType;
        // A SUBMISSION_ERROR ends either mode. The return leaves the status at ReqListOk and the
        // answer in the result.
        const bool final = kind == SUBMISSION_ERROR || (!deleting && kind == SUBMISSION_RESPONSE) ||
                           (deleting && kind == DELETE_RESPONSE);
        if (final)
            return;
        const bool acknowledged =
            (!deleting && kind == SUBMISSION_ACKNOWLEDGEMENT) || (deleting && kind == DELETE_ACKNOWLEDGEMENT);
        if (!acknowledged) {
            // Neither the answer nor a reason to ask again: a failure, never an empty success.
            fail(ReqListOtherError, unexpectedAnswerText());
            return;
        }
        // The returned end point must pass AcceptableEndPoint against the configured one before it
        // is posted to.
        if (!AcceptableEndPoint(m_settings.endPoint, resp.ResponseEndPoint)) {
            fail(ReqListOtherError, texts::kEndPointRefused.arg(resp.ResponseEndPoint));
            return;
        }
        // The next post goes to the returned end point. An answer without a correlation id keeps
        // the previous one.
        address = resp.ResponseEndPoint;
        if (!resp.CorrelationID.isEmpty())
            m_request.CorrelationID = resp.CorrelationID;
        // An interval of 0 would post again at once, for ever.
        if (!waitToPoll(std::max(resp.PollInterval, TransferSettings::kMinPollIntervalSec)))
            return;
    }
}

bool TReqList::post(const QString& address, bool pauseAfterConnect)
{
    setProgress(ProgressConnecting, texts::kListConnecting);
    // The body is rebuilt on every post so that it carries any correlation id taken from the last
    // answer.
    const QByteArray body = m_request.BuildRequestBody();
    if (body.isEmpty()) {
        fail(ReqListOtherError, texts::kRequestNotBuilt);
        return false;
    }
    // Only a poll or delete pauses before posting; an abort during the pause ends as stopped.
    if (pauseAfterConnect && !pause(std::chrono::milliseconds(kPauseMs)))
        return false;
    if (m_abort.load()) {
        fail(ReqListStopped);
        return false;
    }
    emit Posting(true);
    m_last = m_http.perform(m_settings.post(address, body));
    emit Posting(false);
    // The abort is checked again after the transfer, because it may have come while the transfer
    // was running.
    if (m_abort.load() || m_last.aborted) {
        fail(ReqListStopped);
        return false;
    }
    // The body, status and text are kept even when the HTTP status is not 200, so that
    // readHttpFailure and the caller can show them.
    m_result->answer = m_last.body;
    m_result->httpCode = m_last.status;
    m_result->httpText = m_last.ok() ? m_last.statusText : m_last.errorText;
    setProgress(ProgressQuerying, texts::kListQuerying);
    // The pause after receiving can also be interrupted; false then means the request was stopped.
    return pause(std::chrono::milliseconds(kPauseMs));
}

void TReqList::readHttpFailure()
{
    ReqListResult& result = *m_result;
    // A 500 with no text gets a substitute text. A TLS failure replaces any text with one naming
    // the configured end point's host.
    if (result.httpCode == 500 && result.httpText.isEmpty())
        result.httpText = texts::kListInternalServerError;
    if (m_last.tlsFailure)
        result.httpText = texts::kTlsFailed.arg(QUrl(m_settings.endPoint).host(), m_last.errorText);
    result.status = ReqListHttpFailure;
}

bool TReqList::parseAnswer()
{
    ReqListResult& result = *m_result;
    // The answer is cleared before parsing, so the ParseError tested below comes only from this
    // answer.
    result.ClearAnswer();
    result.resp.Parse(m_last.body);
    if (result.resp.ParseError) {
        result.parseError = result.resp.ParseError;
        result.status = ReqListNotWellFormed;
        return false;
    }
    return true;
}

bool TReqList::waitToPoll(int seconds)
{
    setProgress(ProgressWaiting, texts::kListWaiting.arg(seconds));
    // Counts down one second per step. For example, 3 seconds shows 3, and then 2, 1 and 0 after
    // each of three one-second pauses.
    for (int left = seconds - 1; left >= 0; --left) {
        if (!pause(std::chrono::seconds(1)))
            return false;
        if (overTimeLimit()) {
            fail(ReqListOtherError,
                 texts::kListTimeLimit.arg(
                     std::chrono::duration_cast<std::chrono::minutes>(m_settings.timeLimit).count()));
            return false;
        }
        setProgress(ProgressWaiting, texts::kListWaiting.arg(left));
        emit WaitSecond();
    }
    return true;
}

bool TReqList::pause(std::chrono::milliseconds span)
{
    {
        std::unique_lock guard(m_lock);
        // wait_for returns false only when the time runs out without an abort, which is a
        // completed pause. The lock is released before fail is called.
        if (!m_wake.wait_for(guard, span, [this] { return m_abort.load(); }))
            return true;
    }
    fail(ReqListStopped);
    return false;
}

bool TReqList::overTimeLimit() const
{
    return m_clock.isValid() && m_clock.elapsed() > m_settings.timeLimit.count();
}

void TReqList::setProgress(int code, const QString& text)
{
    {
        // The text is stored under the lock because StatusText reads it from another thread; the
        // signal is emitted after the lock is released.
        std::lock_guard guard(m_lock);
        m_statusText = text;
    }
    emit Progress(code, text);
}

void TReqList::fail(int status, const QString& errorText)
{
    // Only the first failure is kept, so a later stop or failure cannot overwrite its status. An
    // empty text leaves any earlier error text in place.
    if (m_result->status != ReqListOk)
        return;
    m_result->status = status;
    if (!errorText.isEmpty())
        m_result->errorText = errorText;
}

QString TReqList::unexpectedAnswerText() const
{
    const TResponseInfo& info = m_result->info;
    // Joins the unexpected kind's name and the agency error from info on two lines separated by
    // CRLF.
    return texts::kListUnexpectedAnswer.arg(MsgTypeName(m_result->resp.MsgType)) + QStringLiteral("\r\n") +
           texts::kAgencyError.arg(info.ErrNumber).arg(info.ErrTypeNameCz, info.ErrText);
}

} // namespace orvina::portal
