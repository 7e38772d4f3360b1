/*
 * Tests that TPVSReq turns its header fields, keys and agency body into a GovTalk request message.
 * Each request kind is compared with a golden file and checked against the envelope rules, and
 * single elements are read back by XPath from the bytes that would be sent. The helper functions
 * build one request of each kind from a shared submission, so poll, deletion and listing differ
 * from it only in the fields they overwrite. Built parses the BuildRequestBody output once and
 * answers path lookups. Further tests cover unsupported kinds, broken templates, agenda classes,
 * the Windows-1250 encoding and the template taken from the resource bundle.
 */
#include "core/BuildInfo.h"
#include "portal/PortalTestSupport.h"

#include "common/TestSupport.h"
#include "core/CodePage.h"
#include "platform/ResourceLibrary.h"
#include "portal/Namespaces.h"
#include "portal/PVSReq.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace orvina;
using namespace orvina::portal;

namespace {

// Reads the envelope template from the source tree as UTF-8. A failed open is reported as a test
// failure but still returns an empty string, which BuildXml turns into empty text.
QString templateText()
{
    QFile file(test::sourceDir() + QStringLiteral("/resources/templates/PVS_ENVELOPE_TEMPLATE.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QString::fromUtf8(file.readAll());
}

// Each call parses the agency envelope fixture into a new document, so no two requests built here
// share one body.
std::shared_ptr<const XmlDocument> agencyEnvelope()
{
    auto doc = std::make_shared<XmlDocument>();
    EXPECT_TRUE(doc->parse(test::readPortalFixture(QStringLiteral("agency_envelope.xml"))));
    return doc;
}

// The password holds letters outside ASCII so the encoding test can tell Windows-1250 bytes from
// UTF-8 ones.
const QString kPassword = QStringLiteral("Heslo-žluťoučký-kůň");

// SetAgenda sets Class, 1 to CSSZ_RELDP and 2 to CSSZ_PRIHL, so the agenda chosen here decides the
// message class of every helper built on top of this one.
TPVSReq submission(int agenda)
{
    TPVSReq request(templateText());
    request.SetAgenda(agenda);
    request.MsgType = SUBMISSION_REQUEST;
    request.SenderID = QStringLiteral("ORV12345");
    request.Password = kPassword;
    request.EmailAddress = QStringLiteral("mzdy@firma.cz");
    request.Keys = {{QStringLiteral("vars"), QStringLiteral("29510001")}};
    request.Body = agencyEnvelope();
    return request;
}

// Starts from an agenda 1 submission, so its class is CSSZ_RELDP. Keys, body and sender values
// stay set, which lets the poll test show that the builder leaves them out for this kind on its
// own.
TPVSReq poll()
{
    TPVSReq request = submission(1);
    request.MsgType = SUBMISSION_POLL;
    request.CorrelationID = QStringLiteral("8C6A1F0E2B3D4C5E6F708192A3B4C5D6");
    return request;
}

// Same as the poll but with DELETE_REQUEST, so both carry one correlation id and differ only in
// qualifier and function.
TPVSReq deletion()
{
    TPVSReq request = poll();
    request.MsgType = DELETE_REQUEST;
    return request;
}

// A whole month, 1 to 31 March 2007, which the list test expects written as day.month.year.
TPVSReq listing()
{
    TPVSReq request = submission(1);
    request.MsgType = DATA_REQUEST;
    request.StartDate = QDate(2007, 3, 1);
    request.EndDate = QDate(2007, 3, 31);
    return request;
}

// The built message read back from the bytes that would be sent.
struct Built {
    XmlDocument doc;
    std::unique_ptr<XPathQuery> query;

    // Builds the bytes that would be sent, not the BuildXml text, so the Windows-1250 declaration
    // is parsed as well. If parsing fails, the bytes are printed with the failure.
    explicit Built(const TPVSReq& request)
    {
        const QByteArray bytes = request.BuildRequestBody();
        EXPECT_TRUE(doc.parse(bytes)) << bytes.toStdString();
        // The query is made only after parsing so it sees the finished document; doc is declared
        // before query, so it is destroyed after it.
        query = std::make_unique<XPathQuery>(doc);
    }
    // Paths use the ns1 prefix for the envelope namespace and give the first match, or null when
    // nothing matches.
    xmlNodePtr node(const char* path) const { return query->first(path); }
    QString text(const char* path) const { return xml::text(node(path)); }
    int count(const char* path) const
    {
        xmlNodePtr parent = node(path);
        // Returns -1 for a missing node and 0 for a node without child elements. For example,
        // SenderDetails in a poll gives 0, not -1, so an absent element and an emptied one stay
        // apart.
        return parent ? static_cast<int>(xml::childElements(parent).size()) : -1;
    }
};

} // namespace

// Each case builds one kind of request and checks its whole byte output against a golden file,
// then against the envelope rules, whose list of violations must be empty.
TEST(PVSReq, EveryRequestKindMatchesItsGoldenFileAndTheEnvelopeRules)
{
    const struct {
        const char* golden;
        std::function<TPVSReq()> make;
    } cases[] = {
        {"request_submission_agenda2.xml", [] { return submission(2); }},
        {"request_submission_agenda1_md5.xml",
         [] {
             TPVSReq request = submission(1);
             request.AuthMethod = TPVSAuthMethod::MD5;
             return request;
         }},
        {"request_poll.xml", poll},
        {"request_delete.xml", deletion},
        {"request_list.xml", listing},
    };
    for (const auto& c : cases) {
        // Names the golden file in any failure from this iteration.
        SCOPED_TRACE(c.golden);
        const QByteArray bytes = c.make().BuildRequestBody();
        EXPECT_TRUE(test::matchesGolden(bytes, QString::fromLatin1(c.golden)));
        EXPECT_EQ(test::govTalkEnvelopeViolations(bytes), QStringList());
    }
}

TEST(PVSReq, SubmissionOfAgenda2CarriesClassSenderKeyAndTheAgencyEnvelopeAsOnlyBodyChild)
{
    // Agenda 2 gives class CSSZ_PRIHL, and a submission is written with qualifier request and
    // function submit.
    const Built built(submission(2));
    const char* details = "ns1:GovTalkMessage/ns1:Header/ns1:MessageDetails/";
    EXPECT_EQ(built.text((QByteArray(details) + "ns1:Class").constData()), QStringLiteral("CSSZ_PRIHL"));
    EXPECT_EQ(built.text((QByteArray(details) + "ns1:Qualifier").constData()), QStringLiteral("request"));
    EXPECT_EQ(built.text((QByteArray(details) + "ns1:Function").constData()), QStringLiteral("submit"));

    const char* ident = "ns1:GovTalkMessage/ns1:Header/ns1:SenderDetails/ns1:IDAuthentication/";
    EXPECT_EQ(built.text((QByteArray(ident) + "ns1:SenderID").constData()), QStringLiteral("ORV12345"));
    // The default authentication method is written as clear, with the password itself as the
    // value.
    EXPECT_EQ(built.text((QByteArray(ident) + "ns1:Authentication/ns1:Method").constData()), QStringLiteral("clear"));
    EXPECT_EQ(built.text((QByteArray(ident) + "ns1:Authentication/ns1:Value").constData()), kPassword);
    EXPECT_EQ(built.text("ns1:GovTalkMessage/ns1:Header/ns1:SenderDetails/ns1:EmailAddress"),
              QStringLiteral("mzdy@firma.cz"));

    EXPECT_EQ(built.count("ns1:GovTalkMessage/ns1:GovTalkDetails/ns1:Keys"), 1);
    xmlNodePtr key = built.node("ns1:GovTalkMessage/ns1:GovTalkDetails/ns1:Keys/ns1:Key");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(xml::text(key), QStringLiteral("29510001"));
    EXPECT_EQ(xml::attribute(key, "Type"), QStringLiteral("vars")); // unqualified

    xmlNodePtr body = built.node("ns1:GovTalkMessage/ns1:Body");
    ASSERT_NE(body, nullptr);
    const QList<xmlNodePtr> children = xml::childElements(body);
    // The agency envelope is inserted as the only child of Body, keeping its own namespace and its
    // eType attribute instead of taking the GovTalk namespace.
    ASSERT_EQ(children.size(), 1);
    EXPECT_TRUE(xml::isElement(children.at(0), "Message"));
    EXPECT_STREQ(reinterpret_cast<const char*>(children.at(0)->ns->href), "http://www.cssz.cz/XMLSchema/envelope");
    EXPECT_EQ(xml::attribute(children.at(0), "eType"), QStringLiteral("PRIHL"));
}

TEST(PVSReq, OtherAuthenticationMethodsWriteTheirNameAndAnEmptyValue)
{
    const struct {
        TPVSAuthMethod method;
        const char* text;
    } cases[] = {{TPVSAuthMethod::MD5, "MD5"}, {TPVSAuthMethod::W3Csigned, "W3Csigned"}};
    for (const auto& c : cases) {
        TPVSReq request = submission(1);
        request.AuthMethod = c.method;
        // For MD5 and W3Csigned, AuthValue is empty; the Value element is still written, only
        // without text.
        EXPECT_TRUE(request.AuthValue().isEmpty());
        const Built built(request);
        const char* auth = "ns1:GovTalkMessage/ns1:Header/ns1:SenderDetails/ns1:IDAuthentication/ns1:Authentication/";
        EXPECT_EQ(built.text((QByteArray(auth) + "ns1:Method").constData()), QString::fromLatin1(c.text));
        xmlNodePtr value = built.node((QByteArray(auth) + "ns1:Value").constData());
        ASSERT_NE(value, nullptr);
        EXPECT_TRUE(xml::text(value).isEmpty());
    }
}

// Poll and delete keep the agenda 1 class and the correlation id. They drop sender details, keys
// and body content even though the request still holds all three.
TEST(PVSReq, PollAndDeleteCarryOnlyTheHeaderValuesAndTheCorrelationId)
{
    const struct {
        TPVSReq request;
        const char* qualifier;
        const char* function;
    } cases[] = {{poll(), "poll", "submit"}, {deletion(), "request", "delete"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qualifier);
        const Built built(c.request);
        const QByteArray details = "ns1:GovTalkMessage/ns1:Header/ns1:MessageDetails/";
        EXPECT_EQ(built.text(details + "ns1:Class"), QStringLiteral("CSSZ_RELDP"));
        EXPECT_EQ(built.text(details + "ns1:Qualifier"), QString::fromLatin1(c.qualifier));
        EXPECT_EQ(built.text(details + "ns1:Function"), QString::fromLatin1(c.function));
        EXPECT_EQ(built.text(details + "ns1:CorrelationID"), QStringLiteral("8C6A1F0E2B3D4C5E6F708192A3B4C5D6"));
        // count gives 0 when SenderDetails is present but has no child elements; hasContent then
        // checks that no text is left in it either.
        EXPECT_EQ(built.count("ns1:GovTalkMessage/ns1:Header/ns1:SenderDetails"), 0);
        EXPECT_FALSE(xml::hasContent(built.node("ns1:GovTalkMessage/ns1:Header/ns1:SenderDetails")));
        EXPECT_EQ(built.count("ns1:GovTalkMessage/ns1:GovTalkDetails/ns1:Keys"), 0);
        EXPECT_FALSE(xml::hasContent(built.node("ns1:GovTalkMessage/ns1:Body")));
    }
}

TEST(PVSReq, ListRequestCarriesThePeriodAsDayMonthYear)
{
    const Built built(listing());
    EXPECT_EQ(built.text("ns1:GovTalkMessage/ns1:Header/ns1:MessageDetails/ns1:Function"), QStringLiteral("list"));
    EXPECT_EQ(built.text("ns1:GovTalkMessage/ns1:Body/ns1:StartDate"), QStringLiteral("01.03.2007"));
    EXPECT_EQ(built.text("ns1:GovTalkMessage/ns1:Body/ns1:EndDate"), QStringLiteral("31.03.2007"));
    // Body holds just the two dates. Unlike poll and delete, a list request keeps both sender
    // detail elements and the single key.
    EXPECT_EQ(built.count("ns1:GovTalkMessage/ns1:Body"), 2);
    EXPECT_EQ(built.count("ns1:GovTalkMessage/ns1:Header/ns1:SenderDetails"), 2);
    EXPECT_EQ(built.count("ns1:GovTalkMessage/ns1:GovTalkDetails/ns1:Keys"), 1);
}

TEST(PVSReq, OnlyTheFourRequestKindsProduceText)
{
    // None of these values is one of the four request kinds used above. Each gives empty text and
    // empty bytes rather than throwing; 255 is the largest value a quint8 MsgType can hold.
    for (int kind : {1, 3, 4, 6, 7, 9, 10, 255}) {
        TPVSReq request = submission(1);
        request.MsgType = static_cast<quint8>(kind);
        EXPECT_TRUE(request.BuildXml().isEmpty()) << kind;
        EXPECT_TRUE(request.BuildRequestBody().isEmpty()) << kind;
    }
}

TEST(PVSReq, MissingOrBrokenTemplateGivesEmptyTextAndMissingNodesAreSkipped)
{
    // An empty template, an unclosed root and text that is not XML all make BuildXml return empty
    // text instead of throwing.
    for (const QString& broken : {QString(), QStringLiteral("<GovTalkMessage>"), QStringLiteral("no xml")}) {
        TPVSReq request(broken);
        request.MsgType = SUBMISSION_POLL;
        EXPECT_TRUE(request.BuildXml().isEmpty()) << broken.toStdString();
    }
    // A template without keys and body still gives the rest of the message.
    TPVSReq request(QStringLiteral("<GovTalkMessage xmlns=\"%1\"><EnvelopeVersion>2.0</EnvelopeVersion><Header>"
                                   "<MessageDetails><Class/><Qualifier/></MessageDetails></Header>"
                                   "<GovTalkDetails/></GovTalkMessage>")
                        .arg(QString::fromLatin1(ns::kGovTalkEnvelope)));
    request.SetAgenda(1);
    request.Keys = {{QStringLiteral("vars"), QStringLiteral("1")}};
    request.Body = agencyEnvelope();
    // The template has no Function and no Keys, so the builder fills Qualifier, skips Function and
    // adds no Keys element even though the request has a key.
    const Built built(request);
    EXPECT_EQ(built.text("ns1:GovTalkMessage/ns1:Header/ns1:MessageDetails/ns1:Qualifier"), QStringLiteral("request"));
    EXPECT_EQ(built.node("ns1:GovTalkMessage/ns1:Header/ns1:MessageDetails/ns1:Function"), nullptr);
    EXPECT_EQ(built.node("ns1:GovTalkMessage/ns1:GovTalkDetails/ns1:Keys"), nullptr);
}

// SetAgenda with 3 keeps the class left by agenda 2, while Agenda still reports 3.
TEST(PVSReq, AgendaSetsTheClassAndAnyOtherAgendaLeavesIt)
{
    TPVSReq request(templateText());
    request.SetAgenda(1);
    EXPECT_EQ(request.Class, QStringLiteral("CSSZ_RELDP"));
    request.SetAgenda(2);
    EXPECT_EQ(request.Class, QStringLiteral("CSSZ_PRIHL"));
    request.SetAgenda(3);
    EXPECT_EQ(request.Class, QStringLiteral("CSSZ_PRIHL"));
    EXPECT_EQ(request.Agenda(), 3);
}

TEST(PVSReq, BytesAreWindows1250AndTheDeclarationSaysSo)
{
    const TPVSReq request = submission(2);
    // BuildXml gives the text and BuildRequestBody its encoded bytes. Decoding the bytes gives
    // back exactly the text, so the declaration is part of the text too.
    const QString text = request.BuildXml();
    const QByteArray bytes = request.BuildRequestBody();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"windows-1250\"?>"));
    EXPECT_EQ(fromWin1250(bytes), text);
    EXPECT_TRUE(bytes.contains(toWin1250(kPassword))); // "ž" is one byte 0x9E, not two of UTF-8
    EXPECT_FALSE(bytes.contains(kPassword.toUtf8()));
}

