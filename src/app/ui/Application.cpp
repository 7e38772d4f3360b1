/*
 * Runs the desktop program from start to exit: file permissions, settings, the single-instance
 * claim, crash and termination handling, then the data module TDM with its start-up hooks, the
 * main window and the timers behind background checks. Background notifications take one path: a
 * numbered event is posted to the application object (the network watcher does so here),
 * AppMessageFilter turns it into a flag in TDM's idle jobs, and a 200 ms idle timer takes one job
 * per tick and either acts or reposts it to the main window. Teardown runs in reverse: main
 * window, sessions, data module, interaction.
 */
#include "app/ui/Application.h"

#include "app/AppMessages.h"
#include "app/DataDeletion.h"
#include "app/PortalSessions.h"
#include "app/ui/FormDbUpgrade.h"
#include "app/ui/FormMain_ORVINA.h"
#include "app/ui/FormSplash.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/HintHandler.h"
#include "core/BuildInfo.h"
#include "datamodule/CommandLine.h"
#include "datamodule/DataModule.h"
#include "datamodule/StartupChecks.h"
#include "datamodule/Texts.h"
#include "db/Fb.h"
#include "platform/AppFolders.h"
#include "platform/CrashHandler.h"
#include "platform/ErrorReport.h"
#include "platform/FileNameEncoding.h"
#include "platform/Help.h"
#include "platform/Kelvora.h"
#include "platform/NetworkWatcher.h"
#include "platform/PrivateFiles.h"
#include "platform/SingleInstance.h"
#include "platform/StartupLog.h"
#include "platform/TerminationWatcher.h"
#include "platform/TuningSettings.h"
#include "platform/ui/GuiApplication.h"
#include "platform/ui/QtInteraction.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPrinterInfo>
#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <memory>

namespace orvina {

namespace {

// Marks the application-level notifications as pending jobs for the idle handler.
class AppMessageFilter : public QObject {
public:
    explicit AppMessageFilter(TDM& dm, QObject* parent) : QObject(parent), m_dm(dm) {}

protected:
    // Installed on the QApplication object, so it sees events for every object; only those
    // addressed to the application itself are inspected.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance()) {
            IdleJobs& jobs = m_dm.idleJobs();
            // Subtracting QEvent::User gives the message number, the same arithmetic as
            // WindowMessage::number. Returning true consumes the event: the flag alone carries it
            // on to the idle timer.
            switch (int(event->type()) - int(QEvent::User)) {
            case msg::kVersionChecked:
                jobs.versionChecked = true;
                return true;
            case msg::kDirectNewData:
                jobs.feedArrived = true;
                return true;
            case msg::kRasConnected:
                jobs.rasConnected = true;
                return true;
            default:
                break;
            }
        }
        // Every other event, including other numbers sent to the application, passes on unchanged.
        return QObject::eventFilter(watched, event);
    }

private:
    TDM& m_dm;
};

// Loads the process-wide TuningSettings from the application settings; with the regSaveSettings
// switch, all values are written back at once.
void readTuningSettings(const CommandLine& commandLine)
{
    std::unique_ptr<QSettings> settings(newAppSettings());
    TuningSettings& tuning = TuningSettings::current();
    tuning.load(*settings);
    if (commandLine.regSaveSettings)
        tuning.saveAll(*settings);
}

// Rejects the modal windows that are open; each one's own loop ends when control gets back to it.
// A message box dismissed this way answers as if cancelled.
void DismissModalWindows()
{
    // Only visible modal top-level windows are touched; a QDialog is rejected, and any other modal
    // window is closed.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || !widget->isModal())
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(widget))
            dialog->reject();
        else
            widget->close();
    }
}

} // namespace

