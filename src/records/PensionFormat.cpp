#include "records/PensionFormat.h"

#include "core/Text.h"
#include "datamodule/CfgTree.h"
#include "datamodule/DataModule.h"

namespace orvina {

QString PensionFormatName(PensionFormat format)
{
    return format == PensionFormat::Eldp09 ? QStringLiteral("eldp09") : QStringLiteral("reldp");
}

std::optional<PensionFormat> PensionFormatFromName(const QString& name)
{
    const QString wanted = name.trimmed().toLower();
    for (const PensionFormat format : {PensionFormat::Reldp, PensionFormat::Eldp09})
        if (wanted == PensionFormatName(format))
            return format;
    return std::nullopt;
}

PensionFormat PensionFormatFromColumn(int value)
{
    return value == static_cast<int>(PensionFormat::Eldp09) ? PensionFormat::Eldp09 : PensionFormat::Reldp;
}

const QString Eldp09Settings::kPath = QStringLiteral("Settings\\ELDP09");

Eldp09Settings Eldp09Settings::Read(TDataCfgTree& tree)
{
    const TDataCfg cfg(tree, kPath);
    Eldp09Settings s;
    s.tco = kvTrim(cfg.ReadString(QStringLiteral("Tco")));
    s.sre = kvTrim(cfg.ReadString(QStringLiteral("Sre"), s.sre));
    s.version = kvTrim(cfg.ReadString(QStringLiteral("Version"), s.version));
    s.messageClass = kvTrim(cfg.ReadString(QStringLiteral("MessageClass"), s.messageClass));
    return s;
}

Eldp09Settings Eldp09Settings::Current()
{
    return TDM::instance() ? Read(TDM::instance()->cfg()) : Eldp09Settings{};
}

} // namespace orvina
