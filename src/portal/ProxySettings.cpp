/*
 * Reads the user's proxy from the configuration tree and forms the address that libcurl connects
 * to.
 */
#include "portal/ProxySettings.h"

#include "datamodule/CfgTree.h"
#include "records/PasswordCipher.h"

namespace orvina::portal {

QString TProxySettings::address() const
{
    // When inactive, or when the host is blank, the address is empty.
    if (!active || host.trimmed().isEmpty())
        return {};
    const QString trimmedPort = port.trimmed();
    // For example, host " h " with port " 8080 " gives "h:8080", and a blank port gives "h".
    return trimmedPort.isEmpty() ? host.trimmed() : host.trimmed() + QLatin1Char(':') + trimmedPort;
}

TProxySettings TProxySettings::Read(TDataCfgTree& tree)
{
    const TDataCfg section(tree, QString::fromLatin1(kPath));
    TProxySettings proxy;
    proxy.active = section.ReadBool(QStringLiteral("Active"), false);
    // An inactive proxy returns with all texts empty; the other keys are not read.
    if (!proxy.active)
        return proxy;
    proxy.host = section.ReadString(QStringLiteral("Addr")).trimmed();
    proxy.port = section.ReadString(QStringLiteral("Port")).trimmed();
    proxy.user = section.ReadString(QStringLiteral("Name")).trimmed();
    // The password is not trimmed, so blanks stay part of it.
    proxy.password = section.ReadString(QStringLiteral("Password"));
    if (!proxy.password.isEmpty() && section.ReadBool(QStringLiteral("CipherPwd"), false))
        proxy.password = PasswordCipher::instance().decode(proxy.password);
    return proxy;
}

} // namespace orvina::portal
