// The portal list window against the gateway simulator: it loads on showing, shows the details of a
// rejected submission, deletes after the question, keeps the icon column first, cannot be closed
// while busy, and in report mode prints the list and closes.
#include "portal/ui/FormPodaniList.h"
#include "common/DatabaseFixture.h"
#include "common/TestSupport.h"
#include "datamodule/CfgTree.h"
#include "platform/ScriptedInteraction.h"
#include "platform/TuningSettings.h"
#include "portal/PortalListSupport.h"
#include "portal/Texts.h"
#include "portal/ui/PodaniListModel.h"
#include "records/Firma.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace orvina;
using namespace orvina::portal;
using test::GatewaySimulator;

namespace {

// Builds on the portal list data and its gateway simulator (sim). SetUp points the stored gateway
// URL at the simulator, allows plain http and loads the company record each window needs.
class FormPodaniListTest : public test::PortalListFixture {
protected:
    ScopedScriptedInteraction script;
    std::unique_ptr<TFirma> firma;

    void SetUp() override
    {
        PortalListFixture::SetUp();
        // A fatal failure in the base SetUp leaves nothing to configure, so the rest is skipped.
        if (HasFatalFailure())
            return;
        dm().setUserId(ids.user);
        TDataCfg(dm().cfg(), QStringLiteral("Settings\\PVS\\")).WriteString(QStringLiteral("URL"), sim.gatewayUrl());
        // This setting is process-wide. TearDown sets it back to false so it does not carry over
        // into later tests.
        TuningSettings::current().plainHttpPortal = true; // the simulator speaks plain http
        firma = TFirma::FindFirma(ids.firma, database());
        // A fatal failure here makes gtest skip the test body, which dereferences firma.
        ASSERT_TRUE(firma);
    }

    // The hooks are static and outlive every window. Clearing them here means no later test calls
    // a lambda whose captured locals are gone.
    void TearDown() override
    {
        TFormPodaniList::hooks().printList = nullptr;
        TFormPodaniList::hooks().openFile = nullptr;
        TFormPodaniList::hooks().printProtocol = nullptr;
        TuningSettings::current().plainHttpPortal = false;
        DatabaseFixture::TearDown();
    }

    // Waits for the exchange the window runs to end.
    static bool waitForRequest(TFormPodaniList& window, int timeoutMs = 15000)
    {
        QSignalSpy ended(&window, &TFormPodaniList::requestEnded);
        // Returns false when requestEnded does not arrive within timeoutMs, 15 seconds by default.
        // The spy exists only from this call on, so callers start the exchange immediately before.
        return ended.wait(timeoutMs);
    }

