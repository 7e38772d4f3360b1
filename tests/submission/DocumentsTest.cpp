// The RELDP and PRIHL documents built from person rows of a real embedded database, compared with
// committed golden files. ORVINA_UPDATE_GOLDEN=1 rewrites the golden files instead of comparing.
#include "common/DatabaseFixture.h"
#include "common/TestSupport.h"
#include "core/Clock.h"
#include "core/CodePage.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"
#include "records/Firma.h"
#include "records/Posty.h"
#include "records/Soubor.h"
#include "submission/DocumentData.h"
#include "submission/DocumentFixture.h"
#include "submission/FileDocument.h"
#include "submission/PRODHL_XML.h"
#include "submission/PersonChecks.h"
#include "submission/RELDP_XML.h"
#include "submission/XmlTextWriter.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

using namespace orvina;
using namespace orvina::test::documents;

namespace {

// An organisation row with nothing but a name; the minimal golden documents and the
// bare-organisation case use it.
const QVariantMap kBareFirma = cols({{"nazev", QStringLiteral("Holá")}});

// The smallest pension person that passes the checks: names and a birth date. CheckMessages shows
// that a row without a birth date is refused.
const QVariantMap kBaseEldp =
    cols({{"prijmeni", QStringLiteral("Novák")}, {"jmeno", QStringLiteral("Jan")}, {"datumnar", QDate(1975, 6, 30)}});

// The smallest registration person. It has no birth date, so "empty opravazedne, registration"
// expects act="" and today's date.
const QVariantMap kBaseProdhl = cols({{"prijmeni", QStringLiteral("Novák")}, {"jmeno", QStringLiteral("Jan")}});

// Fills every registration column once for the complete golden document. It has a trailing blank
// in rodcis, a foreign permanent address (Wien, A-1010) next to a Czech contact address whose
// crpsc is an integer, a foreign insurer, and fractional income and hours.
QVariantMap fullProdhl()
{
    return cols({{"rodcis", QStringLiteral("900202123 ")},
                 {"prijmeni", QStringLiteral("Černý")},
                 {"jmeno", QStringLiteral("Petr")},
                 {"titul", QStringLiteral("Bc.")},
                 {"ulice", QStringLiteral("Hlavní")},
                 {"cp", QStringLiteral("7")},
                 {"obec", QStringLiteral("Wien")},
                 {"psc", QStringLiteral("A-1010")},
                 {"rodprijm", QStringLiteral("Černý")},
                 {"mistonar", QStringLiteral("Ostrava")},
                 {"datumnar", QDate(1990, 2, 2)},
                 {"akce", 1},
                 {"opravazedne", QDate(2026, 1, 20)},
                 {"datumvyhot", QDate(2026, 2, 1)},
                 {"drivjm", QStringLiteral("Schwarz")},
                 {"stat", QStringLiteral("AT")},
                 {"obcan", QStringLiteral("CZ")},
                 {"pohlavi", QStringLiteral("M")},
                 {"stav", QStringLiteral("2")},
                 {"deti", 2},
                 {"crulice", QStringLiteral("Nádražní")},
                 {"crcp", QStringLiteral("15")},
                 {"crobec", QStringLiteral("Ostrava")},
                 {"crpsc", 70200},
                 {"cinnost", QStringLiteral("1")},
                 {"cinstat", QStringLiteral("CZ")},
                 {"prijem", 25000.5},
                 {"uvdny", 5.0},
                 {"uvhod", 40.25},
                 {"jobfrom", QDate(2026, 1, 1)},
                 {"jobto", QDate(2026, 12, 31)},
                 {"duchtyp", QStringLiteral("S")},
                 {"duchod", QDate(2020, 7, 1)},
                 {"cizonos", QStringLiteral("ÖGK")},
                 {"cizulice", QStringLiteral("Wienerbergstraße")},
                 {"cizcp", QStringLiteral("15-19")},
                 {"cizobec", QStringLiteral("Wien")},
                 {"cizpost", QStringLiteral("1100")},
                 {"cizstat", QStringLiteral("AT")},
                 {"cizpoj", QStringLiteral("1234 020290")}});
}

// Builds documents from the rows the fixture stored, in the order rows() returns them. The golden
// comparisons and BuildFileDocument are held against these helpers.
class DocumentsTest : public test::DocumentFixture {
protected:
    // The organisation goes into the root before any person is added. Only the pension builder is
    // given the database.
    QString reldp(const TFirma& firma, const TSoubor& file)
    {
        TRELDP_XML root;
        root.SetFirma(firma);
        for (const QVariantMap& row : rows(file))
            AddReldpPerson(root, row, firma, file, database());
        return root.RenderText();
    }

