/*
 * Fills the setup hooks, the setup opener and the main window's "actSetup" action, all working on
 * the data module instance.
 */
#include "SettingsPage.h"

#include "app/MainWindowState.h"
#include "app/ui/FormMain_ORVINA.h"
#include "app/ui/HelpWindow.h"
#include "datamodule/DataModule.h"
#include "db/ui/FormAppStore.h"
#include "records/ui/SetupOpener.h"
#include "setup/ui/FormSetup.h"
#include "setup/ui/KvSetupForm.h"

namespace orvina {

void connectSettingsPage()
{
    SetupHooks& hooks = setupHooks();
    hooks.showHelp = [](const QString& topic) { HelpWindow::shared()->showTopic(topic); };
    hooks.openDataFolder = [](QWidget* parent) {
        TDM& dm = *TDM::instance();
        db::AppStoreLogic::Hooks storeHooks;
        // The data folder dialog is told whether any sending session runs, and it reopens the
        // database through the data module.
        storeHooks.sendingRunning = [] {
            const SendingSessions* sessions = SendingSessions::installed();
            return sessions && sessions->anyRunning();
        };
        storeHooks.reopen = [&dm] { dm.OpenDatabase(); };
        // Modal: storeHooks and dm are captured by reference and stay valid because exec returns
        // before this lambda does.
        db::TFormAppStore dialog(dm.connection(), dm.userId(), storeHooks, parent);
        dialog.exec();
    };
    setupOpener() = [](QWidget* parent, const QString& pageName, const QString& printerName) {
        return OpenSetup(*TDM::instance(), parent, pageName, printerName);
    };
    TFormMain_ORVINA::windowActions().insert(QStringLiteral("actSetup"), [](TFormMain_ORVINA& main) {
        TDM& dm = *TDM::instance();
        const int result = RunSetup(dm, &main);
        // A requested reset takes effect at the next start: the program ends now; so it does when the
        // changes were answered No on closing.
        if (dm.resetRequested() || result == TKvSetupForm::kDiscarded) {
            // Closing here also skips applying the toolbar settings.
            main.close();
            return;
        }
        // Only an accepted dialog reapplies the toolbar settings; a rejected one leaves the window
        // as it was.
        if (result == QDialog::Accepted)
            main.applyToolbarSettings();
    });
}

} // namespace orvina