    static void screenshot(QWidget& widget, const QString& name)
    {
        EXPECT_TRUE(widget.grab().save(test::screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
};

TEST_F(FormPodaniListTest, LoadsShowsTheRejectedDetailsAndDeletes)
{
    std::pair<int, QByteArray> protocol;
    TFormPodaniList::hooks().printProtocol = [&protocol](int fileId, const QByteArray& answer, QWidget*) {
        protocol = {fileId, answer};
    };
    // Agenda 1 is passed here. The report-mode test checks that the print hook receives the same
    // agenda.
    TFormPodaniList window(dm(), *firma, 1);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Pekárna Zlatý klas s.r.o. - Důchodové pojištění"));
    // The default period runs from 99 days back to tomorrow.
    EXPECT_EQ(window.periodStart(), QDate::currentDate().addDays(-99));
    EXPECT_EQ(window.periodEnd(), QDate::currentDate().addDays(1));
    // Showing the window is what starts the load. Nothing is fetched in the constructor.
    window.show();
    ASSERT_TRUE(waitForRequest(window));
    // The simulator holds five submissions, four of them accepted, and the summary line counts
    // both.
    ASSERT_EQ(window.model()->rowCount(), 5);
    EXPECT_EQ(window.summaryText(), QStringLiteral("Celkem 5 podání, 4 přijato"));
    EXPECT_EQ(window.statusText(), texts::kListDone);
    // Newest first by default; the icon column stays first even when dragged away.
    EXPECT_EQ(window.model()->itemAt(0)->corrid, test::kCorrPortalOnly);
    QHeaderView* header = window.list()->header();
    // The icon column is dragged to visual position 3. The window puts it back, so its visual
    // index stays 0.
    header->moveSection(0, 3);
    EXPECT_EQ(header->visualIndex(ColumnIcon), 0);
    screenshot(window, QStringLiteral("portal_list"));

    // An accepted item has no details; the rejected one shows the agency's protocol.
    window.list()->setCurrentIndex(window.model()->index(window.model()->rowOf(test::kCorrAccepted), 0));
    // The current row alone decides whether actDetail is enabled: an accepted row disables it, the
    // rejected row enables it.
    EXPECT_FALSE(window.action(QStringLiteral("actDetail"))->isEnabled());
    window.list()->setCurrentIndex(window.model()->index(window.model()->rowOf(test::kCorrRejected), 0));
    ASSERT_TRUE(window.action(QStringLiteral("actDetail"))->isEnabled());
    window.action(QStringLiteral("actDetail"))->trigger();
    // The detail request runs as an exchange. Refresh stays disabled until requestEnded.
    EXPECT_TRUE(window.busy());
    EXPECT_FALSE(window.action(QStringLiteral("actRefresh"))->isEnabled());
    ASSERT_TRUE(waitForRequest(window));
    EXPECT_TRUE(window.statusPage()->isVisible());
    EXPECT_TRUE(window.descriptionText().startsWith(
        QStringLiteral("Chyba Portálu veřejné správy č. 51105, kterou vyvolal Department.")));
    EXPECT_EQ(window.protocolLineCount(), 4);
    screenshot(window, QStringLiteral("portal_list_status"));
    // "Chybový protokol" prints the protocol of the answer held, for the local file.
    window.list()->setCurrentIndex(window.model()->index(window.model()->rowOf(test::kCorrRejected), 0));
    ASSERT_TRUE(window.action(QStringLiteral("actReportDetail"))->isEnabled());
    window.action(QStringLiteral("actReportDetail"))->trigger();
    EXPECT_EQ(protocol.first, ids.rejectedFile);
    EXPECT_TRUE(protocol.second.contains("Rodné číslo neodpovídá"));
    // The raw answer opens from a file of its own.
    QString opened;
    // The hook gets the path of the answer written to disk. Its name is not the fixed
    // pvs_response.xml in the temp folder. The test reads the file, then removes it.
    TFormPodaniList::hooks().openFile = [&opened](const QString& path) { opened = path; };
    ASSERT_TRUE(window.action(QStringLiteral("actXml"))->isEnabled());
    window.action(QStringLiteral("actXml"))->trigger();
    QFile answer(opened);
    ASSERT_TRUE(answer.open(QIODevice::ReadOnly)) << opened.toStdString();
    EXPECT_TRUE(answer.readAll().contains("51105"));
    EXPECT_FALSE(opened.startsWith(QDir::tempPath() + QStringLiteral("/pvs_response.xml")));
    answer.remove();

    // Delete: "No" keeps the submission, "Yes" removes it from the portal and from the list.
    window.list()->setCurrentIndex(window.model()->index(window.model()->rowOf(test::kCorrAccepted), 0));
    // Answering No starts no exchange, so busy stays false. The question shown is recorded by the
    // script.
    script.pushAnswer(Answer::No);
    window.action(QStringLiteral("actDelete"))->trigger();
    EXPECT_FALSE(window.busy());
    EXPECT_EQ(script.lastMessageText(), texts::kDeleteQuestion);
    // After Yes, the delete exchange removes the row and the summary gains a deleted count: 5 rows
    // become 4, and 4 accepted become 3 plus 1 deleted.
    script.pushAnswer(Answer::Yes);
    window.action(QStringLiteral("actDelete"))->trigger();
    ASSERT_TRUE(waitForRequest(window));
    EXPECT_EQ(window.model()->rowCount(), 4);
    EXPECT_EQ(window.model()->rowOf(test::kCorrAccepted), -1);
    EXPECT_EQ(window.summaryText(), QStringLiteral("Celkem 4 podání, 3 přijato, 1 vymazáno"));
    EXPECT_FALSE(window.statusPage()->isVisible());

    // Sorting by the correlation id is kept for the next showing of the window.
    header->setSortIndicatorShown(true);
    // The header click sorts by correlation id. A second window on the same data must come up with
    // that sort and the same first row.
    emit header->sectionClicked(ColumnCorrId);
    EXPECT_EQ(window.model()->itemAt(0)->corrid, test::kCorrDeletedFile);
    // reject() closes the window. The sort chosen here is what the next window reads back.
    window.reject();
    TFormPodaniList again(dm(), *firma, 1);
    again.show();
    ASSERT_TRUE(waitForRequest(again));
    EXPECT_EQ(again.model()->itemAt(0)->corrid, test::kCorrDeletedFile);
    EXPECT_EQ(again.list()->header()->sortIndicatorSection(), ColumnCorrId);
    again.reject();
}

TEST_F(FormPodaniListTest, ClosingWhileLoadingOnlyAsksTheExchangeToStop)
{
    // The user's pvs_uid selects a simulator scenario whose slow answer keeps the load running
    // long enough to try a close.
    exec(QStringLiteral("update uziv set pvs_uid = 'sim:slow=20' where id = :id"), {{QStringLiteral("id"), ids.user}});
    TFormPodaniList window(dm(), *firma, 1);
    window.show();
    // Waits up to 50 × 100 ms = 5 s for the load to start.
    for (int i = 0; i < 50 && !window.busy(); ++i)
        QTest::qWait(100);
    ASSERT_TRUE(window.busy());
    // While busy, close() is refused and the window stays open. The exchange then ends with
    // kListBroken, and no error page is shown.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(waitForRequest(window, 5000));
    EXPECT_EQ(window.statusText(), texts::kListBroken);
    EXPECT_FALSE(window.statusPage()->isVisible()) << "a stop is no error";
    EXPECT_TRUE(window.close());
}

TEST_F(FormPodaniListTest, ReportModePrintsTheListAndCloses)
{
    QList<TPVSSoubRec> printed;
    TFormPodaniList::hooks().printList = [&printed](int agenda, const QList<TPVSSoubRec>& items, const QDate&,
                                                    const QDate&, QWidget*) {
        EXPECT_EQ(agenda, 1);
        printed = items;
    };
    // The fourth argument true selects report mode. The window loads, hands every item to
    // printList and closes itself, which emits finished.
    TFormPodaniList window(dm(), *firma, 1, true);
    QSignalSpy closed(&window, &QDialog::finished);
    window.show();
    // The test passes only if the window closes on its own within 15 seconds.
    ASSERT_TRUE(closed.wait(15000));
    EXPECT_EQ(printed.size(), 5);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
