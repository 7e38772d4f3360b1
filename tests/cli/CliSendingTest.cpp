// orvina-cli and the life of one submission at its edges: saving only while the file may be handed
// over, a send killed before the portal acknowledged it, and several processes sending one file on the
// test server.
#include "CliFixture.h"

#include "db/DbConnect.h"
#include "db/DbTestSupport.h"
#include "db/Fb.h"
#include "portal/GatewaySimulator.h"
#include "portal/TransferSupport.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QThread>
#include <memory>
#include <signal.h>

using namespace orvina;
using namespace orvina::clitest;

namespace {

const QMap<QString, QString> kKey{{QStringLiteral("P12"), QStringLiteral("Heslo-p12")}};

class CliSending : public CliTest {
protected:
    // The test's database beside the program: what another workstation or the window would do.
    void exec(const QString& sql, const QVariantMap& params = {})
    {
        db::Attachment attachment;
        attachment.attach({m_database.isEmpty() ? m_dataFolder + QStringLiteral("/Orvina.fdb") : m_database,
                           m_databaseUser, db::settings::kDbPasswordDefault});
        {
            db::Transaction transaction(attachment, db::TransactionKind::ReadWrite);
            db::Query query(transaction, sql);
            for (auto it = params.begin(); it != params.end(); ++it)
                query.setParam(it.key(), it.value());
            query.execute();
            transaction.commit();
        }
        attachment.close();
    }

    QJsonObject show()
    {
        const Result shown = run(withDatabase(args({"--json", "file", "show", "{file}"})));
        EXPECT_EQ(shown.code, 0) << shown.err.toStdString();
        return QJsonDocument::fromJson(shown.out.toUtf8()).object();
    }

    QStringList withDatabase(const QStringList& arguments) const
    {
        return m_database.isEmpty() ? arguments : QStringList{QStringLiteral("--database"), m_database} + arguments;
    }

    void useGateway(const test::GatewaySimulator& sim, const QString& scenario)
    {
        m_vars.insert(QStringLiteral("url"), sim.gatewayUrl());
        m_vars.insert(QStringLiteral("sender"), QStringLiteral("pvs_uid=sim:") + scenario);
        runSteps({
            {"portal address", withDatabase(args({"config", "set", "Settings\\PVS\\URL", "{url}"})), 0},
            {"portal scenario", withDatabase(args({"user", "edit", "0", "--set", "{sender}"})), 0},
        });
    }

    // Starts `send` of the test's file against a gateway that plays `scenario` and waits (60 s at
    // most) until the gateway has had the first request of the kind; returns how many it had.
    int sendUntil(QProcess& sending, test::GatewaySimulator& sim, const QString& scenario, const QString& qualifier)
    {
        QString error;
        EXPECT_TRUE(sim.start(&error)) << error.toStdString();
        runSteps(sendableFileSteps());
        useGateway(sim, scenario);
        start(sending, args({"--yes", "send", "--file", "{file}", "--passphrase-env", "P12"}), kKey);
        QElapsedTimer waited;
        waited.start();
        while (test::countRequests(sim, qualifier, QStringLiteral("submit")) == 0 &&
               sending.state() != QProcess::NotRunning && waited.elapsed() < 60000)
            QThread::msleep(100);
        return test::countRequests(sim, qualifier, QStringLiteral("submit"));
    }

