/*
 * Tests the start-up machinery without the main window: tuning values and their clamping,
 * command-line switches, the start-up log's size cap, the web-check and idle-job schedulers, the
 * required-file and bundle checks, a failing login, data deletion, file permissions, crash
 * reporting, the runtime folder, the single-instance lock, SIGTERM and the browser test. Several
 * tests build a TDM from a command line, a folder and hooks, then call create() and read what
 * ScopedScriptedInteraction recorded. StartupTest clears the application settings before each
 * test, so every test starts from defaults.
 */
#include "app/DataDeletion.h"
#include "common/TestSupport.h"
#include "core/BuildInfo.h"
#include "core/Clock.h"
#include "datamodule/CommandLine.h"
#include "datamodule/DataModule.h"
#include "datamodule/StartupChecks.h"
#include "datamodule/WebCheckScheduler.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "platform/AppFolders.h"
#include "platform/CrashHandler.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"
#include "platform/ScriptedInteraction.h"
#include "platform/StartupLog.h"
#include "platform/TuningSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace orvina;

namespace {

// The product key is set before newAppSettings() is called. The settings are then cleared and
// synced, so each StartupTest reads defaults.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TKelvora::instance().setProductKey(QStringLiteral("Orvina"));
        std::unique_ptr<QSettings> settings(newAppSettings());
        settings->clear();
        settings->sync();
    }
};

// Creates the parent folders, then writes one byte. An ASSERT failure here only leaves this void
// helper, not the calling test.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

TEST_F(StartupTest, TuningValuesAreClampedIntoTheirRanges)
{
    // The settings are empty after SetUp, so load() yields the defaults checked below.
    std::unique_ptr<QSettings> settings(newAppSettings());
    TuningSettings defaults;
    defaults.load(*settings);
    EXPECT_EQ(defaults.databaseOpenRetryCount, 3);
    EXPECT_EQ(defaults.socketTimeout, 90000);
    EXPECT_EQ(defaults.directIntervalMin, 180);
    EXPECT_TRUE(defaults.exModules);
    EXPECT_FALSE(defaults.exHardware);

    // Each case stores one raw value under Settings/ and reads the loaded result back through the
    // member pointer. For example, SocketTimeout 1000 is raised to 5000, 400000 is cut to 300000,
    // and GatewayTimeout -5 becomes 1. The text "abc" for Http500RetryCount gives 3.
    const struct {
        const char* key;
        QVariant stored;
        int expected;
        int TuningSettings::*field;
    } cases[] = {
        {"SocketTimeout", 1000, 5000, &TuningSettings::socketTimeout},
        {"SocketTimeout", 400000, 300000, &TuningSettings::socketTimeout},
        {"GatewayTimeout", -5, 1, &TuningSettings::gatewayTimeout},
        {"DirectIntervalMin", 0, 1, &TuningSettings::directIntervalMin},
        {"DatabaseOpenRetryWait", 0, 0, &TuningSettings::databaseOpenRetryWait},
        {"MaxExLogCount", 5000, 1000, &TuningSettings::maxExLogCount},
        {"Http500RetryCount", QStringLiteral("abc"), 3, &TuningSettings::http500RetryCount},
    };
    for (const auto& c : cases) {
        // Clearing before each case leaves only that one key set, so every other value falls back
        // to its default.
        settings->clear();
        settings->setValue(QStringLiteral("Settings/") + QLatin1String(c.key), c.stored);
        TuningSettings tuning;
        tuning.load(*settings);
        EXPECT_EQ(tuning.*c.field, c.expected) << c.key << " " << c.stored.toString().toStdString();
    }
    settings->clear();
    // urlPVS is stored with leading spaces and a trailing space and tab; the loaded value must be
    // trimmed.
    settings->setValue(QStringLiteral("Settings/urlPVS"), QStringLiteral("  http://127.0.0.1:8080/submission \t"));
    TuningSettings tuning;
    tuning.load(*settings);
    EXPECT_EQ(tuning.urlPVS, QStringLiteral("http://127.0.0.1:8080/submission"));
}

