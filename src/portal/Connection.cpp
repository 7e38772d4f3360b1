#include "portal/Connection.h"

#include "datamodule/CfgTree.h"

#include <QNetworkProxyFactory>
#include <QUrl>

namespace orvina::portal {

QString ReadTrustedCaFile(TDataCfgTree& tree)
{
    return TDataCfg(tree, QString::fromLatin1(kCaFileSection)).ReadString(QString::fromLatin1(kCaFileKey)).trimmed();
}

TProxySettings EffectiveProxy(const TProxySettings& own, const QString& url)
{
    if (!own.address().isEmpty())
        return own;
    for (const QNetworkProxy& proxy : QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(url)))) {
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