TEST(PVSReq, ACharacterOutsideTheCodePageIsAnErrorNotAQuestionMark)
{
    // A CJK character is valid in XML but has no Windows-1250 byte. So the text still builds and
    // only the encoding step throws CodePageError.
    TPVSReq request = submission(1);
    request.Password = QStringLiteral("heslo中");
    EXPECT_FALSE(request.BuildXml().isEmpty());
    EXPECT_THROW(request.BuildRequestBody(), CodePageError);

    // The control character is not allowed in XML at all, so BuildXml itself throws XmlError
    // before any encoding.
    request.Password = QStringLiteral("heslo\x01");
    EXPECT_THROW(request.BuildXml(), XmlError);
}

TEST(PVSReq, DefaultTemplateComesFromTheResourceBundle)
{
    ResourceLibrary& library = ResourceLibrary::instance();
    // The bundle is loaded for the build's major.minor version; any other load result stops the
    // test.
    ASSERT_EQ(
        library.load(test::buildDir() + QStringLiteral("/bin/ovres.rcc"), QString::fromLatin1(build::kMajorMinor)),
        ResourceLibrary::LoadResult::Ok);
    // A default-built request takes its template from the loaded bundle. After unload, the same
    // object gives empty text, so the template is looked up at build time and not kept in the
    // object.
    TPVSReq fromBundle;
    fromBundle.SetAgenda(2);
    fromBundle.MsgType = DELETE_REQUEST;
    fromBundle.CorrelationID = QStringLiteral("ABC");
    TPVSReq fromText(templateText());
    fromText.SetAgenda(2);
    fromText.MsgType = DELETE_REQUEST;
    fromText.CorrelationID = QStringLiteral("ABC");
    EXPECT_FALSE(fromBundle.BuildXml().isEmpty());
    EXPECT_EQ(fromBundle.BuildXml(), fromText.BuildXml());
    library.unload();
    EXPECT_TRUE(fromBundle.BuildXml().isEmpty());
}