TEST_F(StartupTest, RegSaveSettingsWritesEveryDefaultButTheTimerInterval)
{
    std::unique_ptr<QSettings> settings(newAppSettings());
    TuningSettings tuning;
    tuning.load(*settings);
    // Loading from empty settings and saving writes the defaults. The loops then compare every int
    // key, string key and Ex/ switch with its declared default.
    tuning.saveAll(*settings);
    settings->beginGroup(QStringLiteral("Settings"));
    for (const auto& key : TuningSettings::intKeys()) {
        const QString name = QString::fromLatin1(key.name);
        // DirectIntervalMin is the one int key that saveAll must leave unwritten.
        if (name == QStringLiteral("DirectIntervalMin"))
            EXPECT_FALSE(settings->contains(name));
        else
            EXPECT_EQ(settings->value(name).toInt(), key.defaultValue) << key.name;
    }
    for (const auto& key : TuningSettings::stringKeys())
        EXPECT_EQ(settings->value(QString::fromLatin1(key.name)).toString(), QString::fromUtf8(key.defaultValue));
    for (const auto& sw : TuningSettings::exSwitches())
        EXPECT_EQ(settings->value(QStringLiteral("Ex/") + QLatin1String(sw.name)).toBool(), sw.defaultValue);
}

TEST(CommandLineTest, SwitchesWithEitherPrefixInAnyCaseAnywhere)
{
    // Switches may start with "-" or "/", in any case, anywhere among the arguments. A non-switch
    // argument such as file.txt is passed over. /srcexe takes the next argument as a path, here
    // one with a space in it.
    const auto line = CommandLine::parse({QStringLiteral("file.txt"), QStringLiteral("-reset"), QStringLiteral("/LOG"),
                                          QStringLiteral("/srcexe"), QStringLiteral("/tmp/old orvina"),
                                          QStringLiteral("-RegSaveSettings")});
    EXPECT_TRUE(line.reset);
    EXPECT_TRUE(line.log);
    EXPECT_TRUE(line.regSaveSettings);
    EXPECT_FALSE(line.askForDeleteData);
    EXPECT_EQ(line.srcExe, QStringLiteral("/tmp/old orvina"));

    const struct {
        QStringList args;
        bool askForDelete, reset;
        QString srcExe;
    } cases[] = {
        {{QStringLiteral("/askfordeletedata")}, true, false, {}},
        {{QStringLiteral("Reset")}, false, false, {}},                        // no prefix: not a switch
        {{QStringLiteral("--Reset")}, false, false, {}},                      // one prefix character only
        {{QStringLiteral("/SRCEXE"), QStringLiteral("x")}, false, false, {}}, // exact spelling
        {{QStringLiteral("/srcexe")}, false, false, {}},                      // no path after it
    };
    for (const auto& c : cases) {
        const auto parsed = CommandLine::parse(c.args);
        EXPECT_EQ(parsed.askForDeleteData, c.askForDelete) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(parsed.reset, c.reset) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(parsed.srcExe, c.srcExe);
    }
}

TEST(StartupLogTest, KeepsOnlyTheNewestEntriesUpTo20480Characters)
{
    StartupLog& log = StartupLog::instance();
    log.clear();
    log.setActive(false);
    log.add(QStringLiteral("ignored"));
    EXPECT_TRUE(log.entries().isEmpty());
    log.setActive(true);
    const QString hundred(100, QLatin1Char('x'));
    for (int i = 0; i < 300; ++i)
        log.add(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), hundred); // 105 characters each
    const auto entries = log.entries();
    // 195 entries make 20475 characters; the entry that reaches 20480 is the oldest one kept.
    EXPECT_EQ(entries.size(), 196);
    EXPECT_EQ(entries.last().title, QStringLiteral("00299"));
    // 300 minus 196 means the 104 oldest entries are dropped, so the first one kept is 00104.
    EXPECT_EQ(entries.first().title, QStringLiteral("00104"));
    log.clear();
}

