/*
 * Drives the program's start-up and shutdown around the database and keeps the settings the rest
 * of the program reads. create runs the steps in order under an error guard: data folder, file
 * test, resource library, optional library test, then OpenDatabase, which opens or repairs the
 * connection, checks the database version, migrates or resets the settings tree, reads the
 * switches and logs the user in. Settings go through the database-backed tree m_cfg, either as
 * whole nodes or as name=value sections held by short-lived TDataCfg objects. Callers plug in the
 * interface steps through Hooks; each hook is optional and is tested before use. destroy undoes
 * the start-up and saves the start-up log when asked to.
 */
#include "datamodule/DataModule.h"
#include "datamodule/DbActions.h"

#include "core/BuildInfo.h"
#include "core/Clock.h"
#include "datamodule/StartupChecks.h"
#include "datamodule/Texts.h"
#include "db/DbConnect.h"
#include "db/DbUpgrade.h"
#include "db/Fb.h"
#include "db/Texts.h"
#include "platform/AppFolders.h"
#include "platform/ErrorReport.h"
#include "platform/Interaction.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"
#include "platform/Sound.h"
#include "platform/StartupLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace orvina {

namespace {
// The most recently constructed TDM; only that same object's destructor clears it.
TDM* g_instance = nullptr;

// Shows a plain error box with the program's title and an Ok button only.
void stopError(const QString& text)
{
    interaction().message({MessageKind::Error, text, TKelvora::instance().title(), Buttons::Ok, Answer::Ok});
}

// Database errors shown to the user carry their codes and the server's own text.
std::optional<QString> databaseErrorText(const std::exception& error)
{
    const auto* fb = dynamic_cast<const db::FbError*>(&error);
    if (!fb)
        return std::nullopt;
    // A lock timeout gets a fixed text instead of the server message and codes.
    if (fb->isLockTimeout())
        return db::texts::kRecordHeld;
    // The server's message followed by a line with both codes, in the form "[SQLCode=...,
    // GDSCode=...]".
    return fb->message() + QStringLiteral("\r\n[SQLCode=%1, GDSCode=%2]").arg(fb->sqlCode()).arg(fb->gdsCode());
}
} // namespace

QString AgendaName(int agenda, bool longName)
{
    switch (agenda) {
    case 1:
        return longName ? texts::kAgendaLong1 : QStringLiteral("Duch");
    case 2:
        return longName ? texts::kAgendaLong2 : QStringLiteral("Nem");
    default:
        // Any agenda other than 1 or 2 gives "?" whatever longName is.
        return QStringLiteral("?");
    }
}

QString FormName(int agenda)
{
    switch (agenda) {
    case 1:
        return QStringLiteral("ELDP");
    case 2:
        return QStringLiteral("PRIHL");
    default:
        return QStringLiteral("?");
    }
}

int AgendaFromShortName(const QString& shortName)
{
    // Only "Nem" maps to 2; any other text, including "?" or an empty string, gives 1.
    return shortName == QStringLiteral("Nem") ? 2 : 1;
}

TDM::TDM(const CommandLine& commandLine, const QString& programFolder) : TDM(commandLine, programFolder, Hooks{})
{
}

// The tree gets the connection's database object here, before it is opened; with the tree's quiet
// setting left on, its reads give their defaults until OpenDatabase has opened the connection.
TDM::TDM(const CommandLine& commandLine, const QString& programFolder, Hooks hooks)
    : m_commandLine(commandLine), m_programFolder(AppFolders::withSlash(programFolder)), m_hooks(std::move(hooks)),
      m_connection(std::make_unique<db::TDbConnection>()), m_settings(newAppSettings())
{
    g_instance = this;
    setErrorTextHook(databaseErrorText);
    // String lists in the settings tree are kept as CR LF lines rather than delimited text.
    m_cfg.lines = true;
    m_cfg.SetDatabase(&m_connection->database());
}

