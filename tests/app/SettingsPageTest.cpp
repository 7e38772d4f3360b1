// The settings dialog as the program installs it: the main window's action opens it, a requested
// reset ends the main window and saved switches reach the toolbar and the tooltips.
#include "SettingsPage.h"
#include "app/ui/FormMain_ORVINA.h"
#include "app/ui/HintHandler.h"
#include "common/DatabaseFixture.h"
#include "db/ui/FormAppStore.h"
#include "forms/UiTestSupport.h"
#include "platform/ScriptedInteraction.h"
#include "records/ui/SetupOpener.h"
#include "setup/ui/FormSetup.h"
#include "setup/ui/SetupFramesGeneral.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace orvina;

namespace {

// Shows a fresh main window for each test with the settings page connected. m_watch is passed as
// the owner to test::onModal, so the modal watchers live on an object that goes away with the
// fixture.
class SettingsPageTest : public test::DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_dm->setUserId(0);
        // The page is connected before the window is constructed, because the tests expect the
        // window to offer an enabled actSetup.
        connectSettingsPage();
        m_window = std::make_unique<TFormMain_ORVINA>(*m_dm);
        m_window->show();
    }
    void TearDown() override
    {
        // After the window goes, only actSetup is removed from the static window actions, and
        // setupHooks and setupOpener are emptied. The reset flag set by
        // ARequestedResetEndsTheMainWindow is cleared so it cannot carry into later tests.
        m_window.reset();
        TFormMain_ORVINA::windowActions().remove(QStringLiteral("actSetup"));
        setupHooks() = {};
        setupOpener() = {};
        m_dm->setResetRequested(false);
        DatabaseFixture::TearDown();
    }
    ScopedScriptedInteraction m_script;
    QObject m_watch;
    std::unique_ptr<TFormMain_ORVINA> m_window;
};

