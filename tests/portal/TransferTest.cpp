// The transfer thread against the gateway simulator over HTTP and HTTPS: every final status with the
// statuses in order, the answers that must end a conversation, retries, limits, stopping and logs.
#include "portal/TransferSupport.h"

#include "common/TestSupport.h"
#include "core/CodePage.h"
#include "platform/TuningSettings.h"
#include "portal/FeederList.h"
#include "portal/ReqList.h"
#include "portal/Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace orvina;
using namespace orvina::portal;
using test::GatewaySimulator;

namespace {

using Statuses = std::vector<int>;

// Every TEST_P runs twice, once against the plain http simulator and once against the https one.
class Transfer : public ::testing::TestWithParam<GatewaySimulator::Scheme> {
protected:
    // The simulator is built from the test parameter when the fixture is constructed, before SetUp
    // starts it.
    GatewaySimulator sim{GetParam()};
    TransferSettings settings;

    void SetUp() override
    {
        QString error;
        // A simulator that cannot start stops the test here with its error, before any settings
        // point at it.
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        settings = test::transferSettings(sim);
    }

    std::unique_ptr<TFeeder> feeder(const QString& scenario, const TransferSettings& with)
    {
        // The scenario reaches the simulator as the sender, after the "sim:" prefix.
        return std::make_unique<TFeeder>(test::transferFile(),
                                         test::submissionRequest(QStringLiteral("sim:") + scenario), with);
    }
    std::unique_ptr<TFeeder> feeder(const QString& scenario) { return feeder(scenario, settings); }

