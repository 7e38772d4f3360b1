// The file panel installed in the main window as the program installs it: a state query started by
// the window's action runs in the background, the window learns when the file is in communication
// and when the session ended, and the panel shows the answer.
#include "SendingPage.h"
#include "GatewayWindowFixture.h"
#include "app/ui/FormMain_ORVINA.h"
#include "app/ui/MainTreeModel.h"
#include "common/DatabaseFixture.h"
#include "common/TestSupport.h"
#include "platform/ScriptedInteraction.h"
#include "platform/TuningSettings.h"
#include "portal/FeederList.h"
#include "portal/PortalTestSupport.h"
#include "portal/SendingSession.h"
#include "portal/TransferSupport.h"
#include "portal/ui/FramePodaniSend.h"
#include "portal/ui/FrameSoubor.h"
#include "records/Soubor.h"
#include "records/User.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvina;
using namespace orvina::portal;

namespace {

// Gateway-window fixture that also connects the sending page. The main window is built inside the
// test, so it is constructed after the page has been connected.
class SendingPageTest : public test::GatewayWindowFixture {
protected:
    void SetUp() override
    {
        GatewayWindowFixture::SetUp();
        // This runs before any TFormMain_ORVINA exists. The test body then creates the window with
        // the file panel that this call connects.
        connectSendingPage();
    }
    void TearDown() override
    {
        // The window is destroyed first. Next the static registrations are reset to empty so the
        // next test starts without them: the Soubor content frame, the window actions and the
        // TFrameSoubor hooks. The base fixture is torn down last.
        m_window.reset();
        TFormMain_ORVINA::contentFrame(TFormMain_ORVINA::Frame::Soubor) = {};
        TFormMain_ORVINA::windowActions().clear();
        TFrameSoubor::hooks() = {};
        GatewayWindowFixture::TearDown();
    }

    std::unique_ptr<TFormMain_ORVINA> m_window;
};

TEST_F(SendingPageTest, StateQueryFromTheWindowFinishesASentFile)
{
    const int firma = addFirma(QStringLiteral("Alfa"));
    // Sent and left unconfirmed: stopped by the user after the acknowledgement.
    const int id = fileSentAndStopped(firma, QStringLiteral("ELDP 2026"), QStringLiteral("acks=2,poll=1"));

    m_window = std::make_unique<TFormMain_ORVINA>(*m_dm);
    m_window->resize(1000, 700);
    m_window->show();
    ASSERT_TRUE(m_window->selectId(id));
    QTest::qWait(300);
    auto* frame = m_window->findChild<TFrameSoubor*>();
    ASSERT_TRUE(frame);
    // After the stopped send is loaded, the panel's EditCorrid field must hold a 32-character
    // value.
    EXPECT_EQ(frame->EditCorrid->text().size(), 32);
    EXPECT_EQ(frame->FrameSend->LabelProgress->text(), QStringLiteral("Spojení přerušeno uživatelem"));
    QAction* query = m_window->action(QStringLiteral("actPodaniStav"));
    ASSERT_TRUE(query->isEnabled());
    EXPECT_TRUE(frame->actPodaniStav->isEnabled());

    // The query is started from the panel's own action, and it runs in the background. The polls
    // below therefore wait up to 30 s for a finished session, then up to 5 s for the tree's stav
    // of the file to reach 4.
    frame->actPodaniStav->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->finishedSessions().isEmpty(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->treeModel()->fileById(id)->stav(), 4, 5000);
    // Once the session has ended, no feeder may remain and the file must no longer be busy. After
    // a short wait, the progress label shows the accepted answer and the window's query action is
    // disabled.
    EXPECT_FALSE(TFeederList::instance().Any());
    EXPECT_FALSE(m_window->treeModel()->fileById(id)->busy());
    QTest::qWait(300);
    EXPECT_EQ(frame->FrameSend->LabelProgress->text(), QStringLiteral("Podání bylo úspěšně převzato"));
    EXPECT_FALSE(query->isEnabled());
    EXPECT_TRUE(frame->EditStav->text().startsWith(QStringLiteral("odeslán a převzat ")));
    // Before the screenshot, this makes current the tab that holds the panel, so the grab shows
    // it. Every QTabWidget is searched for a page that is the panel or contains it.
    for (auto* tabs : m_window->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i) == frame || tabs->widget(i)->isAncestorOf(frame))
                tabs->setCurrentIndex(i);
    m_window->grab().save(test::screenshotDir() + QStringLiteral("/sending_main.png"));
}

} // namespace