TEST(WebCheckTest, DecisionTable)
{
    // The clock is pinned so that today and yesterday are fixed relative to now. It is released at
    // the end so later tests use the real time.
    const QDateTime now(QDate(2026, 12, 12), QTime(10, 0));
    Clock::setFixed(now);
    // One hour before now, so it falls on the same day as now.
    const QDateTime today = now.addSecs(-3600);
    const QDateTime yesterday = now.addDays(-1);
    const struct {
        int freq;
        QDateTime last;
        bool force, byRas, runs;
    } cases[] = {
        {0, {}, true, false, false},        // never
        {-1, {}, true, false, false},       //
        {1, {}, true, false, true},         // once a day: the first timer forces it
        {1, today, true, false, true},      // also when a check ran today
        {1, {}, false, false, true},        // the periodic timer, when none ran today
        {1, yesterday, false, false, true}, //
        {1, today, false, false, false},    // but not again on the same day
        {1, yesterday, false, true, true},  // a dial-up connection on a new day
        {1, today, false, true, false},     // not on a day already done
        {2, today, false, false, true},     // also periodically, done today or not
        {2, today, false, true, true},      // and on a dial-up connection
        {2, yesterday, true, false, true},  //
    };
    // Each case uses a fresh scheduler. Both start callbacks count into started, so exactly one
    // start is expected when checkWeb returns true and none when it returns false.
    for (const auto& c : cases) {
        WebCheckScheduler scheduler;
        scheduler.freq = c.freq;
        scheduler.last = c.last;
        int started = 0;
        scheduler.startVersionCheck = [&] { ++started; };
        scheduler.startFeed = [&] { ++started; };
        EXPECT_EQ(scheduler.checkWeb(c.force, c.byRas), c.runs)
            << "freq " << c.freq << " force " << c.force << " ras " << c.byRas;
        EXPECT_EQ(started, c.runs ? 1 : 0);
    }
    Clock::setFixed({});
}

TEST(WebCheckTest, ChecksAlternateStartingWithTheVersion)
{
    // Three forced checks must start the version check, then the feed, then the version check
    // again.
    WebCheckScheduler scheduler;
    QStringList order;
    scheduler.startVersionCheck = [&] { order << QStringLiteral("version"); };
    scheduler.startFeed = [&] { order << QStringLiteral("feed"); };
    for (int i = 0; i < 3; ++i)
        scheduler.checkWeb(true, false);
    EXPECT_EQ(order, (QStringList{QStringLiteral("version"), QStringLiteral("feed"), QStringLiteral("version")}));
}

TEST(WebCheckTest, FirstTimerRequestsMaintenanceOnlyWhenNoCheckStarted)
{
    // With no Settings/Connection, the TDM uses a local database. With freq 0 the startup timer
    // must request maintenance; with freq 2 a check starts and maintenance must not be requested.
    std::unique_ptr<QSettings> settings(newAppSettings());
    settings->remove(QStringLiteral("Settings/Connection"));
    for (const int freq : {0, 2}) {
        TDM dm(CommandLine{}, QDir::tempPath());
        dm.switches().autoMaintenance = true;
        dm.webCheck().freq = freq;
        dm.onStartupTimer();
        EXPECT_EQ(dm.idleJobs().maintenanceRequested, freq == 0) << freq;
    }
    // A server database is never maintained automatically.
    settings->setValue(QStringLiteral("Settings/Connection"), QStringLiteral("localhost:/srv/orvina.fdb"));
    // The server connection string is synced so the new TDM reads it.
    settings->sync();
    TDM server(CommandLine{}, QDir::tempPath());
    server.webCheck().freq = 0;
    server.onStartupTimer();
    EXPECT_FALSE(server.idleJobs().maintenanceRequested);
    // The key is removed again so later tests start without a server connection.
    settings->remove(QStringLiteral("Settings/Connection"));
}