TEST(GovTalkEnvelopeRules, CatchMessagesThatBreakTheSchema)
{
    // Starts from a valid submission and shows it has no violations. It then applies each fault's
    // replacements and expects at least one violation.
    const QByteArray ok = submission(1).BuildRequestBody();
    using Edits = QList<std::pair<QByteArray, QByteArray>>;
    const struct {
        const char* what;
        Edits edits;
    } faults[] = {
        {"header before the version",
         {{"<EnvelopeVersion>2.0</EnvelopeVersion>", ""},
          {"</Header>", "</Header><EnvelopeVersion>2.0</EnvelopeVersion>"}}},
        {"no GovTalkDetails", {{"<GovTalkDetails>", "<Other>"}, {"</GovTalkDetails>", "</Other>"}}},
        {"key without type", {{" Type=\"vars\"", ""}}},
        {"qualified key type", {{" Type=\"vars\"", " xmlns:g=\"urn:x\" g:Type=\"vars\""}}},
        {"qualifier out of its list", {{"<Qualifier>request", "<Qualifier>ask"}}},
        {"class too short", {{"<Class>CSSZ_RELDP", "<Class>CS"}}},
        {"function after the correlation id",
         {{"<Function>submit</Function><CorrelationID/>", "<CorrelationID/><Function>submit</Function>"}}},
        {"email without at sign", {{"mzdy@firma.cz", "mzdy.firma.cz"}}},
        {"text beside the elements", {{"<Header>", "<Header>x"}}},
    };
    EXPECT_EQ(test::govTalkEnvelopeViolations(ok), QStringList());
    for (const auto& f : faults) {
        QByteArray broken = ok;
        for (const auto& [from, to] : f.edits) {
            // Each edit must find its text in the valid message. Otherwise a changed builder
            // output would leave the message unbroken and the check would pass for the wrong
            // reason.
            ASSERT_TRUE(broken.contains(from)) << f.what;
            broken.replace(from, to);
        }
        EXPECT_FALSE(test::govTalkEnvelopeViolations(broken).isEmpty()) << f.what;
    }
}
