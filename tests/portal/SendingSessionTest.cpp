// Sending sessions of a file on a real database against the gateway simulator: what the database
// holds after each way a session ends, the protocol applied to the persons, and what survives a
// failure after the acknowledgement.
#include "portal/TransferSupport.h"

#include "common/DatabaseFixture.h"
#include "core/Zlib.h"
#include "datamodule/CfgTree.h"
#include "platform/Sound.h"
#include "portal/ErrorProtocol.h"
#include "portal/FeederList.h"
#include "portal/PortalTestSupport.h"
#include "portal/ProtocolTable.h"
#include "portal/ResponseInfo.h"
#include "portal/SendingSession.h"
#include "portal/SessionStore.h"
#include "portal/Texts.h"
#include "records/PensionFormat.h"
#include "records/Soubor.h"
#include "records/Texts.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

using namespace orvina;
using namespace orvina::portal;
using test::GatewaySimulator;

namespace {

// Runs whole sending sessions of a file kept in a test database against an HTTP gateway simulator,
// whose scenario string chooses the answers, and checks what the database holds afterwards. The
// fixture starts the simulator and adds a firm, then tests create files with a stored envelope and
// p_eldp persons. They build a TFeeder from the freshly loaded file and hand it to a
// SendingController, either synchronously with Run or on a thread with Launch and a TFeederList.
// The checks read back the file's stav and corrid, the persons' modif marks, p_errors rows and the
// failure status in submissione. A second fixture applies a protocol table directly inside a
// transaction to check the marking and storing rules on their own.
class SendingSession : public test::DatabaseFixture {
protected:
    GatewaySimulator sim{GatewaySimulator::Scheme::Http};
    TransferSettings settings;
    int firma = 0;

    void SetUp() override
    {
        DatabaseFixture::SetUp();
        QString error;
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        settings = test::transferSettings(sim);
        firma = addFirma(QStringLiteral("Firma"));
    }

    // A file with its stored envelope, ready to be sent.
    int sendableFile(const QString& name, int state = 0)
    {
        const int id = addFile(firma, 1, name, state);
        // The envelope is stored uncompressed (submission_zip 0) with a count of 1. The starting
        // state defaults to 0, and tests pass 1 to show that a failed or refused session returns
        // the file to where it started.
        exec(QStringLiteral("insert into submissions (soubor, submission, submission_cnt, submission_zip) "
                            "values (:id, :s, 1, 0)"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("s"), test::readPortalFixture(QStringLiteral("agency_envelope.xml"))}});
        return id;
    }

    int person(int file, const QString& rodcis, int modif = 1)
    {
        const int id = addPerson(file, 1, QStringLiteral("Novák"));
        // modif defaults to 1, the unmarked value in these tests: an acceptance is expected to
        // clear it to 0 and a rejection to raise it to 2.
        exec(QStringLiteral("update p_eldp set rodcis = :r, modif = :m where id = :id"),
             {{QStringLiteral("r"), rodcis}, {QStringLiteral("m"), modif}, {QStringLiteral("id"), id}});
        return id;
    }

    TSoubor load(int id)
    {
        TSoubor file;
        db::Transaction transaction(database(), db::TransactionKind::ReadOnly);
        db::Query query(transaction, QStringLiteral("select * from soubory where id = :id"));
        query.setParam(QStringLiteral("id"), id);
        query.execute();
        // A missing row records a failure but still returns the default-constructed TSoubor.
        EXPECT_TRUE(query.next());
        file.LoadFromRow(query.row());
        return file;
    }

    std::unique_ptr<TFeeder> feeder(int fileId, const QString& scenario, SessionKind kind = SessionKind::Submission)
    {
        // "sim:" plus the scenario makes up the first credential, which selects the simulator's
        // answers; the remaining credentials are fixed test values.
        const SessionCredentials credentials{QStringLiteral("sim:") + scenario, test::kPortalPassword,
                                             QStringLiteral("mzdy@firma.cz"), QStringLiteral("29510001")};
        // The file is read from the database when the feeder is built, so a follow-up session
        // starts from whatever an earlier session stored.
        const TSoubor file = load(fileId);
        return std::make_unique<TFeeder>(
            TransferFileOf(file),
            SessionRequest(file, kind, credentials, database(), TPVSReq(test::envelopeTemplate())), settings);
    }