TEST(IdleJobsTest, OneJobPerPassInPriorityAndOnlyWhileActive)
{
    IdleJobs jobs;
    // All four flags are set. The first three argument combinations must give None and keep the
    // flags. With (true, true, false), each call returns one job, in the order VersionChecked,
    // FeedArrived, RasConnected, Maintenance, and after that None.
    jobs.rasConnected = jobs.feedArrived = jobs.versionChecked = jobs.maintenanceRequested = true;
    EXPECT_EQ(jobs.take(false, true, false), IdleJobs::Job::None);
    EXPECT_EQ(jobs.take(true, false, false), IdleJobs::Job::None);
    EXPECT_EQ(jobs.take(true, true, true), IdleJobs::Job::None);
    EXPECT_EQ(jobs.take(true, true, false), IdleJobs::Job::VersionChecked);
    EXPECT_EQ(jobs.take(true, true, false), IdleJobs::Job::FeedArrived);
    EXPECT_EQ(jobs.take(true, true, false), IdleJobs::Job::RasConnected);
    EXPECT_EQ(jobs.take(true, true, false), IdleJobs::Job::Maintenance);
    EXPECT_EQ(jobs.take(true, true, false), IdleJobs::Job::None); // the maintenance runs once
}

TEST_F(StartupTest, FileTestNamesTheFirstMissingFile)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // Only a.so and intl/c.so exist. firstMissing follows list order, so it names plugins/b.so and
    // not d.so; a list of just a.so has nothing missing.
    touch(folder + QStringLiteral("a.so"));
    touch(folder + QStringLiteral("intl/c.so"));
    const QList<StartupChecks::RequiredFile> files = {{folder, QStringLiteral("a.so")},
                                                      {folder, QStringLiteral("plugins/b.so")},
                                                      {folder, QStringLiteral("intl/c.so")},
                                                      {folder, QStringLiteral("d.so")}};
    const auto missing = StartupChecks::firstMissing(files);
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->name, QStringLiteral("plugins/b.so"));
    EXPECT_FALSE(StartupChecks::firstMissing(files.mid(0, 1)).has_value());

    // The real list: the bundle beside the program comes first, then the Firebird files that exist
    // on this machine.
    const auto required = StartupChecks::requiredFiles(folder);
    ASSERT_GE(required.size(), 5);
    EXPECT_EQ(required.first().name, QStringLiteral("ovres.rcc"));
    // mid(1) skips the bundle, which this temporary folder lacks. Every other required file must
    // be present on the machine.
    EXPECT_FALSE(StartupChecks::firstMissing(required.mid(1)).has_value());

    // Started from a folder without the bundle: the start-up stops with the message, before the database.
    ScopedScriptedInteraction script;
    bool opened = false;
    TDM::Hooks hooks;
    // The runWizard hook only records that it was reached. create() must fail before it and leave
    // the missing-bundle message.
    hooks.runWizard = [&](db::TDbConnection&) { return opened = true; };
    TDM dm(CommandLine{}, folder, hooks);
    EXPECT_FALSE(dm.create());
    EXPECT_FALSE(opened);
    EXPECT_EQ(script.lastMessageText(), QStringLiteral("Soubor ovres.rcc nenalezen.  \r\nPřeinstalujte aplikaci."));
}

