#pragma once
// The worker family of the update check and the information feed: GETs over the shared HTTP layer,
// https only, the peer verified, the answer bounded.
#include "portal/ProxySettings.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>

namespace orvina {
class TDataCfgTree;
class WebWorkers;
} // namespace orvina

namespace orvina::internet {

struct WebSettings {
    int idleTimeoutMs = 90000;
    QString caFile; // trusted besides the system's store (tests; a company's own CA)
    portal::TProxySettings proxy;

    // "SocketTimeout" of the tuning settings and the proxy of the settings tree; read on the main thread.
    static WebSettings Read(TDataCfgTree& tree);
};

struct WebAnswer {
    int result = 0; // 1: HTTP 200; else minus the HTTP code, or minus curl's code when no answer came
    long status = 0;
    QByteArray body;
    QString error;
    bool aborted = false;
    bool tlsFailure = false;

    bool ok() const { return result == 1; }
};

// Text fetches (version file, release notes, feed) are small; anything larger is refused.
inline constexpr qint64 kMaxTextAnswer = 4 * 1024 * 1024;

// A plain-http or otherwise unusable address is refused before anything is sent (result -1).
WebAnswer webGet(const QString& url, const WebSettings& settings, std::atomic<bool>* abort = nullptr,
                 qint64 maxBytes = kMaxTextAnswer);

// "Požadované informace se nepodařilo nalézt." for 404, else the text with the code.
QString fetchErrorText(int result);

// Runs a web job on a thread of its own, counted by `workers` so that shutdown can wait for it.
void startWebWorker(WebWorkers& workers, std::function<void()> job);

// Set at shutdown: running fetches end within a tenth of a second.
std::atomic<bool>& webShutdown();

} // namespace orvina::internet