TDM::~TDM()
{
    // Cleared only when this object is the registered one, so destroying an older instance leaves
    // a newer one in place.
    if (g_instance == this)
        g_instance = nullptr;
}

TDM* TDM::instance()
{
    return g_instance;
}

void TDM::LogState(const QString& step, const QString& description)
{
    const QDateTime now = Clock::now();
    // The milliseconds are appended without padding, so 7 ms after 12:00:00 reads "12:00:00.7".
    m_state = now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.")) + QString::number(now.time().msec()) +
              QStringLiteral("  ") + step;
    logEntry(step, description);
}

QString TDM::crashReportFolder(const QString& programFolder, const QString& dataFolder)
{
    // The program folder is used when it can be written to, else the data folder; either way with
    // a trailing slash.
    return AppFolders::isWritable(programFolder) ? AppFolders::withSlash(programFolder)
                                                 : AppFolders::withSlash(dataFolder);
}

bool TDM::fileTest()
{
    LogState(QStringLiteral("FileTest"));
    const auto files = StartupChecks::requiredFiles(m_programFolder);
    // Every required file is logged before the check, so the log lists them all even when one is
    // missing; only the first missing one is reported.
    for (const auto& file : files)
        logEntry(QStringLiteral("CheckFile"), file.folder + file.name);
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
    // The library must match the build's major and minor version; a mismatch reports the library's
    // own version.
    const auto result =
        ResourceLibrary::instance().load(m_programFolder + name, QString::fromLatin1(build::kMajorMinor));
    switch (result) {
    case ResourceLibrary::LoadResult::Ok:
        return true;
    case ResourceLibrary::LoadResult::WrongVersion:
        stopError(texts::kLibraryVersion.arg(name, ResourceLibrary::instance().bundleVersion()));
        return false;
    case ResourceLibrary::LoadResult::Missing:
    case ResourceLibrary::LoadResult::Unreadable:
        stopError(texts::kLibraryNotLoaded.arg(name));
        return false;
    }
    // Reached only for a result value outside the listed ones.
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
    // The steps run before the event loop; a failure (a database error in the login, say) ends the
    // start-up with the error box instead of the process.
    bool started = false;
    // When the steps throw, the assignment never happens and started stays false.
    runGuarded([this, &started] { started = createSteps(); });
    return started;
}

bool TDM::createSteps()
{
    LogState(QStringLiteral("Create DataModule"));
    // Data folder, moved from the legacy place when the database is still there.
    m_dataFolder = AppFolders::migrateDataFolder(*m_settings);
    LogState(QStringLiteral("Start DataModule"), m_dataFolder);
    // Must be set before OpenDatabase, which derives the application's database version from it.
    m_version = TSimpleVersion(QString::fromLatin1(build::kVersion));
    QCoreApplication::setApplicationName(TKelvora::instance().title());

    LogState(QStringLiteral("InitExLog"));
    if (m_hooks.initExLog)
        m_hooks.initExLog(m_dataFolder);

    // The short-circuit loads the resource library only when every required file is present.
    if (!fileTest() || !loadResourceLibrary())
        return false;
    LogState(QStringLiteral("CreateObjects"));
    if (m_hooks.createObjects)
        m_hooks.createObjects(*this);
    LogState(QStringLiteral("InitHelp"));
    // The hook only switches the library test on; it is not called here.
    if (m_hooks.libraryTest && !libraryTest())
        return false;

    if (!OpenDatabase())
        return false;

    LogState(QStringLiteral("Starting done"));
    // Timers start unless a reset is still pending at this point.
    m_startTimers = !m_resetRequested;
    return true;
}