TEST_F(StartupTest, BundleOfAnotherVersionStopsTheStart)
{
    QTemporaryDir dir;
    // ORVINA_WRONG_BUNDLE is a path defined by the build. Copied in as ovres.rcc, it must stop
    // create() with the version message and without reaching the wizard.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVINA_WRONG_BUNDLE), dir.path() + QStringLiteral("/ovres.rcc")));
    ScopedScriptedInteraction script;
    bool opened = false;
    TDM::Hooks hooks;
    hooks.runWizard = [&](db::TDbConnection&) { return opened = true; };
    TDM dm(CommandLine{}, dir.path(), hooks);
    EXPECT_FALSE(dm.create());
    EXPECT_FALSE(opened);
    EXPECT_EQ(script.lastMessageText(),
              QStringLiteral("Verze knihovny ovres.rcc 1.2 neodpovídá verzi aplikace.  \r\nPřeinstalujte aplikaci."));

    // The real bundle passes every check and the start-up reaches the database: with no database
    // in the data folder the wizard comes, and cancelling it ends the start-up quietly.
    QTemporaryDir good;
    ASSERT_TRUE(
        QFile::copy(test::buildDir() + QStringLiteral("/bin/ovres.rcc"), good.path() + QStringLiteral("/ovres.rcc")));
    ScopedScriptedInteraction quiet;
    TDM::Hooks cancelled;
    // A wizard hook that returns false stands for a cancelled wizard. create() must fail after
    // reaching it and show no message at all.
    cancelled.runWizard = [&](db::TDbConnection&) {
        opened = true;
        return false;
    };
    TDM ok(CommandLine{}, good.path(), cancelled);
    EXPECT_FALSE(ok.create());
    EXPECT_TRUE(opened);
    EXPECT_TRUE(quiet.messages().isEmpty()) << quiet.lastMessageText().toStdString();
    ok.destroy();
}

TEST_F(StartupTest, ADatabaseErrorInTheLoginEndsTheStartWithTheErrorBox)
{
    // The bundle is loaded first, with the build's major and minor version, and it must load Ok.
    ASSERT_EQ(ResourceLibrary::instance().load(test::buildDir() + QStringLiteral("/bin/ovres.rcc"),
                                               QString::fromLatin1(build::kMajorMinor)),
              ResourceLibrary::LoadResult::Ok);
    ScopedScriptedInteraction script;
    TDM::Hooks hooks;
    hooks.browserCheck = [] { return true; };
    // The login hook queries a table that does not exist, so the query fails with a database
    // error. create() must then return false, record an Error message that names UZIV_MISSING and
    // carries SQLCode -204 with a GDS code, and leave userId at -1.
    hooks.login = [](TDM& dm) {
        db::Transaction transaction(dm.connection().database(), db::TransactionKind::ReadOnly);
        db::Query query(transaction, QStringLiteral("select pvs_pass from uziv_missing where id = 0"));
        query.execute();
        return true;
    };
    TDM dm(CommandLine{}, test::buildDir() + QStringLiteral("/bin"), hooks);
    // The database is created and closed beforehand, so create() gets past the wizard and opens it
    // itself.
    ASSERT_EQ(dm.connection().CreateDatabase(), QStringLiteral("OK"));
    dm.connection().Close();

    EXPECT_FALSE(dm.create());
    ASSERT_FALSE(script.messages().isEmpty());
    EXPECT_EQ(script.messages().last().kind, MessageKind::Error);
    EXPECT_TRUE(script.lastMessageText().contains(QStringLiteral("UZIV_MISSING")))
        << script.lastMessageText().toStdString();
    EXPECT_TRUE(script.lastMessageText().contains(QStringLiteral("[SQLCode=-204, GDSCode=")))
        << script.lastMessageText().toStdString();
    EXPECT_EQ(dm.userId(), -1);
    dm.destroy();
}