    SessionEnd run(int fileId, const QString& scenario, SessionKind kind = SessionKind::Submission)
    {
        // Run returns the SessionEnd, which holds the final status, whether the outcome was stored
        // and the store error.
        SendingController controller(database(), {});
        auto f = feeder(fileId, scenario, kind);
        return controller.Run(*f, kind);
    }

    int modif(int personId)
    {
        return scalar(QStringLiteral("select modif from p_eldp where id = :id"), {{QStringLiteral("id"), personId}})
            .toInt();
    }
    QStringList errors(int fileId)
    {
        QStringList rows;
        db::Transaction transaction(database(), db::TransactionKind::ReadOnly);
        db::Query query(
            transaction,
            QStringLiteral("select rodcis, errmsg from p_errors where soubor = :s order by rodcis, errmsg"));
        query.setParam(QStringLiteral("s"), fileId);
        query.execute();
        // Rows come back as "rodcis|errmsg", sorted by both columns, so a test can compare them
        // with a fixed list.
        while (query.next())
            rows.append(query.value(0).toString() + QLatin1Char('|') + query.value(1).toString());
        return rows;
    }
    QVariant failureStatus(int fileId)
    {
        // A null result means submissione holds no failure for the file, which is what the state
        // query is expected to leave after its success.
        return scalar(QStringLiteral("select feedstatus from submissione where soubor = :s"),
                      {{QStringLiteral("s"), fileId}});
    }
};

TEST_F(SendingSession, FileOfTheCurrentPensionFormatTravelsWithTheClassOfItsSetting)
{
    const SessionCredentials credentials{QStringLiteral("sim:accept"), test::kPortalPassword,
                                         QStringLiteral("mzdy@firma.cz"), QStringLiteral("29510001")};
    const int original = sendableFile(QStringLiteral("RELDP"));
    const int current = sendableFile(QStringLiteral("ELDP09"));
    // Only this file gets eldpformat = 1, so the other file is the control for the configuration
    // change.
    exec(QStringLiteral("update soubory set eldpformat = 1 where id = :id"), {{QStringLiteral("id"), current}});
    // A new SessionRequest is built on each call, so each call reads the configuration as it is at
    // that moment.
    const auto requestClass = [&](int id) {
        return SessionRequest(load(id), SessionKind::Submission, credentials, database(),
                              TPVSReq(test::envelopeTemplate()))
            .Class;
    };
    // The original's class until the agency's own is known.
    EXPECT_EQ(requestClass(current), QStringLiteral("CSSZ_RELDP"));
    // Setting MessageClass under the format's settings path changes the class only for the file
    // with eldpformat = 1, as the two checks below show.
    TDataCfg(dm().cfg(), Eldp09Settings::kPath)
        .WriteString(QStringLiteral("MessageClass"), QStringLiteral("CSSZ_ELDP09"));
    EXPECT_EQ(requestClass(current), QStringLiteral("CSSZ_ELDP09"));
    EXPECT_EQ(requestClass(original), QStringLiteral("CSSZ_RELDP"));
}

TEST_F(SendingSession, AcceptedStoresStateAnswerAndSendTime)
{
    const int id = sendableFile(QStringLiteral("ELDP"));
    // The person starts marked with 2 and with an old p_errors row, so finding both cleared proves
    // that the acceptance reset the earlier rejection.
    const int marked = person(id, QStringLiteral("7001011234"), 2);
    exec(QStringLiteral("insert into p_errors (soubor, rodcis, errmsg) values (:s, '7001011234', 'stará chyba')"),
         {{QStringLiteral("s"), id}});
    const SessionEnd end = run(id, QStringLiteral("result=accept"));
    EXPECT_EQ(end.status, StatusAccepted);
    EXPECT_TRUE(end.stored) << end.storeError.toStdString();

    const TSoubor file = load(id);
    // After an acceptance the file is in state 4, has a 32-character correlation id and a valid
    // send time.
    EXPECT_EQ(file.stav(), 4);
    EXPECT_EQ(file.corrid.size(), 32);
    EXPECT_TRUE(file.odeslano.isValid());
    // An accepted submission clears the marks of an earlier rejection.
    EXPECT_EQ(modif(marked), 0);
    EXPECT_TRUE(errors(id).isEmpty());

    // The stored answer is the received document: it parses again as the portal's response.
    const QByteArray stored =
        scalar(QStringLiteral("select response from submissions where soubor = :s"), {{QStringLiteral("s"), id}})
            .toByteArray();
    // response_zip is 1, so the stored response is compressed and must go through zlibDecompress
    // before it parses.
    EXPECT_EQ(
        scalar(QStringLiteral("select response_zip from submissions where soubor = :s"), {{QStringLiteral("s"), id}})
            .toInt(),
        1);
    TPVSResp resp;
    EXPECT_TRUE(resp.Parse(zlibDecompress(stored)));
    EXPECT_EQ(resp.MsgType, SUBMISSION_RESPONSE);
    EXPECT_EQ(resp.CorrelationID, file.corrid);
}

