/*
 * Keeps the program's tuning values in one process-wide instance and moves them between QSettings
 * and its fields through three static tables, each entry pairing a key name and default with a
 * pointer to the member it fills. load and saveAll walk the same tables, so a new value needs a
 * field, a table entry and a matching array size in the header. On load, integers pass through
 * clamp, addresses through kvTrim, and the crash-report switches are read from a group nested
 * inside "Settings".
 */
#include "platform/TuningSettings.h"

#include "core/Text.h"

#include <QSettings>
#include <algorithm>

namespace orvina {

// Each entry holds the name, default, minimum, maximum and member. For example, a stored
// "SocketTimeout" of 1000 is raised to 5000, and 400000 is lowered to 300000.
const std::array<TuningSettings::IntKey, 10>& TuningSettings::intKeys()
{
    static const std::array<IntKey, 10> keys = {{
        {"DatabaseOpenRetryCount", 3, 1, 100, &TuningSettings::databaseOpenRetryCount},
        {"DatabaseOpenRetryWait", 1000, 0, 60000, &TuningSettings::databaseOpenRetryWait},
        {"SocketTimeout", 90000, 5000, 300000, &TuningSettings::socketTimeout},
        {"GatewayTimeout", 60, 1, 180, &TuningSettings::gatewayTimeout},
        {"DatabaseMaintenanceDays", 100, 1, 500, &TuningSettings::databaseMaintenanceDays},
        {"DirectIntervalMin", 180, 1, 1440, &TuningSettings::directIntervalMin},
        {"SubmissionsLimit", 1000, 1, 10000, &TuningSettings::submissionsLimit},
        {"Http500RetryCount", 3, 1, 10, &TuningSettings::http500RetryCount},
        {"Http500RetryMaxTime", 20, 1, 100, &TuningSettings::http500RetryMaxTime},
        {"MaxExLogCount", 5, 1, 1000, &TuningSettings::maxExLogCount},
    }};
    return keys;
}

// Addresses have no range. A stored value replaces the default, so a value stored as empty text
// stays empty.
const std::array<TuningSettings::StringKey, 8>& TuningSettings::stringKeys()
{
    // Deployment addresses: the maker's web server and the public endpoints the program links to.
    static const std::array<StringKey, 8> keys = {{
        {"urlFileInf", "https://www.kelvora.cz/mzd/file/reldp.inf", &TuningSettings::urlFileInf},
        {"urlPVS", "https://www.podani.gov.cz/submission", &TuningSettings::urlPVS},
        {"urlCSSZ_ELDP", "https://www.cssz.cz/tiskopisy/ELDP_2004/evidencni_listy_2004.asp",
         &TuningSettings::urlCSSZ_ELDP},
        {"urlCSSZ_PRIHL", "https://www.cssz.cz/nemocenske/prihlasky/prihlasky.asp", &TuningSettings::urlCSSZ_PRIHL},
        {"urlPVSWeb", "https://portal.gov.cz/", &TuningSettings::urlPVSWeb},
        {"urlOrvina", "https://www.kelvora.cz/mzd/orvina.htm", &TuningSettings::urlOrvina},
        {"urlDirect", "https://www.kelvora.cz/mzd/file/orvina.dir", &TuningSettings::urlDirect},
        {"urlServSysInfo", "https://www.kelvora.cz/servsysinfo", &TuningSettings::urlServSysInfo},
    }};
    return keys;
}

const std::array<TuningSettings::ExSwitch, 7>& TuningSettings::exSwitches()
{
    // These are read and written under "Settings/Ex".
    static const std::array<ExSwitch, 7> switches = {{
        {"ScreenShot", true, &TuningSettings::exScreenShot},
        {"Hardware", false, &TuningSettings::exHardware},
        {"Processes", false, &TuningSettings::exProcesses},
        {"Modules", true, &TuningSettings::exModules},
        {"System", true, &TuningSettings::exSystem},
        {"Env", true, &TuningSettings::exEnv},
        {"Log", true, &TuningSettings::exLog},
    }};
    return switches;
}

// The integer and switch fields already start at the same defaults as their tables, but the
// QString fields have no initialisers, so they are filled here from the string table.
TuningSettings::TuningSettings()
{
    for (const auto& key : stringKeys())
        this->*key.field = QString::fromUtf8(key.defaultValue);
}

int TuningSettings::clamp(const IntKey& key, int value)
{
    // std::clamp needs minimum <= maximum, which holds for every entry in the table.
    return std::clamp(value, key.minimum, key.maximum);
}

void TuningSettings::load(QSettings& settings)
{
    settings.beginGroup(QStringLiteral("Settings"));
    for (const auto& key : intKeys()) {
        const QVariant stored = settings.value(QString::fromLatin1(key.name));
        bool ok = false;
        // A missing key leaves ok false, and so does a value that is not a number, such as "abc".
        // Either way the default is used, and the default is clamped as well.
        const int value = stored.isValid() ? stored.toInt(&ok) : 0;
        this->*key.field = clamp(key, ok ? value : key.defaultValue);
    }
    for (const auto& key : stringKeys()) {
        const QVariant stored = settings.value(QString::fromLatin1(key.name));
        this->*key.field = stored.isValid() ? kvTrim(stored.toString()) : QString::fromUtf8(key.defaultValue);
    }
    // This is read outside the tables and saveAll never writes it, so it can only come from the
    // stored settings.
    plainHttpPortal = settings.value(QStringLiteral("PlainHttpPortal"), false).toBool();
    settings.beginGroup(QStringLiteral("Ex"));
    for (const auto& sw : exSwitches()) {
        const QVariant stored = settings.value(QString::fromLatin1(sw.name));
        this->*sw.field = stored.isValid() ? stored.toBool() : sw.defaultValue;
    }
    // The groups are closed in reverse order: first "Ex", then "Settings".
    settings.endGroup();
    settings.endGroup();
}

void TuningSettings::saveAll(QSettings& settings) const
{
    settings.beginGroup(QStringLiteral("Settings"));
    for (const auto& key : intKeys()) {
        // "DirectIntervalMin" is never written here, so whatever value is stored for it stays
        // untouched.
        if (qstrcmp(key.name, "DirectIntervalMin") == 0)
            continue;
        settings.setValue(QString::fromLatin1(key.name), this->*key.field);
    }
    for (const auto& key : stringKeys())
        settings.setValue(QString::fromLatin1(key.name), this->*key.field);
    settings.beginGroup(QStringLiteral("Ex"));
    for (const auto& sw : exSwitches())
        settings.setValue(QString::fromLatin1(sw.name), this->*sw.field);
    settings.endGroup();
    settings.endGroup();
    // sync writes the values to storage now instead of when QSettings is destroyed.
    settings.sync();
}

TuningSettings& TuningSettings::current()
{
    // This is built with the defaults on the first call. The values only come from the settings
    // once load is called on it.
    static TuningSettings settings;
    return settings;
}

} // namespace orvina