TEST_F(StartupTest, AskForDeleteDataMovesOnlyOwnFilesToTheTrash)
{
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/data/");
    for (const char* name :
         {"Orvina.fdb", "Orvina.fbk", "orvina-2007-08-01-b123.zip", "bugreport.log", "certs/My/me.p12", "12podani.xml"})
        touch(data + QLatin1String(name));
    touch(data + QStringLiteral("thesis.odt")); // the user's own file in the chosen folder
    std::unique_ptr<QSettings> settings(newAppSettings());
    settings->setValue(QStringLiteral("Settings/DatabasePath"), data);

    {
        ScopedScriptedInteraction script;
        // Answering No must delete nothing and keep DatabasePath. Exactly one question is shown,
        // with its caption and No as the default answer.
        script.pushAnswer(Answer::No);
        EXPECT_FALSE(DataDeletion::askAndDelete(*settings, data));
        EXPECT_TRUE(QFile::exists(data + QStringLiteral("Orvina.fdb")));
        EXPECT_TRUE(settings->contains(QStringLiteral("Settings/DatabasePath")));
        const auto shown = script.messages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().text, QStringLiteral("Chcete odstranit i veškerá data aplikace?"));
        EXPECT_EQ(shown.first().caption, QStringLiteral("Orvina 2007 - odinstalování"));
        EXPECT_EQ(shown.first().defaultAnswer, Answer::No);
    }
    {
        ScopedScriptedInteraction script;
        // Answering Yes must remove DatabasePath from the settings and leave only the user's
        // document in the folder.
        script.pushAnswer(Answer::Yes);
        EXPECT_TRUE(DataDeletion::askAndDelete(*settings, data));
        EXPECT_FALSE(settings->contains(QStringLiteral("Settings/DatabasePath")));
        const QStringList left = QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        EXPECT_EQ(left, QStringList{QStringLiteral("thesis.odt")});
    }
    // A folder holding only the program's files goes to the trash as a whole.
    QFile::remove(data + QStringLiteral("thesis.odt"));
    touch(data + QStringLiteral("Orvina.fdb"));
    // Once the folder holds only program files, moveToTrash must return empty text and the folder
    // itself must be gone.
    EXPECT_TRUE(DataDeletion::moveToTrash(data).isEmpty());
    EXPECT_FALSE(QDir(data).exists());
}

TEST_F(StartupTest, SettingsFileAndDataFolderAreTheUsersAlone)
{
    // Returns the permission bits of the path, or -1 when stat fails.
    const auto mode = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };
    QTemporaryDir dir;
    const QString settingsFile = std::unique_ptr<QSettings>(newAppSettings())->fileName();
    const QString data = dir.path() + QStringLiteral("/data/");
    const QString database = data + QStringLiteral("Orvina.fdb");

    // Left by an older build: readable by everyone.
    {
        std::unique_ptr<QSettings> settings(newAppSettings());
        settings->setValue(QStringLiteral("Settings/DatabasePath"), data);
        settings->setValue(QStringLiteral("Settings/DbPassword"), QStringLiteral("tajné"));
    }
    touch(database);
    // The files are loosened to group- and world-readable before create() runs.
    ASSERT_EQ(::chmod(QFile::encodeName(settingsFile).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(database).constData(), 0644), 0);
    {
        ScopedScriptedInteraction script;
        TDM dm(CommandLine{}, dir.path()); // no program files there: the start stops after the folders
        EXPECT_FALSE(dm.create());
    }
    // Even though create() fails, the settings file and the database must end up 0600 and the data
    // folder 0700.
    EXPECT_EQ(mode(settingsFile), 0600);
    EXPECT_EQ(mode(data), 0700);
    EXPECT_EQ(mode(database), 0600);

    // A first start: the settings file and the data folder are made owner-only, and stay so when
    // the settings are written again.
    ASSERT_TRUE(QFile::remove(settingsFile));
    const QString fresh = dir.path() + QStringLiteral("/fresh/");
    {
        std::unique_ptr<QSettings> settings(newAppSettings());
        settings->setValue(QStringLiteral("Settings/DatabasePath"), fresh);
        settings->sync();
        EXPECT_EQ(mode(settingsFile), 0600);
        ScopedScriptedInteraction script;
        TDM dm(CommandLine{}, dir.path());
        EXPECT_FALSE(dm.create());
        settings->setValue(QStringLiteral("Settings/DbPassword"), QStringLiteral("jiné"));
    }
    EXPECT_EQ(mode(settingsFile), 0600);
    EXPECT_EQ(mode(fresh), 0700);
}

