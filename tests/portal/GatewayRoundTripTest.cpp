// Conversations with the gateway simulator over HTTP and HTTPS: requests built by TPVSReq, answers
// read by TPVSResp, and what the simulator recorded of the requests.
#include "portal/GatewaySimulator.h"
#include "portal/PortalTestSupport.h"

#include "common/TestSupport.h"
#include "core/Clock.h"
#include "portal/PVSReq.h"
#include "portal/PVSResp.h"
#include "portal/ProtocolTable.h"
#include "portal/ResponseInfo.h"
#include "portal/Texts.h"

#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <curl/curl.h>
#include <gtest/gtest.h>

using namespace orvina;
using namespace orvina::portal;
using test::GatewaySimulator;

namespace {

// Holds characters outside ASCII, so the authValue check in the first test shows the password
// crossed the windows-1250 encoding intact.
const QString kPassword = QStringLiteral("Heslo-žluťoučký-kůň");
// The value of the single key of type vars; the first test expects it back as the recorded key's
// value.
const QString kVars = QStringLiteral("29510001");

// Each test runs once per scheme given at the instantiation below, with its own fixture and
// simulator process, so scenarios and recorded requests do not carry over between tests.
class GatewayRoundTrip : public ::testing::TestWithParam<GatewaySimulator::Scheme> {
protected:
    GatewaySimulator sim{GetParam()};
    // Declared before info and resp, so it is destroyed after them and the pointers that SetUp
    // wires never outlive their targets.
    TProtocolTable rows;
    TResponseInfo info;
    TPVSResp resp;

    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        // The tests read info and rows after resp.Parse, so both pointers must be set before the
        // first send.
        info.Rows = &rows;
        resp.Info = &info;
    }

    // Builds a submit request whose sender string carries the scenario the tests ask of the
    // simulator; agenda defaults to 1 and only the business-error test sets another.
    TPVSReq submission(const QString& sender, int agenda = 1) const
    {
        TPVSReq request(test::envelopeTemplate());
        request.SetAgenda(agenda);
        request.SenderID = sender;
        request.Password = kPassword;
        request.EmailAddress = QStringLiteral("mzdy@firma.cz");
        request.Keys = {{QStringLiteral("vars"), kVars}};
        auto body = std::make_shared<XmlDocument>();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void; a fixture that fails to parse still yields a request, but the test is
        // marked failed.
        EXPECT_TRUE(body->parse(test::readPortalFixture(QStringLiteral("agency_envelope.xml"))));
        request.Body = body;
        return request;
    }

    // Result of one post: the raw HTTP answer, the exact bytes sent, and two flags saying how far
    // the answer got.
    struct Exchange {
        test::HttpAnswer http;
        QByteArray sent;
        bool delivered = false; // HTTP 200 with more than 10 bytes: an answer to read
        bool recognised = false;
    };

    // One post as the transfer thread makes it; only a delivered answer is parsed.
    Exchange send(const QString& url, const TPVSReq& request, long timeoutMs = 20000)
    {
        Exchange exchange;
        // Built once and kept, so the first test can compare it byte for byte with the body the
        // simulator recorded.
        exchange.sent = request.BuildRequestBody();
        exchange.http = sim.post(url, exchange.sent, timeoutMs);
        // A 500 status, a curl error such as a timeout, or a 200 whose body has 10 bytes or fewer
        // leaves this false and skips the parse.
        exchange.delivered =
            exchange.http.curlCode == CURLE_OK && exchange.http.status == 200 && exchange.http.body.size() > 10;
        if (exchange.delivered) {
            // resp is reused across sends, so the old parse error is cleared first and ParseError
            // then describes only this answer.
            resp.ClearParseError();
            exchange.recognised = resp.Parse(exchange.http.body);
        }
        return exchange;
    }

    // Turns the request into the poll of the acknowledged submission and sends it to the end point.
    Exchange poll(TPVSReq& request)
    {
        // Changes the caller's request in place and takes the correlation and end point from the
        // last parsed answer, so it needs an acknowledgement first; a failed poll parses nothing
        // and leaves both, so the next poll repeats the same target.
        request.MsgType = SUBMISSION_POLL;
        request.CorrelationID = resp.CorrelationID;
        return send(resp.ResponseEndPoint, request);
    }