// The order of steps matters. The product key is set before the application name is taken from it.
// The termination watcher is in place before anything slow starts. The local objects captured by
// reference outlive every connection that uses them.
int runApplication(int argc, char** argv, const ApplicationParts& parts)
{
    // Everything the program writes (database, backups, logs, settings) holds personal data.
    PrivateFiles::restrictNewFiles();
    // A file-size limit makes a write fail (and its partial file go) instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    TKelvora::instance().setProductKey(QStringLiteral("Orvina"));
    GuiApplication app(argc, argv);
    useUtf8FileNames();
    QApplication::setOrganizationName(QStringLiteral("Kelvora"));
    // No display name: Qt would append it to every caption, and the captions are the program's own.
    QApplication::setApplicationName(TKelvora::instance().productKey());

    // mid(1) drops the program path, so the parser sees only the real arguments.
    const CommandLine commandLine = CommandLine::parse(QApplication::arguments().mid(1));
    readTuningSettings(commandLine);

    QtInteraction qtInteraction(TKelvora::instance().title());
    setInteraction(&qtInteraction);

    StartupLog::instance().setActive(true);
    logEntry(QStringLiteral("Starting app"), QStringLiteral("CheckSingleInstance"));
    SingleInstance single(QApplication::applicationFilePath());
    // A second instance ends here with exit code 0, before any log or database is opened.
    if (!single.claim())
        return 0;

    logEntry(QStringLiteral("Initializing app"), QApplication::arguments().join(QLatin1Char(' ')));

    std::unique_ptr<QSettings> settings(newAppSettings());
    const QString dataFolder = AppFolders::dataFolder(*settings);
    // The crash report asks for a state line only while a TDM instance exists; otherwise it gets
    // an empty string.
    installCrashHandler(TDM::crashReportFolder(AppFolders::programFolder(), dataFolder) +
                            QStringLiteral("bugreport.log"),
                        {[] { return TDM::instance() ? TDM::instance()->stateLine() : QString(); }, {}});

    // Logout, shutdown or Ctrl+C. Before the main window there is nothing to save: the start-up's
    // windows are dismissed as they come and the program ends. Afterwards the main window closes
    // as if the user closed it.
    QPointer<QWidget> shownMainWindow;
    bool terminating = false;
    QTimer dismissTimer;
    // While it runs, modal windows that open after the first dismissal are closed too, every 100
    // ms.
    QObject::connect(&dismissTimer, &QTimer::timeout, &dismissTimer, [] { DismissModalWindows(); });
    auto* termination = new TerminationWatcher(&app);
    // The context object is dismissTimer, which is declared after shownMainWindow and terminating
    // and so is destroyed before them. The connection, and with it the references in the lambda,
    // ends first.
    QObject::connect(termination, &TerminationWatcher::terminationRequested, &dismissTimer,
                     [&shownMainWindow, &terminating, &dismissTimer] {
                         // A shown main window goes through its own closeEvent, which asks about
                         // running sessions and saves its layout.
                         if (shownMainWindow) {
                             shownMainWindow->close();
                             return;
                         }
                         // This flag later makes started false, so no main window is built after a
                         // termination request during start-up.
                         terminating = true;
                         DismissModalWindows();
                         dismissTimer.start(100);
                     });
    termination->install();
    // The engine puts handlers of its own in front of these when it starts (they still pass the
    // signal on); its own shutdown must not run underneath the windows while they close.
    db::leaveSignalShutdownToTheProgram();

    // The data-deletion switch only runs the deletion dialog and exits with 0; TDM is never
    // created.
    if (commandLine.askForDeleteData) {
        DataDeletion::askAndDelete(*settings, dataFolder);
        return 0;
    }
    bool resetRequested = false;
    // Asked before the splash appears. Only Yes sets the request; No and Cancel both leave it
    // false.
    if (commandLine.reset)
        resetRequested = interaction().message({MessageKind::Confirmation, texts::kResetQuestion, texts::kResetCaption,
                                                Buttons::YesNoCancel, Answer::No}) == Answer::Yes;

    TFormSplash splash(TKelvora::instance().title(),
                       TSimpleVersion(QString::fromLatin1(build::kVersion)).majorMinorReleasePadded());
    splash.showSplash();

    TFormDbUpgrade upgradeWindow;
    // The hooks let TDM reach the splash, the upgrade window, help, printers and the parts
    // supplied by main() without depending on the UI.
    TDM::Hooks hooks;
    hooks.hideSplash = [&splash] { splash.hide(); };
    hooks.showSplash = [&splash] { splash.showSplash(); };
    hooks.upgradeObserver = &upgradeWindow;
    hooks.browserCheck = StartupChecks::browserTest;
    hooks.showHelp = [](const QString& topic) { HelpWindow::shared()->showTopic(topic); };
    setHelpHandler(hooks.showHelp);
    hooks.printers = [] {
        QList<PrinterName> printers;
        for (const QString& name : QPrinterInfo::availablePrinterNames())
            printers.append({name, name});
        return printers;
    };
    hooks.runWizard = parts.runWizard;
    hooks.login = parts.login;
    hooks.createObjects = parts.createObjects;
    hooks.initExLog = parts.initExLog;
    TDM dm(commandLine, AppFolders::programFolder(), hooks);
    dm.setResetRequested(resetRequested);
    // A termination request that arrives during create() also counts as a failed start; the
    // dismissal timer is stopped either way.
    const bool started = dm.create() && !terminating;
    dismissTimer.stop();

    AppMessageFilter filter(dm, &app);
    app.installEventFilter(&filter);
    HintHandler hints;
    // Hints are installed only after a successful start.
    if (started)
        app.installEventFilter(&hints);

    std::unique_ptr<QWidget> mainWindow;
    QTimer startupTimer;
    QTimer directTimer;
    QTimer idleTimer;
    NetworkWatcher networkWatcher;
    // The main window asks the transfer threads before it closes and before a backup or restore.
    PortalSessions sessions;
    // The main window reaches the sessions only through this installed pointer, which is cleared
    // again before TDM is destroyed.
    SendingSessions::install(&sessions);
    // The main window exists only with a successful start, a database connection and a logged-in
    // user (userId 0 or more).
    if (started && dm.isConnected() && dm.userId() >= 0)
        runGuarded([&mainWindow, &dm] { mainWindow = std::make_unique<TFormMain_ORVINA>(dm); });
    // Background timers run only when TDM allows them.
    if (started && dm.startTimers()) {
        startupTimer.setSingleShot(true);
        // The first check comes 3 seconds after start. Only then does the periodic timer begin; an
        // interval of 30 minutes, for example, gives 30 × 60000 = 1 800 000 ms.
        QObject::connect(&startupTimer, &QTimer::timeout, &app, [&dm, &directTimer] {
            dm.onStartupTimer();
            directTimer.start(TuningSettings::current().directIntervalMin * 60000);
        });
        QObject::connect(&directTimer, &QTimer::timeout, &app, [&dm] {
            logEntry(QStringLiteral("DirectCheck by timer"));
            dm.CheckWeb(false, false);
        });
        startupTimer.start(3000);
        // A network connection coming up is not handled here directly. It becomes a kRasConnected
        // event on the application object, picked up by AppMessageFilter and then by the idle
        // timer.
        QObject::connect(&networkWatcher, &NetworkWatcher::connectionCameUp, &app, [] {
            QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(msg::eventType(msg::kRasConnected)));
        });
        networkWatcher.start();
        QObject::connect(&idleTimer, &QTimer::timeout, &app, [&dm, &mainWindow, &parts] {
            const bool mainActive = mainWindow && QApplication::activeWindow() == mainWindow.get();
            // take() gets whether the application and the main window are active. It returns at
            // most one job, so several flags set together are handled over successive 200 ms
            // ticks.
            switch (dm.idleJobs().take(QApplication::applicationState() == Qt::ApplicationActive, mainActive, false)) {
            case IdleJobs::Job::VersionChecked:
                dm.StoreWebCheckTime();
                // The version and feed results are reposted to the main window as the same message
                // numbers, after the check time is stored.
                QCoreApplication::postEvent(mainWindow.get(), new QEvent(msg::eventType(msg::kVersionChecked)));
                break;
            case IdleJobs::Job::FeedArrived:
                dm.StoreWebCheckTime();
                QCoreApplication::postEvent(mainWindow.get(), new QEvent(msg::eventType(msg::kDirectNewData)));
                break;
            case IdleJobs::Job::RasConnected:
                logEntry(QStringLiteral("DirectCheck by RAS"));
                dm.CheckWeb(false, true);
                break;
            case IdleJobs::Job::Maintenance:
                if (parts.maintenance)
                    parts.maintenance(dm);
                break;
            case IdleJobs::Job::None:
                break;
            }
        });
        idleTimer.start(200);
    }

    int exitCode = 0;
    if (mainWindow && !terminating) {
        // A second launch that fails its claim asks this instance to show itself: unminimise,
        // raise and activate the main window.
        QObject::connect(&single, &SingleInstance::activationRequested, mainWindow.get(), [&mainWindow] {
            mainWindow->setWindowState(mainWindow->windowState() & ~Qt::WindowMinimized);
            mainWindow->raise();
            mainWindow->activateWindow();
        });
        mainWindow->show();
        // Set only after show(), so a termination request before this point goes down the
        // dismissal path instead of closing the window.
        shownMainWindow = mainWindow.get();
        splash.handOver();
        // Again: the database engine put handlers of its own in front when it started.
        termination->install();
        // exec() runs until the main window closes. Without a main window, or after termination,
        // the exit code stays 0.
        exitCode = app.exec();
    } else {
        splash.close();
    }
    // The window goes first because it works with dm and the sessions. Interaction is cleared last
    // because qtInteraction is a local that is about to be destroyed.
    mainWindow.reset();
    SendingSessions::install(nullptr);
    dm.destroy();
    setInteraction(nullptr);
    return exitCode;
}

} // namespace orvina
