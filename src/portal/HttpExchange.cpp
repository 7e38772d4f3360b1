/*
 * Performs one HTTP request with libcurl and gathers its outcome into an HttpResult. perform
 * builds an easy handle, attaches it to a multi handle and drives it in a loop that checks the
 * exchange's abort flag and an idle clock between short polls. The file-local callbacks share one
 * Transfer record that points at the exchange and the result. Through it, body, headers, progress
 * and debug text land in that result or go to the exchange's bodySink, onUpload and onEvent hooks.
 * A body over the request's maximum is refused from its announced length or while it arrives.
 */
#include "portal/HttpExchange.h"

#include "portal/Connection.h"
#include "portal/Texts.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <curl/curl.h>
#include <mutex>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace orvina::portal {

namespace {

// How often a request looks at the abort flag while curl waits on the network.
constexpr int kAbortPollMs = 100;

// State shared by every curl callback of one perform call; curl is given its address, so it lives
// on perform's stack until the handles are cleaned up.
struct Transfer {
    HttpExchange* exchange = nullptr;
    HttpResult* result = nullptr;
    QByteArray caFile;
    qint64 maxBodyBytes = 0;
    qint64 received = 0;
    // Start at -1 so the first progress call, even one reporting 0 bytes, counts as a change and
    // restarts the idle clock.
    qint64 lastUpload = -1;
    qint64 lastDownload = -1;
    QElapsedTimer sinceActivity; // restarted by every byte that moves
};

// Body callback: returning anything other than size*count makes curl end the transfer with a write
// error. That is how both the size limit and a sink that returns false stop it. A maxBodyBytes of
// 0 means no limit.
size_t collectBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    transfer->sinceActivity.restart();
    // Counted as the bytes arrive: an endless answer must not fill the memory before it is refused.
    transfer->received += qint64(size * count);
    if (transfer->maxBodyBytes > 0 && transfer->received > transfer->maxBodyBytes) {
        transfer->result->tooLarge = true;
        return 0;
    }
    // With a sink set, the bytes go only to it and result.body stays empty.
    if (const auto& sink = transfer->exchange->bodySink)
        return sink(data, qint64(size * count)) ? size * count : 0;
    transfer->result->body.append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

size_t collectHeader(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const QByteArray line(data, static_cast<qsizetype>(size * count));
    // A new status line (after "100 Continue" or through a proxy tunnel) starts a new header block.
    if (line.startsWith("HTTP/")) {
        transfer->result->headers.clear();
        const QByteArray status = line.trimmed();
        // For "HTTP/1.1 500 Internal Server Error" the text after the second space, "Internal
        // Server Error", is kept; "HTTP/2 200" has no second space and leaves the text empty.
        const qsizetype codeStart = status.indexOf(' ');
        const qsizetype textStart = codeStart < 0 ? -1 : status.indexOf(' ', codeStart + 1);
        transfer->result->statusText = textStart < 0 ? QString() : QString::fromLatin1(status.mid(textStart + 1));
    }
    // An answer that announces its size past the limit is refused before a byte of it is read.
    if (transfer->maxBodyBytes > 0 && line.size() > 15 &&
        line.left(15).compare("content-length:", Qt::CaseInsensitive) == 0) {
        bool ok = false;
        // 15 is the length of "content-length:". With a limit of 4194304, "Content-Length:
        // 9000000" is refused here; a value that does not parse is let through, and collectBody
        // still counts the bytes.
        const qint64 announced = line.mid(15).trimmed().toLongLong(&ok);
        if (ok && announced > transfer->maxBodyBytes) {
            transfer->result->tooLarge = true;
            return 0;
        }
    }
    transfer->result->headers.append(line);
    return size * count;
}

// Transfer-info callback: returning 1 makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK.
// Otherwise it records that the upload began and restarts the idle clock whenever either byte
// count moves.
int progress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto* transfer = static_cast<Transfer*>(user);
    HttpExchange* exchange = transfer->exchange;
    if (exchange->abortFlag && exchange->abortFlag->load())
        return 1;
    if (uploaded > 0)
        transfer->result->bodyStarted = true;
    if (downloaded != transfer->lastDownload) {
        transfer->lastDownload = downloaded;
        transfer->sinceActivity.restart();
    }
    if (uploaded != transfer->lastUpload) {
        transfer->lastUpload = uploaded;
        transfer->sinceActivity.restart();
        // onUpload receives the total uploaded so far, and only when that total changed.
        if (exchange->onUpload && uploaded > 0)
            exchange->onUpload(uploaded);
    }
    return 0;
}