bool TDM::runBrowserTest(bool databaseVersionChanged, const std::function<bool()>& check)
{
    // The test runs when its switch is on or the database version has just changed; otherwise
    // nothing is asked.
    if (!m_switches.ieTest && !databaseVersionChanged)
        return false;
    LogState(QStringLiteral("IETest"));
    // A passing check returns false: nothing to write back.
    if (check())
        return false;
    const Answer answer = interaction().message(
        {MessageKind::Warning, texts::kIETestWarning, texts::kIETestCaption, Buttons::YesNoCancel, Answer::Yes});
    // Only No turns the test off; Yes (the default) and Cancel leave the switch as it was.
    if (answer != Answer::No)
        return false;
    m_switches.ieTest = false;
    // True tells the caller that the switch changed and must be written back.
    return true;
}

bool TDM::isConnected() const
{
    return m_connection->IsConnected();
}

bool TDM::isEmbedded() const
{
    return m_connection->IsEmbedded();
}

bool TDM::OpenDatabase()
{
    LogState(QStringLiteral("OpenDatabase"));
    const QString title = TKelvora::instance().title();
    // What a killed backup, restore or maintenance left goes before anything else uses the folder.
    const QStringList leftovers = m_connection->removeLeftovers();
    if (!leftovers.isEmpty())
        LogState(QStringLiteral("Removed leftovers: ") + leftovers.join(QStringLiteral(", ")));
    // A backup left by an automatic reinstall is restored first (when the user agrees).
    DbActions::RestorePendingUpdateBackup(*m_settings, *m_connection);

    // Unlike stopError, this caption joins the product key with the error caption.
    const auto openFailed = [](const QString& text) {
        interaction().message({MessageKind::Error, text,
                               TKelvora::instance().productKey() + QStringLiteral(" - ") + texts::kErrorCaption,
                               Buttons::Ok, Answer::Ok});
        return false;
    };
    // Open returns "OK" on success and the error text otherwise.
    QString result = m_connection->Open();
    if (result != QStringLiteral("OK")) {
        if (m_hooks.hideSplash)
            m_hooks.hideSplash();
        // Without a wizard the failure goes to the openFailed hook, not to a message box, and
        // start-up stops.
        if (!m_hooks.runWizard) {
            if (m_hooks.openFailed)
                m_hooks.openFailed(result);
            return false;
        }
        // A declined or failed wizard stops start-up without a further message; otherwise the
        // database is opened once more and a second failure is shown in the box.
        if (!m_hooks.runWizard(*m_connection))
            return false;
        result = m_connection->Open();
    }
    if (result != QStringLiteral("OK"))
        return openFailed(result);

    LogState(QStringLiteral("InitExLog"));
    m_dataFolder = AppFolders::dataFolder(*m_settings);
    if (m_hooks.initExLog)
        m_hooks.initExLog(m_dataFolder);

    const int appVersion = db::TDbUpgrade::versionNumber(m_version);
    try {
        // The last member of the version-check hooks is left empty.
        db::VersionCheckHooks hooks{m_hooks.hideSplash, m_hooks.showSplash, m_hooks.upgradeObserver, {}};
        const db::VersionCheck check = db::CheckDbVersion(m_connection->database(), appVersion, hooks);
        m_dbVersion = check.dbVersion;
        m_dbVersionChanged = check.versionChanged;
        m_previousDbVersion = check.previousVersion;
        m_refusedNewer = check.refusedNewer;
        if (!check.proceed)
            m_connection->Close();
    } catch (const std::exception& error) {
        // An error during the check is logged and shown, and the connection is reopened below
        // without an upgrade.
        m_connection->Close();
        const QString text = QString::fromUtf8(error.what());
        logEntry(QStringLiteral("Exception"), text);
        interaction().message({MessageKind::Error, text, title, Buttons::Ok, Answer::Ok});
    }
    // A database newer than the program ends the start-up without reopening.
    if (m_refusedNewer)
        return false;
    if (!isConnected()) {
        // Opened again as it is, without an upgrade.
        result = m_connection->Open();
        if (result != QStringLiteral("OK"))
            return openFailed(result);
        // The check did not complete, so the version is read straight from the database.
        m_dbVersion = db::TDbUpgrade::readDbVersion(m_connection->database());
    }

    if (m_dbVersionChanged) {
        LogState(QStringLiteral("DbVersionChanged"));
        // Settings are migrated from the previous database version; without a printers hook the
        // migration gets an empty printer list.
        MigrateSettings(m_cfg, m_previousDbVersion, m_hooks.printers ? m_hooks.printers() : QList<PrinterName>{});
    }
    // Runs on a requested reset or when the stored RESET flag is true; the RESET node itself is
    // deleted so the reset happens once, and Settings and LastUsed go before ReadSettings, so
    // their defaults apply.
    if (m_resetRequested || m_cfg.ReadBool(QStringLiteral("RESET"), false)) {
        m_cfg.DeleteNode(QStringLiteral("RESET"));
        m_cfg.DeleteNode(QStringLiteral("Settings"));
        m_cfg.DeleteNode(QStringLiteral("LastUsed"));
        m_resetRequested = false;
    }
    LogState(QStringLiteral("LoadIni"));
    ReadSettings();

    LogState(QStringLiteral("UpdateFont"));
    // Runs after ReadSettings, since it depends on the IETest switch read there; when the user
    // turns the test off, the general switches are written back.
    if (m_hooks.browserCheck && runBrowserTest(m_dbVersionChanged, m_hooks.browserCheck))
        WriteSettings(GeneralSwitchesPart);
    if (m_hooks.showSplash)
        m_hooks.showSplash();
    if (m_dbVersionChanged && m_hooks.showHelp) {
        LogState(QStringLiteral("Help: novinky"));
        m_hooks.showHelp(QStringLiteral("zmeny.htm"));
    }
    LogState(QStringLiteral("SendExLog"));
    LogState(QStringLiteral("LoginUser"));
    // Without a login hook the user id is 0, which WriteSettings treats as the administrator.
    if (m_hooks.login) {
        if (!m_hooks.login(*this))
            return false;
    } else {
        m_userId = 0;
    }
    return true;
}

