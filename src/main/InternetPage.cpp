#include "InternetPage.h"

#include "app/AppMessages.h"
#include "app/ui/Application.h"
#include "app/ui/FormMain_ORVINA.h"
#include "core/BuildInfo.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "internet/ExLogReport.h"
#include "internet/Texts.h"
#include "internet/WebFetch.h"
#include "internet/WebVer.h"
#include "internet/ui/FormDirect.h"
#include "internet/ui/UpdateCheck.h"
#include "platform/ExLog.h"
#include "platform/Interaction.h"
#include "platform/Kelvora.h"
#include "platform/StartupLog.h"
#include "records/ui/SetupOpener.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <memory>
#include <utility>

namespace orvina {

namespace {

using namespace internet;

void post(int message)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QCoreApplication::postEvent(app, new QEvent(msg::eventType(message)));
}

// The entries found at start-up, offered when the main window first shows.
QList<ExLogEntry>& pendingExLog()
{
    static QList<ExLogEntry> entries;
    return entries;
}

// Entries the user has not seen yet are offered once as a file to mail; nothing is sent by itself.
void offerExLog(const QList<ExLogEntry>& entries)
{
    std::unique_ptr<QSettings> settings(newAppSettings());
    const QDateTime offered = settings->value(kExLogOfferedKey).toDateTime();
    if (entries.isEmpty() || (offered.isValid() && entries.last().exDate <= offered))
        return;
    settings->setValue(kExLogOfferedKey, entries.last().exDate);
    if (interaction().message({MessageKind::Confirmation, texts::kExLogQuestion, texts::kExLogHeading, Buttons::YesNo,
                               Answer::No}) != Answer::Yes)
        return;
    const QString path = interaction().chooseSaveFile(
        {texts::kExLogSaveCaption, QDir::homePath(), texts::kExLogFilter, QStringLiteral("orvina_ex.txt")});
    if (path.isEmpty())
        return;
    const QString problem = saveExLogReport(entries, path);
    if (problem.isEmpty())
        interaction().message({MessageKind::Information, db::formatText(texts::kExLogSaved, {path}),
                               texts::kExLogHeading, Buttons::Ok, Answer::Ok});
    else
        interaction().error(problem);
}

// The exception log: beside the program until the data folder is known, then there; its entries
// are shown with the start-up log.
void initExLog(const QString& dataFolder)
{
    static std::unique_ptr<TExLog> log;
    const bool first = !log;
    if (first)
        log = std::make_unique<TExLog>(QCoreApplication::applicationFilePath(), QString::fromLatin1(build::kVersion));
    log->SetFolder(dataFolder);
    TExLog::install(log.get());
    if (!first)
        return;
    const QList<ExLogEntry> entries = log->entries();
    pendingExLog() = entries;
    for (const ExLogEntry& entry : entries)
        logEntry(QStringLiteral("ExLog"), entry.exDate.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                                              QLatin1Char(' ') + entry.exClass + QStringLiteral(": ") + entry.exMsg);
}

// The offer after a background check (the application forwards 1220 to the main window) and the
// exception log's entries when the main window first shows.
class VersionCheckedFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* main = qobject_cast<TFormMain_ORVINA*>(watched);
        if (main && event->type() == QEvent::Show && !pendingExLog().isEmpty()) {
            QTimer::singleShot(0, main, [entries = std::exchange(pendingExLog(), {})] { offerExLog(entries); });
            return false;
        }
        if (!main || event->type() != msg::eventType(msg::kVersionChecked))
            return false;
        const std::optional<TVersionInfo> received = TWebVer::received();
        TDM* dm = TDM::instance();
        // Handled later: the offer shows a modal window and must not run inside the event delivery.
        QPointer<TFormMain_ORVINA> target(main);
        if (received && dm)
            QTimer::singleShot(0, main, [target, dm, info = *received] {
                if (target && RunOffer(*dm, VersionFileResult{info, {}}, true, target))
                    target->close();
            });
        return true;
    }
};

void connectWindow(TDM& dm)
{
    dm.webCheck().startVersionCheck = [&dm] { StartBackgroundVersionCheck(dm, [] { post(msg::kVersionChecked); }); };
    dm.webCheck().startFeed = [&dm] { StartBackgroundFeed(dm, [] { post(msg::kDirectNewData); }); };
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { webShutdown() = true; });
    qApp->installEventFilter(new VersionCheckedFilter(qApp));

    auto& windows = TFormMain_ORVINA::windowActions();
    windows.insert(QStringLiteral("actWebUpdate"), [](TFormMain_ORVINA& main) {
        if (CheckForUpdateInteractive(*TDM::instance(), &main))
            main.action(QStringLiteral("actExit"))->trigger();
    });
    windows.insert(QStringLiteral("actDirect"), [](TFormMain_ORVINA& main) {
        // One window for the process, created on first use.
        static QPointer<TFormDirect> window;
        if (!window) {
            TFormDirect::Hooks hooks;
            hooks.refresh = [](QWidget* parent) { return FetchDirectInteractive(*TDM::instance(), false, parent); };
            hooks.openLink = [](const QUrl& url) { openUrl(url); };
            hooks.openSettings = [](QWidget* parent) { OpenFeedSetup(parent); };
            window = new TFormDirect(*TDM::instance(), hooks, &main);
        }
        window->reload();
        window->exec();
    });
}

} // namespace

void connectInternet(ApplicationParts& parts)
{
    parts.initExLog = initExLog;
    const auto createObjects = parts.createObjects;
    parts.createObjects = [createObjects](TDM& dm) {
        if (createObjects)
            createObjects(dm);
        connectWindow(dm);
    };
}

} // namespace orvina
