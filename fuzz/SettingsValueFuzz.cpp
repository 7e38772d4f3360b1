// The text forms of settings values (numbers, floats, dates, lists), the name=value entries of a
// settings node and the section paths of the settings file. What is written must read back as
// itself: a setting that silently changes on the way is a misread.
#include "FuzzInput.h"
#include "core/Text.h"
#include "datamodule/CfgTree.h"
#include "datamodule/CfgValue.h"
#include "platform/KvRegIni.h"

#include <QHash>
#include <QSettings>
#include <cmath>
#include <cstdlib>

using namespace orvina;

namespace {

// The settings tree held in memory: the node texts by path.
class MemoryTree : public TDataCfgTree {
public:
    QHash<QString, QString> values;
    int NewNodeId() override { return 1; }
    QString StoreKind() const override { return QStringLiteral("MEM"); }
    int NodeId(const QString&, bool) override { return 1; }
    QString ReadTitle(const QString&) override { return {}; }
    void WriteTitle(const QString&, const QString&) override {}
    void DeleteValue(const QString& path) override { values.remove(path); }
    void DeleteNode(const QString& path) override { values.remove(path); }
    QString ReadString(const QString& path, const QString& defaultValue) override
    {
        return values.value(path, defaultValue);
    }
    void WriteString(const QString& path, const QString& value) override { values.insert(path, prepareValue(value)); }
    void WriteStream(const QString&, const QByteArray&) override {}
};

// A settings file that never reaches the disk.
QSettings::Format memoryFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(
        QStringLiteral("fuzz"), [](QIODevice&, QSettings::SettingsMap&) { return true; },
        [](QIODevice&, const QSettings::SettingsMap&) { return true; });
    return format;
}

void check(bool condition)
{
    if (!condition)
        abort();
}

void readValues(const QString& text)
{
    (void)cfg::boolFrom(text);
    (void)cfg::intFrom(text);
    (void)cfg::int64From(text);
    if (const auto value = cfg::floatFrom(text)) {
        const auto again = cfg::floatFrom(cfg::floatText(*value));
        check(again && (*again == *value || std::fabs(*again - *value) <= std::fabs(*value) * 1e-14));
    }
    if (const auto moment = cfg::dateTimeFrom(text); moment && moment->isValid())
        check(cfg::dateTimeFrom(cfg::dateTimeText(*moment)) == moment);
}

void roundTripLists(const QStringList& items)
{
    check(cfg::splitDelimited(cfg::joinDelimited(items)) == items);
    QStringList single;
    for (const QString& item : items)
        if (!item.contains(QLatin1Char('\r')) && !item.contains(QLatin1Char('\n')))
            single << item;
    // A trailing line break ends the last line, so a list ending in an empty line cannot be told apart.
    if (single.isEmpty() || !single.last().isEmpty())
        check(cfg::splitLines(cfg::joinLines(single)) == single);
}

bool programName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    return true;
}

// Entries written into a node, stored in the tree and read back by a fresh node.
void roundTripEntries(const QStringList& items)
{
    MemoryTree tree;
    const QString path = QStringLiteral("Settings\\Fuzz");
    QHash<QString, QString> written; // by upper-case name: names are matched without case
    {
        TDataCfg node(tree, path);
        for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
            if (!programName(items[i]))
                continue;
            node.WriteString(items[i], items[i + 1]);
            written.insert(items[i].toUpper(), kvTrim(items[i + 1]));
            check(node.ReadString(items[i]) == kvTrim(items[i + 1]));
        }
    }
    const TDataCfg reread(tree, path);
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        check(reread.ReadString(it.key()) == it.value());
}

void settingsFile(const QStringList& items)
{
    QSettings settings(QStringLiteral("/nonexistent/orvina-fuzz.conf"), memoryFormat());
    TKvRegIni ini(settings);
    for (qsizetype i = 0; i + 2 < items.size(); i += 3) {
        const QString& section = items[i];
        const QString& ident = items[i + 1];
        ini.WriteString(section, ident, items[i + 2]);
        (void)ini.ReadString(section, ident);
        (void)ini.ReadInteger(section, ident, 0);
        (void)ini.ReadBool(section, ident, false);
        (void)ini.ReadDateTime(section, ident, {});
        (void)ini.ValueExists(section, ident);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList items = fuzz::lines(data, size);
    for (const QString& text : items)
        readValues(text);
    roundTripLists(items);
    roundTripEntries(items);
    settingsFile(items);
    return 0;
}