    // True when any request the simulator recorded has canary set; the hostile-answer test expects
    // none.
    bool canaryHit() const
    {
        for (const auto& entry : sim.requests()) {
            if (entry.toObject().value(QStringLiteral("canary")).toBool())
                return true;
        }
        return false;
    }
};

// A missing key or a non-string value gives an empty string, which then fails the comparison.
QString str(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toString();
}

} // namespace

TEST_P(GatewayRoundTrip, AcceptedAfterTwoAcknowledgements)
{
    // acks=2: the test expects the submission and the first poll to be acknowledged and the second
    // poll to bring the response, three recorded requests in all.
    TPVSReq request = submission(QStringLiteral("sim:result=accept,acks=2,poll=0"));
    const Exchange first = send(sim.gatewayUrl(), request);
    ASSERT_TRUE(first.delivered) << first.http.curlError.toStdString() << " " << first.http.status;
    EXPECT_TRUE(first.recognised);
    EXPECT_EQ(resp.MsgType, SUBMISSION_ACKNOWLEDGEMENT);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(resp.CorrelationID).hasMatch());
    EXPECT_EQ(resp.ResponseEndPoint, sim.baseUrl() + QStringLiteral("/poll"));
    EXPECT_EQ(resp.PollInterval, 0);
    EXPECT_TRUE(info.StampTime.isValid());
    EXPECT_EQ(info.CorrelationID, resp.CorrelationID);
    const QString correlation = resp.CorrelationID;

    EXPECT_TRUE(poll(request).recognised);
    EXPECT_EQ(resp.MsgType, SUBMISSION_ACKNOWLEDGEMENT);
    EXPECT_TRUE(poll(request).recognised);
    EXPECT_EQ(resp.MsgType, SUBMISSION_RESPONSE);
    EXPECT_EQ(resp.CorrelationID, correlation);
    EXPECT_TRUE(resp.Errors.isEmpty());

    const QJsonArray recorded = sim.requests();
    ASSERT_EQ(recorded.size(), 3);
    const QJsonObject sent = recorded.at(0).toObject();
    EXPECT_EQ(str(sent, "path"), QStringLiteral("/gateway"));
    EXPECT_EQ(str(sent, "contentType"), QStringLiteral("text/xml"));
    EXPECT_EQ(str(sent, "declaredEncoding"), QStringLiteral("windows-1250"));
    // The simulator records the body in base64; decoded, it must equal the bytes built by
    // BuildRequestBody exactly.
    EXPECT_EQ(QByteArray::fromBase64(str(sent, "bodyBase64").toLatin1()), first.sent);
    EXPECT_EQ(sent.value(QStringLiteral("childOrder")).toArray(),
              QJsonArray({QStringLiteral("EnvelopeVersion"), QStringLiteral("Header"), QStringLiteral("GovTalkDetails"),
                          QStringLiteral("Body")}));
    EXPECT_EQ(str(sent, "class"), QStringLiteral("CSSZ_RELDP"));
    EXPECT_EQ(str(sent, "qualifier"), QStringLiteral("request"));
    EXPECT_EQ(str(sent, "function"), QStringLiteral("submit"));
    EXPECT_EQ(str(sent, "authMethod"), QStringLiteral("clear"));
    EXPECT_EQ(str(sent, "authValue"), kPassword); // decoded by the peer from windows-1250
    EXPECT_EQ(str(sent, "email"), QStringLiteral("mzdy@firma.cz"));
    const QJsonArray keys = sent.value(QStringLiteral("keys")).toArray();
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.at(0).toObject().value(QStringLiteral("attributes")).toObject(),
              QJsonObject({{QStringLiteral("Type"), QStringLiteral("vars")}}));
    EXPECT_EQ(str(keys.at(0).toObject(), "value"), kVars);
    EXPECT_EQ(sent.value(QStringLiteral("bodyChildren")).toArray(),
              QJsonArray({QStringLiteral("{http://www.cssz.cz/XMLSchema/envelope}Message")}));
    // Indices 1 and 2 are the two polls: same correlation, no sender details and no keys.
    for (int i = 1; i < 3; ++i) {
        const QJsonObject polled = recorded.at(i).toObject();
        EXPECT_EQ(str(polled, "path"), QStringLiteral("/poll"));
        EXPECT_EQ(str(polled, "qualifier"), QStringLiteral("poll"));
        EXPECT_EQ(str(polled, "function"), QStringLiteral("submit"));
        EXPECT_EQ(str(polled, "correlationId"), correlation);
        EXPECT_TRUE(polled.value(QStringLiteral("senderDetailsChildren")).toArray().isEmpty());
        EXPECT_TRUE(polled.value(QStringLiteral("keys")).toArray().isEmpty());
    }
}

