// The text forms of settings values (numbers, floats, dates, lists) as the settings tree stores
// them, and the section paths of the settings file. What is written must read back as
// itself: a setting that silently changes on the way is a misread.
#include "FuzzInput.h"
#include "core/Text.h"
#include "datamodule/CfgValue.h"
#include "platform/KvRegIni.h"

#include <QSettings>
#include <cmath>
#include <cstdlib>

using namespace orvina;

namespace {

// Qt warns about every empty key; millions of warnings would only slow the run down.
[[maybe_unused]] const bool kQuiet = [] {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return true;
}();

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

// The tree stores a list as one text, trimmed like every value it writes.
void roundTripLists(const QStringList& items)
{
    check(cfg::splitDelimited(kvTrim(cfg::joinDelimited(items))) == items);
    QStringList single;
    for (const QString& item : items)
        if (!item.contains(QLatin1Char('\r')) && !item.contains(QLatin1Char('\n')))
            single << item;
    // A trailing line break ends the last line, so a list ending in an empty line cannot be told apart.
    if (single.isEmpty() || !single.last().isEmpty())
        check(cfg::splitLines(cfg::joinLines(single)) == single);
}

void settingsFile(const QStringList& items)
{
    // Never written: the format's writer does nothing, and the file is removed at exit.
    static const QString path = fuzz::writeInputFile(nullptr, 0, ".conf");
    QSettings settings(path, memoryFormat());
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
    // Qt keeps the file's keys for the next settings object on the same path; without this they
    // would pile up over the whole run.
    settings.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList items = fuzz::lines(data, size);
    for (const QString& text : items)
        readValues(text);
    roundTripLists(items);
    settingsFile(items);
    return 0;
}
