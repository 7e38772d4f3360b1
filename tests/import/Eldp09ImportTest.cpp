// Documents of the agency's current pension format (ELDP09) imported into a real embedded
// database: every value of our own golden documents lands in its column and builds the same
// document again; a document the schema or the safe parser refuses stores nothing; the format of
// the documents decides a new file's format.
#include "core/Clock.h"
#include "import/ImportFixture.h"
#include "import/ImportRunner.h"
#include "import/Texts.h"
#include "import/XmlImport.h"
#include "records/Firma.h"
#include "records/RecordLookup.h"
#include "submission/FileDocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>

using namespace orvina;

using test::S;

namespace {

// The canonical form orders attributes: two documents that differ only in attribute order compare equal.
QByteArray canonical(const QString& text)
{
    // Parsing is done without network access, and a document that fails to parse gives an empty
    // array.
    const QByteArray bytes = text.toUtf8();
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    if (!doc)
        return {};
    xmlChar* out = nullptr;
    // The whole document is written in canonical XML 1.0 without comments; a negative size on
    // failure is read as zero, so the result is empty.
    const int size = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 0, &out);
    QByteArray result(reinterpret_cast<const char*>(out), size > 0 ? size : 0);
    xmlFree(out);
    xmlFreeDoc(doc);
    return result;
}

// Each test starts on 15 March 2026 with the golden organisation, whose identification the imports
// check.
class Eldp09ImportTest : public test::ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        fixToday(QDate(2026, 3, 15));
        ASSERT_TRUE(m_dir.isValid());
        // Setting m_firma here makes newFile use the golden organisation too instead of creating
        // another.
        m_firma = addGoldenOrganisation();
    }

    // Unlike newFile, the file is made as a pension file in the ELDP09 format, which the imported
    // documents must match.
    std::unique_ptr<TSoubor> eldp09File()
    {
        auto file = std::make_unique<TSoubor>();
        file->firma = m_firma;
        file->typ = 1;
        file->format = PensionFormat::Eldp09;
        file->SetNazev(S("import"));
        file->SetRok(2026);
        file->Save(QString(), database());
        return file;
    }

    ImportResult import(const TSoubor& file, const QStringList& paths)
    {
        // The identification passed here equals the one addGoldenOrganisation stores, so a
        // document naming another organisation is refused with the mismatch message.
        TXmlImport import(file, paths, S("12345678"), S("1234567890"));
        ImportProgress progress;
        return import.Run(database(), progress);
    }
};

TEST_F(Eldp09ImportTest, EveryValueLandsInItsColumn)
{
    const auto file = eldp09File();
    const ImportResult result = import(*file, {document(S("eldp09_complete.xml"))});
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const auto imported = rows(*file);
    ASSERT_EQ(imported.size(), 1);
    const QVariantMap& row = imported[0];
    const QList<std::pair<const char*, QVariant>> expected = {
        {"RODCIS", S("801011234")},
        {"PRIJMENI", S("Dvořáková")},
        {"JMENO", S("Marie")},
        {"TITUL", S("Ing.")},
        {"ULICE", S("Na Příkopě")},
        {"CP", S("12/3")},
        {"OBEC", S("Praha")},
        {"PSC", S("11000")},
        {"STAT", S("CZ")},
        {"RODPRIJM", S("Svobodová")},
        {"MISTONAR", S("Brno")},
        {"DATUMNAR", QDate(1980, 1, 1)},
        {"TYPELDP", S("02")},
        {"OPRAVAZEDNE", QDate(2026, 2, 10)},
        {"VCINOD", QDate(2015, 4, 1)},
        {"DATUMVYHOT", QDate(2027, 1, 31)},
        {"X1KOD", S("1")},
        {"X1SRE", S("A")},
        {"X1OD", S("01.01.")},
        {"X1DO", S("30.04.")},
        {"X1DNY", 120},
        {"X1VDOBY", 5},
        {"X1VYMZAK", 120000},
        {"X1DOBYOD", 3},
        {"X1M04", 1},
        {"X1M05", 0},
        {"X2KOD", S("P")},
        {"X2SRE", S("N")},
        {"X2OD", S("01.05.")},
        {"X2DNY", 123},
        {"X2M13", 1},
        {"X3KOD", S("D1")},
        {"X3DO", S("31.12.")},
        {"X3VYMZAK", 150000},
        {"X3DOBYOD", 10},
        {"X3M12", 1},
        {"X3M13", 0},
        {"VYN1DRUH", QVariant()},
    };
    // Dates are compared as dates, an expected null needs a null column, and other values are
    // compared as trimmed text, so numbers compare by their digits and padding does not count.
    for (const auto& [column, value] : expected) {
        SCOPED_TRACE(column);
        const QVariant stored = row.value(S(column));
        if (value.typeId() == QMetaType::QDate)
            EXPECT_EQ(stored.toDate(), value.toDate());
        else if (value.isNull())
            EXPECT_TRUE(stored.isNull());
        else
            EXPECT_EQ(stored.toString().trimmed(), value.toString());
    }
}

