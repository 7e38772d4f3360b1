/*
 * Tests TPVSResp, which parses a gateway answer, classifies it by Function and Qualifier, and
 * copies conversation values, errors and the agency protocol into a TResponseInfo and its
 * TProtocolTable rows. Session wires the three together in the order Parse needs: rows into info,
 * then info into the response. message builds minimal answers inline, while other tests read
 * fixtures. The tests show that values not in a new answer persist across parses and that errors
 * accumulate. Broken or hostile XML only sets ParseError. The free functions parseTimeStamp and
 * parseGatewayTimestamp are tested on their date forms.
 */
#include "portal/PortalTestSupport.h"

#include "portal/Namespaces.h"
#include "portal/PVSResp.h"
#include "portal/ProtocolTable.h"
#include "portal/ResponseInfo.h"
#include "portal/Texts.h"

#include <gtest/gtest.h>

using namespace orvina;
using namespace orvina::portal;

namespace {

const QString kCorrelation = QStringLiteral("8C6A1F0E2B3D4C5E6F708192A3B4C5D6");
const QString kEndPoint = QStringLiteral("https://podani.example/gateway/poll");

// A message with the given header values; the end point only when given.
QByteArray message(const QString& qualifier, const QString& function, const QString& endPoint = QString(),
                   const QString& correlation = QString())
{
    QString details = QStringLiteral("<Class>CSSZ_RELDP</Class>");
    // A null qualifier or function leaves the element out, while an empty one writes an empty
    // element, so the recognition test can try both. Correlation id and end point are left out
    // when empty.
    if (!qualifier.isNull())
        details += QStringLiteral("<Qualifier>%1</Qualifier>").arg(qualifier);
    if (!function.isNull())
        details += QStringLiteral("<Function>%1</Function>").arg(function);
    if (!correlation.isEmpty())
        details += QStringLiteral("<CorrelationID>%1</CorrelationID>").arg(correlation);
    // The end point always carries PollInterval 7, which the delete answer test reads back.
    if (!endPoint.isEmpty())
        details += QStringLiteral("<ResponseEndPoint PollInterval=\"7\">%1</ResponseEndPoint>").arg(endPoint);
    // Built as UTF-8 with no declaration and with empty GovTalkDetails and Body, so only the
    // header decides the outcome.
    return QStringLiteral("<GovTalkMessage xmlns=\"%1\"><EnvelopeVersion>2.0</EnvelopeVersion><Header>"
                          "<MessageDetails>%2</MessageDetails></Header><GovTalkDetails/><Body/></GovTalkMessage>")
        .arg(QString::fromLatin1(ns::kGovTalkEnvelope), details)
        .toUtf8();
}

// Without the rows pointer in info and info in resp, the agency protocol in the body is not read,
// as the test without a rows table shows.
struct Session {
    TProtocolTable rows;
    TResponseInfo info;
    TPVSResp resp;
    Session()
    {
        info.Rows = &rows;
        resp.Info = &info;
    }
    bool parse(const char* fixture)
    {
        // Clears any earlier parse error before reading, so a failure is not carried into the next
        // check.
        resp.ClearParseError();
        return resp.Parse(test::readPortalFixture(QString::fromLatin1(fixture)));
    }
};

// Builds local time, which the forms without an offset are compared against; forms with an offset
// are compared with explicit UTC values.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

} // namespace

