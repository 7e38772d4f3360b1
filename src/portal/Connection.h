#pragma once
// What every exchange with the gateway and the program's web pages takes from the settings besides
// the proxy: the office's own trusted CA, and the system's proxy when the own one is not used.
#include "portal/ProxySettings.h"

namespace orvina {
class TDataCfgTree;
}

namespace orvina::portal {

// "Settings\PVS\CAFile": a PEM file trusted besides the system's CA store (an office firewall that
// inspects encrypted traffic with its own CA); empty: none.
inline constexpr char kCaFileSection[] = "Settings\\PVS\\";
inline constexpr char kCaFileKey[] = "CAFile";
QString ReadTrustedCaFile(TDataCfgTree& tree);

// The proxy an exchange with the address goes through: the user's own when it is set, otherwise
// the system's configuration for that address (environment and desktop settings, as Qt reads
// them); an inactive one when the system says to connect directly.
TProxySettings EffectiveProxy(const TProxySettings& own, const QString& url);

} // namespace orvina::portal
