/*
 * Runs the update check and the information feed from the user interface. The interactive paths
 * wait for the network job in awaitWithStatus and then pass the parsed version to RunOffer.
 * RunOffer decides whether to offer, fetches the release notes, shows TFormNewVer and carries out
 * the choice through UpdateInstall, whose download hook shows TFormWeb. The background paths hand
 * their job to startWebWorker, and a changed feed is stored on the main thread through a queued
 * call. Addresses go through a replaceable opener held in a function-local static.
 */
#include "internet/ui/UpdateCheck.h"

#include "core/BuildInfo.h"
#include "datamodule/CfgTree.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "internet/DirectStore.h"
#include "internet/ReleaseNotes.h"
#include "internet/Texts.h"
#include "internet/UpdateInstall.h"
#include "internet/WebVer.h"
#include "internet/ui/FormNewVer.h"
#include "internet/ui/FormWeb.h"
#include "platform/Help.h"
#include "platform/Interaction.h"
#include "platform/Kelvora.h"
#include "platform/TuningSettings.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

namespace orvina::internet {

namespace {

UrlOpener& opener()
{
    // The default hands the address to openWithSystem; setUrlOpener replaces it for the rest of
    // the process.
    static UrlOpener instance = [](const QUrl& url) { openWithSystem(url); };
    return instance;
}

// Runs the job on a thread of its own while a small status box and the hourglass show.
template <typename Result> Result awaitWithStatus(const QString& status, QWidget* parent, std::function<Result()> job)
{
    Result result{};
    QDialog box(parent, Qt::Dialog | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(new QLabel(status, &box));
    // result and job are captured by reference, which holds because the function waits for the
    // thread before returning.
    QThread* thread = QThread::create([&result, &job] { result = job(); });
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    box.show();
    thread->start();
    // Only non-input events are processed, so the status box paints while clicks and keys are held
    // back. The loop ends when the queued finished signal arrives.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // finished can arrive before the thread has fully stopped, so it is joined before deletion.
    thread->wait();
    delete thread;
    QApplication::restoreOverrideCursor();
    return result;
}

bool installPossible(TDM& dm)
{
    // Only a local database file of this workstation is backed up and restored around a reinstall.
    return dm.isConnected() && dm.isEmbedded() && db::settings::value(db::settings::kConnection).isEmpty();
}

void info(const QString& text, const QString& caption = {})
{
    interaction().message({MessageKind::Information, text, caption, Buttons::Ok, Answer::Ok});
}

} // namespace

void setUrlOpener(UrlOpener instance)
{
    opener() = std::move(instance);
}

void openUrl(const QUrl& url)
{
    // If setUrlOpener was given an empty function, openUrl does nothing.
    if (opener())
        opener()(url);
}

bool RunOffer(TDM& dm, const VersionFileResult& parsed, bool silent, QWidget* parent)
{
    std::unique_ptr<QSettings> settings(newAppSettings());
    const QString running = QString::fromLatin1(build::kVersion);
    // decideOffer weighs the received information against the running build's version and the
    // version stored under kDisabledVersionKey.
    switch (decideOffer(parsed, running, settings->value(kDisabledVersionKey).toString())) {
    case OfferDecision::BadDescription:
        // silent suppresses this error and the up-to-date message; an actual offer still shows.
        if (!silent)
            interaction().error(texts::kVersionFileError + QLatin1Char('\r') + parsed.error);
        return false;
    case OfferDecision::UpToDate:
        if (!silent)
            info(db::formatText(texts::kUpToDate, {running}), texts::kUpToDateCaption);
        return false;
    case OfferDecision::Offer:
        break;
    }
    const TVersionInfo& version = *parsed.info;
    const WebSettings web = WebSettings::Read(dm.cfg());
    const ReleaseNotes notes = awaitWithStatus<ReleaseNotes>(texts::kCheckingStatus, parent,
                                                             [&] { return fetchReleaseNotes(version.Info, web); });
    // installPossible decides whether the Install choice is enabled.
    TFormNewVer offer(version.Version, version.Size, notes, installPossible(dm), parent);
    if (offer.exec() != QDialog::Accepted)
        return false;

    UpdateInstall::Hooks hooks;
    hooks.backup = [&dm](const QString& target) { return dm.connection().BackupTo(target); };
    hooks.download = [&version, parent](TDownload& download) {
        TFormWeb window(version.Version, version.Size, parent);
        return window.run(download);
    };
    // Keeps windows repainting during installation without letting user input through.
    hooks.whileInstalling = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    UpdateInstall update(*settings, dm.dataFolder(), web, hooks);
    switch (offer.choice()) {
    case TFormNewVer::Choice::Install:
        // Install is the only choice whose result can be true; callers end the program on true.
        return update.install(version);
    case TFormNewVer::Choice::Download: {
        // The folder falls back from SaveDir to ZalDir to empty. A successful save writes its
        // folder to SaveDir, so the next save starts there.
        const QString saveDir = dm.cfg().ReadString(QStringLiteral("Settings\\SaveDir"),
                                                    dm.cfg().ReadString(QStringLiteral("Settings\\ZalDir"), {}));
        const QString target =
            interaction().chooseSaveFile({texts::kSaveCaption, saveDir, {}, packageFileName(version.URL)});
        if (!target.isEmpty() && update.save(version, target))
            dm.cfg().WriteString(QStringLiteral("Settings\\SaveDir"), QFileInfo(target).absolutePath());
        return false;
    }
    case TFormNewVer::Choice::WebPage:
        openUrl(QUrl(TuningSettings::current().urlOrvina));
        return false;
    case TFormNewVer::Choice::Later:
        return false;
    case TFormNewVer::Choice::Disable:
        // The version is stored under kDisabledVersionKey, which decideOffer receives on later
        // checks.
        settings->setValue(kDisabledVersionKey, version.Version);
        return false;
    }
    return false;
}

bool CheckForUpdateInteractive(TDM& dm, QWidget* parent)
{
    TWebVer job(TuningSettings::current().urlFileInf, WebSettings::Read(dm.cfg()), TKelvora::instance().productKey());
    const int result = awaitWithStatus<int>(texts::kCheckingStatus, parent, [&job] { return job.run(); });
    // A negative result is an error, and the check time is stored only when the result is not
    // negative.
    if (result < 0) {
        interaction().error(fetchErrorText(result));
        return false;
    }
    dm.StoreWebCheckTime();
    return RunOffer(dm, job.parsed(), false, parent);
}

bool FetchDirectInteractive(TDM& dm, bool quiet, QWidget* parent)
{
    const TWebDirect job(TuningSettings::current().urlDirect, WebSettings::Read(dm.cfg()));
    const WebAnswer answer =
        awaitWithStatus<WebAnswer>(db::formatText(texts::kDirectConnecting, {TKelvora::instance().productKey()}),
                                   parent, [&job] { return job.fetch(); });
    if (!answer.ok()) {
        if (!quiet)
            interaction().error(fetchErrorText(answer.result));
        return false;
    }
    // The check time is stored after any successful fetch, even when the feed was unchanged and
    // false is returned.
    const bool changed = storeFeedIfChanged(dm.cfg(), answer.body);
    dm.StoreWebCheckTime();
    return changed;
}

void StartBackgroundVersionCheck(TDM& dm, std::function<void()> found)
{
    auto job = std::make_shared<TWebVer>(TuningSettings::current().urlFileInf, WebSettings::Read(dm.cfg()),
                                         TKelvora::instance().productKey());
    startWebWorker(dm.webWorkers(), [job, found = std::move(found)] {
        // found runs on the worker thread, and only when run returns 1 and the parsed result is
        // ok.
        if (job->run() == 1 && job->parsed().ok() && found)
            found();
    });
}

void StartBackgroundFeed(TDM& dm, std::function<void()> newData)
{
    auto job = std::make_shared<TWebDirect>(TuningSettings::current().urlDirect, WebSettings::Read(dm.cfg()));
    startWebWorker(dm.webWorkers(), [job, newData = std::move(newData)] {
        const WebAnswer answer = job->fetch();
        // There may be no application object left at shutdown; then the answer is dropped.
        QCoreApplication* app = QCoreApplication::instance();
        if (!answer.ok() || !app)
            return;
        // The settings tree is the main thread's.
        QMetaObject::invokeMethod(
            app,
            [body = answer.body, newData] {
                // The data module is looked up again on the main thread rather than captured, and
                // the feed is skipped when it is missing or disconnected.
                TDM* dm = TDM::instance();
                if (dm && dm->isConnected() && storeFeedIfChanged(dm->cfg(), body) && newData)
                    newData();
            },
            Qt::QueuedConnection);
    });
}

} // namespace orvina::internet
