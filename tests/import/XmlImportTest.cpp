// RELDP documents imported into a real embedded database: the golden documents of the builders go
// in and come out again unchanged; broken, foreign and hostile documents import nothing.
#include "import/XmlImport.h"
#include "core/Clock.h"
#include "import/ImportFixture.h"
#include "import/ImportRunner.h"
#include "records/Firma.h"
#include "submission/RELDP_XML.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvina;

using test::S;

namespace {

class XmlImportTest : public test::ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        // The golden document was completed on this day; cre is not imported and comes back as today.
        fixToday(QDate(2027, 1, 31));
        ASSERT_TRUE(m_dir.isValid());
        m_firma = addGoldenOrganisation();
    }

    ImportResult import(const TSoubor& file, const QStringList& paths, QStringList* warnings = nullptr)
    {
        TXmlImport import(file, paths, S("12345678"), S("1234567890"));
        import.setWarning([warnings](const QString& text, const QString& caption) {
            EXPECT_EQ(caption, S("Varování"));
        if (warnings)
            *warnings << text;
    });
    ImportProgress progress;
    return import.Run(database(), progress);
}

}; // namespace

// A person of the golden document without some of its lines (each named by the start of its element).
QString without(QString person, const QStringList& elements)
{
    for (const QString& element : elements) {
        const qsizetype at = person.indexOf(element);
        person.remove(at, person.indexOf(S("/>"), at) + 2 - at);
    }
    return person;
}

// What leaves a person of the golden document with one line and no excluded period.
const QStringList kLinesTwoAndThree{S("<t1 row=\"2\""), S("<t1 row=\"3\""), S("<t2 row=\"1\""), S("<t2 row=\"2\"")};

TEST_F(XmlImportTest, GoldenDocumentRoundTrip)
{
    auto file = newFile(1);
    const ImportResult result = import(*file, {document(S("reldp_complete.xml"))});
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.imported, 1);

    const auto imported = rows(*file);
    ASSERT_EQ(imported.size(), 1);
    EXPECT_EQ(imported[0][S("TYPELDP")], S("02")); // a corrective sheet keeps its type and date
    EXPECT_EQ(imported[0][S("OPRAVAZEDNE")].toDate(), QDate(2026, 2, 10));
    EXPECT_EQ(imported[0][S("CISPRAC")], S("1"));
    EXPECT_EQ(imported[0][S("X1OD")], S("01.01."));
    EXPECT_EQ(imported[0][S("X3DOBYOD")].toInt(), 10);

    auto firma = TFirma::FindFirma(m_firma, database());
    TRELDP_XML root;
    root.SetFirma(*firma);
    for (const QVariantMap& row : imported)
        AddReldpPerson(root, row, *firma, *file, database());
    EXPECT_EQ(root.RenderText(), golden("reldp_complete.xml"));
}

TEST_F(XmlImportTest, NormalisedValues)
{
    QString text = golden("reldp_complete.xml");
    text.replace(S("pnu=\"11000\""), S("pnu=\"\"")).replace(S("inc=\"98500\""), S("inc=\"0\""));
    text.replace(S("bno=\"801011234\""), S("bno=\"801 011 234\"")).replace(S(" str=\"Na Příkopě\""), S(" str=\"\""));
    auto file = newFile(1);
    const ImportResult result = import(*file, {write(S("n.xml"), text)});
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const auto r = rows(*file);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][S("PSC")], S("0"));
    EXPECT_TRUE(r[0][S("X2VYMZAK")].isNull());
    EXPECT_EQ(r[0][S("RODCIS")], S("801011234"));
    EXPECT_TRUE(r[0][S("ULICE")].isNull());
}