TEST_P(GatewayRoundTrip, BusinessErrorCarriesTheAgencyProtocol)
{
    // Agenda 2 and a protocol with error and OK rows; the counts and texts expected below follow
    // from this scenario string.
    TPVSReq request = submission(QStringLiteral("sim:result=business,poll=0,rows=2,okrows=1,errors=2"), 2);
    ASSERT_TRUE(send(sim.gatewayUrl(), request).recognised);
    EXPECT_EQ(resp.MsgType, SUBMISSION_ACKNOWLEDGEMENT);
    EXPECT_TRUE(poll(request).recognised);
    EXPECT_EQ(resp.MsgType, SUBMISSION_ERROR);
    ASSERT_EQ(resp.Errors.size(), 2);
    // The first error, the gateway's own, is what the info shows.
    EXPECT_EQ(info.ErrNumber, 3000);
    EXPECT_EQ(info.ErrTypeName, QStringLiteral("Business"));
    EXPECT_EQ(info.AppErrNumber, 51105);
    EXPECT_EQ(info.ProtType, QStringLiteral("CSSZ_PRIHL"));
    EXPECT_EQ(info.Count, 3);
    EXPECT_EQ(info.CountErr, 2);
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.text(0, QStringLiteral("result")), QStringLiteral("CHYBA"));
    // The two error messages of the first row are joined by CRLF into one errMsg text.
    EXPECT_EQ(rows.text(0, QStringLiteral("errMsg")).split(QStringLiteral("\r\n")).size(), 2);
    EXPECT_EQ(rows.text(2, QStringLiteral("result")), QStringLiteral("OK"));
    EXPECT_TRUE(info.StampTime.isValid());
}

TEST_P(GatewayRoundTrip, ProtocolWithHeadButNoRowsCountsNone)
{
    // acks=0 makes the first answer final, so no poll is needed; a protocol head without rows must
    // give a count of 0 and an empty table.
    TPVSReq request = submission(QStringLiteral("sim:result=business,acks=0,rows=0"));
    ASSERT_TRUE(send(sim.gatewayUrl(), request).recognised);
    EXPECT_EQ(resp.MsgType, SUBMISSION_ERROR);
    EXPECT_EQ(info.Count, 0);
    EXPECT_TRUE(rows.isEmpty());
}

TEST_P(GatewayRoundTrip, FatalErrorAnswersTheSubmissionAtOnce)
{
    // A fatal error answers the submission itself, with no acknowledgement or poll before it.
    ASSERT_TRUE(send(sim.gatewayUrl(), submission(QStringLiteral("sim:result=fatal,acks=0"))).recognised);
    EXPECT_EQ(resp.MsgType, SUBMISSION_ERROR);
    ASSERT_EQ(resp.Errors.size(), 1);
    EXPECT_EQ(resp.Errors.at(0).Type, TPVSErrorType::Fatal);
    EXPECT_EQ(resp.Errors.at(0).Number, 1046);
    EXPECT_EQ(info.ErrTypeNameCz, QStringLiteral("Kritická"));
}

