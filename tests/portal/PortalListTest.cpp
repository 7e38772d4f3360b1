// The list of submissions on the portal against the gateway simulator: the list and its local
// files as one user may see them, the details of a rejected submission, delete, the failures of an
// exchange, abort, and that nothing of one exchange leaks into the next.
#include "common/DatabaseFixture.h"
#include "portal/AnswerFile.h"
#include "portal/GatewaySimulator.h"
#include "portal/ListOutcome.h"
#include "portal/LocalFileMatch.h"
#include "portal/PortalListSupport.h"
#include "portal/PortalTestSupport.h"
#include "portal/ReqList.h"
#include "portal/Texts.h"
#include "portal/TicTac.h"
#include "portal/TransferSupport.h"
#include "records/Firma.h"
#include "records/User.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using namespace orvina;
using namespace orvina::portal;
using test::GatewaySimulator;

namespace {

// Points the transfer at the simulator and gives the user the preloaded sender as portal uid. Its
// helpers build a query, run one exchange to its end, and list the items with their local files
// for a given user.
class PortalList : public test::PortalListFixture {
protected:
    TransferSettings settings;
    TUser user;

    void SetUp() override
    {
        PortalListFixture::SetUp();
        // The base SetUp can stop on a failed assertion without stopping this one, so it returns
        // here rather than configuring a simulator that did not start.
        if (HasFatalFailure())
            return;
        settings.endPoint = sim.gatewayUrl();
        // The simulator speaks plain HTTP, so the transfer must allow it.
        settings.plainHttpAllowed = true;
        settings.socketTimeoutMs = 10000;
        // Thirty seconds is the default overall limit; the time-limit test shortens it on a copy.
        settings.timeLimit = std::chrono::seconds(30);
        user.SetPvsUid(test::kListSender);
        user.SetPvsPass(QStringLiteral("heslo"));
    }

    // Agenda 1 and the variable symbol match the preloaded submissions and the organisations of
    // the database. The period is built from today because the preload places the submissions some
    // days back from now.
    ReqListQuery query(quint8 kind, const QString& corrid = {}) const
    {
        ReqListQuery q;
        q.kind = kind;
        q.agenda = 1;
        q.variableSymbol = QStringLiteral("29510001");
        q.from = ListPeriodStart(QDate::currentDate());
        q.to = ListPeriodEnd(QDate::currentDate());
        q.corrid = corrid;
        return q;
    }

    // Execute is called directly, so the result is complete when run returns.
    std::shared_ptr<const ReqListResult> run(const ReqListQuery& q, const TransferSettings& with)
    {
        TReqList request(BuildListRequest(q, user, test::envelopeTemplate()), with);
        request.Execute();
        return request.Result();
    }
    std::shared_ptr<const ReqListResult> run(const ReqListQuery& q) { return run(q, settings); }

    // Asks for the list, turns the records into items and matches them with local files as the
    // given user may see them; the matcher returns an empty string when it finds nothing wrong.
    QList<TPVSSoubRec> listed(int userId)
    {
        const auto result = run(query(DATA_REQUEST));
        EXPECT_EQ(result->status, ReqListOk);
        EXPECT_EQ(result->resp.MsgType, DATA_RESPONSE);
        QList<TPVSSoubRec> items = itemsFromRecords(result->resp.Records, 1);
        LocalFileMatcher matcher(database(), userId);
        EXPECT_EQ(matcher.match(items), QString());
        return items;
    }