TEST(CrashHandlerTest, FatalSignalIsReportedWhenNoDescriptorIsLeft)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("bugreport.log"));
    // The crash comes when the process has used up its descriptors: the report must still be written.
    const auto crash = [&report] {
        installCrashHandler(report, {});
        rlimit limit{};
        // The descriptor limit is set to 64, then /dev/null is opened until open fails, so no
        // descriptor is free when SIGSEGV is raised.
        limit.rlim_cur = limit.rlim_max = 64;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        while (::open("/dev/null", O_RDONLY) >= 0) {
        }
        ::raise(SIGSEGV);
    };
    // EXPECT_EXIT runs the lambda in a child process, so the limit and the exhausted descriptors
    // never reach this process. Here the report is read back and must be exactly "Fatal signal\n".
    EXPECT_EXIT(crash(), ::testing::KilledBySignal(SIGSEGV), "");
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Fatal signal\n"));
}

TEST(RuntimeFolderTest, FallbackIsAWritableFolderOfTheUsersOwn)
{
    QTemporaryDir dir;
    const QString usable = dir.path() + QStringLiteral("/runtime");
    ASSERT_TRUE(QDir().mkpath(usable));
    // An existing folder that can be used is returned with a trailing slash.
    EXPECT_EQ(AppFolders::privateRuntimeFolder(usable), usable + QLatin1Char('/'));

    const QString notAFolder = dir.filePath(QStringLiteral("file"));
    touch(notAFolder);
    const QString temp = AppFolders::withSlash(QDir::tempPath());
    // An empty path, a plain file and a missing path must each fall back to a writable folder
    // under the temporary folder. The fallback must not be the temporary folder itself, and it
    // must give no group read or other read or write.
    for (const QString& candidate : {QString(), notAFolder, dir.filePath(QStringLiteral("missing"))}) {
        const QString folder = AppFolders::privateRuntimeFolder(candidate);
        // Not the temporary folder itself, so that its sub-folders ("firebird") are not the shared ones.
        EXPECT_NE(folder, temp) << qPrintable(candidate);
        EXPECT_TRUE(folder.startsWith(temp)) << qPrintable(folder);
        EXPECT_TRUE(AppFolders::isWritable(folder)) << qPrintable(folder);
        EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0)
            << qPrintable(folder);
    }
}

