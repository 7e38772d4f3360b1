// The settings of the current pension format, apart from the format's names so that the document
// reader can be built without the settings tree.
#include "records/PensionFormat.h"

#include "core/Text.h"
#include "datamodule/CfgTree.h"
#include "datamodule/DataModule.h"

namespace orvina {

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
