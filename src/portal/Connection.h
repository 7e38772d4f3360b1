#pragma once
// What every exchange with the gateway and the program's web pages takes from the settings besides
// the proxy: the office's own trusted CA, and the system's proxy when the own one is not used.
#include "portal/ProxySettings.h"

#include <QList>
#include <QNetworkProxy>
#include <chrono>
#include <functional>

namespace orvina {
class TDataCfgTree;
}

namespace orvina::portal {

// "Settings\PVS\CAFile": a PEM file trusted besides the system's CA store (an office firewall that
// inspects encrypted traffic with its own CA); empty: none.
inline constexpr char kCaFileSection[] = "Settings\\PVS\\";
inline constexpr char kCaFileKey[] = "CAFile";
QString ReadTrustedCaFile(TDataCfgTree& tree);

// How long the system's proxy configuration may take to answer (a proxy auto-configuration script
// is fetched from the network); past it the exchange goes direct and meets its own time limits.
inline constexpr std::chrono::milliseconds kSystemProxyLimit{10000};

// The proxy an exchange with the address goes through: the user's own when it is set, otherwise
// the system's configuration for that address (environment and desktop settings, as Qt reads
// them); an inactive one when the system says to connect directly or does not answer in `limit`.
TProxySettings EffectiveProxy(const TProxySettings& own, const QString& url,
                              std::chrono::milliseconds limit = kSystemProxyLimit);

// Who answers for the system's configuration; empty: Qt. The tests put a slow one in.
using SystemProxyLookup = std::function<QList<QNetworkProxy>(const QNetworkProxyQuery&)>;
void SetSystemProxyLookup(SystemProxyLookup lookup);

} // namespace orvina::portal