    // The registration root gets no organisation of its own; the organisation is passed with each
    // person instead.
    QString prihl(const TFirma& firma, const TSoubor& file)
    {
        TPRODHL_XML root;
        for (const QVariantMap& row : rows(file))
            AddProdhlPerson(root, row, firma, file);
        return root.RenderText();
    }

    // The document of one person of the given columns in a new file of a new organisation.
    QString onePerson(int agenda, const QVariantMap& firmaColumns, const QVariantMap& person, bool sber = false)
    {
        // Each call makes a fresh organisation and file, so cases never see each other's persons.
        const auto firma = addFirmaRow(firmaColumns);
        const auto file = saveFile(*firma, agenda, sber);
        addPerson(*file, person);
        // Agenda 1 selects the pension document; every other agenda value builds the registration
        // document.
        return agenda == 1 ? reldp(*firma, *file) : prihl(*firma, *file);
    }
};

// Six golden documents: complete, minimal and empty, for each of the two agendas. The empty ones
// pin the output of a file that has no persons.
TEST_F(DocumentsTest, GoldenDocuments)
{
    // Regional settings must not leak into the numbers.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    // The two organisations are shared by the cases; each case still gets a file of its own.
    const auto full = addFirmaRow(kFullFirma);
    const auto bare = addFirmaRow(kBareFirma);
    struct Case {
        const char* golden;
        int agenda;
        const TFirma* firma;
        QList<QVariantMap> persons;
    };
    // The empty cases use the full organisation, so only the person part of the document is
    // missing.
    const std::vector<Case> cases = {
        {"reldp_complete.xml", 1, full.get(), {fullEldp()}},
        {"reldp_minimal.xml", 1, bare.get(), {kBaseEldp}},
        {"reldp_empty.xml", 1, full.get(), {}},
        {"prihl_complete.xml", 2, full.get(), {fullProdhl()}},
        {"prihl_minimal.xml", 2, bare.get(), {kBaseProdhl}},
        {"prihl_empty.xml", 2, full.get(), {}},
    };
    // SCOPED_TRACE names the golden file in any failure raised inside the iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        // A new file for each case keeps the persons of one golden document out of the next.
        const auto file = saveFile(*c.firma, c.agenda);
        for (const QVariantMap& person : c.persons)
            addPerson(*file, person);
        test::expectGolden(QString::fromLatin1(c.golden),
                           c.agenda == 1 ? reldp(*c.firma, *file) : prihl(*c.firma, *file));
    }
    // Puts the default locale back to C so later tests do not run under the Czech one.
    QLocale::setDefault(QLocale::c());
}

// Two persons differing only in surname, added A then B, must come out as two sheets in that
// order.
TEST_F(DocumentsTest, PersonsKeepTheirOrderAndCount)
{
    const auto firma = addFirmaRow(kFullFirma);
    const auto file = saveFile(*firma, 1);
    addPerson(*file, merged(kBaseEldp, cols({{"prijmeni", QStringLiteral("A")}})));
    addPerson(*file, merged(kBaseEldp, cols({{"prijmeni", QStringLiteral("B")}})));
    TRELDP_XML root;
    root.SetFirma(*firma);
    // The clock is moved forward only after the first person has been added, so the second sheet
    // is built on a later day.
    for (const QVariantMap& row : rows(*file)) {
        AddReldpPerson(root, row, *firma, *file, database());
        // A build that runs past midnight still dates every sheet without a completion date alike.
        Clock::setFixed(QDateTime(kToday.addDays(1), QTime(0, 0, 1)));
    }
    // Both rows were appended; none was dropped or merged.
    EXPECT_EQ(root.Count(), 2);
    const QString text = root.RenderText();
    // A appears before B in the text, which shows the rows keep their stored order.
    EXPECT_LT(text.indexOf(QStringLiteral("sur=\"A\"")), text.indexOf(QStringLiteral("sur=\"B\"")));
    // Both sheets carry the same cre date, even though the clock changed between them.
    EXPECT_EQ(text.count(QStringLiteral("cre=\"2026-03-15\"")), 2) << qPrintable(text);
}