// Each pair is parsed twice. With an end point, the result matches the table; without one, Parse
// fails but still sets the kind. An error qualifier with any known function maps to
// SUBMISSION_ERROR, and matching is case sensitive, so Submit is unknown.
TEST(PVSResp, KindsAreClassifiedByFunctionAndQualifierExactly)
{
    const struct {
        const char* function;
        const char* qualifier;
        quint8 kind;
        bool result; // with a response end point
    } cases[] = {
        {"submit", "request", SUBMISSION_REQUEST, false},
        {"submit", "acknowledgement", SUBMISSION_ACKNOWLEDGEMENT, true},
        {"submit", "poll", SUBMISSION_POLL, false},
        {"submit", "error", SUBMISSION_ERROR, true},
        {"submit", "response", SUBMISSION_RESPONSE, true},
        {"delete", "request", DELETE_REQUEST, false},
        {"delete", "acknowledgement", DELETE_ACKNOWLEDGEMENT, true},
        {"delete", "response", DELETE_RESPONSE, true},
        {"list", "request", DATA_REQUEST, false},
        {"list", "response", DATA_RESPONSE, true},
        // The portal refuses any function with an error: one kind for all, never an unexpected answer.
        {"delete", "error", SUBMISSION_ERROR, true},
        {"list", "error", SUBMISSION_ERROR, true},
        {"read", "error", UNKNOWN_MSG_TYPE, false},
        {"Submit", "response", UNKNOWN_MSG_TYPE, false},
        {"read", "response", UNKNOWN_MSG_TYPE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + c.qualifier);
        Session with;
        EXPECT_EQ(
            with.resp.Parse(message(QString::fromLatin1(c.qualifier), QString::fromLatin1(c.function), kEndPoint)),
            c.result);
        EXPECT_EQ(with.resp.MsgType, c.kind);
        EXPECT_EQ(with.info.MsgType, c.kind);
        // The parsed document is kept even when Parse returns false for a request kind.
        ASSERT_NE(with.resp.Document, nullptr);
        Session without;
        EXPECT_FALSE(without.resp.Parse(message(QString::fromLatin1(c.qualifier), QString::fromLatin1(c.function))));
        EXPECT_EQ(without.resp.MsgType, c.kind);
    }
}

TEST(PVSResp, WithoutQualifierOrFunctionNothingIsRecognised)
{
    const struct {
        QString qualifier, function;
    } cases[] = {
        {QString(), QStringLiteral("submit")},
        {QStringLiteral("response"), QString()},
        {QStringLiteral(""), QStringLiteral("submit")},
        {QStringLiteral("   "), QStringLiteral("submit")},
    };
    for (const auto& c : cases) {
        TResponseInfo info;
        TPVSResp resp;
        resp.Info = &info;
        // Null, empty and blank values all fail before classification. The response keeps its
        // constructed values and no document, and only the info is set to UNKNOWN_MSG_TYPE.
        EXPECT_FALSE(resp.Parse(message(c.qualifier, c.function, kEndPoint)));
        EXPECT_EQ(resp.MsgType, SUBMISSION_REQUEST); // what a new object holds
        EXPECT_EQ(resp.Document, nullptr);
        EXPECT_TRUE(resp.ResponseEndPoint.isEmpty());
        EXPECT_EQ(info.MsgType, UNKNOWN_MSG_TYPE);
    }
}

TEST(PVSResp, AcknowledgementGivesConversationValuesAndThePortalTimeStamp)
{
    // Both fixtures are expected to give the same stamp, one from each date form. The message time
    // is the stamp time, and it is copied into the info.
    for (const char* fixture : {"ack_stamp_iso.xml", "ack_stamp_compact.xml"}) {
        SCOPED_TRACE(fixture);
        Session s;
        EXPECT_TRUE(s.parse(fixture));
        EXPECT_EQ(s.resp.MsgType, SUBMISSION_ACKNOWLEDGEMENT);
        EXPECT_EQ(s.resp.CorrelationID, kCorrelation);
        EXPECT_EQ(s.resp.ResponseEndPoint, kEndPoint);
        EXPECT_EQ(s.resp.PollInterval, 10);
        EXPECT_EQ(s.resp.MsgTime, at(2007, 3, 5, 10, 21, 0)); // the stamp, not the gateway's time
        EXPECT_EQ(s.info.StampTime, at(2007, 3, 5, 10, 21, 0));
        EXPECT_EQ(s.info.MsgTime, s.resp.MsgTime);
        EXPECT_EQ(s.info.CorrelationID, kCorrelation);
        EXPECT_FALSE(s.resp.ParseError.has_value());
    }
}

TEST(PVSResp, AcknowledgementWithoutSignatureHasNoMessageTimeDespiteTheGatewayTime)
{
    // With no signature there is no portal stamp. An acknowledgement does not fall back to the
    // gateway time, so all three times stay invalid.
    Session s;
    EXPECT_TRUE(s.parse("ack_without_signature.xml"));
    EXPECT_FALSE(s.resp.MsgTime.isValid());
    EXPECT_FALSE(s.info.StampTime.isValid());
    EXPECT_FALSE(s.info.MsgTime.isValid());
}

