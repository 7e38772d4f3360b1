/*
 * Start-up and shutdown of the shared application object. The constructor registers the object as
 * the one that `instance()` returns. `create()` runs its steps in a fixed order, recording each
 * with `LogState`; the first step that fails shows an error (or relies on a hook) and ends the
 * start-up with false. The database is opened and closed only through the hooks passed in.
 * `destroy()` waits for the web workers, closes the database when connected, removes the source
 * executable, unloads the resource library and saves the start-up log when the command line asks
 * for it.
 */
#include "app/DataModule.h"

#include "app/StartupChecks.h"
#include "app/Texts.h"
#include "core/BuildInfo.h"
#include "core/Clock.h"
#include "platform/AppFolders.h"
#include "platform/Interaction.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"
#include "platform/StartupLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace orvina {

namespace {
// The registered module; null before the first constructor and after the registered one is
// destroyed.
TDM* g_instance = nullptr;

void stopError(const QString& text)
{
    interaction().message({MessageKind::Error, text, TKelvora::instance().title(), Buttons::Ok, Answer::Ok});
}
} // namespace

QString AgendaName(int agenda, bool longName)
{
    switch (agenda) {
    case 1: return longName ? texts::kAgendaLong1 : QStringLiteral("Duch");
    case 2: return longName ? texts::kAgendaLong2 : QStringLiteral("Nem");
    default: return QStringLiteral("?");
    }
}

QString FormName(int agenda)
{
    switch (agenda) {
    case 1: return QStringLiteral("ELDP");
    case 2: return QStringLiteral("PRIHL");
    default: return QStringLiteral("?");
    }
}

int AgendaFromShortName(const QString& shortName) { return shortName == QStringLiteral("Nem") ? 2 : 1; }

TDM::TDM(const CommandLine& commandLine, const QString& programFolder, Hooks hooks)
    : m_commandLine(commandLine), m_programFolder(AppFolders::withSlash(programFolder)), m_hooks(std::move(hooks)),
      m_settings(newAppSettings())
{
    g_instance = this;
}

TDM::~TDM()
{
    // Cleared only when this object is the registered one, so a newer module that took over stays
    // registered.
    if (g_instance == this)
        g_instance = nullptr;
}

TDM* TDM::instance() { return g_instance; }

void TDM::LogState(const QString& step, const QString& description)
{
    const QDateTime now = Clock::now();
    // The milliseconds are not padded: 5 ms ends the time in ".5", the same as 500 ms would.
    m_state = now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.")) + QString::number(now.time().msec()) +
              QStringLiteral("  ") + step;
    logEntry(step, description);
}

QString TDM::crashReportFolder(const QString& programFolder, const QString& dataFolder)
{
    // Both branches add the trailing slash, so callers can append a file name directly.
    return AppFolders::isWritable(programFolder) ? AppFolders::withSlash(programFolder)
                                                 : AppFolders::withSlash(dataFolder);
}

bool TDM::fileTest()
{
    LogState(QStringLiteral("FileTest"));
    const auto files = StartupChecks::requiredFiles(m_programFolder);
    for (const auto& file : files)
        logEntry(QStringLiteral("CheckFile"), file.folder + file.name);
    // Every required file is logged first; only the first missing one is named in the error.
    if (const auto missing = StartupChecks::firstMissing(files)) {
        stopError(texts::kFileMissing.arg(missing->name));
        return false;
    }
    return true;
}

bool TDM::loadResourceLibrary()
{
    LogState(QStringLiteral("LoadResourceDll"));
    const QString name = QString::fromLatin1(ResourceLibrary::kFileName);
    const auto result = ResourceLibrary::instance().load(m_programFolder + name, QString::fromLatin1(build::kMajorMinor));
    switch (result) {
    case ResourceLibrary::LoadResult::Ok: return true;
    case ResourceLibrary::LoadResult::WrongVersion:
        stopError(texts::kLibraryVersion.arg(name, ResourceLibrary::instance().bundleVersion()));
        return false;
    case ResourceLibrary::LoadResult::Missing:
    case ResourceLibrary::LoadResult::Unreadable: stopError(texts::kLibraryNotLoaded.arg(name)); return false;
    }
    // Reached only for a result outside the listed values.
    return false;
}