TEST_F(XmlImportTest, RefusedDocumentsImportNothing)
{
    const QString good = golden("reldp_complete.xml");
    const QString goodPath = write(S("good.xml"), good);
    QString fourLines = good;
    fourLines.replace(S("<t2 row=\"1\""), S("<t1 row=\"4\" cod=\"1\"/><t2 row=\"1\""));
    const struct {
        const char* name;
        QString text;
        const char* expected; // the message after the path and "\r", or the whole message
        bool withPath;
    } cases[] = {
        {"structure.xml", QString(good).replace(S(" sur=\"Dvořáková\""), QString()),
         "řádek 1: Element 'name': The attribute 'sur' is required but missing.", true},
        {"content.xml", QString(good).replace(S("dat=\"1980-01-01\""), S("dat=\"1980-13-01\"")),
         "řádek 1: Element 'birth', attribute 'dat': '1980-13-01' is not a valid value of the atomic type 'date'.",
         true},
        // A structural fault is named before a value that does not fit, wherever the value stands.
        {"both.xml",
         QString(good).replace(S(" sur=\"Dvořáková\""), QString()).replace(S("yer=\"2026\""), S("yer=\"26\"")),
         "řádek 1: Element 'name': The attribute 'sur' is required but missing.", true},
        // A zero the import drops from a line is not dropped where the sheet may not have it at all.
        {"stray.xml", QString(good).replace(S(" sur=\"Dvořáková\""), S(" sur=\"Dvořáková\" din=\"0\"")),
         "řádek 1: Element 'name', attribute 'din': The attribute 'din' is not allowed.", true},
        {"truncated.xml", good.left(200), "řádek 1: AttValue: \" or ' expected", true},
        {"organisation.xml", QString(good).replace(S("id=\"12345678\""), S("id=\"87654321\"")),
         "Nesouhlasí IČ a VS organizace.\rImport nelze provést.", false},
        {"lines.xml", fourLines,
         "Pojištěnec Dvořáková Marie (801011234) má 4 řádků období a 2 vyloučených dob; formulář pojme 3 a 2.\r"
         "Import nelze provést.",
         false},
        {"type.xml", QString(good).replace(S("typ=\"02\""), S("typ=\"77\"")),
         "Pojištěnec Dvořáková Marie (801011234) má neznámý typ ELDP \"77\".\rImport nelze provést.", false},
        {"entity.xml",
         S("<?xml version=\"1.0\"?><!DOCTYPE RELDP [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>") +
             QString(good).replace(S("nam=\"Svobodová\""), S("nam=\"&x;\"")),
         // never read from the disk: the parser refuses the reference before the type declaration is seen
         "řádek 1: Attribute references external entity 'x'", true},
        {"doctype.xml", S("<!DOCTYPE RELDP>") + good, "Dokument s deklarací typu (DOCTYPE) nelze importovat.", true},
    };
    for (const auto& c : cases) {
        auto file = newFile(1);
        const QString path = write(S(c.name), c.text);
        // The good file before the bad one is not imported either.
        const ImportResult result = import(*file, {goodPath, path});
        EXPECT_EQ(result.outcome, ImportResult::Outcome::Failed) << c.name;
        const QString expected = c.withPath ? path + QLatin1Char('\r') + S(c.expected) : S(c.expected);
        EXPECT_EQ(result.error, expected) << c.name << ": " << result.error.toStdString();
        EXPECT_TRUE(rows(*file).isEmpty()) << c.name;
    }
}

TEST_F(XmlImportTest, FilesWithoutPersonsOfTheYearWarn)
{
    const QString other =
        write(S("ELD00001.xml"), golden("reldp_complete.xml").replace(S("yer=\"2026\""), S("yer=\"2025\"")));
    const QString good = document(S("reldp_complete.xml"));
    QStringList warnings;
    auto file = newFile(1);
    ImportResult result = import(*file, {other, good, other}, &warnings);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.imported, 1);
    // Each file without persons of the year warns, a file chosen twice once.
    EXPECT_EQ(warnings, QStringList{S("Soubor ELD00001.xml neobsahuje žádný ELDP pro rok 2026.")});

    // Nothing of the year at all is a failure, told once, and a new file the import was to fill is not
    // made: no empty file is left behind.
    const struct {
        QStringList paths;
        const char* error;
    } empty[] = {
        {{other}, "Soubor ELD00001.xml neobsahuje žádný ELDP pro rok 2026."},
        {{other, other}, "Žádný z vybraných souborů neobsahuje ELDP pro rok 2026. Nic nebylo naimportováno."},
    };
    for (const auto& c : empty) {
        warnings.clear();
        result = import(*newFile(1), c.paths, &warnings);
        EXPECT_EQ(result.outcome, ImportResult::Outcome::Failed);
        EXPECT_EQ(result.error, S(c.error));
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(S("|")).toStdString();

        const int files = scalar(S("select count(*) from soubory")).toInt();
        ImportProgress progress;
        const ImportOutcome outcome =
            ImportRunner(database()).Run({0, m_firma, 1, 2026, S("Nový"), {}, c.paths}, progress);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.fileId, 0);
        EXPECT_EQ(outcome.error, S(c.error));
        EXPECT_EQ(scalar(S("select count(*) from soubory")).toInt(), files);
    }
}