    // Returns a pointer into items, valid only while that list lives unchanged; nullptr when no
    // item has the id.
    static const TPVSSoubRec* find(const QList<TPVSSoubRec>& items, const QString& corrid)
    {
        for (const TPVSSoubRec& item : items) {
            if (item.corrid == corrid)
                return &item;
        }
        return nullptr;
    }
};

TEST_F(PortalList, ListsTheSubmissionsWithTheLocalFilesTheUserMaySee)
{
    const QList<TPVSSoubRec> items = listed(ids.user);
    ASSERT_EQ(items.size(), 5);
    // Four of the five preloaded submissions are accepted; the rejected one makes the fifth.
    EXPECT_EQ(listSummary(items, 0), QStringLiteral("Celkem 5 podání, 4 přijato"));

    const TPVSSoubRec* accepted = find(items, test::kCorrAccepted);
    // firma is set only when a local file matched, so this also checks the match.
    ASSERT_TRUE(accepted && accepted->firma);
    EXPECT_EQ(accepted->fileId, ids.acceptedFile);
    EXPECT_EQ(accepted->text(ColumnFile), QStringLiteral("ELDP 2025 leden"));
    EXPECT_EQ(accepted->text(ColumnFirma), QStringLiteral("Pekárna Zlatý klas s.r.o."));
    EXPECT_EQ(accepted->text(ColumnType), QStringLiteral("Důchodové pojištění"));
    EXPECT_EQ(accepted->icon, IconAccepted);
    EXPECT_TRUE(accepted->time.isValid());

    const TPVSSoubRec* rejected = find(items, test::kCorrRejected);
    ASSERT_TRUE(rejected);
    EXPECT_EQ(rejected->fileId, ids.rejectedFile);
    EXPECT_TRUE(rejected->error);
    EXPECT_EQ(rejected->icon, IconRejected);
    EXPECT_EQ(rejected->responseCode, 51105);
    // Both items compare equal as pointers, so the matcher shares one organisation object per id
    // instead of loading it per file.
    EXPECT_EQ(accepted->firma, rejected->firma) << "one organisation object per id";

    // Another user's organisation and a deleted file stay hidden, as in the main window's tree.
    for (const QString& hidden : {test::kCorrForeign, test::kCorrDeletedFile, test::kCorrPortalOnly}) {
        const TPVSSoubRec* item = find(items, hidden);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->fileId, 0) << hidden.toStdString();
        EXPECT_EQ(item->text(ColumnFile), QString());
        EXPECT_EQ(item->text(ColumnFirma), QString());
    }
    // The administrator sees every organisation, but no deleted file.
    const QList<TPVSSoubRec> all = listed(TUser::kAdministratorId);
    EXPECT_EQ(find(all, test::kCorrForeign)->text(ColumnFirma), QStringLiteral("Cizí strojírny a.s."));
    EXPECT_EQ(find(all, test::kCorrDeletedFile)->fileId, 0);
}

TEST_F(PortalList, DetailsOfTheRejectedSubmissionShowTheProtocol)
{
    // A poll with a correlation id asks for the details of one submission; the rejected one
    // answers with SUBMISSION_ERROR.
    const auto result = run(query(SUBMISSION_POLL, test::kCorrRejected));
    ASSERT_EQ(result->status, ReqListOk);
    ASSERT_EQ(result->resp.MsgType, SUBMISSION_ERROR);
    const ListOutcome outcome = describeOutcome(*result, {});
    EXPECT_TRUE(outcome.show);
    EXPECT_EQ(outcome.description,
              QStringLiteral("Chyba Portálu veřejné správy č. 51105, kterou vyvolal Department.\r\n"
                             "Při logických testech formulářů podání došlo k chybě."));
    // The outcome holds one entry per message, so two persons with two messages each give four.
    ASSERT_EQ(outcome.persons.size(), 4); // two persons with two messages each
    EXPECT_EQ(outcome.persons[0].birthNumber, QStringLiteral("8001001000"));
    EXPECT_EQ(outcome.persons[1].message, QStringLiteral("Rodné číslo neodpovídá datu narození"));
    EXPECT_EQ(outcome.personCaption, QStringLiteral("Rodné číslo"));
    EXPECT_TRUE(outcome.detailVisible);

    // An accepted one has nothing to show.
    const auto accepted = run(query(SUBMISSION_POLL, test::kCorrAccepted));
    EXPECT_EQ(accepted->resp.MsgType, SUBMISSION_RESPONSE);
    EXPECT_FALSE(describeOutcome(*accepted, {}).show);
}

