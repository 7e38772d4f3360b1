/*
 * Wires the file panel and the sending actions to one process-wide SendingController. The send and
 * state-query actions copy the selected file and call startSession, which checks the user and the
 * transfer settings, builds the request and hands a new feeder to the controller. The controller's
 * signals then go two ways: directly to each file panel, and to the main window as posted
 * WindowMessage events.
 */
#include "SendingPage.h"

#include "app/WindowMessage.h"
#include "app/ui/FormMain_ORVINA.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "platform/Interaction.h"
#include "portal/ErrorProtocol.h"
#include "portal/FeederList.h"
#include "portal/SendingSession.h"
#include "portal/ui/FrameSoubor.h"
#include "print/ui/ReportPreview.h"
#include "records/Firma.h"
#include "records/Soubor.h"
#include "records/User.h"
#include "submission/Generator.h"
#include "submission/ui/FormXML.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>

namespace orvina {

namespace {

using namespace portal;

// Posts rather than sends, so the window handles the message later in its own event loop; a null
// window, such as a cleared QPointer, drops it.
void post(QObject* window, int number, qintptr w, qintptr l)
{
    if (window)
        QCoreApplication::postEvent(window, new WindowMessage(number, w, l));
}

ErrorTextLookup errorTexts()
{
    // Each call looks the text up in the database open at that moment, not in the one open when
    // the lookup was made.
    return [](int number) { return LookupErrorText(TDM::instance()->connection().database(), number); };
}

// One controller for the process: every session's reports are handled on the main thread.
SendingController& controller()
{
    // Made once, on the first call. Its parent is the application object, so it lives as long as
    // the program; a failed store is shown as an error.
    static SendingController* instance = [] {
        auto* created = new SendingController(TDM::instance()->connection().database(), errorTexts(), qApp);
        QObject::connect(created, &SendingController::storeFailed, created,
                         [](int, const QString& message) { interaction().error(message); });
        return created;
    }();
    // Refreshed on every call, so a changed sound switch takes effect at the next use of the
    // controller.
    instance->sound = TDM::instance()->switches().sound;
    return *instance;
}

// Messages of the sessions to the window: in communication (1212), ended (1214/5 and 1211).
void connectWindow(TFormMain_ORVINA* main)
{
    // Held as a QPointer, so post receives null and drops the message once the window is gone.
    QPointer<TFormMain_ORVINA> window(main);
    QObject::connect(&controller(), &SendingController::busyChanged, main,
                     [window](int fileId, bool busy) { post(window, msg::kPersonsChanged, busy ? 1 : 0, fileId); });
    // The acknowledgement is in the database: the tree shows the file as sent from now on.
    QObject::connect(&controller(), &SendingController::reported, main, [window](TFeeder* feeder, quint8 status) {
        // Only the correlation-id status changes the file in the tree; the panel receives every
        // report through its own connection.
        if (status == StatusCorrelationId)
            post(window, msg::kFileChanged, 4, feeder->File().id);
    });
    // At the end two messages go out in this order: first the file change, then the done message
    // with the session's agenda.
    QObject::connect(&controller(), &SendingController::ended, main, [window](TFeeder*, const SessionEnd& end) {
        post(window, msg::kFileChanged, 5, end.fileId);
        post(window, msg::kPodaniDone, end.agenda, end.fileId);
    });
}

void startSession(TFormMain_ORVINA& main, const TSoubor& file, const TFirma& firma, SessionKind kind)
{
    TDM& dm = *TDM::instance();
    try {
        const TUser* user = TUser::current();
        // Without a current user nothing starts and the tree is not reloaded, because the return
        // leaves the function.
        if (!user)
            return;
        const TransferSettings settings = SessionTransferSettings(dm);
        // A plain-HTTP refusal is thrown so that the same catch tells it to the user; the tree is
        // reloaded afterwards as well.
        if (const QString refusal = settings.plainHttpRefusal(); !refusal.isEmpty())
            throw std::runtime_error(refusal.toStdString());
        TPVSReq request =
            SessionRequest(file, kind, SessionCredentialsOf(*user, firma, file.typ), dm.connection().database());
        auto feeder = std::make_unique<TFeeder>(TransferFileOf(file), request, settings);
        // The controller takes the feeder over; the session is registered with the global feeder
        // list, which the actions check with IsFileRunning.
        controller().Launch(std::move(feeder), kind, TFeederList::instance());
    } catch (const std::exception& error) {
        interaction().error(QString::fromUtf8(error.what()));
    }
    main.ReloadTree(file.id);
}

void connectActions()
{
    auto& windows = TFormMain_ORVINA::windowActions();
    windows.insert(QStringLiteral("actPodaniSend"), [](TFormMain_ORVINA& main) {
        const TSoubor* selected = main.currentSoubor();
        const std::shared_ptr<TFirma> firma = main.sharedCurrentFirma();
        // Only a file in state 0 or 1 that has no session running is sent; any other selection
        // leaves the action silent.
        if (!selected || !firma || (selected->stav() != 0 && selected->stav() != 1) ||
            TFeederList::instance().IsFileRunning(selected->id))
            return;
        TDM& dm = *TDM::instance();
        // The tree frees its records when it reloads; the session works on its own copy.
        TSoubor file;
        file.Copy(*selected);
        const int built = BuildSubmission(file, *firma, WindowRunner(&main), GeneratorSettings::FromDataModule(dm));
        // A positive build result goes to the window as the message's last value. kBuildStored
        // starts the session, and any other result does nothing more here.
        if (built > 0)
            post(&main, msg::kFileChanged, 6, built);
        else if (built == kBuildStored)
            startSession(main, file, *firma, SessionKind::Submission);
    });
    windows.insert(QStringLiteral("actPodaniStav"), [](TFormMain_ORVINA& main) {
        const TSoubor* selected = main.currentSoubor();
        const std::shared_ptr<TFirma> firma = main.sharedCurrentFirma();
        // A state query needs a stored correlation id and no running session of the same file.
        if (!selected || !firma || selected->corrid.isEmpty() || TFeederList::instance().IsFileRunning(selected->id))
            return;
        TSoubor file;
        file.Copy(*selected);
        startSession(main, file, *firma, SessionKind::StateQuery);
    });
    TFrameSoubor::Hooks& prints = TFrameSoubor::hooks();
    prints.printDefault = [](QWidget* parent, const TSoubor& file) {
        print::previewDefaultReport(*TDM::instance(), file.id, {}, parent);
    };
    prints.printOpis = [](QWidget* parent, const TSoubor& file) {
        print::previewFileReport(*TDM::instance(), print::ReportKind::Copy, file.id, parent);
    };
    prints.printPrehled = [](QWidget* parent, const TSoubor& file) {
        print::previewFileReport(*TDM::instance(), print::ReportKind::Overview, file.id, parent);
    };
}

} // namespace

void connectSendingPage()
{
    // Answers opened for viewing hold birth numbers: what a run that did not end properly left behind
    // goes now, this run's own at its end.
    RemoveAnswersForViewing();
    // Connected in the context of qApp, so the cleanup runs as the application quits.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { RemoveAnswersForViewing(); });
    connectActions();
    auto& page = TFormMain_ORVINA::contentFrame(TFormMain_ORVINA::Frame::Soubor);
    page.create = [](QWidget* parent) -> QWidget* {
        TDM& dm = *TDM::instance();
        auto* frame = new TFrameSoubor(dm.connection().database(), TFeederList::instance(), errorTexts(),
                                       TimeLimitMinutes(SessionTransferSettings(dm)), parent);
        QObject::connect(&controller(), &SendingController::reported, frame, &TFrameSoubor::OnReport);
        QObject::connect(&controller(), &SendingController::ended, frame,
                         [frame](TFeeder* feeder, const SessionEnd&) { frame->OnEnded(feeder); });
        // A frame that is not placed in the main window works alone, with no window messages and
        // no mirrored buttons.
        auto* main = qobject_cast<TFormMain_ORVINA*>(parent->window());
        if (!main)
            return frame;
        connectWindow(main);
        // The panel's buttons of the window's actions run them and follow their enabled state.
        for (QAction* own : {frame->actNewSoubor, frame->actEditSoubor, frame->actDelSoubor, frame->actLock,
                             frame->actUnlock, frame->actPodaniSend, frame->actPodaniSave, frame->actPodaniStav}) {
            QAction* target = main->action(own->objectName());
            // A button whose name matches no action in the window keeps its own state and stays
            // unconnected.
            if (!target)
                continue;
            // The current state is copied now because changed reports only later changes.
            own->setEnabled(target->isEnabled());
            QObject::connect(own, &QAction::triggered, target, &QAction::trigger);
            QObject::connect(target, &QAction::changed, own, [own, target] { own->setEnabled(target->isEnabled()); });
        }
        return frame;
    };
    page.show = [](QWidget* frame, const std::shared_ptr<TFirma>&, const std::shared_ptr<TSoubor>& soubor, int agenda) {
        // The cast holds only for frames made by create above.
        static_cast<TFrameSoubor*>(frame)->ShowFile(soubor, agenda);
    };
}

} // namespace orvina