TEST_F(XmlImportTest, StopRequestCommitsNothing)
{
    auto file = newFile(1);
    TXmlImport import(*file, {document(S("reldp_complete.xml")), document(S("reldp_complete.xml"))}, S("12345678"),
                      S("1234567890"));
    ImportProgress progress;
    progress.onImported = [&](int) { progress.stop = true; };
    const ImportResult result = import.Run(database(), progress);
    EXPECT_EQ(result.outcome, ImportResult::Outcome::Interrupted);
    EXPECT_TRUE(rows(*file).isEmpty());
}

// Persons with one, two and three period lines, mixed: the file keeps them in the documents' order
// (its ids, by which the submission lists them), and the lines and periods a sheet does not have are
// NULL, not the columns' defaults.
TEST_F(XmlImportTest, PersonsWithDifferentLinesKeepTheDocumentsOrder)
{
    const QString good = golden("reldp_complete.xml");
    const qsizetype start = good.indexOf(S("<reldp "));
    const qsizetype end = good.indexOf(S("</reldp>")) + int(qstrlen("</reldp>"));
    const QString full = good.mid(start, end - start);
    const QString variants[] = {
        without(full, kLinesTwoAndThree),
        without(full, {S("<t1 row=\"3\""), S("<t2 row=\"2\"")}),
        full,
    };
    constexpr int kPersons = 30;
    QString persons;
    for (int i = 0; i < kPersons; ++i)
        persons += variants[(i * 7 + i / 4) % 3];
    auto file = newFile(1);
    const ImportResult result = import(*file, {write(S("mixed.xml"), good.left(start) + persons + good.mid(end))});
    ASSERT_TRUE(result.ok()) << result.error.toStdString();

    db::Transaction transaction(database(), db::TransactionKind::ReadOnly);
    db::Query query(transaction, S("select cisprac, x1dny, x2kod, x2dny, x2m05, x3dny, x3m09, vyn1druh, vyn2druh "
                                   "from p_eldp where soubor = :f order by id"));
    query.setParam(S("f"), file->id);
    query.execute();
    for (int i = 0; i < kPersons; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(query.next());
        const int lines = (i * 7 + i / 4) % 3 + 1;
        EXPECT_EQ(query.value(S("CISPRAC")).toString().trimmed(), QString::number(i + 1));
        EXPECT_EQ(query.value(S("X1DNY")).toInt(), 120);
        const auto expect = [&](const char* column, bool present, const QVariant& value) {
            if (present)
                EXPECT_EQ(query.value(S(column)).toString().trimmed(), value.toString()) << column;
            else
                EXPECT_TRUE(query.value(S(column)).isNull()) << column;
        };
        expect("X2KOD", lines >= 2, S("P"));
        expect("X2DNY", lines >= 2, 123);
        expect("X2M05", lines >= 2, 1);
        expect("X3DNY", lines == 3, 122);
        expect("X3M09", lines == 3, 1);
        expect("VYN1DRUH", lines >= 2, S("N"));
        expect("VYN2DRUH", lines == 3, S("PM"));
    }
    EXPECT_FALSE(query.next());
}

