#pragma once
#include "app/CommandLine.h"
#include "app/WebCheckScheduler.h"
#include "app/WebWorkers.h"
#include "core/SimpleVersion.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class QSettings;

namespace orvina {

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
    int hintHidePause = 2500;
    QString importName = QStringLiteral("\"Data z \"d.m.yyyy");
    QString certStores = QStringLiteral("CA,Addressbook");
    QString signStores = QStringLiteral("My");
};

// The application data module: created once at start-up, it owns what the windows share and runs
// the start-up steps up to the opened database, and the shutdown steps.
class TDM {
public:
    // Steps that later subsystems plug in. Each returns whether the start-up goes on.
    struct Hooks {
        // Opens the database (with the connection wizard when needed); false ends the start-up.
        std::function<bool(TDM&)> openDatabase;
        std::function<void(TDM&)> closeDatabase;
        std::function<bool()> isEmbedded;
        std::function<void(const QString& dataFolder)> initExLog;
    };

    explicit TDM(const CommandLine& commandLine, const QString& programFolder, Hooks hooks = {});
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
    bool isConnected() const { return m_connected; }
    void setConnected(bool connected) { m_connected = connected; }
    int userId() const { return m_userId; }
    void setUserId(int id) { m_userId = id; }
    bool isEmbedded() const { return m_hooks.isEmbedded ? m_hooks.isEmbedded() : true; }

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
    bool fileTest();
    bool loadResourceLibrary();
    bool libraryTest();

    CommandLine m_commandLine;
    QString m_programFolder;
    Hooks m_hooks;
    QString m_state;
    TSimpleVersion m_version;
    QString m_dataFolder;
    bool m_connected = false;
    int m_userId = -1;
    bool m_resetRequested = false;
    bool m_startTimers = false;
    GeneralSwitches m_switches;
    WebCheckScheduler m_webCheck;
    IdleJobs m_idleJobs;
    WebWorkers m_webWorkers;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace orvina