// Each case builds one person and then looks for substrings that must be present and substrings
// that must be absent, instead of comparing a whole golden file.
TEST_F(DocumentsTest, EdgeCases)
{
    struct Case {
        const char* name;
        int agenda;
        QVariantMap firma;
        QVariantMap person;
        bool sber;
        QStringList present;
        QStringList absent;
    };
    const std::vector<Case> cases = {
        {"only line 2 filled",
         1,
         kFullFirma,
         merged(kBaseEldp, cols({{"x2kod", QStringLiteral(" P ")},
                                 {"x2od", QStringLiteral("1.3.")},
                                 {"x2do", QStringLiteral("31.3.")},
                                 {"x1od", QStringLiteral("1.1.")},
                                 {"x3kod", QStringLiteral("  ")}})),
         false,
         {QStringLiteral("<items coun=\"1\"><t1 row=\"1\" cod=\"P\" fro=\"2026-03-01\" to=\"2026-03-31\"/></items>")},
         {}},
        {"month column 2 is not X",
         1,
         kFullFirma,
         merged(merged(kBaseEldp, cols({{"x1kod", QStringLiteral("P")}})),
                merged(months(1, {1, 3}), months(1, {2}, 2))),
         false,
         {QStringLiteral("<t1 row=\"1\" cod=\"P\" m1=\"X\" m3=\"X\"/>")},
         {QStringLiteral("m2=")}},
        {"pnu 500",
         1,
         kFullFirma,
         merged(kBaseEldp, cols({{"psc", QStringLiteral("500")}})),
         false,
         {QStringLiteral("pnu=\"500\" pos=\"\"")},
         {}},
        {"pnu 11000",
         1,
         kFullFirma,
         merged(kBaseEldp, cols({{"psc", QStringLiteral("11000")}})),
         false,
         {QStringLiteral("pnu=\"11000\" pos=\"Praha\"")},
         {}},
        {"pnu 1234",
         1,
         kFullFirma,
         merged(kBaseEldp, cols({{"psc", QStringLiteral("1234")}})),
         false,
         {QStringLiteral("pnu=\"01234\" pos=\"\"")},
         {}},
        {"post office cut to five characters",
         1,
         kFullFirma,
         merged(kBaseEldp, cols({{"psc", QStringLiteral("50002")}})),
         false,
         {QStringLiteral("pnu=\"50002\" pos=\"Hrade\"")},
         {}},
        {"empty pnu",
         1,
         kFullFirma,
         kBaseEldp,
         false,
         {QStringLiteral("<adr cit=\"\" num=\"\" pnu=\"\" pos=\"\"/>")},
         {}},
        {"organisation postal code with a blank, pension",
         1,
         merged(kFullFirma, cols({{"psc", QStringLiteral("123 45")}})),
         kBaseEldp,
         false,
         {QStringLiteral("num=\"1520/5\" pnu=\"12345\"><reldp"),
          QStringLiteral("num=\"1520/5\" pnu=\"12345\"/></comp>")},
         {}},
        {"organisation postal code with a leading zero, pension",
         1,
         merged(kFullFirma, cols({{"psc", QStringLiteral("012 34")}})),
         kBaseEldp,
         false,
         {QStringLiteral("num=\"1520/5\" pnu=\"1234\"><reldp")},
         {}},
        {"organisation postal code with a blank, registration",
         2,
         merged(kFullFirma, cols({{"psc", QStringLiteral("123 45")}})),
         kBaseProdhl,
         false,
         {QStringLiteral("num=\"1520/5\" pnu=\"12345\" cit=\"Hradec Králové\"")},
         {}},
        {"collection file",
         2,
         kFullFirma,
         merged(kBaseProdhl, cols({{"akce", 2}})),
         true,
         {QStringLiteral("<employee dep=\"661\" act=\"4\"")},
         {}},
        {"ordinary file",
         2,
         kFullFirma,
         merged(kBaseProdhl, cols({{"akce", 2}})),
         false,
         {QStringLiteral("<employee dep=\"661\" act=\"2\"")},
         {}},
        {"district 884 with an empty vs_jes",
         2,
         merged(kFullFirma, cols({{"okres", QStringLiteral("884")}, {"vs_jes", QVariant()}})),
         kBaseProdhl,
         false,
         {QStringLiteral("<employee dep=\"884\""), QStringLiteral("<comp vs=\"1234567890\"")},
         {}},
        {"district 884 with vs_jes",
         2,
         merged(kFullFirma, cols({{"okres", QStringLiteral("884")}})),
         kBaseProdhl,
         false,
         {QStringLiteral("<comp vs=\"5555\"")},
         {}},
        {"empty opravazedne, pension",
         1,
         kFullFirma,
         kBaseEldp,
         false,
         {QStringLiteral("<reldp yer=\"2026\" typ=\"01\"><client")},
         {QStringLiteral("dre=")}},
        {"empty opravazedne, registration",
         2,
         kFullFirma,
         kBaseProdhl,
         false,
         {QStringLiteral("<employee dep=\"661\" act=\"\" dat=\"2026-03-15\"><client")},
         {}},
        {"no completion date is today", 1, kFullFirma, kBaseEldp, false, {QStringLiteral("cre=\"2026-03-15\"")}, {}},
    };
    // Every case runs even after an earlier one fails; SCOPED_TRACE labels each failure with the
    // case name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = onePerson(c.agenda, c.firma, c.person, c.sber);
        // The whole document is printed on failure, so a missing attribute can be seen in context.
        for (const QString& part : c.present)
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\nin " << text.toStdString();
        for (const QString& part : c.absent)
            EXPECT_FALSE(text.contains(part)) << part.toStdString() << "\nin " << text.toStdString();
    }
}