TEST_P(GatewayRoundTrip, Http500TwiceThenTheAcknowledgement)
{
    // http500=2: the test expects the first two posts to get status 500, and the unchanged request
    // is then sent again.
    const TPVSReq request = submission(QStringLiteral("sim:http500=2"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Exchange failed = send(sim.gatewayUrl(), request);
        EXPECT_EQ(failed.http.status, 500);
        EXPECT_FALSE(failed.delivered);
    }
    EXPECT_TRUE(send(sim.gatewayUrl(), request).recognised);
    EXPECT_EQ(resp.MsgType, SUBMISSION_ACKNOWLEDGEMENT);
    // The failed posts are recorded too: two 500s plus the accepted one.
    EXPECT_EQ(sim.requests().size(), 3);
}

TEST_P(GatewayRoundTrip, FailedPollThenTheResponse)
{
    // pollfail=1 makes the first poll fail with status 500.
    TPVSReq request = submission(QStringLiteral("sim:pollfail=1,poll=0"));
    ASSERT_TRUE(send(sim.gatewayUrl(), request).recognised);
    EXPECT_EQ(poll(request).http.status, 500);
    // Works because the failed poll was not parsed, so resp still holds the acknowledgement's
    // correlation and end point.
    EXPECT_TRUE(poll(request).recognised);
    EXPECT_EQ(resp.MsgType, SUBMISSION_RESPONSE);
}

TEST_P(GatewayRoundTrip, BodyOfTenBytesOrLessIsNotAnAnswer)
{
    // A 200 status alone is not enough: the body must have more than 10 bytes.
    const Exchange exchange = send(sim.gatewayUrl(), submission(QStringLiteral("sim:result=short,acks=0")));
    EXPECT_EQ(exchange.http.status, 200);
    EXPECT_LE(exchange.http.body.size(), 10);
    EXPECT_FALSE(exchange.delivered);
}

TEST_P(GatewayRoundTrip, MalformedAnswerGivesTheParseError)
{
    const Exchange exchange = send(sim.gatewayUrl(), submission(QStringLiteral("sim:result=malformed,acks=0")));
    ASSERT_TRUE(exchange.delivered);
    EXPECT_FALSE(exchange.recognised);
    ASSERT_TRUE(resp.ParseError.has_value());
    // Ordinary malformation, told apart from a refused document type, with the line where parsing
    // stopped.
    EXPECT_NE(resp.ParseError->reason, texts::kDocumentTypeRefused);
    EXPECT_GT(resp.ParseError->line, 0);
}

TEST_P(GatewayRoundTrip, HostileAnswersAreRefusedAndNeverFollowed)
{
    // Both hostile kinds must be refused with the document-type reason, and afterwards no recorded
    // request may show the canary.
    for (const char* kind : {"entity", "bomb"}) {
        SCOPED_TRACE(kind);
        const Exchange exchange =
            send(sim.gatewayUrl(), submission(QStringLiteral("sim:acks=0,result=") + QString::fromLatin1(kind)));
        ASSERT_TRUE(exchange.delivered);
        EXPECT_FALSE(exchange.recognised);
        ASSERT_TRUE(resp.ParseError.has_value());
        EXPECT_EQ(resp.ParseError->reason, texts::kDocumentTypeRefused);
    }
    EXPECT_FALSE(canaryHit());
}

TEST_P(GatewayRoundTrip, SlowAnswerArrivesOrTheClientGivesUp)
{
    // Held back, but still inside the default limit of 20000 ms.
    const Exchange slow = send(sim.gatewayUrl(), submission(QStringLiteral("sim:slow=0.5")));
    EXPECT_TRUE(slow.recognised);
    EXPECT_EQ(resp.MsgType, SUBMISSION_ACKNOWLEDGEMENT);
    // The test expects this answer to take longer than the 300 ms limit, so curl gives up with
    // CURLE_OPERATION_TIMEDOUT and nothing is parsed.
    const Exchange tooSlow = send(sim.gatewayUrl(), submission(QStringLiteral("sim:slow=5")), 300);
    EXPECT_EQ(tooSlow.http.curlCode, CURLE_OPERATION_TIMEDOUT);
    EXPECT_FALSE(tooSlow.delivered);
}

TEST_P(GatewayRoundTrip, ListShowsTheSendersSubmissionsInBothTimeStampForms)
{
    // Both time-stamp forms the list answer may use, with the pattern each record's TimeStamp must
    // match.
    const struct {
        const char* form;
        const char* pattern;
    } cases[] = {
        {"iso", R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}$)"},
        {"cz", R"(^\d{2}\.\d{2}\.\d{4} \d{2}:\d{2}:\d{2}$)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        // The sender differs per form, so each pass expects only its own two submissions in the
        // list, though both passes share one simulator.
        const QString sender = QStringLiteral("sim:acks=0,listdates=") + QString::fromLatin1(c.form);
        QStringList submitted;
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(send(sim.gatewayUrl(), submission(sender)).recognised);
            submitted << resp.CorrelationID;
        }
        TPVSReq list = submission(sender);
        list.MsgType = DATA_REQUEST;
        // A range from 99 days back to tomorrow, so today's submissions fall inside it.
        list.StartDate = Clock::today().addDays(-99);
        list.EndDate = Clock::today().addDays(1);
        ASSERT_TRUE(send(sim.gatewayUrl(), list).recognised);
        EXPECT_EQ(resp.MsgType, DATA_RESPONSE);
        ASSERT_EQ(resp.Records.size(), 2);
        for (const TPVSDataRec& record : resp.Records) {
            EXPECT_TRUE(submitted.contains(record.CorrelationID));
            EXPECT_EQ(record.Status, QStringLiteral("SUBMISSION_RESPONSE"));
            EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.pattern)).match(record.TimeStamp).hasMatch())
                << record.TimeStamp.toStdString();
        }
        const QJsonObject listed = sim.requests().last().toObject();
        EXPECT_EQ(str(listed, "startDate"), list.StartDate.toString(QStringLiteral("dd.MM.yyyy")));
        // The gateway must receive both dates in dd.MM.yyyy form.
        EXPECT_EQ(str(listed, "endDate"), list.EndDate.toString(QStringLiteral("dd.MM.yyyy")));
    }
}

