// The file panel and the sending panel on a real database against the simulator: the live progress,
// the stored acceptance and rejection, and the answer written for the desktop's viewer.
#include "portal/TransferSupport.h"

#include "common/DatabaseFixture.h"
#include "common/TestSupport.h"
#include "portal/FeederList.h"
#include "portal/PortalTestSupport.h"
#include "portal/SendingSession.h"
#include "portal/SessionStore.h"
#include "portal/Texts.h"
#include "portal/ui/FramePodaniSend.h"
#include "portal/ui/FrameSoubor.h"
#include "records/Soubor.h"
#include "records/Texts.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

using namespace orvina;
using namespace orvina::portal;
using test::GatewaySimulator;

namespace {

// The panel shares the record it shows; here the test's own record, which outlives the panel.
std::shared_ptr<TSoubor> kept(TSoubor& file)
{
    // Uses the aliasing constructor with an empty owner: the pointer refers to file but owns
    // nothing. Dropping the last copy therefore never deletes the test's stack object.
    return {std::shared_ptr<TSoubor>(), &file};
}

void screenshot(QWidget* widget, const QString& name)
{
    // Captures the widget as it currently is. Callers show and size it first.
    widget->grab().save(test::screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Each test gets its own plain-http simulator, started in SetUp, and one company whose id the
// created files belong to.
class FileAndSendingPanels : public test::DatabaseFixture {
protected:
    GatewaySimulator sim{GatewaySimulator::Scheme::Http};
    int firma = 0;

    void SetUp() override
    {
        DatabaseFixture::SetUp();
        QString error;
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        firma = addFirma(QStringLiteral("Firma"));
    }

    // Adds a file of agenda 1 whose submission row holds the agency envelope fixture. Returns the
    // new file id.
    int sendableFile(const QString& name)
    {
        const int id = addFile(firma, 1, name, 0);
        exec(QStringLiteral("insert into submissions (soubor, submission, submission_cnt, submission_zip) "
                            "values (:id, :s, 1, 0)"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("s"), test::readPortalFixture(QStringLiteral("agency_envelope.xml"))}});
        return id;
    }

    void load(TSoubor& file, int id)
    {
        // The row is read in a read-only transaction and copied into the caller's record. A
        // missing row stops only this helper, through its ASSERT.
        db::Transaction transaction(database(), db::TransactionKind::ReadOnly);
        db::Query query(transaction, QStringLiteral("select * from soubory where id = :id"));
        query.setParam(QStringLiteral("id"), id);
        query.execute();
        ASSERT_TRUE(query.next());
        file.LoadFromRow(query.row());
    }

    // Sends the file on a thread while the panel shows it, up to the end; `whileRunning` sees the
    // panel at the first poll countdown.
    void send(TFrameSoubor& frame, TSoubor& file, const QString& scenario,
              const std::function<void()>& whileRunning = {})
    {
        SendingController controller(database(), {});
        TFeederList& list = TFeederList::instance();
        // OnReport is connected before the lambda below, and Qt calls slots in connection order.
        // The panel has therefore already handled a report when whileRunning inspects it.
        QObject::connect(&controller, &SendingController::reported, &frame, &TFrameSoubor::OnReport);
        bool seenRunning = false;
        QObject::connect(&controller, &SendingController::reported, &frame, [&](TFeeder*, quint8 status) {
            // seenRunning limits whileRunning to the first StatusWaiting report, even though
            // polling repeats.
            if (status == StatusWaiting && !seenRunning && whileRunning) {
                seenRunning = true;
                whileRunning();
            }
        });
        bool ended = false;
        // OnEnded runs before the flag is set, so the panel has handled the end before the wait
        // below returns.
        QObject::connect(&controller, &SendingController::ended, &frame, [&](TFeeder* feeder, const SessionEnd&) {
            frame.OnEnded(feeder);
            ended = true;
        });
        // The user id "sim:" plus the scenario selects the simulator's behaviour for this session.
        const SessionCredentials credentials{
            QStringLiteral("sim:") + scenario, test::kPortalPassword, {}, QStringLiteral("29510001")};
        controller.Launch(std::make_unique<TFeeder>(TransferFileOf(file),
                                                    SessionRequest(file, SessionKind::Submission, credentials,
                                                                   database(), TPVSReq(test::envelopeTemplate())),
                                                    test::transferSettings(sim)),
                          SessionKind::Submission, list);
        // QTRY keeps the event loop turning so the controller's signals are delivered. It fails
        // after 30 s.
        QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
        // The record is reread and shown again, so the checks that follow see the stored result,
        // not only the live reports.
        load(file, file.id);
        frame.ShowFile(kept(file), 1);
    }
};

TEST_F(FileAndSendingPanels, ProgressThenAcceptedOrRejectedWithThePersonsNamed)
{
    TFrameSoubor frame(database(), TFeederList::instance(), {}, 60);
    frame.resize(720, 560);
    frame.show();
    TSoubor accepted;
    load(accepted, sendableFile(QStringLiteral("ELDP 2026")));
    frame.ShowFile(kept(accepted), 1);
    // Before any sending there is no correlation id, so a placeholder is shown and the sending
    // panel stays hidden.
    EXPECT_EQ(frame.EditCorrid->text(), QStringLiteral("<dosud nepřiděleno>"));
    EXPECT_TRUE(frame.FrameSend->isHidden());
    screenshot(&frame, QStringLiteral("file_panel"));

    send(frame, accepted, QStringLiteral("acks=2,poll=2"), [&] {
        EXPECT_TRUE(frame.FrameSend->isVisible());
        EXPECT_TRUE(frame.actPodaniBreak->isEnabled());
        // A 32-character correlation id is already shown while the session is still polling.
        EXPECT_EQ(frame.EditCorrid->text().size(), 32);
        EXPECT_TRUE(frame.FrameSend->LabelProgress->text().startsWith(QStringLiteral("Opakování dotazu za")));
        screenshot(&frame, QStringLiteral("sending_progress"));
    });
    // The stored state after the accepted end is 4. The rejected file below ends at 5.
    EXPECT_EQ(accepted.stav(), 4);
    EXPECT_EQ(frame.EditCorrid->text(), accepted.corrid);
    EXPECT_EQ(frame.FrameSend->LabelProgress->text(), QStringLiteral("Podání bylo úspěšně převzato"));
    EXPECT_TRUE(frame.FrameSend->LabelProgress->font().bold());
    EXPECT_TRUE(frame.actShowXML->isEnabled());
    screenshot(&frame, QStringLiteral("sending_accepted"));

    TSoubor rejected;
    load(rejected, sendableFile(QStringLiteral("ELDP opravné")));
    frame.ShowFile(kept(rejected), 1);
    // The scenario lists two persons' numbers, one wrapped in markup. The protocol list must show
    // that markup literally, and the label uses plain text.
    send(frame, rejected, QStringLiteral("result=business,rodcis=700101/1234+<b>8001011001</b>"));
    EXPECT_EQ(rejected.stav(), 5);
    // Shown again from the stored answer: the protocol's persons, their texts as plain text.
    QTreeWidget* list = frame.FrameSend->ListProtocol;
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("700101/1234"));
    EXPECT_EQ(list->topLevelItem(2)->text(0), QStringLiteral("<b>8001011001</b>"));
    EXPECT_EQ(frame.FrameSend->LabelProgress->textFormat(), Qt::PlainText);
    EXPECT_TRUE(frame.FrameSend->MemoDescription->toPlainText().startsWith(
        QStringLiteral("Chyba Portálu veřejné správy č. 51105\n")));
    // For a rejected file, the default print action is relabelled to the error protocol.
    EXPECT_EQ(frame.actPrintDefault->text(), QStringLiteral("Chybový protokol"));
    screenshot(&frame, QStringLiteral("sending_rejected"));
}

TEST(AnswerForViewing, EachShowingGetsItsOwnPrivateFolder)
{
    const QByteArray answer = "<?xml version=\"1.0\"?><a>odpověď</a>";
    // Two writes of the same bytes get two separate folders, the same file name podani.xml and
    // unchanged contents.
    const QString first = WriteAnswerForViewing(answer);
    const QString second = WriteAnswerForViewing(answer);
    EXPECT_NE(QFileInfo(first).absolutePath(), QFileInfo(second).absolutePath());
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("podani.xml"));
    QFile file(first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), answer);
    // Neither group nor others may read the folder or the file inside it.
    EXPECT_EQ(QFileInfo(QFileInfo(first).absolutePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
    EXPECT_TRUE(first.startsWith(AnswerViewingFolder())) << first.toStdString();
    EXPECT_EQ(QFileInfo(first).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    // At the program's end, and at its next start after a crash: the answers hold birth numbers.
    RemoveAnswersForViewing();
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(second));
}

// A file left claimed by a session that broke off before the acknowledgement: the panel says that the
// submission may have arrived and what to do, and the state line says so too.
TEST_F(FileAndSendingPanels, InterruptedSendingSaysWhatToDo)
{
    TFrameSoubor frame(database(), TFeederList::instance(), {}, 60);
    frame.resize(720, 560);
    frame.show();
    const int id = sendableFile(QStringLiteral("ELDP přerušený"));
    // Setting stav to 2 directly leaves the file as a session that stopped after claiming it. The
    // panel cannot learn the correlation id then.
    exec(QStringLiteral("update soubory set stav = 2 where id = :id"), {{QStringLiteral("id"), id}});
    TSoubor file;
    load(file, id);
    frame.ShowFile(kept(file), 1);
    EXPECT_EQ(frame.EditStav->text(), orvina::texts::kStatePossiblyDelivered);
    EXPECT_EQ(frame.EditCorrid->text(), QStringLiteral("<nelze zjistit>"));
    EXPECT_TRUE(frame.FrameSend->isVisible());
    EXPECT_EQ(frame.FrameSend->MemoSimple->toPlainText(),
              QString(portal::texts::kPossiblyDelivered).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    screenshot(&frame, QStringLiteral("sending_interrupted"));
}

} // namespace
