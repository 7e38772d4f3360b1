/*
 * Runs the connection test. Ping sends a HEAD request to each address in turn and reports the
 * status and duration of the last request it made. TPinger keeps the arguments so that run() can
 * call Ping on its own thread and emit Finished with the outcome.
 */
#include "portal/Pinger.h"

#include "portal/HttpExchange.h"

#include <QElapsedTimer>

namespace orvina::portal {

TPinger::TPinger(const QStringList& addresses, const TProxySettings& proxy, const QString& caFile, QObject* parent)
    : QThread(parent), m_addresses(addresses), m_proxy(proxy), m_caFile(caFile)
{
}

PingResult TPinger::Ping(const QStringList& addresses, const TProxySettings& proxy, const QString& caFile)
{
    // With no addresses the result stays at code -1 and 0 ms.
    PingResult ping;
    for (const QString& address : addresses) {
        HttpRequest request;
        request.method = HttpRequest::Method::Head;
        request.url = address;
        request.totalTimeoutMs = kTimeoutMs;
        request.idleTimeoutMs = kTimeoutMs;
        request.proxy = proxy;
        request.caFile = caFile;
        HttpExchange exchange;
        QElapsedTimer timer;
        timer.start();
        const HttpResult result = exchange.perform(request);
        // Overwritten on each try, so the result times only the last request.
        ping.milliseconds = static_cast<int>(timer.elapsed());
        // A transfer that did not complete counts as -1. Any status other than 200 moves on to the
        // next address.
        ping.code = result.ok() ? static_cast<int>(result.status) : -1;
        if (ping.code == 200)
            break;
    }
    return ping;
}

void TPinger::run()
{
    const PingResult ping = Ping(m_addresses, m_proxy, m_caFile);
    emit Finished(ping.code, ping.milliseconds);
}

} // namespace orvina::portal