// Sheets with different numbers of lines are stored by different statements, each in batches: of two
// refused persons the one earlier in the documents is told, whichever batch the database ran first.
TEST_F(XmlImportTest, TheFirstRefusedPersonOfTheDocumentsIsTold)
{
    const QString good = golden("reldp_complete.xml");
    const qsizetype start = good.indexOf(S("<reldp "));
    const qsizetype end = good.indexOf(S("</reldp>")) + int(qstrlen("</reldp>"));
    const QString full = good.mid(start, end - start);
    const QString oneLine = without(full, kLinesTwoAndThree);
    // Odd persons have three lines, even ones one; the fifth person's batch is full first.
    QString persons;
    for (int i = 1; i <= 20; ++i) {
        QString person = i % 2 ? full : oneLine;
        if (i == 4)
            person.replace(S("sur=\"Dvořáková\" fir=\"Marie\""), S("sur=\"Ωmega\" fir=\"Čtvrtá\""));
        if (i == 5)
            person.replace(S("sur=\"Dvořáková\" fir=\"Marie\""), S("sur=\"Ωmega\" fir=\"Pátá\""));
        persons += person;
    }
    auto file = newFile(1);
    const ImportResult result = import(*file, {write(S("two.xml"), good.left(start) + persons + good.mid(end))});
    EXPECT_EQ(result.outcome, ImportResult::Outcome::Failed);
    EXPECT_TRUE(result.error.startsWith(S("Pojištěnec Ωmega Čtvrtá (801011234) nelze uložit.")))
        << result.error.toStdString();
    EXPECT_TRUE(rows(*file).isEmpty());
}

// Persons go to the database a batch at a time; a person the database refuses is named whether it
// stands inside a full batch or among the last ones, and no person of the document is stored.
TEST_F(XmlImportTest, RefusedPersonInsideABatchIsNamed)
{
    const QString good = golden("reldp_complete.xml");
    const qsizetype start = good.indexOf(S("<reldp "));
    const qsizetype end = good.indexOf(S("</reldp>")) + int(qstrlen("</reldp>"));
    ASSERT_GT(start, 0);
    const QString person = good.mid(start, end - start);
    // The person the database refuses, and one whose reading fails (0: none).
    const auto document = [&](int count, int refused, int unreadable = 0) {
        QString persons;
        for (int i = 1; i <= count; ++i) {
            if (i == refused)
                persons += QString(person).replace(S("sur=\"Dvořáková\""), S("sur=\"Ωmega\""));
            else if (i == unreadable)
                persons += QString(person).replace(S("dat=\"1980-01-01\""), S("dat=\"1980-13-01\""));
            else
                persons += person;
        }
        return good.left(start) + persons + good.mid(end);
    };
    const struct {
        int count, refused, unreadable;
    } cases[] = {
        {20, 12, 0},
        {20, 20, 0},
        // The documents are read ahead of the storing: a refusal early in a long document ends the
        // reading too, and is what is told even when the reading would have failed later.
        {1000, 3, 0},
        {1000, 3, 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.refused << " " << c.unreadable);
        auto file = newFile(1);
        const ImportResult result = import(*file, {write(S("many.xml"), document(c.count, c.refused, c.unreadable))});
        EXPECT_EQ(result.outcome, ImportResult::Outcome::Failed);
        EXPECT_TRUE(result.error.startsWith(S("Pojištěnec Ωmega Marie (801011234) nelze uložit.\r\r[SQLCode=")))
            << result.error.toStdString();
        EXPECT_TRUE(rows(*file).isEmpty());
    }
    auto file = newFile(1);
    const ImportResult result = import(*file, {write(S("many.xml"), document(20, 0))});
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.imported, 20);
    EXPECT_EQ(result.total, 20);
    const auto stored = rows(*file);
    QSet<QString> numbers;
    for (const QVariantMap& row : stored)
        numbers.insert(row[S("CISPRAC")].toString());
    EXPECT_EQ(numbers.size(), 20);
    EXPECT_TRUE(numbers.contains(S("20")));
}

} // namespace
