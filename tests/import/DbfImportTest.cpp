// DBF tables of the payroll program imported into a real embedded database; the fixtures come from
// tests/fixtures/dbf/make_dbf.py.
#include "import/DbfImport.h"
#include "core/Clock.h"
#include "import/Conversions.h"
#include "import/DbfTable.h"
#include "import/ImportFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvina;

using test::S;

namespace {

class DbfImportTest : public test::ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        fixToday(QDate(2027, 1, 20));
    }

    ImportResult import(const TSoubor& file, const QString& table)
    {
        TImport import(file, dbf(table));
        ImportProgress progress;
        return import.Run(database(), progress);
    }
};

TEST(DbfConversions, StreetsNumbersAndDates)
{
    const struct {
        const char* text;
        conv::StreetAndNumber expected;
    } streets[] = {
        {"Dlouhá 12a", {S("Dlouhá"), S("12a")}},
        {"Na Výsluní", {S("Na Výsluní"), {}}},
        {"12", {{}, S("12")}},
        {"  Nová  ulice 1520/15  ", {S("Nová  ulice"), S("1520/15")}},
        {"Dlouhá 1234567890123456789", {S("Dlouhá"), S("123456789012345")}},
        {"", {}},
    };
    for (const auto& c : streets)
        EXPECT_EQ(conv::splitStreet(S(c.text)), c.expected) << c.text;

    EXPECT_EQ(conv::personalNumber(S("  42")), S("00042"));
    EXPECT_EQ(conv::personalNumber(S("abc")), S("00000"));
    EXPECT_EQ(conv::employmentRelation(S("1"), S("2")), S("001/02"));
    EXPECT_EQ(conv::wholeNumberOrZero(S("  120000.00")), 120000);
    EXPECT_EQ(conv::wholeNumberOrZero(S("x")), 0);
    EXPECT_THROW(conv::wholeNumber(S("12.5")), conv::ConversionError);

    EXPECT_EQ(conv::date(S("19800101"), true), QDate(1980, 1, 1));
    EXPECT_EQ(conv::date(S("1.2.1975"), false), QDate(1975, 2, 1));
    EXPECT_EQ(conv::date(S("01.02.1975 00:00:00"), false), QDate(1975, 2, 1));
    EXPECT_EQ(conv::date(S(""), false), std::nullopt);
    for (const char* bad : {"31.2.1980", "1.2.75", "1980-01-01", "x.y.zzzz"})
        EXPECT_THROW(conv::date(S(bad), false), conv::ConversionError) << bad;
    EXPECT_THROW(conv::date(S("1.1.1980"), true), conv::ConversionError);
}

// A one-column dBASE table with the given language driver and one record of raw bytes.
QByteArray oneColumnTable(quint8 languageDriver, const QByteArray& value)
{
    const int length = int(value.size());
    QByteArray table(32, '\0');
    table[0] = 0x03;
    table[4] = 1; // one record
    table[8] = char(32 + 32 + 1);
    table[10] = char(1 + length);
    table[29] = char(languageDriver);
    QByteArray field(32, '\0');
    field.replace(0, 8, "PRIJMENI");
    field[11] = 'C';
    field[16] = char(length);
    table += field;
    table += char(0x0D);
    table += ' ';
    table += value;
    table += char(0x1A);
    return table;
}

// A Czech payroll table marked with the ANSI code page (0x03, 0x57) is windows-1250: read as
// windows-1252 its names turned into characters the database refuses.
TEST(DbfTableTest, AnsiMarkedTablesAreReadAsCentralEuropean)
{
    const QByteArray name = "\x8A\x9D\x61stn\xFD"; // "Šťastný" in windows-1250
    QTemporaryDir dir;
    for (const quint8 driver : {quint8(0x03), quint8(0x57), quint8(0xC8)}) {
        SCOPED_TRACE(int(driver));
        const QString path = dir.filePath(QStringLiteral("ansi%1.dbf").arg(driver));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(oneColumnTable(driver, name));
        file.close();
        DbfTable table(path);
        EXPECT_EQ(table.languageDriver(), driver);
        EXPECT_EQ(table.text(0, table.fieldIndex(S("prijmeni"))), QStringLiteral("Šťastný"));
    }
}