namespace {
const QString kSettings = QStringLiteral("Settings");
const QString kDirect = QStringLiteral("Settings\\Internet\\Direct");
} // namespace

// Each section loads its node's entries once and is read in its own block; the three strings after
// them are separate nodes read straight from the tree.
void TDM::ReadSettings()
{
    {
        TDataCfg general(m_cfg, kSettings);
        m_switches.passReq = general.ReadBool(QStringLiteral("PassReq"), false);
        m_switches.sound = general.ReadBool(QStringLiteral("Sound"), hasAudioOutput());
        m_switches.ieTest = general.ReadBool(QStringLiteral("IETest"), true);
        m_switches.bigToolbars = general.ReadBool(QStringLiteral("BigToolbars"), false);
        m_switches.podaniDoneGoto = general.ReadBool(QStringLiteral("PodaniDoneGoto"), true);
        // Only an embedded database can have maintenance on; otherwise the stored value is not
        // even read.
        m_switches.autoMaintenance = isEmbedded() && general.ReadBool(QStringLiteral("AutoMaintenance"), true);
        m_switches.showHint = general.ReadBool(QStringLiteral("ShowHint"), true);
        m_switches.hintHidePause = general.ReadInteger(QStringLiteral("HintHidePause"), 5000);
    }
    {
        TDataCfg direct(m_cfg, kDirect);
        // The frequency is kept within 0 to 2: a stored 5 becomes 2 and -1 becomes 0.
        m_webCheck.freq = std::clamp(direct.ReadInteger(QStringLiteral("Freq"), 2), 0, 2);
        const QDateTime last = direct.ReadDate(QStringLiteral("Last"));
        // A date on or before the serial epoch, as a stored serial of 0 gives, counts as never
        // checked and becomes an invalid date.
        m_webCheck.last = last.isValid() && last.date() > QDate(1899, 12, 30) ? last : QDateTime();
    }
    m_switches.importName = m_cfg.ReadString(QStringLiteral("Settings\\Import"), texts::kDefaultImportName);
    m_switches.certStores = m_cfg.ReadString(QStringLiteral("Settings\\CertStores"), QStringLiteral("CA,Addressbook"));
    m_switches.signStores = m_cfg.ReadString(QStringLiteral("Settings\\SignStores"), QStringLiteral("My"));
}

