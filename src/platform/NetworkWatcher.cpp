#include "platform/NetworkWatcher.h"

#include <QNetworkInformation>

namespace orvina {

NetworkWatcher::NetworkWatcher(QObject* parent) : QObject(parent)
{
}

bool NetworkWatcher::start()
{
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return false;
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info)
        return false;
    m_online = info->reachability() == QNetworkInformation::Reachability::Online;
    connect(info, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) {
                const bool online = reachability == QNetworkInformation::Reachability::Online;
                if (online && !m_online)
                    emit connectionCameUp();
                m_online = online;
            });
    return true;
}

} // namespace orvina