TEST_F(SendingSession, RejectionMarksThePersonsTheProtocolNamesWhateverTheirWriting)
{
    const int id = sendableFile(QStringLiteral("ELDP"));
    const int slashed = person(id, QStringLiteral("7001011234"));
    const int plain = person(id, QStringLiteral("8001011001"));
    const int untouched = person(id, QStringLiteral("7512121234"));
    const int other = sendableFile(QStringLiteral("jiný"));
    const int elsewhere = person(other, QStringLiteral("7001011234"), 2);

    // The scenario names one number with a slash (700101/1234) and one without. Both must find the
    // digit-only numbers stored in p_eldp, while 7512121234, which is not named, keeps its 1.
    const SessionEnd end = run(id, QStringLiteral("result=business,rodcis=700101/1234+8001011001"));
    EXPECT_EQ(end.status, StatusPortalError);
    EXPECT_TRUE(end.stored) << end.storeError.toStdString();
    EXPECT_EQ(load(id).stav(), 5);
    EXPECT_EQ(
        scalar(QStringLiteral("select response_code from submissions where soubor = :s"), {{QStringLiteral("s"), id}})
            .toInt(),
        51105);
    EXPECT_EQ(modif(slashed), 2);
    EXPECT_EQ(modif(plain), 2);
    EXPECT_EQ(modif(untouched), 1);
    // The person in the other file started at 2 and stays at 2, so this file's session did not
    // reset the other file's marks.
    EXPECT_EQ(modif(elsewhere), 2);
    // Stored under the person's own number, where the form and the reports look for them.
    const QStringList expected = {
        QStringLiteral("7001011234|Chybné datum nástupu (řádek 1)"),
        QStringLiteral("7001011234|Rodné číslo neodpovídá datu narození"),
        QStringLiteral("8001011001|Chybné datum nástupu (řádek 2)"),
        QStringLiteral("8001011001|Rodné číslo neodpovídá datu narození"),
    };
    EXPECT_EQ(errors(id), expected);
    // Each named person gets two lines, and the slashed form is stored under the digit-only
    // number, giving exactly two rows for 7001011234.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from p_errors where soubor = :s and rodcis = '7001011234'"),
                     {{QStringLiteral("s"), id}})
                  .toInt(),
              2);
}