void TDM::WriteSettings(int parts)
{
    // The login password rule, the maintenance and the web-check schedule hold for every user: only
    // the administrator's program writes them back, so that another user's stale copy never
    // overwrites what the administrator set meanwhile.
    const bool administrator = m_userId == 0;
    // The web-check frequency is written back only for the administrator.
    if ((parts & WebCheckFrequency) && administrator) {
        TDataCfg direct(m_cfg, kDirect);
        direct.WriteInteger(QStringLiteral("Freq"), m_webCheck.freq);
    }
    if (parts & GeneralSwitchesPart) {
        TDataCfg general(m_cfg, kSettings);
        if (administrator)
            general.WriteBool(QStringLiteral("PassReq"), m_switches.passReq);
        general.WriteBool(QStringLiteral("Sound"), m_switches.sound);
        general.WriteBool(QStringLiteral("IETest"), m_switches.ieTest);
        general.WriteBool(QStringLiteral("BigToolbars"), m_switches.bigToolbars);
        general.WriteBool(QStringLiteral("PodaniDoneGoto"), m_switches.podaniDoneGoto);
        if (administrator && isEmbedded())
            general.WriteBool(QStringLiteral("AutoMaintenance"), m_switches.autoMaintenance);
        general.WriteBool(QStringLiteral("ShowHint"), m_switches.showHint);
        general.WriteInteger(QStringLiteral("HintHidePause"), m_switches.hintHidePause);
        // These three are their own nodes under Settings, written directly and not as entries of
        // the general section.
        m_cfg.WriteString(QStringLiteral("Settings\\Import"), m_switches.importName);
        m_cfg.WriteString(QStringLiteral("Settings\\CertStores"), m_switches.certStores);
        m_cfg.WriteString(QStringLiteral("Settings\\SignStores"), m_switches.signStores);
    }
}

QSize TDM::ReadFormSize(const QString& formName)
{
    TDataCfg size(m_cfg, QStringLiteral("LastUsed\\Forms\\") + formName + QStringLiteral("\\Size"));
    // A form whose size was never stored gets 0 by 0.
    return {size.ReadInteger(QStringLiteral("Width"), 0), size.ReadInteger(QStringLiteral("Height"), 0)};
}

void TDM::WriteFormSize(const QString& formName, const QSize& size)
{
    TDataCfg section(m_cfg, QStringLiteral("LastUsed\\Forms\\") + formName + QStringLiteral("\\Size"));
    section.WriteInteger(QStringLiteral("Width"), size.width());
    section.WriteInteger(QStringLiteral("Height"), size.height());
}

