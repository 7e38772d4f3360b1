// config get PATH | config set PATH VALUE | settings
#include "cli/CliErrors.h"
#include "cli/Session.h"
#include "cli/Verbs.h"
#include "datamodule/CfgValue.h"
#include "datamodule/DataModule.h"
#include "platform/Kelvora.h"
#include "platform/TuningSettings.h"

#include <QSettings>

namespace orvina::cli {

namespace {

// The config actions with their usage lines and help, looked up by takeAction, actionUsage and
// actionSummary.
const QList<ActionInfo> kActions = {
    {QStringLiteral("get"), QStringLiteral("get PATH"),
     QStringLiteral("A value of the settings tree, e.g. \"Settings\\PVS\\URL\" (administrator only).")},
    {QStringLiteral("set"), QStringLiteral("set PATH VALUE"),
     QStringLiteral("Writes a value of the settings tree (administrator only).")},
};

// "Settings\PVS\URL" is the entry "URL" of the group "Settings\PVS", as the program keeps most
// settings; a path that holds a value of its own ("Settings\Import") is read and written as such.
std::pair<QString, QString> splitPath(const QString& path)
{
    // No backslash, or one at index 0, gives an empty group, and the whole path is then treated as
    // a value of its own; "Settings\PVS\URL" splits into "Settings\PVS" and "URL".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('\\'));
    return slash <= 0 ? std::pair{QString(), path} : std::pair{path.left(slash), path.mid(slash + 1)};
}

// The path holds its own value when reading it with the absent marker as the default returns
// anything other than that marker.
bool hasOwnValue(TDataCfgTree& tree, const QString& path)
{
    return tree.ReadString(path, cfg::kAbsentMarker) != cfg::kAbsentMarker;
}

// An entry in the group's section wins. Without one, the path's own value is read, or an empty
// string when that is absent too.
QString readConfig(TDataCfgTree& tree, const QString& path)
{
    const auto [group, name] = splitPath(path);
    if (!group.isEmpty()) {
        const TDataCfg section(tree, group);
        if (section.has(name))
            return section.ReadString(name);
    }
    return tree.ReadString(path, {});
}

// The section is written when it already has the entry or the path has no own value. Only a path
// with an own value and no section entry is written directly. Writing it into the section instead
// would make readConfig return the section entry and hide that own value.
void writeConfig(TDataCfgTree& tree, const QString& path, const QString& value)
{
    const auto [group, name] = splitPath(path);
    if (!group.isEmpty()) {
        TDataCfg section(tree, group);
        if (section.has(name) || !hasOwnValue(tree, path)) {
            section.WriteString(name, value);
            return;
        }
    }
    tree.WriteString(path, value);
}

class ConfigVerbs : public VerbGroup {
public:
    bool usesCryptoOrXml() const override { return false; }
    QList<Verb> verbs() const override
    {
        return {{QStringLiteral("config"), QStringLiteral("The settings tree in the database: get, set.")},
                {QStringLiteral("settings"), QStringLiteral("The tuning settings in force.")}};
    }

    int run(Session& session, const QString& verb, const QStringList& arguments) override
    {
        // settings reads the local tuning settings and never opens the database.
        if (verb == QLatin1String("settings"))
            return tuning(session, arguments);
        const auto action = takeAction(verb, verbs().first().summary, kActions, arguments, session.out());
        if (!action)
            return kExitOk;
        VerbArguments args(verb, actionUsage(verb, kActions, *action), actionSummary(kActions, *action));
        if (!args.parse(arguments.mid(1), session.out()))
            return kExitOk;
        const bool set = *action == QLatin1String("set");
        // get takes only PATH; set takes PATH and VALUE.
        args.noMoreThan(set ? 2 : 1);
        QString path = args.required(0, QStringLiteral("PATH"));
        // Trailing backslashes are dropped, so "Settings\PVS\" is handled as "Settings\PVS" before
        // splitting.
        while (path.endsWith(QLatin1Char('\\')))
            path.chop(1);
        const QString value = set ? args.required(1, QStringLiteral("VALUE")) : QString();
        TDM& dm = session.open();
        // The administrator check runs after opening and before any read or write of the tree.
        session.requireAdministrator();
        if (set)
            writeConfig(dm.cfg(), path, value);
        // The value is read back after a set, so the output shows what the tree now returns for
        // the path.
        const QString stored = readConfig(dm.cfg(), path);
        if (session.output().json())
            session.output().object({{QStringLiteral("path"), path}, {QStringLiteral("value"), stored}});
        else
            session.out() << stored << Qt::endl;
        return kExitOk;
    }

private:
    // Loads the tuning settings from the program's settings store. JSON output maps each key name
    // to its value. Text output adds each integer key's range and default.
    static int tuning(Session& session, const QStringList& arguments)
    {
        VerbArguments args(QStringLiteral("settings"), QStringLiteral("settings"),
                           QStringLiteral("The tuning settings in force, with their ranges and defaults."));
        if (!args.parse(arguments, session.out()))
            return kExitOk;
        args.noMoreThan(0);
        std::unique_ptr<QSettings> settings(newAppSettings());
        TuningSettings tuning;
        tuning.load(*settings);
        if (session.output().json()) {
            QVariantMap values;
            for (const auto& key : TuningSettings::intKeys())
                values.insert(QString::fromLatin1(key.name), tuning.*key.field);
            for (const auto& key : TuningSettings::stringKeys())
                values.insert(QString::fromLatin1(key.name), tuning.*key.field);
            session.output().object(values);
            return kExitOk;
        }
        QTextStream& out = session.out();
        out << "Tuning settings:\n";
        for (const auto& key : TuningSettings::intKeys())
            out << "  " << key.name << " = " << tuning.*key.field << "  (" << key.minimum << ".." << key.maximum
                << ", default " << key.defaultValue << ")\n";
        for (const auto& key : TuningSettings::stringKeys())
            out << "  " << key.name << " = " << tuning.*key.field << "\n";
        return kExitOk;
    }
};

} // namespace

std::unique_ptr<VerbGroup> makeConfigVerbs()
{
    return std::make_unique<ConfigVerbs>();
}

} // namespace orvina::cli