// After the acknowledgement the submission is on the portal: no failure may lose its id, whatever
// state the file started in, and a later state query brings the answer.
TEST_F(SendingSession, FailuresAfterTheAcknowledgementKeepTheCorrelationId)
{
    // Each case fails only after the acknowledgement: the first on a 1.5-second time limit, the
    // second on HTTP 500 answers to the polls. The second starts from state 1 to show that the
    // starting state makes no difference.
    const struct {
        const char* name;
        const char* scenario;
        int startState;
        std::chrono::milliseconds limit;
        int status;
    } cases[] = {
        {"time limit", "acks=2,poll=3", 0, std::chrono::milliseconds(1500), StatusTimeLimit},
        {"HTTP 500 on the polls", "pollfail=3,poll=0", 1, std::chrono::seconds(30), StatusHttpFailure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = sendableFile(QString::fromLatin1(c.name), c.startState);
        settings.timeLimit = c.limit;
        const SessionEnd end = run(id, QString::fromLatin1(c.scenario));
        EXPECT_EQ(end.status, c.status);
        EXPECT_TRUE(end.stored) << end.storeError.toStdString();
        const TSoubor failed = load(id);
        // The failed session leaves state 3, keeps the 32-character id and records the failing
        // status in submissione.
        EXPECT_EQ(failed.stav(), 3);
        EXPECT_EQ(failed.corrid.size(), 32);
        EXPECT_EQ(failureStatus(id).toInt(), c.status);

        // The limit is restored before the follow-up state query. With an empty scenario it must
        // bring the file to state 4 with the same id and leave no failure status behind.
        settings.timeLimit = std::chrono::seconds(30);
        const SessionEnd queried = run(id, QString(), SessionKind::StateQuery);
        EXPECT_EQ(queried.status, StatusAccepted);
        const TSoubor done = load(id);
        EXPECT_EQ(done.stav(), 4);
        EXPECT_EQ(done.corrid, failed.corrid);
        EXPECT_TRUE(failureStatus(id).isNull());
    }
}

TEST_F(SendingSession, StopByTheUserKeepsTheIdAndStateThree)
{
    const int id = sendableFile(QStringLiteral("ELDP"));
    SendingController controller(database(), {});
    auto f = feeder(id, QStringLiteral("acks=5,poll=1"));
    // On the first StatusWaiting report the handler stops the running feeder, as a user would. The
    // expected 32-character id shows the stop came after the acknowledgement.
    QObject::connect(&controller, &SendingController::reported, &controller, [](TFeeder* running, quint8 status) {
        if (status == StatusWaiting)
            running->Stop();
    });
    const SessionEnd end = controller.Run(*f, SessionKind::Submission);
    EXPECT_EQ(end.status, StatusStopped);
    EXPECT_EQ(load(id).stav(), 3);
    EXPECT_EQ(load(id).corrid.size(), 32);
    EXPECT_EQ(failureStatus(id).toInt(), StatusStopped);
}

// The end of a session is heard as the sound switch says: the acceptance and a rejection each with its
// own sound, a stop by the user and every end with the sound switched off with none.
TEST_F(SendingSession, EndsAreHeardAsTheSoundSwitchSays)
{
    // Recorder collects the names of the sounds that would be played. Uninstall's destructor
    // removes it from the global output even when the test leaves early.
    struct Recorder : SoundOutput {
        QStringList played;
        bool available() override { return true; }
        void play(const QString& name) override { played << name; }
    } recorder;
    installSoundOutput(&recorder);
    struct Uninstall {
        ~Uninstall() { installSoundOutput(nullptr); }
    } uninstall;
    struct Case {
        const char* scenario;
        bool stop;
        bool sound;
        QStringList heard;
    };
    const Case cases[] = {
        {"result=accept", false, true, {QStringLiteral("WAV_DONE")}},
        {"result=business", false, true, {QStringLiteral("WAV_ERROR")}},
        {"acks=5,poll=1", true, true, {}},
        {"result=accept", false, false, {}},
        {"result=business", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + (c.stop ? " stopped" : "") + (c.sound ? " with sound" : " silent"));
        recorder.played.clear();
        const int id = sendableFile(QStringLiteral("ELDP"));
        SendingController controller(database(), {});
        // The switch is per controller, and with it off neither an acceptance nor a rejection
        // plays anything.
        controller.sound = c.sound;
        if (c.stop)
            QObject::connect(&controller, &SendingController::reported, &controller,
                             [](TFeeder* running, quint8 status) {
                                 if (status == StatusWaiting)
                                     running->Stop();
                             });
        auto f = feeder(id, QString::fromLatin1(c.scenario));
        const SessionEnd end = controller.Run(*f, SessionKind::Submission);
        EXPECT_TRUE(end.stored) << end.storeError.toStdString();
        EXPECT_EQ(recorder.played, c.heard);
    }
}

TEST_F(SendingSession, RefusedSubmissionReturnsTheFileToItsStartingState)
{
    // A refusal at the first post (result=fatal) leaves no correlation id and restores starting
    // state 0 or 1, while submissione keeps the portal error and its text.
    const struct {
        int startState;
    } cases[] = {{0}, {1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startState);
        const int id = sendableFile(QStringLiteral("ELDP"), c.startState);
        const SessionEnd end = run(id, QStringLiteral("result=fatal"));
        EXPECT_EQ(end.status, StatusPortalError);
        const TSoubor file = load(id);
        EXPECT_EQ(file.stav(), c.startState);
        EXPECT_TRUE(file.corrid.isEmpty());
        EXPECT_EQ(failureStatus(id).toInt(), StatusPortalError);
        EXPECT_EQ(
            scalar(QStringLiteral("select textinfo from submissione where soubor = :s"), {{QStringLiteral("s"), id}})
                .toString(),
            QStringLiteral("Chyba autentizace: neplatné jméno nebo heslo."));
    }
}

// The state and the protocol are one transaction: when the protocol cannot be stored, the file keeps
// what the acknowledgement wrote, and the failure is reported.
TEST_F(SendingSession, StoreFailureIsReportedAndCommitsNothing)
{
    const int id = sendableFile(QStringLiteral("ELDP"));
    const int named = person(id, QStringLiteral("8001001000"));
    // A trigger raising an exception on each insert into p_errors makes storing the rejection
    // protocol fail, in the same transaction as the file's final state.
    exec(QStringLiteral("create exception e_test 'disk full'"));
    exec(QStringLiteral("create trigger t_test for p_errors before insert as begin exception e_test; end"));
    SendingController controller(database(), {});
    QString reported;
    QObject::connect(&controller, &SendingController::storeFailed, &controller,
                     [&reported](int, const QString& message) { reported = message; });
    auto f = feeder(id, QStringLiteral("result=business"));
    const SessionEnd end = controller.Run(*f, SessionKind::Submission);
    EXPECT_FALSE(end.stored);
    EXPECT_TRUE(reported.contains(QStringLiteral("disk full"))) << reported.toStdString();
    // The file keeps state 3 and the id written at the acknowledgement, and the person's mark
    // stays at 1, because the failing transaction commits none of its parts.
    EXPECT_EQ(load(id).stav(), 3);
    EXPECT_EQ(load(id).corrid, f->CorrelationId());
    EXPECT_EQ(modif(named), 1);
}

TEST_F(SendingSession, TwoFilesAtOnce)
{
    const int accepted = sendableFile(QStringLiteral("první"));
    const int rejected = sendableFile(QStringLiteral("druhý"));
    SendingController controller(database(), {});
    TFeederList list;
    QList<int> busy;
    // busyChanged may report the same file more than once, so each id is kept once to check that
    // both sessions ran.
    QObject::connect(&controller, &SendingController::busyChanged, &controller, [&busy](int fileId, bool running) {
        if (running && !busy.contains(fileId))
            busy.append(fileId);
    });
    QEventLoop loop;
    int ended = 0;
    // The loop quits on the second ended signal, and the 30-second single shot below makes a hung
    // session fail instead of blocking the run.
    QObject::connect(&controller, &SendingController::ended, &loop, [&] {
        if (++ended == 2)
            loop.quit();
    });
    controller.Launch(feeder(accepted, QStringLiteral("result=accept,slow=0.3")), SessionKind::Submission, list);
    controller.Launch(feeder(rejected, QStringLiteral("result=business,slow=0.3")), SessionKind::Submission, list);
    // Launch returns at once with both feeders registered, and the list is empty again once both
    // have ended.
    EXPECT_EQ(list.Count(), 2);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(list.Any());
    EXPECT_EQ(busy.size(), 2);
    EXPECT_EQ(load(accepted).stav(), 4);
    EXPECT_EQ(load(rejected).stav(), 5);
    EXPECT_NE(load(accepted).corrid, load(rejected).corrid);
}

// A file is claimed (state 2) before its submission leaves; a second session of the same file, on this
// workstation or another attachment, is refused and posts nothing.
TEST_F(SendingSession, OnlyOneSessionSendsAFile)
{
    const int id = sendableFile(QStringLiteral("ELDP"));
    db::Attachment other;
    // A second attachment to the same database stands for another workstation, so the claim has to
    // be visible across attachments.
    other.attach(database().params());
    SendingController first(database(), {});
    SendingController second(other, {});
    TFeederList list;
    QEventLoop loop;
    QObject::connect(&first, &SendingController::ended, &loop, &QEventLoop::quit);
    first.Launch(feeder(id, QStringLiteral("result=accept,slow=1")), SessionKind::Submission, list);
    // Launch has already claimed the file (state 2) when it returns. The second launch, made while
    // the first session is slowed, throws FileClaimedError and adds nothing to the list.
    EXPECT_EQ(load(id).stav(), 2);
    EXPECT_THROW(second.Launch(feeder(id, QStringLiteral("result=accept")), SessionKind::Submission, list),
                 FileClaimedError);
    EXPECT_EQ(list.Count(), 1);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(load(id).stav(), 4);
    // The simulator saw exactly one submit request.
    EXPECT_EQ(test::countRequests(sim, QStringLiteral("request"), QStringLiteral("submit")), 1);
    // Sent: neither session may start again.
    EXPECT_THROW(second.Launch(feeder(id, QStringLiteral("result=accept")), SessionKind::Submission, list),
                 FileClaimedError);
    other.close();
}

// The acknowledgement is in the database as soon as the conversation read it, before the next post and
// whether or not this thread ever handles the report: a process killed now still knows what to ask.
TEST_F(SendingSession, AcknowledgementIsStoredByTheConversationItself)
{
    const int id = sendableFile(QStringLiteral("ELDP"));
    SendingController controller(database(), {});
    TFeederList list;
    // The session runs on its own thread. This thread polls the database every 50 ms for up to 20
    // s without an event loop, so reports queued to the controller stay undelivered meanwhile.
    TFeeder* running = controller.Launch(feeder(id, QStringLiteral("holdpoll=3")), SessionKind::Submission, list);
    QElapsedTimer waited;
    waited.start();
    // No event loop runs here: the queued reports wait, the row must not.
    while (load(id).corrid.isEmpty() && waited.elapsed() < 20000)
        QThread::msleep(50);
    // State 3, the feeder's correlation id and a send time show that the conversation thread
    // itself wrote the acknowledgement.
    const TSoubor acknowledged = load(id);
    EXPECT_EQ(acknowledged.stav(), 3);
    EXPECT_EQ(acknowledged.corrid, running->CorrelationId());
    EXPECT_TRUE(acknowledged.odeslano.isValid());
    QEventLoop loop;
    QObject::connect(&controller, &SendingController::ended, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(load(id).stav(), 4);
}

// No acknowledgement came and the submission's bytes left without a refusal: it may be on the portal, so
// the file stays claimed (state 2) until the user has looked at the portal's list; a refusal by an HTTP
// error or by the portal returns it to where it started.
TEST_F(SendingSession, SubmissionThatMayHaveArrivedStaysClaimed)
{
    settings.socketTimeoutMs = 1500;
    // The socket timeout is shortened to 1500 ms for all cases. Four cases end claimed in state 2,
    // while the HTTP 500 case goes back to its starting state 1 and the portal refusal to 0.
    const struct {
        const char* scenario;
        int startState;
        int status;
        int state;
    } cases[] = {
        {"acks=0,result=drop", 0, StatusHttpFailure, 2},
        {"acks=0,slow=4", 1, StatusHttpFailure, 2},
        {"acks=0,result=malformed", 0, StatusBadAnswer, 2},
        {"acks=0,result=huge", 0, StatusHttpFailure, 2},
        {"http500=5", 1, StatusHttpFailure, 1},
        {"acks=0,result=fatal", 0, StatusPortalError, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        const int id = sendableFile(QString::fromLatin1(c.scenario), c.startState);
        const SessionEnd end = run(id, QString::fromLatin1(c.scenario));
        EXPECT_EQ(end.status, c.status);
        EXPECT_TRUE(end.stored) << end.storeError.toStdString();
        const TSoubor file = load(id);
        EXPECT_EQ(file.stav(), c.state);
        EXPECT_TRUE(file.corrid.isEmpty());
        // Only the claimed cases go on to check the state text, the stored view and the refusal of
        // a new launch.
        if (c.state != 2)
            continue;
        EXPECT_EQ(file.StateText(), orvina::texts::kStatePossiblyDelivered);
        const auto view = SessionStore(database()).StoredView(id, file.stav(), file.odeslano, 60, {});
        ASSERT_TRUE(view.has_value());
        EXPECT_EQ(view->simple, portal::texts::kPossiblyDelivered);
        // Even a new controller using the shared TFeederList instance cannot launch the claimed
        // file.
        EXPECT_THROW(SendingController(database(), {})
                         .Launch(feeder(id, QString()), SessionKind::Submission, TFeederList::instance()),
                     FileClaimedError);
    }
}

// Another workstation unlocked the file while this session polled: the answer that comes belongs to a
// submission the file no longer has, so nothing of it is stored and the user is told.
TEST_F(SendingSession, FileChangedElsewhereDuringTheSessionIsNotOverwritten)
{
    const int id = sendableFile(QStringLiteral("ELDP"));
    SendingController controller(database(), {});
    QString reported;
    QObject::connect(&controller, &SendingController::storeFailed, &controller,
                     [&reported](int, const QString& message) { reported = message; });
    // When the correlation id is reported, the handler resets the row as another workstation
    // would, so the rejection that follows belongs to a submission the file no longer has.
    QObject::connect(&controller, &SendingController::reported, &controller, [this, id](TFeeder*, quint8 status) {
        if (status == StatusCorrelationId)
            exec(QStringLiteral("update soubory set stav = 0, corrid = null, odeslano = null where id = :id"),
                 {{QStringLiteral("id"), id}});
    });
    auto f = feeder(id, QStringLiteral("result=business"));
    const SessionEnd end = controller.Run(*f, SessionKind::Submission);
    EXPECT_EQ(end.status, StatusPortalError);
    EXPECT_FALSE(end.stored);
    // The user is told with the not-stored text filled with the changed-during-session reason. The
    // row stays as it was reset and gets no p_errors lines.
    EXPECT_EQ(reported, portal::texts::kOutcomeNotStored.arg(portal::texts::kFileChangedDuringSession));
    EXPECT_EQ(load(id).stav(), 0);
    EXPECT_TRUE(load(id).corrid.isEmpty());
    EXPECT_TRUE(errors(id).isEmpty());
}

} // namespace

namespace {

// The protocol applied on its own: which rows mark whom and what p_errors keeps.
class ErrorProtocolApplied : public test::DatabaseFixture {};

TEST_F(ErrorProtocolApplied, RowsMarkByDigitsAndStoreEachNonEmptyLine)
{
    const int firma = addFirma(QStringLiteral("Firma"));
    const int file = addFile(firma, 1, QStringLiteral("ELDP"));
    auto person = [&](const QString& rodcis) {
        const int id = addPerson(file, 1, QStringLiteral("Novák"));
        exec(QStringLiteral("update p_eldp set rodcis = :r, modif = 1 where id = :id"),
             {{QStringLiteral("r"), rodcis}, {QStringLiteral("id"), id}});
        return id;
    };
    const int nine = person(QStringLiteral("755505123"));
    const int spaced = person(QStringLiteral("8001011234"));
    const int fine = person(QStringLiteral("7001011234"));
    // Three rows: a nine-digit number whose message has three lines around an empty one, a
    // ten-digit number written with a space whose message is 20 characters over kErrMsgLength, and
    // an OK row.
    TProtocolTable rows;
    rows.appendRow({{QStringLiteral("col1"), QStringLiteral("755505123")},
                    {QStringLiteral("result"), QStringLiteral("CHYBA")},
                    {QStringLiteral("errMsg"), QStringLiteral("první\r\n\r\ndruhá\r\ntřetí")}});
    rows.appendRow({{QStringLiteral("col1"), QStringLiteral("800101 1234")},
                    {QStringLiteral("result"), QStringLiteral("CHYBA")},
                    {QStringLiteral("errMsg"), QString(kErrMsgLength + 20, QLatin1Char('x'))}});
    rows.appendRow({{QStringLiteral("col1"), QStringLiteral("7001011234")},
                    {QStringLiteral("result"), QStringLiteral("OK")},
                    {QStringLiteral("errMsg"), QStringLiteral("nic")}});
    TResponseInfo info;
    info.Rows = &rows;
    {
        db::Transaction transaction(database(), db::TransactionKind::ReadWrite);
        // ApplyProtocol writes through the caller's transaction, so its effects become visible
        // only with the commit that follows.
        ApplyProtocol(transaction, info, file, 1);
        transaction.commit();
    }
    auto modif = [&](int id) {
        return scalar(QStringLiteral("select modif from p_eldp where id = :id"), {{QStringLiteral("id"), id}}).toInt();
    };
    // The CHYBA rows mark by digits, so "800101 1234" finds 8001011234, while the OK row leaves
    // its person at 1.
    EXPECT_EQ(modif(nine), 2);
    EXPECT_EQ(modif(spaced), 2);
    EXPECT_EQ(modif(fine), 1);
    // A nine-digit number is kept with one trailing blank, as the form looks it up.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from p_errors where soubor = :s and rodcis = '755505123 '"),
                     {{QStringLiteral("s"), file}})
                  .toInt(),
              3);
    // The overlong message is cut to exactly kErrMsgLength characters.
    EXPECT_EQ(scalar(QStringLiteral("select max(char_length(errmsg)) from p_errors where soubor = :s"),
                     {{QStringLiteral("s"), file}})
                  .toInt(),
              kErrMsgLength);
    // Four rows in all: the three non-empty lines of the first message, with the empty line
    // dropped, and one for the long message. The OK row adds none.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from p_errors where soubor = :s"), {{QStringLiteral("s"), file}})
                  .toInt(),
              4);
}

} // namespace