// Credentials of a header never reach a log.
QString maskedHeader(const QString& line)
{
    // Keeps the header name and its first word: "Authorization: Basic abc" becomes "Authorization:
    // Basic ********".
    static const QRegularExpression credentials(QStringLiteral(R"(^((?:Proxy-)?Authorization:\s*\S+).*$)"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString masked = line;
    masked.replace(credentials, QStringLiteral("\\1 ********"));
    return masked;
}

// Debug callback, reached only when onEvent is set, since verbose mode is switched on just then.
// It sorts curl's informational text into named log events by their opening words and reports body
// chunks by size only, so body content never reaches the log.
int debug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const auto& onEvent = transfer->exchange->onEvent;
    if (!onEvent)
        return 0;
    const QByteArray bytes(data, static_cast<qsizetype>(size));
    switch (type) {
    case CURLINFO_TEXT: {
        const QString text = QString::fromLatin1(bytes).trimmed();
        if (text.startsWith(QLatin1String("Trying")))
            onEvent(QStringLiteral("SocketCreate"), text);
        else if (text.startsWith(QLatin1String("Connected to")))
            onEvent(QStringLiteral("Connect"), text);
        else if (text.startsWith(QLatin1String("Closing connection")) || text.contains(QLatin1String("left intact")))
            onEvent(QStringLiteral("SocketClose"), text);
        else
            onEvent(QStringLiteral("Info"), maskedHeader(text));
        break;
    }
    case CURLINFO_HEADER_OUT: {
        QStringList lines;
        for (const QByteArray& line : bytes.split('\n')) {
            if (!line.trimmed().isEmpty())
                lines.append(maskedHeader(QString::fromLatin1(line.trimmed())));
        }
        onEvent(QStringLiteral("Headers"), lines.join(QLatin1Char('\n')));
        break;
    }
    case CURLINFO_HEADER_IN:
        if (!bytes.trimmed().isEmpty())
            onEvent(QStringLiteral("Header"), maskedHeader(QString::fromLatin1(bytes.trimmed())));
        break;
    case CURLINFO_DATA_OUT:
        // Outgoing body bytes also prove the upload began, as in progress.
        transfer->result->bodyStarted = true;
        onEvent(QStringLiteral("WriteCount"), QString::number(size));
        break;
    case CURLINFO_DATA_IN:
        onEvent(QStringLiteral("ReadCount"), QString::number(size));
        break;
    default:
        break; // TLS records say nothing a reader of the log needs
    }
    return 0;
}

// The CA file of the settings is trusted besides the system store that curl has already loaded.
CURLcode addCaFile(CURL*, void* sslContext, void* user)
{
    const QByteArray& file = static_cast<Transfer*>(user)->caFile;
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    // A missing or unreadable file fails the handshake with CURLE_SSL_CACERT_BADFILE, which
    // isTlsFailure counts among TLS failures.
    if (!store || X509_STORE_load_file(store, file.constData()) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

// The curl codes that set result.tlsFailure.
bool isTlsFailure(CURLcode code)
{
    return code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CONNECT_ERROR ||
           code == CURLE_SSL_CACERT_BADFILE || code == CURLE_SSL_CERTPROBLEM;
}

} // namespace

// curl_global_init runs once per process, on whichever thread calls perform first; call_once makes
// concurrent first callers wait for it.
void HttpExchange::initialise()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResult HttpExchange::perform(const HttpRequest& request)
{
    initialise();
    HttpResult result;
    Transfer transfer{this, &result, request.caFile.toLocal8Bit(), request.maxBodyBytes};
    CURL* curl = curl_easy_init();
    CURLM* multi = curl_multi_init();
    // Both cleanup functions accept null, so whichever handle was created is freed.
    if (!curl || !multi) {
        curl_easy_cleanup(curl);
        curl_multi_cleanup(multi);
        result.curlCode = CURLE_FAILED_INIT;
        result.errorText = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray url = request.url.toUtf8();
    const QByteArray contentType = "Content-Type: " + request.contentType;
    const TProxySettings proxySettings = EffectiveProxy(request.proxy, request.url);
    const QByteArray proxy = proxySettings.address().toUtf8();
    const QByteArray proxyUser = proxySettings.user.toUtf8();
    const QByteArray proxyPassword = proxySettings.password.toUtf8();
    // The header list is held by pointer inside curl until it is freed after the handle at the
    // end.
    curl_slist* headers = nullptr;
    // "Expect: 100-continue" would cost a round trip on every larger post.
    headers = curl_slist_append(headers, "Expect:");
    if (!request.contentType.isEmpty())
        headers = curl_slist_append(headers, contentType.constData());

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed, so a 3xx comes back as the status with the redirect's own body.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caFile.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, addCaFile);
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &transfer);
    }
    if (!proxy.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
        // The chosen proxy carries every address, whatever no_proxy of the environment says (the
        // system's exceptions were asked already).
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
        if (!proxyUser.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
            curl_easy_setopt(curl, CURLOPT_PROXYAUTH, CURLAUTH_BASIC);
        }
    }
    // The idle time-out doubles as the connect time-out; the idle check in the loop covers the
    // rest of the transfer.
    if (request.idleTimeoutMs > 0) {
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.idleTimeoutMs));
    }
    if (request.totalTimeoutMs > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeoutMs));
    if (request.method == HttpRequest::Method::Head) {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (request.method == HttpRequest::Method::Get) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        // Any method other than Head and Get is sent as a POST of the body. curl does not copy
        // POSTFIELDS, so request.body must outlive the transfer, which it does as perform's
        // argument.
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, debug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &transfer);
    // Verbose output is what feeds the debug callback, so it is switched on only when someone
    // listens.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, onEvent ? 1L : 0L);

    // The multi interface lets the abort flag be looked at while curl waits on a silent peer.
    curl_multi_add_handle(multi, curl);
    CURLcode code = CURLE_OK;
    int running = 1;
    transfer.sinceActivity.start();
    // Each pass checks abort and idleness, lets curl do what it can without blocking, then waits
    // in curl_multi_poll at most 100 ms or until a socket is ready. An abort is therefore noticed
    // within about that time.
    while (running) {
        if (abortFlag && abortFlag->load()) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // curl's own low-speed check averages over seconds of an upload that went fast; a silent peer
        // is what the time-out is about.
        if (request.idleTimeoutMs > 0 && transfer.sinceActivity.elapsed() > request.idleTimeoutMs) {
            code = CURLE_OPERATION_TIMEDOUT;
            // With idleTimeoutMs 90000, a peer silent for over 90 s ends here with
            // CURLE_OPERATION_TIMEDOUT and a text naming 90000 ms.
            qsnprintf(errorBuffer, sizeof errorBuffer, "Operation timed out: no data for %d ms", request.idleTimeoutMs);
            break;
        }
        const CURLMcode step = curl_multi_perform(multi, &running);
        if (step != CURLM_OK) {
            // A failure of the multi interface itself is reported as a receive error.
            code = CURLE_RECV_ERROR;
            break;
        }
        if (running)
            curl_multi_poll(multi, nullptr, 0, kAbortPollMs, nullptr);
    }
    // Only a finished transfer leaves a result message; after a break, code keeps the abort,
    // time-out or receive error set in the loop.
    if (!running) {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE)
                code = message->data.result;
        }
    }
    result.curlCode = code;
    result.aborted = code == CURLE_ABORTED_BY_CALLBACK;
    result.tlsFailure = isTlsFailure(code);
    // A refusal for size wins over curl's write-error code. The message gives the limit in whole
    // MiB: 4194304 bytes reads 4, and a limit under 1 MiB reads 0.
    if (result.tooLarge) {
        result.body.clear();
        result.errorText = texts::kAnswerTooLarge.arg(request.maxBodyBytes / (1024 * 1024));
    } else if (code != CURLE_OK) {
        result.errorText = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code)).trimmed();
    } else
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    if (code != CURLE_OK && onEvent)
        onEvent(QStringLiteral("Error"), result.errorText);
    // The easy handle is detached from the multi handle before either is freed, and the header
    // list goes last because curl used it until then.
    curl_multi_remove_handle(multi, curl);
    curl_easy_cleanup(curl);
    curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
    return result;
}

} // namespace orvina::portal