// Calls AddReldpPerson directly on rows read back from the database, whose column keys are upper
// case. The surname stored as "  Novák " appears trimmed in every message.
TEST_F(DocumentsTest, CheckMessages)
{
    const auto firma = addFirmaRow(kFullFirma);
    const auto file = saveFile(*firma, 1);
    addPerson(*file, merged(kBaseEldp, cols({{"prijmeni", QStringLiteral("  Novák ")}, {"datumnar", QVariant()}})));
    // The stored row has no birth date; valid adds one, so each case fails on its own column only.
    const QVariantMap stored = rows(*file).first();
    const QVariantMap valid = merged(stored, cols({{"DATUMNAR", QDate(1975, 6, 30)}}));
    // A first period line with code P. Its dates are checked only because a code is present.
    const auto line = [](const char* od, const char* to) {
        return cols({{"X1KOD", QStringLiteral("P")}, {"X1OD", QString::fromUtf8(od)}, {"X1DO", QString::fromUtf8(to)}});
    };
    // An excluded period n of kind N, with its start and end texts.
    const auto exclusion = [](int n, const char* od, const char* to) {
        const QString prefix = QStringLiteral("VYN%1").arg(n);
        return QVariantMap{{prefix + QStringLiteral("DRUH"), QStringLiteral("N")},
                           {prefix + QStringLiteral("OD"), QString::fromUtf8(od)},
                           {prefix + QStringLiteral("DO"), QString::fromUtf8(to)}};
    };
    struct Case {
        const char* name;
        QVariantMap row;
        QString message; // empty: passes
    };
    // Period dates take the year of the file: 29.2. fails because 2026 is not a leap year, and
    // "1.1" fails because it lacks the final dot. "the first failure wins" has both a missing
    // birth date and a bad line, and only the birth date is reported. Some messages have \r before
    // "u pojištěnce".
    const std::vector<Case> cases = {
        {"no birth date", stored, QStringLiteral("Chybné datum narození () u pojištěnce Novák Jan.")},
        {"bad birth date text", merged(valid, cols({{"DATUMNAR", QStringLiteral("30.2.1975")}})),
         QStringLiteral("Chybné datum narození (30.2.1975) u pojištěnce Novák Jan.")},
        {"bad period start", merged(valid, line("31.2.", "")),
         QStringLiteral("Chybné datum od (31.2.) u pojištěnce Novák Jan.")},
        {"period start without its dot", merged(valid, line("1.1", "")),
         QStringLiteral("Chybné datum od (1.1) u pojištěnce Novák Jan.")},
        {"bad period end", merged(valid, line("1.1.", "32.12.")),
         QStringLiteral("Chybné datum do (32.12.) u pojištěnce Novák Jan.")},
        {"29 February outside a leap year", merged(valid, line("29.2.", "")),
         QStringLiteral("Chybné datum od (29.2.) u pojištěnce Novák Jan.")},
        {"line without a code is not checked", merged(valid, cols({{"X2OD", QStringLiteral("xx")}})), {}},
        {"empty excluded period start", merged(valid, exclusion(1, "", "5.5.")),
         QStringLiteral("Chybné datum vynětí od () u pojištěnce Novák Jan.")},
        {"bad excluded period end", merged(valid, exclusion(2, "1.5.", "5.13.")),
         QStringLiteral("Chybné datum vynětí do (5.13.) u pojištěnce Novák Jan.")},
        {"bad completion date", merged(valid, cols({{"DATUMVYHOT", QStringLiteral("31.02.2026")}})),
         QStringLiteral("Chybné datum vyhotovení ELDP (31.02.2026)\ru pojištěnce Novák Jan.")},
        {"bad activity start", merged(valid, cols({{"VCINOD", QStringLiteral("brzy")}})),
         QStringLiteral("Chybné datum výdělečné činnosti v organizaci (brzy)\ru pojištěnce Novák Jan.")},
        {"bad correction date", merged(valid, cols({{"OPRAVAZEDNE", QStringLiteral("1.13.2025")}})),
         QStringLiteral("Chybné datum opravy ELDP ze dne (1.13.2025)\ru pojištěnce Novák Jan.")},
        {"the first failure wins", merged(stored, line("31.2.", "")),
         QStringLiteral("Chybné datum narození () u pojištěnce Novák Jan.")},
        {"postal code that is not a number", merged(valid, cols({{"PSC", QStringLiteral("11O00")}})),
         QStringLiteral("Chybné PSČ (11O00) u pojištěnce Novák Jan.")},
        {"valid person", merged(merged(valid, line("1.1.", "31.12.")), exclusion(1, "1.2.", "2.2.")), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRELDP_XML root;
        QString message;
        // A check failure comes out as DocumentDataError. The count below shows that a refused
        // person leaves nothing in the root, and a passing one leaves exactly one sheet.
        try {
            AddReldpPerson(root, c.row, *firma, *file, database());
        } catch (const DocumentDataError& error) {
            message = error.message();
        }
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(root.Count(), c.message.isEmpty() ? 1 : 0);
    }
}

TEST_F(DocumentsTest, OrganisationPostalCodeThatIsNotANumber)
{
    // The letters O in "5OO 02" make the organisation's postal code fail as soon as SetFirma is
    // called, before any person is added.
    const auto firma = addFirmaRow(merged(kFullFirma, cols({{"psc", QStringLiteral("5OO 02")}})));
    TRELDP_XML root;
    try {
        root.SetFirma(*firma);
        // Reached only if SetFirma returned without throwing.
        ADD_FAILURE() << "no error";
    } catch (const DocumentDataError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Chybné PSČ organizace (5OO 02)."));
    }
}

TEST_F(DocumentsTest, PostOfficeByPostalCode)
{
    // The blank inside "110 00" is ignored in the lookup.
    EXPECT_EQ(PostaByPsc(QStringLiteral("110 00"), database()), QStringLiteral("Praha 1"));
    // An unknown code and a blank code both give an empty name rather than an error.
    EXPECT_EQ(PostaByPsc(QStringLiteral("99999"), database()), QString());
    EXPECT_EQ(PostaByPsc(QStringLiteral("  "), database()), QString());
    db::Attachment closed; // a failing lookup is no post office, not an error
    EXPECT_EQ(PostaByPsc(QStringLiteral("11000"), closed), QString());
}

// A real period boundary on 1 January 2000 is a date like any other.
TEST(PersonChecks, FirstOfJanuary2000IsValid)
{
    const QVariantMap row = cols({{"PRIJMENI", QStringLiteral("Novák")},
                                  {"DATUMNAR", QDate(1970, 1, 1)},
                                  {"X1KOD", QStringLiteral("P")},
                                  {"X1OD", QStringLiteral("01.01.")},
                                  {"X1DO", QStringLiteral("1.1.")},
                                  {"VYN1DRUH", QStringLiteral("N")},
                                  {"VYN1OD", QStringLiteral("1.1.")},
                                  {"VYN1DO", QStringLiteral(" 01.01. ")}});
    // CheckReldpPerson is given the year 2000 directly. It accepts a leading zero ("01.01.") and
    // surrounding blanks (" 01.01. "), and gives back the dates it parsed for lines and excluded
    // periods.
    ReldpDates dates;
    ASSERT_NO_THROW(dates = CheckReldpPerson(row, 2000));
    EXPECT_EQ(dates.lineFrom[0], QDate(2000, 1, 1));
    EXPECT_EQ(dates.lineTo[0], QDate(2000, 1, 1));
    EXPECT_EQ(dates.exclusionFrom[0], QDate(2000, 1, 1));
    EXPECT_EQ(dates.exclusionTo[0], QDate(2000, 1, 1));
}

TEST(DocumentValues, NumbersAndDatesIgnoreTheRegionalSettings)
{
    // Under the Czech locale these texts would otherwise use a decimal comma and digit grouping;
    // every expected value uses a dot and no grouping.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    const struct {
        double value;
        const char* text;
    } floats[] = {{25000.5, "25000.5"},
                  {40.25, "40.25"},
                  {120000, "120000"},
                  {0.1 + 0.2, "0.3"},
                  {1.0 / 3, "0.333333333333333"},
                  {12345678901.23, "12345678901.23"},
                  {1234567890123.45, "1234567890123.45"}};
    for (const auto& f : floats)
        EXPECT_EQ(TXMLRenderer::FloatText(f.value), QString::fromLatin1(f.text)) << f.text;
    EXPECT_EQ(TXMLRenderer::IntText(1234567), QStringLiteral("1234567"));
    TPRODHL_pens pens;
    EXPECT_EQ(pens.DateText(QDate(2026, 3, 5)), QStringLiteral("2026-03-05"));
    // A three-digit year is padded to four digits.
    EXPECT_EQ(pens.DateText(QDate(998, 12, 31)), QStringLiteral("0998-12-31"));
    // Restores the C locale for the tests that follow.
    QLocale::setDefault(QLocale::c());
}