TEST_F(PortalList, DeleteWaitsAtLeastTheMinimumIntervalAndTheListNoLongerHoldsIt)
{
    // The portal acknowledges the delete twice with a poll interval of 0.
    QElapsedTimer clock;
    clock.start();
    // The simulator acknowledges twice with a poll interval of 0, yet the client waits at least
    // the minimum interval after each acknowledgement. It sends three delete requests: the first,
    // then one after each acknowledgement.
    const auto result = run(query(DELETE_REQUEST, test::kCorrPortalOnly));
    EXPECT_EQ(result->status, ReqListOk);
    EXPECT_EQ(result->resp.MsgType, DELETE_RESPONSE);
    EXPECT_GE(clock.elapsed(), 2 * TransferSettings::kMinPollIntervalSec * 1000);
    EXPECT_EQ(test::countRequests(sim, QStringLiteral("request"), QStringLiteral("delete")), 3);

    const QList<TPVSSoubRec> items = listed(ids.user);
    EXPECT_EQ(items.size(), 4);
    EXPECT_EQ(find(items, test::kCorrPortalOnly), nullptr);
    // With 2 passed in, the summary also counts the deleted ones.
    EXPECT_EQ(listSummary(items, 2), QStringLiteral("Celkem 4 podání, 3 přijato, 2 vymazáno"));
}

TEST_F(PortalList, EndlessAcknowledgementsEndAtTheTimeLimit)
{
    // A separate submission of the same sender is acknowledged 1000 times, so the delete never
    // ends by itself.
    ASSERT_TRUE(sim.post(sim.baseUrl() + QStringLiteral("/control/preload"),
                         R"({"sender": "ORV-LIST", "submissions": [{"correlationId": "K-LOOP", "result": "accept",
                             "scenario": "dacks=1000,poll=0"}]})")
                    .status == 200);
    TransferSettings shortLimit = settings;
    // With 2.5 seconds the time limit ends the loop, and the check allows at most four delete
    // requests in that time.
    shortLimit.timeLimit = std::chrono::milliseconds(2500);
    const auto result = run(query(DELETE_REQUEST, QStringLiteral("K-LOOP")), shortLimit);
    EXPECT_EQ(result->status, ReqListOtherError);
    EXPECT_EQ(result->errorText, texts::kListTimeLimit.arg(0));
    EXPECT_LE(test::countRequests(sim, QStringLiteral("request"), QStringLiteral("delete")), 4);
}