TEST(PVSResp, ErrorWithTwoGovTalkErrorsKeepsBothAndShowsTheFirst)
{
    // Errors holds every GovTalk error in order. The info takes the fields of the first one, with
    // its type name in English and Czech.
    Session s;
    EXPECT_TRUE(s.parse("error_business.xml"));
    EXPECT_EQ(s.resp.MsgType, SUBMISSION_ERROR);
    ASSERT_EQ(s.resp.Errors.size(), 2);
    EXPECT_EQ(s.resp.Errors.at(0).RaisedBy, QStringLiteral("Gateway"));
    EXPECT_EQ(s.resp.Errors.at(0).Number, 3001);
    EXPECT_EQ(s.resp.Errors.at(0).Type, TPVSErrorType::Recoverable);
    EXPECT_EQ(s.resp.Errors.at(0).Text, QStringLiteral("Podání nelze zpracovat."));
    EXPECT_EQ(s.resp.Errors.at(1).Type, TPVSErrorType::Business);

    EXPECT_EQ(s.info.CorrelationID, kCorrelation);
    // The first error decides acceptance, so the info shows the same one.
    EXPECT_EQ(s.info.ErrRaisedBy, QStringLiteral("Gateway"));
    EXPECT_EQ(s.info.ErrNumber, 3001);
    EXPECT_EQ(s.info.ErrTypeName, QStringLiteral("Recoverable"));
    EXPECT_EQ(s.info.ErrTypeNameCz, QStringLiteral("Odstranitelná"));
    EXPECT_EQ(s.info.ErrText, QStringLiteral("Podání nelze zpracovat."));
}

TEST(PVSResp, AgencyProtocolFillsTheInfoAndItsRows)
{
    // With the rows table set, the agency protocol fills the application error, protocol header,
    // counts and captions. StampTime comes from the agency stamp, while MsgTime keeps the gateway
    // time with milliseconds.
    Session s;
    ASSERT_TRUE(s.parse("error_business.xml"));
    EXPECT_EQ(s.info.AppErrRaisedBy, QStringLiteral("Department"));
    EXPECT_EQ(s.info.AppErrNumber, 17830);
    EXPECT_EQ(s.info.AppErrText, QStringLiteral("Neplatný podpis - žluťoučký kůň."));
    EXPECT_EQ(s.info.ProtType, QStringLiteral("RELDP"));
    EXPECT_EQ(s.info.ProtVersion, QStringLiteral("1.0"));
    EXPECT_EQ(s.info.Count, 3);
    EXPECT_EQ(s.info.CountErr, 2);
    EXPECT_EQ(s.info.CountWar, 1);
    EXPECT_EQ(s.info.FreeText, QStringLiteral("Zpracováno s chybami: ěščřžýáíé"));
    EXPECT_EQ(s.info.CaptionCol1, QStringLiteral("Rodné číslo pojištěnce"));
    EXPECT_EQ(s.info.CaptionCol2, QStringLiteral("Druh"));
    EXPECT_EQ(s.info.CaptionCol3, QStringLiteral("Rok"));
    EXPECT_EQ(s.info.CaptionResult, QStringLiteral("Výsledek"));
    EXPECT_EQ(s.info.CaptionErrMsg, QStringLiteral("Chyby"));
    EXPECT_EQ(s.info.StampTime, at(2007, 3, 6, 8, 0, 30)); // the agency's stamp, "yyyymmdd"
    EXPECT_EQ(s.info.MsgTime, at(2007, 3, 5, 10, 20, 30, 431));

    ASSERT_EQ(s.rows.rowCount(), 3);
    const struct {
        QString col1, result, errMsg;
    } rows[] = {
        {QStringLiteral("8001011234"), QStringLiteral("CHYBA"),
         QStringLiteral("Chybné datum nástupu\r\nRodné číslo neodpovídá datu narození")},
        {QStringLiteral("755505123"), QStringLiteral("OK"), QString()},
        {QStringLiteral("12345678901234567890"), QStringLiteral("VAROVÁNÍ, DLOUHÝ STA"),
         QStringLiteral("Jen varování")},
    };
    // Several error messages of one row are expected joined with CRLF, and a row without messages
    // reads as empty.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.rows.text(i, QStringLiteral("col1")), rows[i].col1) << i;
        EXPECT_EQ(s.rows.text(i, QStringLiteral("result")), rows[i].result) << i;
        EXPECT_EQ(s.rows.text(i, QStringLiteral("errMsg")), rows[i].errMsg) << i;
    }
}