// With full, a stored Count of 0 or less leaves the list untouched, and otherwise the list is
// rebuilt from the stored entries; without full, only the widths of existing columns are read by
// position, each keeping its current width when none is stored.
void TDM::ReadColumns(const QString& path, QList<Column>& columns, bool full)
{
    TDataCfg section(m_cfg, path + QStringLiteral("\\Columns"));
    const int count = section.ReadInteger(QStringLiteral("Count"), 0);
    if (full) {
        if (count <= 0)
            return;
        columns.clear();
        for (int i = 0; i < count; ++i) {
            const QString n = QString::number(i);
            Column column;
            column.width = section.ReadInteger(QStringLiteral("Width_") + n, 50);
            column.tag = section.ReadInteger(QStringLiteral("Tag_") + n, 0);
            column.minWidth = section.ReadInteger(QStringLiteral("MinWidth_") + n, 0);
            column.maxWidth = section.ReadInteger(QStringLiteral("MaxWidth_") + n, 0);
            column.align = section.ReadInteger(QStringLiteral("Align_") + n, 0);
            column.imageIndex = section.ReadInteger(QStringLiteral("ImageIndex_") + n, -1);
            QString caption = section.ReadString(QStringLiteral("Caption_") + n);
            const qsizetype open = caption.indexOf(QLatin1Char('"'));
            const qsizetype close = caption.lastIndexOf(QLatin1Char('"'));
            // The caption is the text between the first and the last quote: "Name" in quotes gives
            // Name; without two quotes the text is kept as it is.
            column.caption = open >= 0 && close > open ? caption.mid(open + 1, close - open - 1) : caption;
            // The index is the column's stored position, not a stored Index_ value.
            column.index = i;
            columns.append(column);
        }
        return;
    }
    for (int i = 0; i < columns.size(); ++i)
        columns[i].width = section.ReadInteger(QStringLiteral("Width_") + QString::number(i), columns[i].width);
}

void TDM::WriteColumns(const QString& path, const QList<Column>& columns, bool full)
{
    TDataCfg section(m_cfg, path + QStringLiteral("\\Columns"));
    // Count and the widths are always written; the other column data only with full.
    section.WriteInteger(QStringLiteral("Count"), int(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        const Column& column = columns.at(i);
        const QString n = QString::number(i);
        section.WriteInteger(QStringLiteral("Width_") + n, column.width);
        if (!full)
            continue;
        section.WriteInteger(QStringLiteral("Tag_") + n, column.tag);
        section.WriteInteger(QStringLiteral("MinWidth_") + n, column.minWidth);
        section.WriteInteger(QStringLiteral("MaxWidth_") + n, column.maxWidth);
        section.WriteInteger(QStringLiteral("ID_") + n, column.id);
        section.WriteInteger(QStringLiteral("Index_") + n, column.index);
        section.WriteInteger(QStringLiteral("Align_") + n, column.align);
        section.WriteInteger(QStringLiteral("ImageIndex_") + n, column.imageIndex);
        // The caption is wrapped in quotes, which ReadColumns strips again.
        section.WriteString(QStringLiteral("Caption_") + n, QLatin1Char('"') + column.caption + QLatin1Char('"'));
    }
}

void TDM::StoreWebCheckTime()
{
    // The time in memory and the stored time are updated together.
    m_webCheck.last = Clock::now();
    TDataCfg direct(m_cfg, kDirect);
    direct.WriteDate(QStringLiteral("Last"), m_webCheck.last);
}

void TDM::onStartupTimer()
{
    const bool started = CheckWeb(true, false);
    // Maintenance is requested only when no web check was started, the database is embedded and
    // the switch is on.
    if (!started && isEmbedded() && m_switches.autoMaintenance)
        m_idleJobs.maintenanceRequested = true;
}

void TDM::destroy()
{
    LogState(QStringLiteral("Destroy Datamodule"));
    // Waits up to 1000 ms for the web workers before the database connection is closed under them.
    m_webWorkers.waitIdle(1000);
    if (isConnected()) {
        LogState(QStringLiteral("Disconnect DB"));
        m_connection->Close();
    }
    if (!m_commandLine.srcExe.isEmpty())
        QFile::remove(m_commandLine.srcExe);
    ResourceLibrary::instance().unload();
    LogState(QStringLiteral("Shutdown done"));
    // The log is saved only with the Log switch and a known data folder, named after the
    // executable: "program.exe" gives "program.log".
    if (m_commandLine.log && !m_dataFolder.isEmpty()) {
        const QString logName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        StartupLog::instance().saveTo(m_dataFolder + logName + QStringLiteral(".log"));
    }
}

} // namespace orvina
