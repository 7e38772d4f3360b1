/*
 * Reads and writes the settings that the dialog's own pages edit, each struct through a TDataCfg
 * section of the configuration tree. Load turns stored keys into a plain value struct. Save writes
 * back only what the page changed: text fields named by a bit mask, and check boxes that differ
 * from the loaded copy. That way values stored meanwhile by another workstation survive. Two
 * further functions decide whether a user may change shared settings and request a full reset.
 */
#include "setup/SetupSettings.h"

#include "core/Text.h"
#include "datamodule/CfgTree.h"
#include "platform/TuningSettings.h"
#include "portal/Connection.h"
#include "portal/ProxySettings.h"
#include "setup/Texts.h"

#include "records/PasswordCipher.h"
#include <QFile>

namespace orvina::setup {

namespace {
// The reset flag's key, written directly on the tree rather than inside a section.
const QString kReset = QStringLiteral("RESET");
} // namespace

bool mayChangeSharedSettings(int userId)
{
    // Every user id other than 0 is refused, including negative ones.
    return userId == 0;
}

bool RequestSettingsReset(TDataCfgTree& tree)
{
    tree.WriteBool(kReset, true);
    // The flag is read back with false as the default, so the result is true only if the write
    // actually persisted.
    return tree.ReadBool(kReset, false);
}

PodaniSettings PodaniSettings::Load(TDataCfgTree& tree)
{
    const TDataCfg section(tree, QString::fromLatin1(kPath));
    PodaniSettings s;
    s.ossz = section.ReadString(QStringLiteral("OSSZ"));
    s.pracovnik = section.ReadString(QStringLiteral("Pracovnik"));
    s.misto = section.ReadString(QStringLiteral("Misto"));
    s.sameDate = section.ReadBool(QStringLiteral("SameDate"));
    s.saveXml = section.ReadBool(QStringLiteral("SaveXML"));
    return s;
}

PodaniSettings PodaniSettings::Defaults()
{
    PodaniSettings s;
    // Defaults: empty texts, the same-date box on, the XML log off.
    s.sameDate = true;
    return s;
}

void PodaniSettings::Save(TDataCfgTree& tree, const PodaniSettings& loaded, int edited) const
{
    TDataCfg section(tree, QString::fromLatin1(kPath));
    // Each entry pairs a Field bit with its key and member. For example, edited = Ossz | Misto = 5
    // writes "OSSZ" and "Misto" and leaves "Pracovnik" as stored.
    const std::pair<Field, std::pair<const char*, const QString*>> texts[] = {
        {Ossz, {"OSSZ", &ossz}}, {Pracovnik, {"Pracovnik", &pracovnik}}, {Misto, {"Misto", &misto}}};
    for (const auto& [field, entry] : texts) {
        if (edited & field)
            section.WriteString(QLatin1String(entry.first), kvTrim(*entry.second));
    }
    // Boxes carry no bit in the mask; they are written only when their state differs from the
    // loaded copy.
    if (sameDate != loaded.sameDate)
        section.WriteBool(QStringLiteral("SameDate"), sameDate);
    if (saveXml != loaded.saveXml)
        section.WriteBool(QStringLiteral("SaveXML"), saveXml);
}

QString PvsSettings::defaultUrl()
{
    // The fallback address comes from the current tuning settings, not from the tree.
    return TuningSettings::current().urlPVS;
}

PvsSettings PvsSettings::Load(TDataCfgTree& tree)
{
    const TDataCfg section(tree, QString::fromLatin1(kPath));
    PvsSettings s;
    s.url = section.ReadString(QStringLiteral("URL"), defaultUrl());
    // Only an exact "RC4" is kept. Any other stored text, such as "rc4" or a missing key, reads as
    // "3DES".
    s.algorithm = section.ReadString(QStringLiteral("Algorithm"), QStringLiteral("3DES")) == QLatin1String("RC4")
                      ? QStringLiteral("RC4")
                      : QStringLiteral("3DES");
    // The CA file is read through the portal's own helper rather than from this section.
    s.caFile = portal::ReadTrustedCaFile(tree);
    return s;
}

void PvsSettings::Save(TDataCfgTree& tree) const
{
    TDataCfg section(tree, QString::fromLatin1(kPath));
    const QString trimmed = url.trimmed();
    // A blank or whitespace-only address stores the default. Otherwise the trimmed address is
    // stored, while the algorithm is written as it stands.
    section.WriteString(QStringLiteral("URL"), trimmed.isEmpty() ? defaultUrl() : trimmed);
    section.WriteString(QStringLiteral("Algorithm"), algorithm);
    // The CA path is written trimmed under the portal's key, so an empty path clears it.
    section.WriteString(QString::fromLatin1(portal::kCaFileKey), caFile.trimmed());
}

QString PvsSettings::CaFileProblem() const
{
    const QString path = caFile.trimmed();
    // No file named means nothing to report.
    if (path.isEmpty())
        return {};
    QFile file(path);
    // A file that cannot be opened gives the unreadable text. Otherwise only the first 1 << 20 =
    // 1,048,576 bytes are searched for the PEM marker.
    if (!file.open(QIODevice::ReadOnly))
        return texts::setup::kCaFileUnreadable.arg(path);
    // A PEM certificate file; its certificates are checked by each exchange.
    if (!file.read(1 << 20).contains("-----BEGIN CERTIFICATE-----"))
        return texts::setup::kCaFileNotPem.arg(path);
    return {};
}

ProxyPageSettings ProxyPageSettings::Load(TDataCfgTree& tree)
{
    const TDataCfg section(tree, QString::fromLatin1(portal::TProxySettings::kPath));
    ProxyPageSettings s;
    s.active = section.ReadBool(QStringLiteral("Active"), false);
    s.addr = section.ReadString(QStringLiteral("Addr"));
    s.port = section.ReadString(QStringLiteral("Port"));
    s.name = section.ReadString(QStringLiteral("Name"));
    // A stored password is deciphered only when "CipherPwd" is set; otherwise it is taken as plain
    // text.
    s.password = section.ReadString(QStringLiteral("Password"));
    if (!s.password.isEmpty() && section.ReadBool(QStringLiteral("CipherPwd"), false))
        s.password = PasswordCipher::instance().decode(s.password);
    return s;
}

void ProxyPageSettings::Save(TDataCfgTree& tree, int edited) const
{
    TDataCfg section(tree, QString::fromLatin1(portal::TProxySettings::kPath));
    // "Active" is always written. With the own proxy off, the stored address, port, name and
    // password stay untouched.
    section.WriteBool(QStringLiteral("Active"), active);
    if (!active)
        return;
    const std::pair<Field, std::pair<const char*, const QString*>> texts[] = {
        {Addr, {"Addr", &addr}}, {Port, {"Port", &port}}, {Name, {"Name", &name}}};
    for (const auto& [field, entry] : texts) {
        if (edited & field)
            section.WriteString(QLatin1String(entry.first), entry.second->trimmed());
    }
    // An edited password is stored enciphered, and "CipherPwd" is set so that Load deciphers it.
    if (edited & Password) {
        section.WriteString(QStringLiteral("Password"), PasswordCipher::instance().encode(password));
        section.WriteBool(QStringLiteral("CipherPwd"), true);
    }
}

} // namespace orvina::setup
