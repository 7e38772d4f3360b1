#pragma once
// The proxy of all portal traffic: the user's own ("Settings\Internet\Proxy" with "Active" set) or,
// when not active, the one the environment names (libcurl reads http_proxy, https_proxy and
// no_proxy itself).
#include <QString>

namespace orvina {
class TDataCfgTree;
}

namespace orvina::portal {

struct TProxySettings {
    static constexpr char kPath[] = "Settings\\Internet\\Proxy\\";

    bool active = false;
    QString host;
    QString port;
    QString user;
    QString password;

    // The address libcurl connects to ("host:port", or the host alone); empty when not active.
    QString address() const;

    // "Addr", "Port", "Name" and "Password" when "Active"; a password with "CipherPwd" set is
    // deciphered with the stored-password cipher.
    static TProxySettings Read(TDataCfgTree& tree);
};

} // namespace orvina::portal