TEST(SingleInstanceTest, SecondStartOfTheSameExecutableEndsAtOnce)
{
    // ORVINA_SINGLE_INSTANCE_PROBE is the probe program's path. The first instance is told to stay
    // 8000 ms, and its "first" line is read before the second starts, so the lock is already held.
    const QString probe = QStringLiteral(ORVINA_SINGLE_INSTANCE_PROBE);
    QProcess first;
    first.start(probe, {QStringLiteral("8000")});
    ASSERT_TRUE(first.waitForReadyRead(5000));
    EXPECT_EQ(first.readLine().trimmed(), QByteArray("first"));

    QProcess second;
    second.start(probe, {QStringLiteral("8000")});
    // The second instance must end with code 0 and print "second". The first must then print
    // "activated".
    ASSERT_TRUE(second.waitForFinished(5000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAllStandardOutput().trimmed(), QByteArray("second"));
    // The first instance was asked to come to the front.
    ASSERT_TRUE(first.waitForReadyRead(5000));
    EXPECT_EQ(first.readLine().trimmed(), QByteArray("activated"));

    // A copy in another folder is another program.
    QTemporaryDir dir;
    const QString copy = dir.path() + QStringLiteral("/probe");
    ASSERT_TRUE(QFile::copy(probe, copy));
    QProcess other;
    // A copy at another path claims its own lock, prints "first", and ends after its 100 ms.
    other.start(copy, {QStringLiteral("100")});
    ASSERT_TRUE(other.waitForFinished(5000));
    EXPECT_EQ(other.readAllStandardOutput().trimmed(), QByteArray("first"));

    // The first instance would otherwise keep running out its 8000 ms.
    first.kill();
    first.waitForFinished();
}

// Logout or shutdown while the program waits in its first window: it ends by itself, as if the
// window had been cancelled, instead of staying until it is killed.
TEST(TerminationTest, SigtermDuringTheStartUpWindowsEndsTheProgram)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing the XDG variables and pointing HOME at an empty temporary folder gives the program
    // fresh settings and no database. The offscreen platform needs no display.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(test::buildDir() + QStringLiteral("/bin/orvina"));
    ASSERT_TRUE(program.waitForStarted());
    // A fresh home has no database: the connection wizard comes up and waits. The offscreen
    // platform says so when it lays the first window out.
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    // Merged output is read until "propagateSizeHints" appears, 60 s pass or the program exits.
    while (!output.contains("propagateSizeHints") && waited.elapsed() < 60000 && program.state() == QProcess::Running) {
        program.waitForReadyRead(1000);
        output += program.readAll();
    }
    ASSERT_TRUE(output.contains("propagateSizeHints")) << output.constData();
    // If waitForFinished(1000) times out, the program is still waiting in its window.
    EXPECT_FALSE(program.waitForFinished(1000)) << "the window did not wait: " << output.constData();

    ::kill(pid_t(program.processId()), SIGTERM);
    // After SIGTERM, the test waits up to 30 s and kills the program if it has not ended, so no
    // process is left behind. It must end with a normal exit and code 0.
    const bool ended = program.waitForFinished(30000);
    if (!ended)
        program.kill();
    EXPECT_TRUE(ended) << output.constData();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << (output + program.readAll()).constData();
}

TEST(BrowserTestFlow, FailureAsksAndNoTurnsTheCheckOff)
{
    // The check runs when the switch is on or the database version changed. A failure asks with
    // Yes/No/Cancel. In these cases only No changes the switch: it turns an enabled switch off.
    // runBrowserTest returns whether the switch changed.
    const struct {
        bool switchOn, versionChanged, passes;
        std::optional<Answer> answer;
        bool asked, switchAfter;
    } cases[] = {
        {true, false, true, {}, false, true},
        {false, false, false, {}, false, false},        // off and nothing changed: no check
        {false, true, false, Answer::Yes, true, false}, // a new database version checks anyway
        {true, false, false, Answer::Yes, true, true},
        {true, false, false, Answer::Cancel, true, true},
        {true, false, false, Answer::No, true, false},
    };
    for (const auto& c : cases) {
        ScopedScriptedInteraction script;
        if (c.answer)
            script.pushAnswer(*c.answer);
        TDM dm(CommandLine{}, QDir::tempPath());
        dm.switches().ieTest = c.switchOn;
        const bool changed = dm.runBrowserTest(c.versionChanged, [&] { return c.passes; });
        EXPECT_EQ(!script.messages().isEmpty(), c.asked);
        EXPECT_EQ(dm.switches().ieTest, c.switchAfter);
        EXPECT_EQ(changed, c.switchOn != c.switchAfter);
        if (c.asked) {
            EXPECT_EQ(script.messages().first().caption, QStringLiteral("Varování"));
            EXPECT_EQ(script.messages().first().buttons, Buttons::YesNoCancel);
        }
    }
    // This machine has what the gateway needs.
    EXPECT_TRUE(StartupChecks::browserTest());
    // libraryTest must return empty text; anything else it returns is printed as the failure
    // message.
    EXPECT_TRUE(StartupChecks::libraryTest().isEmpty()) << StartupChecks::libraryTest().toStdString();
}
