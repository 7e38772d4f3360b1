#pragma once
#include "core/SimpleVersion.h"
#include "datamodule/CfgTree.h"
#include "datamodule/CommandLine.h"
#include "datamodule/SettingsMigration.h"
#include "datamodule/WebCheckScheduler.h"
#include "datamodule/WebWorkers.h"

#include <QDateTime>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QSettings;

namespace orvina {

namespace db {
class TDbConnection;
class UpgradeObserver;
} // namespace db

// Agendas: 1 pension insurance, 2 sickness insurance.
QString AgendaName(int agenda, bool longName);
QString FormName(int agenda);
int AgendaFromShortName(const QString& shortName);

// The general switches kept in the settings tree (defaults until the tree is read).
struct GeneralSwitches {
    bool sound = true;
    bool ieTest = true;
    bool bigToolbars = false;
    bool podaniDoneGoto = true;
    bool autoMaintenance = true;
    bool passReq = false;
    bool showHint = true;
    int hintHidePause = 5000;
    QString importName = QStringLiteral("\"Data z \"d.m.yyyy");
    QString certStores = QStringLiteral("CA,Addressbook");
    QString signStores = QStringLiteral("My");
};

// The application data module: created once at start-up, it owns what the windows share and runs
// the start-up steps up to the opened database, and the shutdown steps.
class TDM {
public:
    // What the windows and later subsystems contribute to the start-up.
    struct Hooks {
        // The connection wizard; true when it was finished with OK.
        std::function<bool(db::TDbConnection&)> runWizard;
        std::function<void()> hideSplash;
        std::function<void()> showSplash;
        db::UpgradeObserver* upgradeObserver = nullptr;
        std::function<void(const QString& topic)> showHelp;
        // Installed printers for the settings migration.
        std::function<QList<PrinterName>()> printers;
        std::function<void(const QString& dataFolder)> initExLog;
        // The login; false when it was cancelled. Without it user 0 is logged in.
        std::function<bool(TDM&)> login;
        // The cipher and TLS check (StartupChecks::browserTest for the program that reaches the
        // gateway); none when empty.
        std::function<bool()> browserCheck;
        // The crypto and XML check of the "LibraryTest" step; a program may leave it out for work
        // that neither signs, encrypts nor reads XML.
        bool libraryTest = true;
        // The shared objects of the subsystems above the data module (certificate stores, the
        // stored-password cipher, ...), created at the "CreateObjects" step.
        std::function<void(TDM&)> createObjects;
        // Without a wizard: how a failed open is told (it is not told when empty).
        std::function<void(const QString& result)> openFailed;
    };

    // Column of a list view as stored in "...\Columns".
    struct Column {
        int width = 50;
        int tag = 0;
        int minWidth = 0;
        int maxWidth = 0;
        int id = 0;
        int index = 0;
        int align = 0; // 0 left, 1 right, 2 centre
        int imageIndex = -1;
        QString caption;
    };

    TDM(const CommandLine& commandLine, const QString& programFolder);
    TDM(const CommandLine& commandLine, const QString& programFolder, Hooks hooks);
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    static TDM* instance();

    // The creation steps; false means the application ends without a main window.
    bool create();
    // The destruction steps (the closing of the main window comes before).
    void destroy();

    void LogState(const QString& step, const QString& description = {});
    const QString& stateLine() const { return m_state; }

    const TSimpleVersion& version() const { return m_version; }
    const QString& dataFolder() const { return m_dataFolder; }
    const QString& programFolder() const { return m_programFolder; }
    const CommandLine& commandLine() const { return m_commandLine; }
    bool isConnected() const;
    int userId() const { return m_userId; }
    void setUserId(int id) { m_userId = id; }
    bool isEmbedded() const;
    db::TDbConnection& connection() { return *m_connection; }
    TFIBCfgTree& cfg() { return m_cfg; }

    // The database step of the start-up: pending restore, opening (with the wizard), version check
    // and upgrade, migrations, reset, settings, browser test, login. False: no main window.
    bool OpenDatabase();

    // Schema versions found at start-up.
    int dbVersion() const { return m_dbVersion; }
    bool dbVersionChanged() const { return m_dbVersionChanged; }
    int previousDbVersion() const { return m_previousDbVersion; }
    bool refusedNewerDatabase() const { return m_refusedNewer; }

    void ReadSettings();
    enum SettingsPart { WebCheckFrequency = 1, PrintFonts = 2, GeneralSwitchesPart = 4 };
    void WriteSettings(int parts);
    QSize ReadFormSize(const QString& formName);
    void WriteFormSize(const QString& formName, const QSize& size);
    // Columns in the order the list shows them; without full only the widths are read into the
    // existing columns.
    void ReadColumns(const QString& path, QList<Column>& columns, bool full);
    void WriteColumns(const QString& path, const QList<Column>& columns, bool full);

    GeneralSwitches& switches() { return m_switches; }
    WebCheckScheduler& webCheck() { return m_webCheck; }
    IdleJobs& idleJobs() { return m_idleJobs; }
    WebWorkers& webWorkers() { return m_webWorkers; }

    bool CheckWeb(bool force, bool byRas) { return m_webCheck.checkWeb(force, byRas); }
    void StoreWebCheckTime();
    // The first timer after start-up: a forced web check; when none was started, an embedded
    // database with the automatic maintenance on asks for the maintenance.
    void onStartupTimer();
    // Whether the web-check timer and the network watcher start (not while a reset is pending).
    bool startTimers() const { return m_startTimers; }
    bool resetRequested() const { return m_resetRequested; }
    void setResetRequested(bool requested) { m_resetRequested = requested; }

    // After the database is open: when the switch is on or the database version changed, checks the
    // cipher and TLS support; a failure asks whether to check again next time (No turns it off).
    // Returns whether the switch changed.
    bool runBrowserTest(bool databaseVersionChanged, const std::function<bool()>& check);

    // The file the crash reporter writes to: in the program folder when it is writable.
    static QString crashReportFolder(const QString& programFolder, const QString& dataFolder);

private:
    bool createSteps();
    bool fileTest();
    bool loadResourceLibrary();
    bool libraryTest();

    CommandLine m_commandLine;
    QString m_programFolder;
    Hooks m_hooks;
    QString m_state;
    TSimpleVersion m_version;
    QString m_dataFolder;
    int m_userId = -1;
    int m_dbVersion = -1;
    bool m_dbVersionChanged = false;
    int m_previousDbVersion = -1;
    bool m_refusedNewer = false;
    std::unique_ptr<db::TDbConnection> m_connection;
    TFIBCfgTree m_cfg;
    bool m_resetRequested = false;
    bool m_startTimers = false;
    GeneralSwitches m_switches;
    WebCheckScheduler m_webCheck;
    IdleJobs m_idleJobs;
    WebWorkers m_webWorkers;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace orvina