// The documents are written without a tree; what comes out must be what libxml2 writes for the
// same elements, and must read back as the values that went in.
TEST(DocumentValues, WrittenTextMatchesLibxml2AndReadsBack)
{
    const QStringList values = {QString(),
                                QStringLiteral("Novák"),
                                QStringLiteral("Dvořák & syn <s.r.o.>"),
                                QStringLiteral("\"uvozovky\" a 'apostrofy'"),
                                QStringLiteral("tab\there\nline\r\nend"),
                                QStringLiteral("  mezery  "),
                                QStringLiteral("]]> &amp; &#10;"),
                                QStringLiteral("žluťoučký kůň úpěl ďábelské ódy")};
    // The writer and a libxml2 tree are built in lockstep with the same elements and attributes,
    // so their outputs can be compared text for text.
    XmlTextWriter writer;
    writer.StartElement("root");
    writer.Attribute("n", QStringLiteral("0"));
    // The reference document is UTF-8 so that libxml2 keeps the non-ASCII values as characters.
    xmlDocPtr reference = xmlNewDoc(BAD_CAST "1.0");
    reference->encoding = xmlStrdup(BAD_CAST "UTF-8");
    xmlNodePtr root = xmlNewDocNode(reference, nullptr, BAD_CAST "root", nullptr);
    xmlDocSetRootElement(reference, root);
    xmlNewProp(root, BAD_CAST "n", BAD_CAST "0");
    for (const QString& value : values) {
        writer.StartElement("v");
        writer.Attribute("a", value);
        writer.EndElement();
        // The temporary UTF-8 byte array lives until the end of this full expression, so the
        // pointer is still valid while xmlNewProp reads it.
        xmlNewProp(xmlNewChild(root, nullptr, BAD_CAST "v", nullptr), BAD_CAST "a",
                   BAD_CAST value.toUtf8().constData());
    }
    writer.StartElement("outer");
    writer.StartElement("inner");
    writer.EndElement();
    writer.EndElement();
    // Nested empty elements check how the writer closes elements that have no content.
    xmlNewChild(xmlNewChild(root, nullptr, BAD_CAST "outer", nullptr), nullptr, BAD_CAST "inner", nullptr);
    writer.EndElement();
    const QString text = writer.Take();

    xmlBufferPtr buffer = xmlBufferCreate();
    // The dump covers only the root element, with no indentation. The writer's text therefore
    // carries no XML declaration and no added whitespace.
    xmlNodeDump(buffer, reference, root, 0, 0);
    EXPECT_EQ(text,
              QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    xmlFreeDoc(reference);

    const QByteArray utf8 = text.toUtf8();
    // XML_PARSE_NONET keeps the parser off the network while reading the writer's text back.
    xmlDocPtr parsed = xmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    ASSERT_NE(parsed, nullptr) << qPrintable(text);
    int index = 0;
    // Only the v children are compared with the values; outer is skipped without advancing the
    // index.
    for (xmlNodePtr child = xmlDocGetRootElement(parsed)->children; child; child = child->next) {
        if (xmlStrcmp(child->name, BAD_CAST "v") != 0)
            continue;
        xmlChar* read = xmlGetProp(child, BAD_CAST "a");
        // values.value() returns an empty string past the end, so an extra v element fails the
        // comparison instead of reading out of range; the count check after the loop catches a
        // missing one.
        EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(read)), values.value(index)) << index;
        xmlFree(read);
        ++index;
    }
    EXPECT_EQ(index, values.size());
    xmlFreeDoc(parsed);

    XmlTextWriter unbalanced;
    unbalanced.StartElement("a");
    // Taking the text while an element is still open throws.
    EXPECT_THROW(unbalanced.Take(), std::logic_error);
    XmlTextWriter stray;
    // Closing an element that was never opened throws as well.
    EXPECT_THROW(stray.EndElement(), std::logic_error);
}

} // namespace