    QString m_database; // "host:path" on the test server; empty: the embedded database of the data folder
    QString m_databaseUser = QStringLiteral("SA");
};

// Saving to a file is for a file being edited or saved before; any later state belongs to a submission
// the portal may hold: refused with the reason, the row and the disk as they were.
TEST_F(CliSending, SaveOnlyWhileTheFileMayBeHandedOver)
{
    runSteps(sendableFileSteps());
    runSteps({{"built",
               args({"--json", "--yes", "build", "--file", "{file}", "--passphrase-env", "P12"}),
               0,
               QStringLiteral("\"stored\":true"),
               {},
               {},
               kKey}});
    const struct {
        int state;
        int code;
        const char* says;
    } cases[] = {
        {0, 0, ""},
        {1, 0, ""},
        {2, 1, "may have arrived"},
        {3, 1, "only a file being edited or saved to a file can be saved"},
        {4, 1, "only a file being edited or saved to a file can be saved"},
        {5, 1, "only a file being edited or saved to a file can be saved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        const QString corrid = c.state >= 3 ? QStringLiteral("K%1").arg(c.state) : QString();
        exec(QStringLiteral("update soubory set stav = :s, corrid = :c, odeslano = :o where id = :id"),
             {{QStringLiteral("s"), c.state},
              {QStringLiteral("c"), corrid.isEmpty() ? QVariant() : QVariant(corrid)},
              {QStringLiteral("o"), c.state >= 2 ? QVariant(QDateTime(QDate(2026, 11, 2), QTime(8, 0))) : QVariant()},
              {QStringLiteral("id"), m_vars.value(QStringLiteral("file")).toInt()}});
        const QString out = m_home + QStringLiteral("/stav%1.xml").arg(c.state);
        m_vars.insert(QStringLiteral("out"), out);
        const Result saved = run(
            args({"--json", "--yes", "save", "--file", "{file}", "--out", "{out}", "--passphrase-env", "P12"}), kKey);
        EXPECT_EQ(saved.code, c.code) << saved.err.toStdString();
        EXPECT_TRUE(saved.err.contains(QString::fromLatin1(c.says))) << saved.err.toStdString();
        EXPECT_EQ(QFile::exists(out), c.code == 0);
        const QJsonObject file = show();
        if (c.code == 0) {
            EXPECT_EQ(file.value(QStringLiteral("stav")).toInt(), 1);
            continue;
        }
        EXPECT_EQ(file.value(QStringLiteral("stav")).toInt(), c.state);
        EXPECT_EQ(file.value(QStringLiteral("corrid")).toString(), corrid);
        EXPECT_EQ(file.value(QStringLiteral("odeslano")).toString(), QStringLiteral("2026-11-02T08:00:00"));
    }
}

// Killed after the submission was posted and before the portal's acknowledgement: the file stays claimed
// without a correlation id; every command says the submission may have arrived and what to do, nothing
// sends it again until the user unlocks (or locks) it.
TEST_F(CliSending, SendKilledBeforeTheAcknowledgementIsNeverSentAgainUnasked)
{
    test::GatewaySimulator sim(test::GatewaySimulator::Scheme::Http);
    QProcess sending;
    ASSERT_EQ(sendUntil(sending, sim, QStringLiteral("slow=30"), QStringLiteral("request")), 1)
        << sending.readAllStandardError().toStdString();
    ::kill(pid_t(sending.processId()), SIGKILL);
    sending.waitForFinished(10000);

    const QJsonObject killed = show();
    EXPECT_EQ(killed.value(QStringLiteral("stav")).toInt(), 2);
    EXPECT_TRUE(killed.value(QStringLiteral("corrid")).isNull());
    EXPECT_TRUE(killed.value(QStringLiteral("warning")).toString().contains(QStringLiteral("may have arrived")));
    const QString says = QStringLiteral("may have arrived");
    runSteps({
        {"send refused", args({"--yes", "send", "--file", "{file}", "--passphrase-env", "P12"}), 1, {}, says, {}, kKey},
        {"status says what to do", args({"status", "--file", "{file}"}), 1, {}, QStringLiteral("portal-list")},
        {"not saved either",
         args({"--yes", "save", "--file", "{file}", "--out", "/tmp/never.xml", "--passphrase-env", "P12"}),
         1,
         {},
         says,
         {},
         kKey},
        {"shown in words", args({"file", "show", "{file}"}), 0, QStringLiteral("file lock")},
        // The portal's list shows nothing arrived: unlocked, and sent once more.
        // As the message writes it: "--yes" after the verb.
        {"unlocked", args({"--json", "file", "unlock", "{file}", "--yes"}), 0, QStringLiteral("\"stav\":0")},
        {"accepting portal", args({"user", "edit", "0", "--set", "pvs_uid=sim:acks=0"}), 0},
        {"sent again",
         args({"--json", "--yes", "send", "--file", "{file}", "--passphrase-env", "P12"}),
         0,
         QStringLiteral("\"stav\":4"),
         {},
         {},
         kKey},
    });
    EXPECT_EQ(test::countRequests(sim, QStringLiteral("request"), QStringLiteral("submit")), 2);
}

// A send stopped by SIGTERM while it waits for the agency's answer stops as the user's Stop stops it:
// the acknowledgement stays stored, the run says it was stopped and ends by the signal, and a later
// status query gets the answer.
TEST_F(CliSending, SendStoppedBySignalWhileWaitingKeepsItsAcknowledgement)
{
    test::GatewaySimulator sim(test::GatewaySimulator::Scheme::Http);
    QProcess sending;
    ASSERT_EQ(sendUntil(sending, sim, QStringLiteral("acks=1,poll=0,holdpoll=60"), QStringLiteral("poll")), 1)
        << sending.readAllStandardError().toStdString();
    QElapsedTimer waited;
    waited.start();
    ASSERT_EQ(::kill(pid_t(sending.processId()), SIGTERM), 0);
    ASSERT_TRUE(sending.waitForFinished(50000));
    EXPECT_LT(waited.elapsed(), 30000) << "the held poll was waited for";
    EXPECT_EQ(sending.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(sending.exitCode(), SIGTERM);
    EXPECT_TRUE(sending.readAllStandardError().contains("Stopped by SIGTERM"));

    const QJsonObject stopped = show();
    EXPECT_EQ(stopped.value(QStringLiteral("stav")).toInt(), 3);
    EXPECT_FALSE(stopped.value(QStringLiteral("corrid")).toString().isEmpty());
    runSteps({{"answer asked later", args({"--json", "status", "--file", "{file}"}), 0, QStringLiteral("\"stav\":4")}});
    EXPECT_EQ(test::countRequests(sim, QStringLiteral("request"), QStringLiteral("submit")), 1);
}

// Three workstations send the same file at the same moment through one server database: exactly one
// submission reaches the portal, the others are told and send nothing.
TEST_F(CliSending, OneFileSentAtOnceFromThreeProcessesReachesThePortalOnce)
{
    QString why;
    m_database = createServerDatabase(QStringLiteral("orvina-cli-send"), &why);
    if (m_database.isEmpty())
        GTEST_SKIP() << why.toStdString();

    test::GatewaySimulator sim(test::GatewaySimulator::Scheme::Http);
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    std::vector<Step> steps = sendableFileSteps();
    steps.erase(steps.begin()); // "init" is for the embedded database
    for (Step& step : steps)
        step.args = withDatabase(step.args);
    runSteps(steps);
    useGateway(sim, QStringLiteral("acks=0,slow=1"));

    std::vector<std::unique_ptr<QProcess>> senders;
    for (int i = 0; i < 3; ++i) {
        senders.push_back(std::make_unique<QProcess>());
        start(*senders.back(), withDatabase(args({"--yes", "send", "--file", "{file}", "--passphrase-env", "P12"})),
              kKey);
    }
    int succeeded = 0;
    for (const auto& sender : senders) {
        ASSERT_TRUE(sender->waitForFinished(120000));
        const QString err = QString::fromUtf8(sender->readAllStandardError());
        if (sender->exitCode() == 0) {
            ++succeeded;
            continue;
        }
        EXPECT_EQ(sender->exitCode(), 1);
        // Refused at the claim, seen as being sent, or its build found the file sent meanwhile or held by
        // the sending workstation's write.
        EXPECT_TRUE(err.contains(QStringLiteral("nother workstation")) ||
                    err.contains(QStringLiteral("jiná pracovní stanice")) ||
                    err.contains(QStringLiteral("odeslán nebo zamčen")))
            << err.toStdString();
    }
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(test::countRequests(sim, QStringLiteral("request"), QStringLiteral("submit")), 1);
    EXPECT_EQ(show().value(QStringLiteral("stav")).toInt(), 4);
    dropServerDatabase(m_database);
}

} // namespace