TEST_P(GatewayRoundTrip, DeleteIsAcknowledgedThenDoneAndASecondDeleteIsThePortalsError)
{
    // dacks=1: one delete acknowledgement comes before the delete response.
    ASSERT_TRUE(send(sim.gatewayUrl(), submission(QStringLiteral("sim:acks=0,dacks=1"))).recognised);
    TPVSReq deletion = submission(QString());
    deletion.MsgType = DELETE_REQUEST;
    deletion.CorrelationID = resp.CorrelationID;
    EXPECT_TRUE(send(sim.gatewayUrl(), deletion).recognised);
    EXPECT_EQ(resp.MsgType, DELETE_ACKNOWLEDGEMENT);
    // The same delete request goes to the end point of the acknowledgement; poll() would turn it
    // into a submission poll.
    EXPECT_TRUE(send(resp.ResponseEndPoint, deletion).recognised);
    EXPECT_EQ(resp.MsgType, DELETE_RESPONSE);
    const Exchange again = send(sim.gatewayUrl(), deletion);
    ASSERT_TRUE(again.delivered);
    // "error" with "delete": the portal's refusal with its text, not an answer of an unknown kind.
    EXPECT_TRUE(again.recognised);
    EXPECT_EQ(resp.MsgType, SUBMISSION_ERROR);
    ASSERT_FALSE(resp.Errors.isEmpty());
    EXPECT_EQ(resp.Errors.constFirst().Text, QStringLiteral("Podání s tímto korelačním číslem neexistuje."));
}

TEST_P(GatewayRoundTrip, ScenarioChosenThroughTheControlEndPoint)
{
    // The scenario is bound to this sender through the control end point, so the sender string
    // itself needs no sim: prefix.
    ASSERT_TRUE(sim.setScenario(QStringLiteral("ORV12345"), QStringLiteral("result=fatal,acks=0")));
    ASSERT_TRUE(send(sim.gatewayUrl(), submission(QStringLiteral("ORV12345"))).recognised);
    EXPECT_EQ(resp.MsgType, SUBMISSION_ERROR);
    ASSERT_TRUE(send(sim.gatewayUrl(), submission(QStringLiteral("ORV99999"))).recognised);
    EXPECT_EQ(resp.MsgType, SUBMISSION_ACKNOWLEDGEMENT); // the default scenario
}

// Runs every test over HTTP and HTTPS; the lambda names the instances Http and Https.
INSTANTIATE_TEST_SUITE_P(Schemes, GatewayRoundTrip,
                         ::testing::Values(GatewaySimulator::Scheme::Http, GatewaySimulator::Scheme::Https),
                         [](const ::testing::TestParamInfo<GatewaySimulator::Scheme>& param) {
                             return param.param == GatewaySimulator::Scheme::Http ? "Http" : "Https";
                         });