TEST_F(SettingsPageTest, SavedSwitchesReachTheToolbarAndTheTooltips)
{
    QAction* setup = m_window->action(QStringLiteral("actSetup"));
    ASSERT_TRUE(setup->isEnabled());
    // The watcher acts inside the settings dialog's modal loop. The dialog must open on General;
    // the test then switches to Env, ticks both switches and saves. trigger() returns once the
    // dialog has closed, so the checks after it see the saved values.
    test::onModal(&m_watch, [](QDialog* modal) {
        auto* dialog = qobject_cast<TFormSetup*>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->currentPageName(), QStringLiteral("General"));
        dialog->SelectPage(QStringLiteral("Env"));
        auto* env = static_cast<TSetupFrameEnv*>(dialog->frame(QStringLiteral("Env")));
        env->CheckBigToolbars->click();
        env->CheckShowHint->click();
        dialog->ButtonSave->click();
    });
    setup->trigger();
    // With bigToolbars on, the toolbar buttons must show text under the icon, and saving must
    // leave the main window open.
    EXPECT_TRUE(m_dm->switches().bigToolbars);
    EXPECT_EQ(m_window->findChild<QToolBar*>()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_TRUE(m_window->isVisible());

    // Tooltips switched off are not shown, not even a control's own.
    QWidget widget;
    widget.setToolTip(QStringLiteral("nápověda"));
    // The Env click above switched hints off. The HintHandler filter must therefore consume the
    // ToolTip event, which makes sendEvent return true, even though the widget sets its own
    // tooltip.
    HintHandler hints;
    widget.installEventFilter(&hints);
    QHelpEvent event(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    EXPECT_TRUE(QCoreApplication::sendEvent(&widget, &event)); // taken by the handler
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(SettingsPageTest, ARequestedResetEndsTheMainWindow)
{
    test::onModal(&m_watch, [this](QDialog* modal) {
        auto* dialog = qobject_cast<TFormSetup*>(modal);
        ASSERT_TRUE(dialog);
        auto* general = static_cast<TSetupFrameGeneral*>(dialog->frame(QStringLiteral("General")));
        // Answers are queued in the order the questions come: Yes to the reset question, then No
        // to the closing question.
        m_script.pushAnswer(Answer::Yes);
        general->ButtonReset->click();
        m_script.pushAnswer(Answer::No); // the closing question: the reset stays requested anyway
        dialog->ButtonCancel->click();
    });
    m_window->action(QStringLiteral("actSetup"))->trigger();
    // The reset request is stored in the config under RESET. After a short turn of the event loop,
    // the main window must be hidden.
    EXPECT_TRUE(m_dm->cfg().ReadBool(QStringLiteral("RESET"), false));
    QTest::qWait(50);
    EXPECT_FALSE(m_window->isVisible());
}

// The changes answered No on closing: the dialog's result No ends the main window too; Cancel without a
// change keeps it.
TEST_F(SettingsPageTest, ChangesAnsweredNoEndTheMainWindow)
{
    // The unchanged pass must come first, because the window is not reopened between passes. A
    // plain Cancel keeps the window visible. The second pass ticks CheckPassReq and answers No,
    // and that must end the window.
    for (const bool changed : {false, true}) {
        test::onModal(&m_watch, [this, changed](QDialog* modal) {
            auto* dialog = qobject_cast<TFormSetup*>(modal);
            ASSERT_TRUE(dialog);
            if (changed) {
                auto* general = static_cast<TSetupFrameGeneral*>(dialog->frame(QStringLiteral("General")));
                general->CheckPassReq->click();
                m_script.pushAnswer(Answer::No);
            }
            dialog->ButtonCancel->click();
        });
        m_window->action(QStringLiteral("actSetup"))->trigger();
        QTest::qWait(50);
        EXPECT_EQ(m_window->isVisible(), !changed) << changed;
    }
}

TEST_F(SettingsPageTest, ThePrintDialogAndTheFeedOpenTheirPages)
{
    QString page, printer;
    // One recorder serves both dialogs. It is registered with onModal just before each call that
    // opens a dialog, notes the current page and printer name, and rejects the dialog.
    auto record = [&](QDialog* modal) {
        auto* dialog = qobject_cast<TFormSetup*>(modal);
        ASSERT_TRUE(dialog);
        page = dialog->currentPageName();
        printer = dialog->printerName();
        dialog->reject();
    };
    test::onModal(&m_watch, record);
    // With the dialog rejected, OpenFeedSetup is expected to return false, and the dialog must
    // have opened on the Direct page.
    EXPECT_FALSE(OpenFeedSetup(m_window.get()));
    EXPECT_EQ(page, QStringLiteral("Direct"));
    test::onModal(&m_watch, record);
    // The printer name handed to OpenPrintSetup must reach the dialog's printerName().
    OpenPrintSetup(m_window.get(), 2, QStringLiteral("Laser 2"));
    EXPECT_EQ(printer, QStringLiteral("Laser 2"));
}

TEST_F(SettingsPageTest, TheGeneralPageOpensTheDataFolderDialog)
{
    QString shownFolder;
    // The data folder dialog opens from inside the settings dialog's own modal loop.
    QTimer store;
    store.setInterval(20);
    QObject::connect(&store, &QTimer::timeout, &store, [&] {
        if (auto* dialog = qobject_cast<db::TFormAppStore*>(QApplication::activeModalWidget())) {
            store.stop();
            shownFolder = dialog->edFolder->text();
            dialog->reject();
        }
    });
    test::onModal(&m_watch, [&store](QDialog* modal) {
        auto* dialog = qobject_cast<TFormSetup*>(modal);
        ASSERT_TRUE(dialog);
        auto* general = static_cast<TSetupFrameGeneral*>(dialog->frame(QStringLiteral("General")));
        store.start();
        general->ButtonStore->click();
        dialog->reject();
    });
    m_window->action(QStringLiteral("actSetup"))->trigger();
    // The folder dialog must have shown a non-empty folder, and the database connection must still
    // be open after both dialogs are cancelled.
    EXPECT_FALSE(shownFolder.isEmpty());
    EXPECT_TRUE(m_dm->connection().IsConnected());
}

} // namespace