TEST(DbfTableTest, LanguageDriversAndFields)
{
    EXPECT_STREQ(DbfTable::codePageOf(0x64), "IBM852");
    EXPECT_STREQ(DbfTable::codePageOf(0xC8), "windows-1250");
    EXPECT_STREQ(DbfTable::codePageOf(0x57), "windows-1250");
    EXPECT_STREQ(DbfTable::codePageOf(0x58), "windows-1252");
    EXPECT_STREQ(DbfTable::codePageOf(0x00), "IBM852");

    DbfTable table(test::sourceDir() + S("/tests/fixtures/dbf/pension_v10_cp852.dbf"));
    EXPECT_EQ(table.languageDriver(), 0x64);
    EXPECT_EQ(table.fieldIndex(S("PrIjMeNi")), table.fieldIndex(S("PRIJMENI")));
    EXPECT_EQ(table.fieldType(table.fieldIndex(S("datumnar"))), 'D');
    EXPECT_EQ(table.text(0, table.fieldIndex(S("prijmeni"))), S("Dvořáková"));
    EXPECT_EQ(table.text(0, table.fieldIndex(S("datumnar"))), S("19800101"));

    EXPECT_THROW(DbfTable(test::sourceDir() + S("/tests/fixtures/dbf/not_a_table.dbf")), DbfError);
    EXPECT_THROW(DbfTable(test::sourceDir() + S("/tests/fixtures/dbf/missing.dbf")), DbfError);
}

TEST_F(DbfImportTest, PensionTableInCp852)
{
    auto file = newFile(1);
    const ImportResult result = import(*file, S("pension_v10_cp852.dbf"));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.imported, 3);
    EXPECT_EQ(result.total, 4); // the skipped record shows as the difference

    const auto r = rows(*file);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0][S("CISPRAC")], S("00001"));
    EXPECT_EQ(r[0][S("PPV")], S("001/01"));
    EXPECT_EQ(r[0][S("PRIJMENI")], S("Dvořáková"));
    EXPECT_EQ(r[0][S("ULICE")], S("Dlouhá"));
    EXPECT_EQ(r[0][S("CP")], S("12a"));
    EXPECT_EQ(r[0][S("PSC")], S("11000"));
    EXPECT_EQ(r[0][S("DATUMNAR")].toDate(), QDate(1980, 1, 1));
    EXPECT_EQ(r[0][S("VCINOD")].toDate(), QDate(2015, 4, 1));
    EXPECT_EQ(r[0][S("X1VYMZAK")].toInt(), 120000);
    EXPECT_EQ(r[0][S("X1VDOBY")].toInt(), 5);
    EXPECT_EQ(r[0][S("TYPELDP")], S("01"));

    EXPECT_EQ(r[1][S("ULICE")], S("Na Výsluní"));
    EXPECT_TRUE(r[1][S("CP")].isNull());
    EXPECT_EQ(r[1][S("OBEC")], S("Žďár nad Sázavou"));
    EXPECT_EQ(r[1][S("TYPELDP")], S("02")); // ppv_do within the file's year
    EXPECT_EQ(r[1][S("PPV")], S("011/02"));

    EXPECT_EQ(r[2][S("TYPELDP")], S("01")); // ppv_do in the following year
    EXPECT_EQ(r[2][S("CP")], S("12"));
    EXPECT_TRUE(r[2][S("ULICE")].isNull());
    EXPECT_TRUE(r[2][S("VCINOD")].isNull());
    EXPECT_EQ(r[2][S("X1DNY")].toInt(), 0); // not a number
}

TEST_F(DbfImportTest, PensionTableInCp1250WithTextDates)
{
    auto file = newFile(1);
    const ImportResult result = import(*file, S("pension_v13_cp1250.dbf"));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const auto r = rows(*file);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][S("PRIJMENI")], S("Šťastná-Řeháková"));
    EXPECT_EQ(r[0][S("JMENO")], S("Jiřina"));
    EXPECT_EQ(r[0][S("DATUMNAR")].toDate(), QDate(1975, 2, 1));
    EXPECT_EQ(r[0][S("ULICE")], S("Údolní"));
    EXPECT_EQ(r[0][S("CP")], S("1520/5"));
    EXPECT_EQ(r[0][S("X1VYMZAK")].toInt(), 1500);
    EXPECT_EQ(r[0][S("TYPELDP")], S("01")); // the table has no ppv_do
}

TEST_F(DbfImportTest, RefusedTablesImportNothing)
{
    const struct {
        const char* table;
        const char* message;
    } cases[] = {
        {"pension_v9.dbf", "Nesprávná verze DBF souboru (9).\rJe vyžadována verze 10 až 13."},
        {"pension_v14.dbf", "Nesprávná verze DBF souboru (14).\rJe vyžadována verze 10 až 13."},
        {"pension_no_birth.dbf",
         "Chyba formátu položky \"Datum narození\" (sloupec datumnar).\r\rZáznam 2: hodnota \"\" chybí datum."},
        {"pension_bad_date.dbf", "Chyba formátu položky \"Datum narození\" (sloupec datumnar).\r\rZáznam 1: hodnota "
                                 "\"31.2.1980\" není platné datum."},
        {"sickness_v1.dbf",
         "Nesouhlasí struktura DBF souboru.\r\rPoložka \"Zahájení výdělečné činnosti\" (sloupec vcinod) v tabulce "
         "chybí."},
    };
    for (const auto& c : cases) {
        auto file = newFile(1);
        const ImportResult result = import(*file, S(c.table));
        EXPECT_EQ(result.outcome, ImportResult::Outcome::Failed) << c.table;
        EXPECT_EQ(result.error, S(c.message)) << c.table;
        EXPECT_EQ(result.imported, 0);
        EXPECT_TRUE(rows(*file).isEmpty()) << c.table;
    }
}

