#include "portal/Connection.h"

#include "datamodule/CfgTree.h"

#include <QNetworkProxyFactory>
#include <QUrl>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace orvina::portal {

QString ReadTrustedCaFile(TDataCfgTree& tree)
{
    return TDataCfg(tree, QString::fromLatin1(kCaFileSection)).ReadString(QString::fromLatin1(kCaFileKey)).trimmed();
}

namespace {

SystemProxyLookup& installedLookup()
{
    static SystemProxyLookup lookup;
    return lookup;
}

// The system's answer, or nothing when it does not come in time. The question runs on a thread of
// its own that is left to finish by itself: a lookup stuck in a script download cannot be stopped,
// only not waited for.
std::optional<QList<QNetworkProxy>> askSystem(const QUrl& url, std::chrono::milliseconds limit)
{
    struct Answer {
        std::mutex mutex;
        std::condition_variable done;
        bool ready = false;
        QList<QNetworkProxy> proxies;
    };
    const auto answer = std::make_shared<Answer>();
    std::thread([answer, query = QNetworkProxyQuery(url), lookup = installedLookup()] {
        QList<QNetworkProxy> proxies = lookup ? lookup(query) : QNetworkProxyFactory::systemProxyForQuery(query);
        const std::lock_guard lock(answer->mutex);
        answer->proxies = std::move(proxies);
        answer->ready = true;
        answer->done.notify_all();
    }).detach();
    std::unique_lock lock(answer->mutex);
    if (!answer->done.wait_for(lock, limit, [&] { return answer->ready; }))
        return std::nullopt;
    return answer->proxies;
}

} // namespace

void SetSystemProxyLookup(SystemProxyLookup lookup)
{
    installedLookup() = std::move(lookup);
}

TProxySettings EffectiveProxy(const TProxySettings& own, const QString& url, std::chrono::milliseconds limit)
{
    if (!own.address().isEmpty())
        return own;
    const std::optional<QList<QNetworkProxy>> system = askSystem(QUrl(url), limit);
    if (!system)
        return {};
    for (const QNetworkProxy& proxy : *system) {
        if (proxy.type() == QNetworkProxy::NoProxy)
            return {};
        if (proxy.type() != QNetworkProxy::HttpProxy || proxy.hostName().isEmpty())
            continue; // libcurl is given only what it can reach the same way
        TProxySettings system;
        system.active = true;
        system.host = proxy.hostName();
        system.port = proxy.port() > 0 ? QString::number(proxy.port()) : QString();
        system.user = proxy.user();
        system.password = proxy.password();
        return system;
    }
    return {};
}

} // namespace orvina::portal