TEST(PVSResp, ProtocolRowCountFollowsTheRowsOnlyWhenTheProtocolHasContent)
{
    const struct {
        const char* fixture;
        int count;
    } cases[] = {
        {"error_head_only.xml", 0},             // count="5", a head and no rec
        {"error_protocol_without_rows.xml", 4}, // count="4", no child nodes at all
    };
    // When the protocol has child nodes, Count is the number of rows read, so a head without rec
    // gives 0 despite its count of 5. A protocol with no children keeps its count attribute of 4.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        Session s;
        EXPECT_TRUE(s.parse(c.fixture));
        EXPECT_EQ(s.info.Count, c.count);
        EXPECT_TRUE(s.rows.isEmpty());
    }
    // The head still supplies captions: a present attribute sets one, and a missing one empties
    // it.
    Session headOnly;
    headOnly.parse("error_head_only.xml");
    EXPECT_EQ(headOnly.info.CaptionCol1, QStringLiteral("RČ"));
    EXPECT_TRUE(headOnly.info.CaptionCol2.isEmpty()); // a missing attribute empties the caption
}

TEST(PVSResp, ARowTheTableCannotHoldIsLeftOutAndReadingGoesOn)
{
    Session s;
    // Declaring col3 an integer field makes the first rec's text value unconvertible. Only that
    // row is dropped, the other two are stored, and Count still reports 3.
    s.rows.addField(QStringLiteral("col3"), TProtocolTable::FieldKind::Integer);
    // Only the first rec carries col3; a text there cannot fill a number field.
    QByteArray text = test::readPortalFixture(QStringLiteral("error_business.xml"));
    text.replace("col3=\"2006\"", "col3=\"rok 2006\"");
    EXPECT_TRUE(s.resp.Parse(text));
    ASSERT_EQ(s.rows.rowCount(), 2);
    EXPECT_EQ(s.rows.text(0, QStringLiteral("col1")), QStringLiteral("755505123"));
    EXPECT_EQ(s.info.Count, 3);
}

TEST(PVSResp, WithoutRowsTableTheAgencyBodyIsNotRead)
{
    // Without a rows table the body protocol is skipped. GovTalk errors are still read, the
    // application error number and Count stay 0, and the captions keep their default values.
    TResponseInfo info;
    TPVSResp resp;
    resp.Info = &info;
    EXPECT_TRUE(resp.Parse(test::readPortalFixture(QStringLiteral("error_business.xml"))));
    EXPECT_EQ(info.ErrNumber, 3001);
    EXPECT_EQ(info.AppErrNumber, 0);
    EXPECT_EQ(info.Count, 0);
    EXPECT_EQ(info.CaptionCol1, QStringLiteral("Rodné číslo"));
    EXPECT_EQ(info.StampTime, info.MsgTime); // no agency stamp read: the message time
}

TEST(PVSResp, AnswerInWindows1250IsDecodedOnce)
{
    Session s;
    // The answer fixture is in Windows-1250. Its accented text must come out decoded once, not
    // passed through a second decoding.
    EXPECT_TRUE(s.parse("error_windows1250.xml"));
    ASSERT_EQ(s.resp.Errors.size(), 1);
    EXPECT_EQ(s.resp.Errors.at(0).Text, QStringLiteral("Chyba autentizace: neplatné heslo uživatele Šťastný."));
    EXPECT_EQ(s.resp.Errors.at(0).Type, TPVSErrorType::Fatal);
}

TEST(PVSResp, ResponseAndDeleteAnswersReadTheEndPoint)
{
    // A submission response has no poll interval. Its own signature is not taken as the stamp, so
    // StampTime is the gateway time.
    Session s;
    EXPECT_TRUE(s.parse("response.xml"));
    EXPECT_EQ(s.resp.MsgType, SUBMISSION_RESPONSE);
    EXPECT_EQ(s.info.CorrelationID, kCorrelation);
    EXPECT_EQ(s.resp.PollInterval, 0);
    // The response's own signature is not the portal's time stamp: the stamp is the gateway time.
    EXPECT_EQ(s.info.StampTime, at(2007, 3, 5, 10, 20, 30, 431));

    // Delete answers read the correlation id and the interval into the response, but do not copy
    // the id into the info.
    for (const char* qualifier : {"acknowledgement", "response"}) {
        Session d;
        EXPECT_TRUE(d.resp.Parse(
            message(QString::fromLatin1(qualifier), QStringLiteral("delete"), kEndPoint, QStringLiteral("ABCDEF"))));
        EXPECT_EQ(d.resp.CorrelationID, QStringLiteral("ABCDEF"));
        EXPECT_EQ(d.resp.PollInterval, 7);
        EXPECT_TRUE(d.info.CorrelationID.isEmpty());
    }
}