// Failures after rows were inserted: a truncated table, a file removed by another workstation.
TEST_F(DbfImportTest, FailureMidTableCommitsNothing)
{
    const struct {
        const char* table;
        bool removeFile;
        const char* messageStart;
    } cases[] = {
        {"pension_broken.dbf", false, "Nesouhlasí struktura DBF souboru.\r\r"},
        {"pension_v10_cp852.dbf", true, "Záznam 1 nelze uložit.\r\r[SQLCode="},
    };
    for (const auto& c : cases) {
        auto file = newFile(1);
        if (c.removeFile)
            exec(S("delete from soubory where id = :id"), {{S("id"), file->id}});
        const ImportResult result = import(*file, S(c.table));
        EXPECT_EQ(result.outcome, ImportResult::Outcome::Failed) << c.table;
        EXPECT_TRUE(result.error.startsWith(S(c.messageStart))) << result.error.toStdString();
        EXPECT_FALSE(result.error.contains(S("failed"))) << "the library's English stays out";
        EXPECT_TRUE(rows(*file).isEmpty()) << c.table;
    }
}

TEST_F(DbfImportTest, StopRequestCommitsNothing)
{
    auto file = newFile(1);
    TImport import(*file, dbf(S("pension_v10_cp852.dbf")));
    ImportProgress progress;
    progress.onImported = [&](int imported) { progress.stop = imported == 1; };
    const ImportResult result = import.Run(database(), progress);
    EXPECT_EQ(result.outcome, ImportResult::Outcome::Interrupted);
    EXPECT_EQ(progress.done, 1);
    EXPECT_TRUE(rows(*file).isEmpty());
}

TEST_F(DbfImportTest, SicknessTableSkipsOtherActions)
{
    auto file = newFile(2);
    const ImportResult result = import(*file, S("sickness_v1.dbf"));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.total, 6);
    EXPECT_EQ(result.imported, 2); // akce 4, "12" and cisprac 0 are skipped
    const auto r = rows(*file);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0][S("PRIJMENI")], S("Řezníček"));
    EXPECT_EQ(r[0][S("AKCE")].toInt(), 1);
    EXPECT_TRUE(r[0][S("DATUMNAR")].isNull()); // empty: NULL in this agenda
    EXPECT_EQ(r[0][S("ULICE")], S("Husova"));
    EXPECT_EQ(r[0][S("CP")], S("5/7"));
    EXPECT_EQ(r[0][S("PSC")], S("A-1010"));
    EXPECT_EQ(r[0][S("CRULICE")], S("Nádražní"));
    EXPECT_EQ(r[0][S("CRCP")], S("15"));
    EXPECT_EQ(r[0][S("CRPSC")].toInt(), 70200);
    EXPECT_DOUBLE_EQ(r[0][S("PRIJEM")].toDouble(), 25000.5);
    EXPECT_DOUBLE_EQ(r[0][S("UVHOD")].toDouble(), 40.25);
    EXPECT_EQ(r[0][S("JOBFROM")].toDate(), QDate(2026, 1, 1));
    EXPECT_EQ(r[0][S("JOBTO")].toDate(), QDate(2026, 12, 31));
    EXPECT_EQ(r[0][S("DATUMVYHOT")].toDate(), QDate(2027, 1, 20));
    EXPECT_EQ(r[0][S("MODIF")].toInt(), 0);
    EXPECT_EQ(r[1][S("AKCE")].toInt(), 5);
    EXPECT_EQ(r[1][S("DATUMNAR")].toDate(), QDate(1991, 3, 3));

    EXPECT_TRUE(TImport::LastRecordIsCollection(dbf(S("sickness_v1.dbf"))));
    EXPECT_THROW(TImport::LastRecordIsCollection(dbf(S("pension_v10_cp852.dbf"))), DbfError); // no akce
}

TEST_F(DbfImportTest, PensionTableInSicknessFileIsRefused)
{
    auto file = newFile(2);
    const ImportResult result = import(*file, S("pension_v10_cp852.dbf"));
    EXPECT_EQ(result.outcome, ImportResult::Outcome::Failed);
    EXPECT_TRUE(rows(*file).isEmpty());
}

} // namespace