TEST_F(Eldp09ImportTest, OwnDocumentsBuildTheSameDocumentAgain)
{
    for (const char* name : {"eldp09_complete.xml", "eldp09_correction.xml", "eldp09_three_lines.xml"}) {
        SCOPED_TRACE(name);
        const auto file = eldp09File();
        const ImportResult result = import(*file, {document(S(name))});
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        const auto firma = TFirma::FindFirma(m_firma, database());
        const QString built = BuildFileDocument(*firma, *file, database());
        // Comparing canonical forms lets attribute order differ; the next check keeps two failed
        // parses, both empty, from passing as equal.
        EXPECT_EQ(canonical(built), canonical(golden(name))) << built.toStdString();
        EXPECT_FALSE(canonical(built).isEmpty());
    }
}

TEST_F(Eldp09ImportTest, RefusedDocumentsStoreNothing)
{
    const QString lines = golden("eldp09_three_lines.xml");
    // The slice runs from the last t1 element's start through its closing "/>", two characters
    // past the index found, and inserting it before that element adds one more line.
    const int lastLine = lines.lastIndexOf(S("<t1 "));
    const QString fourthLine = lines.mid(lastLine, lines.indexOf(S("/>"), lastLine) + 2 - lastLine);
    QString missingAttribute = lines;
    missingAttribute.replace(S(" sre=\"N\""), QString());
    const struct {
        const char* name;
        QString text;
        const char* expected;
    } cases[] = {
        {"fourth line", QString(lines).insert(lastLine, fourthLine), "t1"},
        {"missing attribute", missingAttribute, "sre"},
        {"foreign namespace", QString(lines).replace(S("http://schemas.cssz.cz/ELDP09"), S("urn:example:other")),
         "urn:example:other"},
        {"document type", S("<!DOCTYPE RELDP [<!ENTITY x \"y\">]>\n") + lines, "DOCTYPE"},
        {"foreign root", QString(lines).replace(S("RELDP"), S("RELDP2")), "RELDP2"},
        {"other organisation", QString(lines).replace(S("id=\"12345678\""), S("id=\"87654321\"")),
         "Nesouhlasí IČ a VS organizace."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each faulty text must differ from the original, so a replacement that found nothing
        // fails the case instead of passing unnoticed.
        ASSERT_NE(c.text, lines);
        const auto file = eldp09File();
        // A valid document goes first, so the empty table afterwards shows its rows are dropped
        // when a later document is refused.
        const ImportResult result = import(*file, {document(S("eldp09_complete.xml")), write(S("bad.xml"), c.text)});
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.error.contains(S(c.expected))) << result.error.toStdString();
        EXPECT_TRUE(rows(*file).isEmpty());
    }
}

TEST_F(Eldp09ImportTest, TheDocumentsDecideTheFormatOfANewFile)
{
    ImportRunner runner(database());
    ImportProgress progress;
    ImportRequest request;
    request.firma = m_firma;
    request.agenda = 1;
    request.year = 2026;
    request.paths = {document(S("eldp09_small.xml"))};
    exec(S("update firmy set ico = '', vs = '' where id = :id"), {{S("id"), m_firma}});
    // The small document belongs to an organisation without identification.
    const ImportOutcome outcome = runner.Run(request, progress);
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    // The runner made the file itself, and fileId finds it to read the format it was given.
    const auto made = records::FindSoubor(outcome.fileId, database());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->format, PensionFormat::Eldp09);

    // A document of the other format does not go into a file of this one.
    const auto original = newFile(1);
    // newFile sets no format, and the expected message carries the document's name and both format
    // names.
    const ImportResult mixed = import(*original, {document(S("eldp09_complete.xml"))});
    EXPECT_FALSE(mixed.ok());
    EXPECT_EQ(mixed.error, texts::import::kXmlMixedFormats.arg(S("eldp09_complete.xml"), S("eldp09"), S("reldp")));
    EXPECT_TRUE(rows(*original).isEmpty());
}

} // namespace