    // Submissions and polls are both "submit" function requests and differ only in qualifier.
    int submissions() const { return test::countRequests(sim, QStringLiteral("request"), QStringLiteral("submit")); }
    int polls() const { return test::countRequests(sim, QStringLiteral("poll"), QStringLiteral("submit")); }
};

// The expected lists are condensed statuses. With result=accept the submission reports 2,3,4,6,
// and each poll after a wait of 7 reports only 2,4. With acks=2 that wait-and-poll round runs
// twice before the final 9. Fatal and short answers end without any poll.
TEST_P(Transfer, EachFinalStatusWithTheStatusesInOrder)
{
    const struct {
        const char* scenario;
        Statuses expected;
    } cases[] = {
        {"result=accept", {1, 2, 3, 4, 6, 7, 2, 4, 8}},
        {"result=business,acks=2", {1, 2, 3, 4, 6, 7, 2, 4, 7, 2, 4, 9}},
        {"result=fatal,acks=0", {1, 2, 3, 4, 6, 9}},
        {"result=short,acks=0", {1, 2, 3, 4, 10}},
        {"result=malformed", {1, 2, 3, 4, 6, 7, 2, 4, 11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        auto f = feeder(QString::fromLatin1(c.scenario));
        EXPECT_EQ(test::runConversation(*f), c.expected);
        // The last reported status and LastStatus() must agree, and every conversation gets an end
        // time.
        EXPECT_EQ(f->LastStatus(), c.expected.back());
        EXPECT_TRUE(f->EndTime().isValid());
    }
}

TEST_P(Transfer, AcceptedSubmissionCarriesTheCorrelationIdAndTheSendTime)
{
    auto f = feeder(QStringLiteral("result=accept"));
    // ASSERT, because the checks that follow read data only an accepted submission carries.
    ASSERT_EQ(test::runConversation(*f).back(), StatusAccepted);
    EXPECT_EQ(f->File().corrid.size(), 32);
    EXPECT_TRUE(f->File().sent.isValid());
    EXPECT_EQ(f->Response().MsgType, SUBMISSION_RESPONSE);
    EXPECT_GT(f->SubmissionKb(), 0);
    EXPECT_EQ(submissions(), 1);
    // The simulator's first logged request is the submission. Its header and XML declaration both
    // name windows-1250, and the password arrives unchanged in spite of its markup and accented
    // characters.
    const QJsonObject first = sim.requests().first().toObject();
    EXPECT_EQ(first.value(QStringLiteral("contentType")).toString(), QStringLiteral("text/xml; charset=windows-1250"));
    EXPECT_EQ(first.value(QStringLiteral("declaredEncoding")).toString(), QStringLiteral("windows-1250"));
    EXPECT_EQ(first.value(QStringLiteral("authValue")).toString(), test::kPortalPassword);
}

TEST_P(Transfer, PortalErrorKeepsTheErrorDocumentAndItsFirstError)
{
    // errors=2 yields an error document with two errors, and ErrorNumber reports the first of
    // them.
    auto f = feeder(QStringLiteral("result=business,errors=2,acks=0"));
    ASSERT_EQ(test::runConversation(*f).back(), StatusPortalError);
    EXPECT_EQ(f->FinalKind(), SUBMISSION_ERROR);
    EXPECT_TRUE(f->FinalText().contains(QStringLiteral("GovTalkErrors")));
    EXPECT_EQ(f->ErrorNumber(), 3000);
    EXPECT_EQ(f->Info().Count, 2);
}

TEST_P(Transfer, AnExceptionEndsWithItsTextAndStep)
{
    TPVSReq request = test::submissionRequest(QStringLiteral("sim:"));
    request.SenderID = QStringLiteral("\u4E2D"); // outside the code page the message is sent in
    TFeeder f(test::transferFile(), request, settings);
    // The code page error happens before anything is posted, so the run ends with 12 right after 2
    // and the simulator counts no submission.
    EXPECT_EQ(test::runConversation(f), (Statuses{1, 2, 12}));
    EXPECT_TRUE(f.ExceptionText().endsWith(QStringLiteral(" (orvina::CodePageError, TFeeder - ELDP 2006, Main)")))
        << f.ExceptionText().toStdString();
    EXPECT_EQ(submissions(), 0);
}

TEST_P(Transfer, TimeLimitIsCheckedOnEveryPassEvenWithoutPollInterval)
{
    // A 2.5 s limit, where acks=1000 would otherwise keep the conversation polling far longer.
    TransferSettings limited = settings;
    limited.timeLimit = std::chrono::milliseconds(2500);
    // A poll interval of zero, a missing one and one of a second must all hit the limit.
    for (const char* scenario : {"acks=1000,poll=0", "acks=1000,poll=none", "acks=1000,poll=1"}) {
        SCOPED_TRACE(scenario);
        auto f = feeder(QString::fromLatin1(scenario), limited);
        const Statuses statuses = test::runConversation(*f);
        EXPECT_EQ(statuses.back(), StatusTimeLimit);
        // In 2.5 s at most a few polls fit at one a second, so 4 is the bound.
        EXPECT_LE(polls(), 4); // at most one poll a second
        // Resets the simulator's request log so polls() counts only the next scenario.
        sim.post(sim.baseUrl() + QStringLiteral("/control/reset"), "{}");
    }
}

TEST_P(Transfer, PollIntervalBelowTheMinimumWaitsOneSecond)
{
    // Zero and missing intervals, each with two waits before the acceptance.
    for (const char* scenario : {"acks=2,poll=0", "acks=2,poll=none"}) {
        SCOPED_TRACE(scenario);
        auto f = feeder(QString::fromLatin1(scenario));
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(test::runConversation(*f), (Statuses{1, 2, 3, 4, 6, 7, 2, 4, 7, 2, 4, 8}));
        // Two waits of at least kMinPollIntervalSec each, so the run takes at least twice that in
        // milliseconds.
        EXPECT_GE(timer.elapsed(), 2 * 1000 * TransferSettings::kMinPollIntervalSec);
    }
}

TEST_P(Transfer, AnAnswerThatIsNoAnswerIsFinalAndNothingIsPostedAgain)
{
    const struct {
        const char* scenario;
        const char* kept;
    } cases[] = {
        {"acks=0,result=html", "<h1>Proxy Error</h1>"},
        {"acks=0,result=noqualifier", "GovTalkMessage"},
        {"acks=1,result=html", "<h1>Proxy Error</h1>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        // The reset comes before each case, so submissions() counts only that case's posts.
        sim.post(sim.baseUrl() + QStringLiteral("/control/reset"), "{}");
        auto f = feeder(QString::fromLatin1(c.scenario));
        EXPECT_EQ(test::runConversation(*f).back(), StatusBadAnswer);
        EXPECT_TRUE(f->FinalText().contains(QString::fromLatin1(c.kept)));
        // One submission in each case shows the bad answer was not followed by a second post.
        EXPECT_EQ(submissions(), 1);
    }
}

TEST_P(Transfer, ResponseEndPointOnAnotherHostIsNeverFollowed)
{
    auto f = feeder(QStringLiteral("endpoint=foreign"));
    // The foreign end point in the answer ends the run with 11 after the submission. It is named
    // in the exception text, and the feeder keeps its configured gateway URL.
    EXPECT_EQ(test::runConversation(*f), (Statuses{1, 2, 3, 4, 6, 11}));
    EXPECT_TRUE(f->ExceptionText().contains(QStringLiteral("gateway.example.invalid")));
    EXPECT_EQ(f->File().corrid.size(), 32); // still usable to ask for the result later
    EXPECT_EQ(f->EndPoint(), sim.gatewayUrl());
    // Exactly one request reached the simulator, so no poll went to the foreign host or the
    // gateway.
    EXPECT_EQ(sim.requests().size(), 1);
}

TEST_P(Transfer, RetriesAreCountedOverTheWholeConversation)
{
    // Three attempts for the conversation: two failures of the submission use two of them, so the
    // first failing poll ends it; a portal failing every poll is not asked for ever.
    auto f = feeder(QStringLiteral("http500=2,pollfail=2"));
    // Each failed submission reports 3,4,5 and starts again at 2. The third submission is
    // accepted, and the first failing poll then ends the run with 10.
    EXPECT_EQ(test::runConversation(*f), (Statuses{1, 2, 3, 4, 5, 2, 3, 4, 5, 2, 3, 4, 6, 7, 2, 4, 10}));
    EXPECT_EQ(submissions(), 3);
    EXPECT_EQ(polls(), 1);
    // The 500 of the failed poll stays in HttpCode.
    EXPECT_EQ(f->HttpCode(), 500);
    EXPECT_EQ(f->File().corrid.size(), 32);

    // One failure of a poll within the attempts is repeated.
    auto once = feeder(QStringLiteral("pollfail=1"));
    // Here the failed poll reports 5 after 2,4 and is asked again once, then accepted.
    EXPECT_EQ(test::runConversation(*once), (Statuses{1, 2, 3, 4, 6, 7, 2, 4, 5, 2, 4, 8}));
}

// An answer is refused while it arrives, at the parser's limit: a 40 MiB answer is neither kept nor
// read to its end.
TEST_P(Transfer, AnswerPastTheLimitEndsTheConversationWhileArriving)
{
    // A conversation first: what TLS and the CA store take once is not the answer's.
    auto warmUp = feeder(QStringLiteral("acks=0"));
    ASSERT_EQ(test::runConversation(*warmUp).back(), StatusAccepted);
    // Peak resident size before and after the huge answer. On this platform ru_maxrss is in
    // kilobytes.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    auto f = feeder(QStringLiteral("acks=0,result=huge"));
    EXPECT_EQ(test::runConversation(*f), (Statuses{1, 2, 3, 4, 10}));
    EXPECT_TRUE(f->ExceptionText().contains(QStringLiteral("větší než 32 MB"))) << f->ExceptionText().toStdString();
    EXPECT_TRUE(f->Answer().isEmpty());
    // The warm-up and this run each posted once.
    EXPECT_EQ(submissions(), 2) << "a submission that may have arrived is never posted again";
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // Peak memory in kB: refused at its announced size, nothing of the answer was kept (reading it to
    // the limit alone would take 32 MiB).
    if (test::kPeakMemoryTellsUse) {
        // 16*1024 kB is 16 MiB, half of what reading up to the 32 MB limit would cost. The check
        // runs only where kPeakMemoryTellsUse says peak memory is meaningful.
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024);
    }

    // Without an announced size the bytes are counted as they come, and reading stops at the limit.
    auto unannounced = feeder(QStringLiteral("acks=0,result=endless"));
    // No announced length: the same status, message and empty answer, reached by counting the
    // bytes as they arrive.
    EXPECT_EQ(test::runConversation(*unannounced), (Statuses{1, 2, 3, 4, 10}));
    EXPECT_TRUE(unannounced->ExceptionText().contains(QStringLiteral("větší než 32 MB")))
        << unannounced->ExceptionText().toStdString();
    EXPECT_TRUE(unannounced->Answer().isEmpty());
}

TEST_P(Transfer, FailedPostsEndAfterTheAttemptsOrTheWindow)
{
    // Five failures are more than the conversation's three attempts, so three submissions reach
    // the simulator.
    auto exhausted = feeder(QStringLiteral("http500=5"));
    EXPECT_EQ(test::runConversation(*exhausted).back(), StatusHttpFailure);
    EXPECT_EQ(exhausted->HttpCode(), 500);
    // The body of the last failed response is kept as it was received.
    EXPECT_EQ(exhausted->FailedBody(), QByteArray("500 Internal Server Error"));
    EXPECT_EQ(submissions(), 3);

    // A retry window narrower than the pause between attempts.
    TransferSettings narrow = settings;
    narrow.retryWindow = std::chrono::milliseconds(300);
    narrow.retryPause = std::chrono::milliseconds(400);
    auto late = feeder(QStringLiteral("http500=5"), narrow);
    // The run ends with 10 after the second post and does not use the third attempt.
    EXPECT_EQ(test::runConversation(*late), (Statuses{1, 2, 3, 4, 5, 2, 3, 4, 10}));
}

TEST_P(Transfer, RedirectIsNotFollowed)
{
    auto f = feeder(QStringLiteral("redirect=5"));
    EXPECT_EQ(test::runConversation(*f).back(), StatusHttpFailure);
    // The redirect's 302 is the final HTTP code.
    EXPECT_EQ(f->HttpCode(), 302);
    for (const auto& request : sim.requests())
        EXPECT_FALSE(request.toObject().value(QStringLiteral("canary")).toBool());
}

TEST_P(Transfer, SubmissionThatMayHaveArrivedIsNotPostedAgain)
{
    TransferSettings quick = settings;
    // A one-second socket timeout makes the slow scenario fail quickly.
    quick.socketTimeoutMs = 1000;
    for (const char* scenario : {"acks=0,result=drop", "acks=0,slow=3"}) {
        SCOPED_TRACE(scenario);
        sim.post(sim.baseUrl() + QStringLiteral("/control/reset"), "{}");
        auto f = feeder(QString::fromLatin1(scenario), quick);
        // In both cases the post may have reached the gateway, so the run ends with 10 after a
        // single submission.
        EXPECT_EQ(test::runConversation(*f), (Statuses{1, 2, 3, 4, 10}));
        EXPECT_FALSE(f->ExceptionText().isEmpty());
        EXPECT_EQ(submissions(), 1);
    }
    // A poll is only a question: it is asked again.
    auto poll = feeder(QStringLiteral("result=drop"), quick);
    EXPECT_EQ(test::runConversation(*poll).back(), StatusHttpFailure);
    EXPECT_EQ(polls(), 3);
}

TEST_P(Transfer, StopDuringTheUploadEndsWithStatus14)
{
    // A submission of 8 MB, stopped at the first progress report after bytes have left.
    TPVSReq large = test::submissionRequest(QStringLiteral("sim:"));
    auto body = std::make_shared<XmlDocument>();
    // 8 MiB of payload makes the upload long enough for a progress report to arrive mid-transfer.
    ASSERT_TRUE(body->parse("<Podani>" + QByteArray(8 * 1024 * 1024, 'x') + "</Podani>"));
    large.Body = body;
    TFeeder f(test::transferFile(), large, settings);
    // DirectConnection calls Stop on the transfer thread from inside the progress report, while
    // the upload is still under way.
    QObject::connect(
        &f, &TFeeder::Report, &f,
        [&f](quint8 status, quint64) {
            if (status == StatusSending && f.KbWritten() > 0)
                f.Stop();
        },
        Qt::DirectConnection);
    const Statuses statuses = test::runConversation(f);
    EXPECT_EQ(statuses.back(), StatusStopped);
    // Stopping must produce exactly one final status, the StatusStopped at the end.
    EXPECT_EQ(std::count_if(statuses.begin(), statuses.end(), isFinalStatus), 1);
    EXPECT_EQ(f.FinalKind(), UNKNOWN_MSG_TYPE);
    EXPECT_GT(f.KbWritten(), 0);
    // Some but not all of the submission was written.
    EXPECT_LT(f.KbWritten(), f.SubmissionKb());
    EXPECT_EQ(sim.requests().size(), 0); // the gateway never got a whole message
}

TEST_P(Transfer, StopDuringThePollWaitEndsAtOnce)
{
    auto f = feeder(QStringLiteral("poll=60"));
    test::StatusRecorder recorder(*f);
    f->start();
    QElapsedTimer waiting;
    waiting.start();
    // Checks LastStatus every 10 ms until the thread is in its poll wait, giving up after 20 s.
    while (f->LastStatus() != StatusWaiting && waiting.elapsed() < 20000)
        QThread::msleep(10);
    ASSERT_EQ(f->LastStatus(), StatusWaiting);
    QElapsedTimer stopping;
    stopping.start();
    f->Stop();
    ASSERT_TRUE(f->wait(5000));
    // Stopping took under a second, though poll=60 puts the wait at a minute.
    EXPECT_LT(stopping.elapsed(), 1000); // the poll interval is a minute
    EXPECT_EQ(recorder.statuses().back(), StatusStopped);
    // The correlation id received before the wait survives the stop.
    EXPECT_EQ(f->File().corrid.size(), 32);
}

TEST_P(Transfer, StoppedConversationGoesOnWithAPollOfItsCorrelationId)
{
    auto first = feeder(QStringLiteral("acks=3"));
    QObject::connect(
        first.get(), &TFeeder::Report, first.get(),
        [&first](quint8 status, quint64) {
            // Stops at the first wait, after the submission was accepted and its correlation id
            // received.
            if (status == StatusWaiting)
                first->Stop();
        },
        Qt::DirectConnection);
    ASSERT_EQ(test::runConversation(*first).back(), StatusStopped);
    const TransferFile file = first->File();
    ASSERT_EQ(file.corrid.size(), 32);

    // The resumed conversation is a poll that carries the stored correlation id.
    TPVSReq poll = test::submissionRequest(QString());
    poll.MsgType = SUBMISSION_POLL;
    poll.CorrelationID = file.corrid;
    TFeeder resumed(file, poll, settings);
    // The resumed run starts 1,2,4 with no sending step, and submissions() stays at 1: nothing is
    // submitted again.
    EXPECT_EQ(test::runConversation(resumed), (Statuses{1, 2, 4, 7, 2, 4, 7, 2, 4, 8}));
    EXPECT_EQ(resumed.File().corrid, file.corrid);
    EXPECT_EQ(submissions(), 1);
}

TEST_P(Transfer, LogsEveryExchangeWithoutAnyPassword)
{
    QTemporaryDir data;
    TransferSettings logging = settings;
    logging.log = true;
    logging.dataFolder = data.path();
    // Files are logged under a folder named after the file id, 41 by default.
    const QString folder = data.filePath(QStringLiteral("41"));
    QDir().mkpath(folder);
    // An empty stale log file is put there before the run.
    QFile stale(folder + QStringLiteral("/0007.in.xml"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    auto f = feeder(QStringLiteral("result=accept"), logging);
    ASSERT_EQ(test::runConversation(*f).back(), StatusAccepted);
    QDir dir(folder);
    // Afterwards the folder holds only this run's numbered exchanges from 0000 and the socket log,
    // so the stale 0007 is gone.
    EXPECT_EQ(
        dir.entryList(QDir::Files, QDir::Name),
        (QStringList{QStringLiteral("0000.out.xml"), QStringLiteral("0001.in.xml"), QStringLiteral("0002.out.xml"),
                     QStringLiteral("0003.in.xml"), QStringLiteral("socket.log")}));
    // The password is searched for in UTF-8 and windows-1250, whole and as its accented part
    // alone.
    const QList<QByteArray> forms = {test::kPortalPassword.toUtf8(), toWin1250(test::kPortalPassword),
                                     toWin1250(QStringLiteral("žluťoučký")), QByteArray("žluťoučký")};
    for (const QString& name : dir.entryList(QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        EXPECT_FALSE(content.isEmpty());
        for (const QByteArray& form : forms)
            EXPECT_FALSE(content.contains(form));
        // No logged file may be readable by group or others.
        EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }
    QFile out(dir.filePath(QStringLiteral("0000.out.xml")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The outgoing submission keeps a masked value where the password was.
    EXPECT_TRUE(out.readAll().contains("<Value>********</Value>"));
    QFile socket(dir.filePath(QStringLiteral("socket.log")));
    ASSERT_TRUE(socket.open(QIODevice::ReadOnly));
    const QByteArray log = socket.readAll();
    EXPECT_TRUE(log.contains("Connect")) << log.constData();
    EXPECT_TRUE(log.contains("[Headers]"));
    EXPECT_TRUE(log.contains("          POST /gateway"));
}

TEST_P(Transfer, ListsAndDeletesReachTheirFinalState)
{
    // dacks=1 sets the simulator up for one wait on the delete that follows.
    auto submit = feeder(QStringLiteral("acks=0,dacks=1"));
    ASSERT_EQ(test::runConversation(*submit).back(), StatusAccepted);

    TPVSReq list = test::submissionRequest(QStringLiteral("sim:acks=0,dacks=1"));
    list.MsgType = DATA_REQUEST;
    // The list covers yesterday to tomorrow, so it includes the submission just made.
    list.StartDate = QDate::currentDate().addDays(-1);
    list.EndDate = QDate::currentDate().addDays(1);
    TFeeder lister(test::transferFile(), list, settings);
    // A list runs 1,2,4 without a sending step and is answered at once.
    EXPECT_EQ(test::runConversation(lister), (Statuses{1, 2, 4, 8}));
    ASSERT_EQ(lister.Response().Records.size(), 1);
    EXPECT_EQ(lister.Response().Records.at(0).CorrelationID, submit->File().corrid);

    TPVSReq remove = test::submissionRequest(QString());
    remove.MsgType = DELETE_REQUEST;
    remove.CorrelationID = submit->File().corrid;
    TFeeder deleter(test::transferFile(), remove, settings);
    // The delete waits once, then reports 8 with a delete response.
    EXPECT_EQ(test::runConversation(deleter), (Statuses{1, 2, 4, 7, 2, 4, 8}));
    EXPECT_EQ(deleter.Response().MsgType, DELETE_RESPONSE);
}

INSTANTIATE_TEST_SUITE_P(Schemes, Transfer,
                         ::testing::Values(GatewaySimulator::Scheme::Http, GatewaySimulator::Scheme::Https));

TEST(TransferTls, AnUntrustedCertificateIsATlsFailureWithAClearMessage)
{
    GatewaySimulator sim(GatewaySimulator::Scheme::Https);
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    QTemporaryDir otherCa;
    ASSERT_EQ(QProcess::execute(
                  QStringLiteral("bash"),
                  {test::sourceDir() + QStringLiteral("/tests/tools/gateway-sim/make-test-ca.sh"), otherCa.path()}),
              0);
    // First a CA that did not sign the simulator's certificate, then no CA file at all.
    for (const QString& ca : {otherCa.filePath(QStringLiteral("ca.crt")), QString()}) {
        SCOPED_TRACE(ca.toStdString());
        TransferSettings settings = test::transferSettings(sim);
        settings.caFile = ca;
        TFeeder f(test::transferFile(), test::submissionRequest(QStringLiteral("sim:")), settings);
        // The TLS failure ends the run with 10, and the simulator receives no request.
        EXPECT_EQ(test::runConversation(f), (Statuses{1, 2, 3, 4, 10}));
        EXPECT_TRUE(f.ExceptionText().startsWith(texts::kTlsFailed.arg(QStringLiteral("127.0.0.1"), QString())))
            << f.ExceptionText().toStdString();
    }
    EXPECT_EQ(sim.requests().size(), 0);
}

// The portal password travels in every message: a plain http address is refused before a byte
// leaves, unless the tuning's test switch allows it; https needs nothing.
TEST(TransferPlainHttp, RefusedBeforeAnythingIsPostedUnlessTheTestSwitchAllowsIt)
{
    GatewaySimulator sim(GatewaySimulator::Scheme::Http);
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    TuningSettings tuning;
    tuning.urlPVS = sim.gatewayUrl();
    // fromTuning with plainHttpPortal left unset refuses the simulator's http URL and names it in
    // the refusal text.
    TransferSettings refused = TransferSettings::fromTuning(tuning);
    EXPECT_EQ(refused.plainHttpRefusal(), texts::kPlainHttpRefused.arg(sim.gatewayUrl()));
    TFeeder f(test::transferFile(), test::submissionRequest(QStringLiteral("sim:")), refused);
    // The refusal ends the run with 12 right after 1, before any connection.
    EXPECT_EQ(test::runConversation(f), (Statuses{1, 12}));
    EXPECT_TRUE(f.ExceptionText().contains(QStringLiteral("https"))) << f.ExceptionText().toStdString();

    TPVSReq listing = test::submissionRequest(QStringLiteral("sim:"));
    listing.MsgType = DATA_REQUEST;
    // A list request built from the same settings is refused as well.
    TReqList list(listing, refused);
    list.Execute();
    EXPECT_NE(list.Result()->status, ReqListOk);
    EXPECT_EQ(sim.requests().size(), 0);

    tuning.plainHttpPortal = true;
    // The tuning switch clears the refusal.
    EXPECT_TRUE(TransferSettings::fromTuning(tuning).plainHttpRefusal().isEmpty());
    tuning.plainHttpPortal = false;
    // An https URL needs no switch, even written in upper case.
    tuning.urlPVS = QStringLiteral("HTTPS://portal.example/submission");
    EXPECT_TRUE(TransferSettings::fromTuning(tuning).plainHttpRefusal().isEmpty());
}

TEST(TransferList, StopAllEndsEveryRunningConversation)
{
    GatewaySimulator sim(GatewaySimulator::Scheme::Http);
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    // TFeederList is a process-wide instance, so this test leaves it empty again at its end.
    TFeederList& list = TFeederList::instance();
    QObject window;
    for (int id : {1, 2}) {
        // poll=60 keeps both conversations waiting long enough to be stopped.
        TFeeder* f = list.Add(std::make_unique<TFeeder>(test::transferFile(id),
                                                        test::submissionRequest(QStringLiteral("sim:poll=60")),
                                                        test::transferSettings(sim)));
        // As the sending panel does: the final report removes the thread.
        QObject::connect(f, &TFeeder::Report, &window, [&list](quint8 status, quint64 session) {
            if (isFinalStatus(status))
                list.Remove(list.Find(session));
        });
        f->start();
    }
    QElapsedTimer waiting;
    waiting.start();
    while (!(list.IsFileRunning(1) && list.IsFileRunning(2)) && waiting.elapsed() < 20000)
        QThread::msleep(10);
    EXPECT_TRUE(list.IsFileRunning(1));
    // File 3 was never added.
    EXPECT_FALSE(list.IsFileRunning(3));
    EXPECT_TRUE(list.StopAll([] { QCoreApplication::processEvents(); }));
    EXPECT_FALSE(list.Any());
    EXPECT_FALSE(list.IsFileRunning(1));
}

} // namespace