TEST(PVSResp, ListAnswerReplacesTheRecordsButNotTheCorrelationId)
{
    // A list answer replaces Records instead of appending to them and leaves CorrelationID
    // untouched. Record timestamps stay raw text in whatever form the answer used.
    Session s;
    s.resp.CorrelationID = QStringLiteral("KEPT");
    s.resp.Records.append(TPVSDataRec{QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old")});
    EXPECT_TRUE(s.parse("list_response.xml"));
    EXPECT_EQ(s.resp.MsgType, DATA_RESPONSE);
    EXPECT_EQ(s.resp.CorrelationID, QStringLiteral("KEPT"));
    EXPECT_EQ(s.resp.PollInterval, 2);
    ASSERT_EQ(s.resp.Records.size(), 3);
    EXPECT_EQ(s.resp.Records.at(0).TimeStamp, QStringLiteral("2007-03-05T10:20:30"));
    EXPECT_EQ(s.resp.Records.at(1).TimeStamp, QStringLiteral("06.03.2007 08:00:30"));
    EXPECT_EQ(s.resp.Records.at(1).CorrelationID, QStringLiteral("22222222222222222222222222222222"));
    EXPECT_EQ(s.resp.Records.at(1).Status, QStringLiteral("SUBMISSION_ERROR"));
}

TEST(PVSResp, ValuesTheNewMessageLacksKeepWhatAnEarlierParseLeft)
{
    // The second parse appends its error to the first two. A later answer without correlation id
    // or end point fails but keeps the earlier values, while MsgType is still updated.
    Session s;
    ASSERT_TRUE(s.parse("error_business.xml"));
    ASSERT_TRUE(s.parse("error_windows1250.xml"));
    EXPECT_EQ(s.resp.Errors.size(), 3); // errors accumulate over a conversation
    EXPECT_FALSE(s.resp.Parse(message(QStringLiteral("response"), QStringLiteral("submit"))));
    EXPECT_EQ(s.resp.MsgType, SUBMISSION_RESPONSE);
    EXPECT_EQ(s.resp.CorrelationID, kCorrelation);
    EXPECT_EQ(s.resp.ResponseEndPoint, kEndPoint);
}

TEST(PVSResp, NotWellFormedOrHostileAnswersSetTheParseErrorOnly)
{
    const struct {
        const char* fixture;
        bool refusedDocType;
    } cases[] = {
        {"hostile_external_entity.xml", true}, {"hostile_network_entity.xml", true},
        {"hostile_billion_laughs.xml", true},  {"hostile_parameter_entity.xml", true},
        {"hostile_external_dtd.xml", true},    {nullptr, false},
    };
    // Each hostile fixture is refused for its document type with the dedicated reason, while the
    // unclosed element is a plain well-formedness error. In every case the error has a line
    // number, the response keeps its constructed values, and the info becomes UNKNOWN_MSG_TYPE.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture ? c.fixture : "broken");
        Session s;
        const QByteArray text = c.fixture ? test::readPortalFixture(QString::fromLatin1(c.fixture))
                                          : QByteArray("<GovTalkMessage><Header></GovTalkMessage>");
        EXPECT_FALSE(s.resp.Parse(text));
        ASSERT_TRUE(s.resp.ParseError.has_value());
        EXPECT_EQ(s.resp.ParseError->reason == texts::kDocumentTypeRefused, c.refusedDocType);
        EXPECT_GT(s.resp.ParseError->line, 0);
        EXPECT_EQ(s.resp.MsgType, SUBMISSION_REQUEST);
        EXPECT_EQ(s.resp.Document, nullptr);
        EXPECT_EQ(s.info.MsgType, UNKNOWN_MSG_TYPE);
        s.resp.ClearParseError();
        EXPECT_FALSE(s.resp.ParseError.has_value());
    }
}

TEST(PVSResp, TimeStampDatesInBothFormsAndImpossibleOnes)
{
    const struct {
        const char* date;
        const char* time;
        QDateTime expected;
    } cases[] = {
        {"2007-03-05", "10:20:30", at(2007, 3, 5, 10, 20, 30)},
        {"20070305", "10:20:30", at(2007, 3, 5, 10, 20, 30)},
        {"2007/03/05", "10:20:30", at(2007, 3, 5, 10, 20, 30)}, // 10 characters: separators are not read
        {"20070305", "", at(2007, 3, 5)},
        {"20070305", "1a:20:30", at(2007, 3, 5, 0, 20, 30)}, // a non-numeric part counts as 0
        {"2007-00-05", "10:20:30", QDateTime()},             // month 00
        {"20070005", "10:20:30", QDateTime()},
        {"0000-03-05", "10:20:30", QDateTime()},
        {"2007-03-00", "10:20:30", QDateTime()},
        {"2007-02-30", "10:20:30", QDateTime()},
        {"2007-03-05", "24:00:00", QDateTime()},
        {"", "", QDateTime()},
        {"2007-3-5", "10:20:30", QDateTime()}, // read as yyyymmdd: month "-3"
    };
    // A 10-character date is read as yyyy-mm-dd from fixed digit positions, and an 8-character one
    // as yyyymmdd. So 2007-3-5 yields month -3 and fails. Impossible dates or times give an
    // invalid QDateTime, while an empty time gives midnight.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        EXPECT_EQ(parseTimeStamp(QString::fromLatin1(c.date), QString::fromLatin1(c.time)), c.expected);
    }
}