TEST_F(PortalList, FailedExchangesAndWhatTheStatusPageSays)
{
    const struct {
        const char* scenario;
        int status;
        const char* description; // the start of it
        bool detail;
    } cases[] = {
        {"listfail=1", ReqListHttpFailure, "Chyba http č. 500\rInternal Server Error", true},
        {"result=malformed", ReqListNotWellFormed, "Chyba 0x", true},
        {"result=noqualifier", ReqListOtherError,
         "Při komunikaci s Portálem veřejné správy došlo k neočekávané chybě:\rNeočekávaná odpověď Portálu veřejné "
         "správy.\r(Odpověď: UNKNOWN_MSG_TYPE.)",
         true},
        {"result=fatal", ReqListOk, "Chyba Portálu veřejné správy č. 1046, kterou vyvolal Gateway.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        // The simulator takes its scenario from the uid after the "sim:" prefix.
        user.SetPvsUid(QStringLiteral("sim:") + QLatin1String(c.scenario));
        const auto result = run(query(DATA_REQUEST));
        EXPECT_EQ(result->status, c.status);
        const ListOutcome outcome = describeOutcome(*result, {});
        EXPECT_TRUE(outcome.show);
        EXPECT_TRUE(outcome.description.startsWith(QString::fromUtf8(c.description)))
            << outcome.description.toStdString();
        EXPECT_EQ(outcome.detailVisible, c.detail);
    }
    // A port where nobody listens: an HTTP failure without a code.
    TransferSettings nowhere = settings;
    nowhere.endPoint = QStringLiteral("http://127.0.0.1:9/gateway");
    // With no HTTP answer at all, the code is 0 but httpText still explains the failure.
    const auto refused = run(query(DATA_REQUEST), nowhere);
    EXPECT_EQ(refused->status, ReqListHttpFailure);
    EXPECT_EQ(refused->httpCode, 0);
    EXPECT_FALSE(refused->httpText.isEmpty());
}

TEST_F(PortalList, AbortDuringTheRequestEndsAtOnceAndShowsNothing)
{
    // slow=20 keeps the answer pending, so the abort lands while the request is being posted.
    user.SetPvsUid(QStringLiteral("sim:slow=20"));
    TReqList request(BuildListRequest(query(DATA_REQUEST), user, test::envelopeTemplate()), settings);
    std::atomic<bool> posting{false};
    // DirectConnection runs the slot in the emitting thread, so the flag is set without an event
    // loop in this test. It is atomic because it is written there and read here.
    QObject::connect(
        &request, &TReqList::Posting, &request, [&](bool active) { posting = active; }, Qt::DirectConnection);
    QElapsedTimer clock;
    clock.start();
    request.start();
    // Waits up to 5 seconds for Posting(true) before aborting.
    while (!posting && clock.elapsed() < 5000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(posting.load());
    request.Abort();
    ASSERT_TRUE(request.wait(3000));
    // Ending well under 5 seconds shows that the slow answer was not waited for.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(request.Result()->status, ReqListStopped);
    EXPECT_EQ(request.StatusText(), texts::kListBroken);
    EXPECT_FALSE(describeOutcome(*request.Result(), {}).show);
}

TEST_F(PortalList, NothingOfOneExchangeShowsInTheNext)
{
    // The rejected details (raised by the agency), then a list refused by the gateway: the second
    // error names its own origin and carries no protocol.
    const auto details = run(query(SUBMISSION_POLL, test::kCorrRejected));
    // The first exchange leaves four persons; the second must not carry them over.
    ASSERT_EQ(describeOutcome(*details, {}).persons.size(), 4);
    user.SetPvsUid(QStringLiteral("sim:result=fatal"));
    const ListOutcome refused = describeOutcome(*run(query(DATA_REQUEST)), {});
    EXPECT_TRUE(refused.description.contains(QStringLiteral("kterou vyvolal Gateway.")))
        << refused.description.toStdString();
    EXPECT_TRUE(refused.persons.isEmpty());

    // A list, then an answer without a kind: no records of the first list come back as fresh.
    user.SetPvsUid(test::kListSender);
    ASSERT_EQ(run(query(DATA_REQUEST))->resp.Records.size(), 5);
    // setScenario changes the sender's scenario on the running simulator after the preload.
    ASSERT_TRUE(sim.setScenario(test::kListSender, QStringLiteral("result=noqualifier")));
    const auto empty = run(query(DATA_REQUEST));
    EXPECT_EQ(empty->status, ReqListOtherError);
    // No records of the previous five-item list come back, so each exchange starts from an empty
    // response.
    EXPECT_TRUE(empty->resp.Records.isEmpty());
}

// parseListTime takes ISO and dd.MM.yyyy forms and drops the milliseconds, while an impossible
// date (31 February), words or an empty string give an invalid QDateTime.
TEST(PortalListItems, TimeStampsSortingAndTheTickAnimation)
{
    const struct {
        const char* text;
        QDateTime expected;
    } times[] = {
        {"2007-03-05T10:20:30", QDateTime(QDate(2007, 3, 5), QTime(10, 20, 30))},
        {"05.03.2007 10:20:30", QDateTime(QDate(2007, 3, 5), QTime(10, 20, 30))},
        {"2007-03-05T10:20:30.250", QDateTime(QDate(2007, 3, 5), QTime(10, 20, 30))},
        {"31.02.2007 10:20:30", QDateTime()},
        {"včera", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto& t : times)
        EXPECT_EQ(parseListTime(QString::fromUtf8(t.text)), t.expected) << t.text;

    // Each record is a time, a correlation id and a status name, as order() and ColumnStatus below
    // show.
    QList<TPVSDataRec> records = {
        {QStringLiteral("05.03.2007 10:20:30"), QStringLiteral("b"), QStringLiteral("SUBMISSION_ERROR")},
        {QStringLiteral("2007-03-04T10:20:30"), QStringLiteral("A"), QStringLiteral("SUBMISSION_RESPONSE")},
        {QStringLiteral("2007-03-06T10:20:30"), QStringLiteral("c"), QStringLiteral("SUBMISSION_RESPONSE")}};
    QList<TPVSSoubRec> items = itemsFromRecords(records, 2);
    const auto order = [&items] {
        QString text;
        for (const TPVSSoubRec& item : items)
            text += item.corrid;
        return text;
    };
    // Ascending by date: the 4th (A), the 5th (b), the 6th (c) gives "Abc", though the records mix
    // the two time forms.
    sortItems(items, ColumnDate, true);
    EXPECT_EQ(order(), QStringLiteral("Abc"));
    // The list speaks Czech; a status the program does not know is shown as it came.
    const struct {
        const char *status, *shown;
    } statuses[] = {{"SUBMISSION_ERROR", "Odmítnuto (chyba podání)"},
                    {"SUBMISSION_RESPONSE", "Zpracováno"},
                    {"SUBMISSION_POLL", "Zpracovává se"},
                    {"NĚCO_NOVÉHO", "NĚCO_NOVÉHO"}};
    for (const auto& s : statuses)
        EXPECT_EQ(statusText(QString::fromUtf8(s.status)), QString::fromUtf8(s.shown)) << s.status;
    // After the date sort, index 1 is b, whose status is SUBMISSION_ERROR.
    EXPECT_EQ(items.at(1).text(ColumnStatus), QStringLiteral("Odmítnuto (chyba podání)"));
    sortItems(items, ColumnCorrId, false);
    // Descending by correlation id gives c, b, A.
    EXPECT_EQ(order(), QStringLiteral("cbA")) << "case is ignored";
    sortItems(items, ColumnIcon, true);
    // Sorting by the icon column leaves the previous order as it was.
    EXPECT_EQ(order(), QStringLiteral("cbA")) << "the icon column does not sort";

    // Dots grow to ten and shrink back; ticks closer than 222 ms do nothing; icons alternate.
    TTicTac tictac;
    QList<int> dots;
    QList<int> codes;
    // Each tick lands exactly one interval after the last, so every one must produce a step.
    // Twenty ticks give 1 to 10 dots, back down to 1, then 2.
    for (int i = 0; i < 20; ++i) {
        const auto step = tictac.tick(i * TTicTac::kIntervalMs, false);
        ASSERT_TRUE(step);
        dots.append(step->text.count(QLatin1Char('.')));
        codes.append(step->code);
    }
    EXPECT_EQ(dots, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 2}));
    EXPECT_EQ(codes.mid(0, 3), (QList<int>{ProgressSending, ProgressSendingAlt, ProgressSending}));
    // The last tick was at 19 intervals; 100 ms later is less than one interval, so nothing
    // happens.
    EXPECT_FALSE(tictac.tick(19 * TTicTac::kIntervalMs + 100, false));
    // A tick with the closing flag gives the broken code and the closing text.
    const auto closing = tictac.tick(21 * TTicTac::kIntervalMs, true);
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->code, ProgressBroken);
    EXPECT_TRUE(closing->text.startsWith(QStringLiteral("Ukončování spojení ...")));
}

TEST(PortalListAnswer, RawAnswerGoesToAPrivateFileWithAUniqueName)
{
    // Two writes of the same bytes into one folder must give different names, with the prefix. The
    // file must be unreadable by group and others, and writing into a folder that does not exist
    // gives an empty name and an error text.
    QTemporaryDir folder;
    const QByteArray answer = "<GovTalkMessage>odpověď</GovTalkMessage>";
    QString error;
    const QString first = WriteAnswerFile(answer, &error, folder.path());
    const QString second = WriteAnswerFile(answer, &error, folder.path());
    ASSERT_FALSE(first.isEmpty()) << error.toStdString();
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral("pvs_response-")));
    QFile file(first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), answer);
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    // "missing" is never created inside the temporary folder, so the write must fail.
    EXPECT_TRUE(WriteAnswerFile(answer, &error, folder.filePath(QStringLiteral("missing"))).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