// CheckFileDocument reports every failing person, not just the first. The valid person between the
// two failing ones produces no finding, and findings follow the order of the persons.
// BuildFileDocument refuses the whole file while any finding remains.
TEST_F(DocumentsTest, WholeFileChecksEveryPersonAndBuildsTheSameDocument)
{
    const auto firma = addFirmaRow(kFullFirma);
    const auto file = saveFile(*firma, 1);
    addPerson(*file, merged(kBaseEldp, cols({{"x1kod", QStringLiteral("P")}, {"x1od", QStringLiteral("31.2.")}})));
    addPerson(*file, kBaseEldp);
    addPerson(*file, merged(kBaseEldp, cols({{"prijmeni", QStringLiteral("Malá")}, {"datumnar", QVariant()}})));
    // Expected order: the bad period start of the first person, then the missing birth date of the
    // third.
    const QList<DocumentFinding> findings = CheckFileDocument(*firma, *file, database());
    ASSERT_EQ(findings.size(), 2);
    EXPECT_EQ(findings[0].message, QStringLiteral("Chybné datum od (31.2.) u pojištěnce Novák Jan."));
    EXPECT_EQ(findings[1].message, QStringLiteral("Chybné datum narození () u pojištěnce Malá Jan."));
    EXPECT_GT(findings[1].personId, findings[0].personId);
    EXPECT_THROW(BuildFileDocument(*firma, *file, database()), DocumentDataError);

    // The organisation's own data are a finding without a person.
    const auto badFirma =
        addFirmaRow(merged(kFullFirma, cols({{"nazev", QStringLiteral("Jiná")}, {"psc", QStringLiteral("5OO 02")}})));
    // The file is new and empty, so the single finding comes from the organisation's postal code
    // alone.
    const QList<DocumentFinding> firmaFindings = CheckFileDocument(*badFirma, *saveFile(*badFirma, 1), database());
    ASSERT_EQ(firmaFindings.size(), 1);
    // personId 0 marks a finding that belongs to no person.
    EXPECT_EQ(firmaFindings[0].personId, 0);

    const auto goodFile = saveFile(*firma, 1);
    addPerson(*goodFile, kBaseEldp);
    EXPECT_TRUE(CheckFileDocument(*firma, *goodFile, database()).isEmpty());
    // For a file that passes the checks, the built document is exactly the fixture's pension
    // document.
    EXPECT_EQ(BuildFileDocument(*firma, *goodFile, database()), reldp(*firma, *goodFile));
    const auto sickness = saveFile(*firma, 2);
    addPerson(*sickness, kBaseProdhl);
    // A file of agenda 2 builds the registration document.
    EXPECT_EQ(BuildFileDocument(*firma, *sickness, database()), prihl(*firma, *sickness));
}
