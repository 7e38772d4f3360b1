#pragma once
// One HTTP(S) request with libcurl: a fresh easy handle per request, TLS peer and host always verified
// (the system CA store plus an optional CA file), the proxy of the settings, an idle time-out, upload
// progress, an abort that takes effect within a tenth of a second, and the exchange as log events.
#include "portal/ProxySettings.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>

namespace orvina::portal {

struct HttpRequest {
    enum class Method { Post, Head, Get };
    Method method = Method::Post;
    QString url;
    QByteArray body;
    QByteArray contentType;
    // Longest silence of the connection (connecting, sending or waiting for the answer); 0: none.
    int idleTimeoutMs = 90000;
    // Limit of the whole request; 0: none.
    int totalTimeoutMs = 0;
    // Trusted in addition to the system's CA store.
    QString caFile;
    TProxySettings proxy;
    // The answer's body ends the transfer as soon as it grows past this; 0: no limit.
    qint64 maxBodyBytes = 0;
};

struct HttpResult {
    int curlCode = 0;  // CURLE_OK when an answer arrived
    QString errorText; // curl's description of a failure
    long status = 0;   // 0 when no answer arrived
    QString statusText;
    QByteArray headers; // of the answer, as received
    QByteArray body;
    bool bodyStarted = false; // some bytes of the request body left this machine
    bool aborted = false;
    bool tlsFailure = false; // the peer's certificate or the TLS handshake failed
    bool tooLarge = false;   // the answer passed the request's limit and was not read to its end

    bool ok() const { return curlCode == 0; }
};

class HttpExchange {
public:
    // Bytes of the body sent so far; called from the transfer.
    std::function<void(qint64 sent)> onUpload;
    // When set, the answer's body goes here piece by piece instead of into HttpResult::body (large
    // downloads); false ends the transfer as a write error.
    std::function<bool(const char* data, qint64 size)> bodySink;
    // One line of the exchange: an event name and its value; header blocks come as "Headers" with
    // the header lines. Authorisation headers arrive masked.
    std::function<void(const QString& event, const QString& value)> onEvent;
    // Set from any thread: the running request ends as soon as curl lets it.
    std::atomic<bool>* abortFlag = nullptr;

    HttpResult perform(const HttpRequest& request);

    // Once per process, before the first request of any thread.
    static void initialise();
};

} // namespace orvina::portal
