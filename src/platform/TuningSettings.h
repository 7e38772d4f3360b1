#pragma once
#include <QString>
#include <array>

class QSettings;

namespace orvina {

// Values read once per process from the "Settings" group before the first window; integers are
// clamped into their ranges, a missing value takes the default.
struct TuningSettings {
    struct IntKey {
        const char* name;
        int defaultValue;
        int minimum;
        int maximum;
        int TuningSettings::*field;
    };
    struct StringKey {
        const char* name;
        const char* defaultValue;
        QString TuningSettings::*field;
    };
    struct ExSwitch {
        const char* name;
        bool defaultValue;
        bool TuningSettings::*field;
    };

    int databaseOpenRetryCount = 3;
    int databaseOpenRetryWait = 1000;
    int socketTimeout = 90000;
    int gatewayTimeout = 60;
    int databaseMaintenanceDays = 100;
    int directIntervalMin = 180;
    int submissionsLimit = 1000;
    int http500RetryCount = 3;
    int http500RetryMaxTime = 20;
    int maxExLogCount = 5;

    QString urlFileInf, urlPVS, urlCSSZ_ELDP, urlCSSZ_PRIHL, urlPVSWeb, urlOrvina, urlDirect, urlServSysInfo;

    // "PlainHttpPortal": a portal address with plain http is used (the gateway simulator of the
    // tests); never written back, never offered by the settings dialog.
    bool plainHttpPortal = false;

    // Content switches of crash reports ("Settings/Ex").
    bool exScreenShot = true, exHardware = false, exProcesses = false, exModules = true, exSystem = true, exEnv = true,
         exLog = true;

    static const std::array<IntKey, 10>& intKeys();
    static const std::array<StringKey, 8>& stringKeys();
    static const std::array<ExSwitch, 7>& exSwitches();

    TuningSettings(); // every default
    static int clamp(const IntKey& key, int value);

    // Reads "Settings/..." and "Settings/Ex/..."; unreadable values keep their defaults.
    void load(QSettings& settings);
    // "RegSaveSettings": writes back every integer except "DirectIntervalMin", every address, the
    // "Settings/Ex" switches and "MaxExLogCount".
    void saveAll(QSettings& settings) const;

    // The process-wide values, read at start-up.
    static TuningSettings& current();
};

} // namespace orvina