bool TDM::libraryTest()
{
    LogState(QStringLiteral("LibraryTest"));
    const QString problem = StartupChecks::libraryTest();
    if (problem.isEmpty())
        return true;
    stopError(problem);
    return false;
}

bool TDM::create()
{
    LogState(QStringLiteral("Create DataModule"));
    // Data folder, moved from the legacy place when the database is still there.
    m_dataFolder = AppFolders::migrateDataFolder(*m_settings);
    LogState(QStringLiteral("Start DataModule"), m_dataFolder);
    m_version = TSimpleVersion(QString::fromLatin1(build::kVersion));
    QCoreApplication::setApplicationName(TKelvora::instance().title());

    LogState(QStringLiteral("InitExLog"));
    if (m_hooks.initExLog)
        m_hooks.initExLog(m_dataFolder);

    // Short-circuit order: when a file is missing, the resource library is never loaded.
    if (!fileTest() || !loadResourceLibrary())
        return false;
    LogState(QStringLiteral("CreateObjects"));
    LogState(QStringLiteral("InitHelp"));
    if (!libraryTest())
        return false;

    LogState(QStringLiteral("OpenDatabase"));
    // Without an `openDatabase` hook the start-up ends with false and no message of its own.
    if (!m_hooks.openDatabase || !m_hooks.openDatabase(*this))
        return false;

    LogState(QStringLiteral("Starting done"));
    // A reset requested by this point, for example through the `openDatabase` hook, keeps the
    // timers off.
    m_startTimers = !m_resetRequested;
    return true;
}

bool TDM::runBrowserTest(bool databaseVersionChanged, const std::function<bool()>& check)
{
    // Skipped unless the switch is on or the database version changed.
    if (!m_switches.ieTest && !databaseVersionChanged)
        return false;
    LogState(QStringLiteral("IETest"));
    // A passing check ends without asking the user.
    if (check())
        return false;
    const Answer answer = interaction().message({MessageKind::Warning, texts::kIETestWarning, texts::kIETestCaption,
                                                 Buttons::YesNoCancel, Answer::Yes});
    // Only No turns the switch off; Yes and Cancel keep the test for next time.
    if (answer != Answer::No)
        return false;
    m_switches.ieTest = false;
    return true;
}

void TDM::StoreWebCheckTime() { m_webCheck.last = Clock::now(); }

void TDM::onStartupTimer()
{
    const bool started = CheckWeb(true, false);
    if (!started && isEmbedded() && m_switches.autoMaintenance)
        m_idleJobs.maintenanceRequested = true;
}

void TDM::destroy()
{
    LogState(QStringLiteral("Destroy Datamodule"));
    // The wait is bounded, so a hanging web worker cannot block the shutdown.
    m_webWorkers.waitIdle(1000);
    if (m_connected) {
        LogState(QStringLiteral("Disconnect DB"));
        if (m_hooks.closeDatabase)
            m_hooks.closeDatabase(*this);
        m_connected = false;
    }
    // The source executable named on the command line is removed at every shutdown.
    if (!m_commandLine.srcExe.isEmpty())
        QFile::remove(m_commandLine.srcExe);
    ResourceLibrary::instance().unload();
    LogState(QStringLiteral("Shutdown done"));
    if (m_commandLine.log && !m_dataFolder.isEmpty()) {
        // The log is named after the executable: `completeBaseName` of "app.bin.exe" gives
        // "app.bin", so the log is "app.bin.log" in the data folder.
        const QString logName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        StartupLog::instance().saveTo(m_dataFolder + logName + QStringLiteral(".log"));
    }
}

} // namespace orvina