TEST(PVSResp, GatewayTimestampForms)
{
    const struct {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"2007-03-05T10:20:30", at(2007, 3, 5, 10, 20, 30)},
        {"2007-03-05t10:20:30.431", at(2007, 3, 5, 10, 20, 30, 431)},
        {"2007-03-05 10:20:30.4", at(2007, 3, 5, 10, 20, 30, 400)},
        {"2007-03-05", at(2007, 3, 5)},
        {"2007-03-05T10:20", at(2007, 3, 5, 10, 20)},
        {"2007-13-05T10:20:30", QDateTime()},
        {"2007-03-05T10:20:30+01:00", QDateTime(QDate(2007, 3, 5), QTime(9, 20, 30), Qt::UTC)},
        {"2007-03-05T10:20:30.5Z", QDateTime(QDate(2007, 3, 5), QTime(10, 20, 30, 500), Qt::UTC)},
        {"2007-03-05 10:20:30-0230", QDateTime(QDate(2007, 3, 5), QTime(12, 50, 30), Qt::UTC)},
        {"2007-03-05T10:20:30+1", QDateTime()},
        {"yesterday", QDateTime()},
        {"", QDateTime()},
    };
    // Accepts T, t or a space between date and time, optional seconds, and fraction digits scaled
    // to milliseconds (.4 gives 400). An offset converts to UTC: +01:00 moves 10:20:30 to
    // 09:20:30, and -0230 moves it to 12:50:30. A one-digit offset is rejected.
    for (const auto& c : cases)
        EXPECT_EQ(parseGatewayTimestamp(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(PVSResp, SeveralTextsOfOneErrorAreJoined)
{
    const QByteArray answer = R"(<?xml version="1.0" encoding="UTF-8"?>
<GovTalkMessage xmlns="http://www.govtalk.gov.uk/CM/envelope"><EnvelopeVersion>2.0</EnvelopeVersion>
<Header><MessageDetails><Class>CSSZ_RELDP</Class><Qualifier>error</Qualifier><Function>submit</Function>
<CorrelationID>ABC</CorrelationID><ResponseEndPoint PollInterval="5">https://gw/poll</ResponseEndPoint>
</MessageDetails></Header><GovTalkDetails><GovTalkErrors><Error><RaisedBy>Gateway</RaisedBy><Number>1046</Number>
<Type>fatal</Type><Text>Chyba autentizace.</Text><Text>Neplatné heslo.</Text></Error></GovTalkErrors>
</GovTalkDetails><Body/></GovTalkMessage>)";
    TPVSResp resp;
    TResponseInfo info;
    resp.Info = &info;
    // The two Text elements of one error are joined by a single space into one text, and the
    // info's error text is that joined string.
    EXPECT_TRUE(resp.Parse(answer));
    ASSERT_EQ(resp.Errors.size(), 1);
    EXPECT_EQ(resp.Errors.at(0).Text, QStringLiteral("Chyba autentizace. Neplatné heslo."));
    EXPECT_EQ(info.ErrText, resp.Errors.at(0).Text);
}
