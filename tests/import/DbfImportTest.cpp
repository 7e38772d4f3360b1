// DBF tables of the payroll program imported into a real embedded database; the fixtures come from
// tests/fixtures/dbf/make_dbf.py.
#include "import/DbfImport.h"
#include "core/Clock.h"
#include "import/Conversions.h"
#include "import/DbfTable.h"
#include "import/ImportFixture.h"

#include "import/ImportRunner.h"
#include "import/Texts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

using namespace orvina;

using test::S;

namespace {

// Each test gets a fresh database from the fixture and its own temporary folder for tables built
// in memory; today is fixed so that values taken from it, such as the sickness table's DATUMVYHOT
// of 2027-01-20, match on every run.
class DbfImportTest : public test::ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        fixToday(QDate(2027, 1, 20));
    }

    // A name without a slash is taken as a fixture in tests/fixtures/dbf, while a path from
    // writeTable always holds a slash and is used as given; an empty code page leaves decoding to
    // the table's own language driver byte, and a fresh progress object never asks to stop.
    ImportResult import(const TSoubor& file, const QString& table, const QString& codePage = QString())
    {
        TImport import(file, table.contains(QLatin1Char('/')) ? table : dbf(table), codePage);
        ImportProgress progress;
        return import.Run(database(), progress);
    }
    // All calls share one temporary folder and QFile truncates on WriteOnly, so writing
    // "refused.dbf" again in a loop replaces the previous case's table.
    QString writeTable(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_tables.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir m_tables;
};

// Street values are trimmed and split at the last space into street and house number, with inner
// double spaces kept; a lone number leaves the street empty, and a number longer than 15
// characters is cut, so 19 digits become "123456789012345".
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

    // The personal number is padded to five digits and text that is no number gives "00000"; the
    // relation pads its two parts to three and two digits, giving "001/02".
    EXPECT_EQ(conv::personalNumber(S("  42")), S("00042"));
    EXPECT_EQ(conv::personalNumber(S("abc")), S("00000"));
    EXPECT_EQ(conv::employmentRelation(S("1"), S("2")), S("001/02"));
    // A zero fraction such as ".00" is accepted after trimming; the strict form throws
    // ConversionError on a real fraction such as 12.5.
    EXPECT_EQ(conv::wholeNumberOrZero(S("  120000.00")), 120000);
    EXPECT_EQ(conv::wholeNumberOrZero(S("x")), 0);
    EXPECT_THROW(conv::wholeNumber(S("12.5")), conv::ConversionError);

    // With the flag true only the compact year-month-day form is read and the dotted form throws;
    // with false the dotted day.month.year form is read with or without a time, empty text gives
    // no date, and an impossible day, a two-digit year, the ISO form or letters throw.
    EXPECT_EQ(conv::date(S("19800101"), true), QDate(1980, 1, 1));
    EXPECT_EQ(conv::date(S("1.2.1975"), false), QDate(1975, 2, 1));
    EXPECT_EQ(conv::date(S("01.02.1975 00:00:00"), false), QDate(1975, 2, 1));
    EXPECT_EQ(conv::date(S(""), false), std::nullopt);
    for (const char* bad : {"31.2.1980", "1.2.75", "1980-01-01", "x.y.zzzz"})
        EXPECT_THROW(conv::date(S(bad), false), conv::ConversionError) << bad;
    EXPECT_THROW(conv::date(S("1.1.1980"), true), conv::ConversionError);
}

// One field descriptor of a built table: its name, its dBASE type letter and its width in bytes.
struct Field {
    const char* name;
    char type;
    int length;
};

// A dBASE table with the given language driver; each record's values are raw bytes, padded to
// their field.
QByteArray dbfTable(quint8 languageDriver, const QList<Field>& fields, const QList<QList<QByteArray>>& records)
{
    // The extra byte is the deletion flag that opens every record; a seven-byte value in
    // oneColumnTable gives 8, and the 21 pension fields of 295 bytes give 296.
    int recordLength = 1;
    for (const Field& f : fields)
        recordLength += f.length;
    // The 32-byte header starts with the version byte and holds, little-endian, the record count
    // at offset 4, the header length at 8 and the record length at 10, with the language driver at
    // 29.
    QByteArray table(32, '\0');
    table[0] = 0x03;
    qToLittleEndian<quint32>(quint32(records.size()), table.data() + 4);
    // The header length counts the main header, one 32-byte descriptor per field and the
    // terminating byte: 21 fields give 32 + 672 + 1 = 705.
    qToLittleEndian<quint16>(quint16(32 + 32 * fields.size() + 1), table.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), table.data() + 10);
    table[29] = char(languageDriver);
    for (const Field& f : fields) {
        QByteArray field(32, '\0');
        // The name is copied without its terminator into a zero-filled descriptor, so shorter
        // names stay zero-padded; the type goes at byte 11 and the width at byte 16.
        field.replace(0, int(qstrlen(f.name)), f.name);
        field[11] = f.type;
        field[16] = char(f.length);
        table += field;
    }
    // 0x0D closes the field descriptors and the closing 0x1A ends the file, as the dBASE layout
    // requires.
    table += char(0x0D);
    for (const QList<QByteArray>& values : records) {
        // A blank flag byte marks the record as not deleted.
        table += ' ';
        // A value missing from the list comes back empty and is padded with blanks, and a longer
        // one is cut to the field width, so no value can shift the fields after it.
        for (int i = 0; i < fields.size(); ++i)
            table += values.value(i).leftJustified(fields[i].length, ' ', true);
    }
    table += char(0x1A);
    return table;
}

// A one-column dBASE table with the given language driver and one record of raw bytes.
QByteArray oneColumnTable(quint8 languageDriver, const QByteArray& value)
{
    // The column is exactly as wide as the value, so the bytes are stored without padding and only
    // decoding can change what is read back.
    return dbfTable(languageDriver, {{"PRIJMENI", 'C', int(value.size())}}, {{value}});
}

// A pension table of `count` valid records; `change` may alter a record's values by field name.
QByteArray pensionTable(quint8 languageDriver, int count,
                        const std::function<void(int record, QHash<QByteArray, QByteArray>& values)>& change)
{
    // The 21 fields of a pension table; every record sets VERSION to 10, inside the accepted range
    // 10 to 13, and fields left out of the values, such as TITUL or VCINOD, stay blank.
    const QList<Field> fields = {
        {"VERSION", 'N', 3},   {"CISPRAC", 'N', 5},   {"PPV", 'N', 3},      {"PPVPOR", 'N', 2}, {"PRIJMENI", 'C', 35},
        {"JMENO", 'C', 25},    {"RODCIS", 'C', 10},   {"TITUL", 'C', 20},   {"OBEC", 'C', 30},  {"PSC", 'C', 6},
        {"RODPRIJM", 'C', 35}, {"MISTONAR", 'C', 30}, {"DATUMNAR", 'D', 8}, {"ULICE", 'C', 40}, {"VCINOD", 'C', 10},
        {"X1KOD", 'C', 3},     {"X1OD", 'C', 6},      {"X1DO", 'C', 6},     {"X1DNY", 'N', 3},  {"X1VDOBY", 'N', 3},
        {"X1VYMZAK", 'N', 12}};
    QList<QList<QByteArray>> records;
    for (int r = 1; r <= count; ++r) {
        // CISPRAC runs from 1 to count, so the imported rows can be told apart and ordered, while
        // every other value is the same in each record.
        QHash<QByteArray, QByteArray> values{{"VERSION", "10"},
                                             {"CISPRAC", QByteArray::number(r)},
                                             {"PPV", "1"},
                                             {"PPVPOR", "1"},
                                             {"PRIJMENI", "Novak"},
                                             {"JMENO", "Jan"},
                                             {"RODCIS", "8001011234"},
                                             {"OBEC", "Brno"},
                                             {"PSC", "60200"},
                                             {"DATUMNAR", "19800101"},
                                             {"ULICE", "Dlouha 1"},
                                             {"X1DNY", "365"},
                                             {"X1VYMZAK", "250000"}};
        // The callback sees the record number and the values by field name before they are laid
        // out, so a test can fault one record or all of them.
        if (change)
            change(r, values);
        QList<QByteArray> record;
        // Keys that are not field names are never read, so a change must use one of the names
        // above to reach the table.
        for (const Field& f : fields)
            record << values.value(f.name);
        records << record;
    }
    return dbfTable(languageDriver, fields, records);
}

// A Czech payroll table marked with the ANSI code page (0x03, 0x57) is windows-1250: read as
// windows-1252 its names turned into characters the database refuses.
TEST(DbfTableTest, AnsiMarkedTablesAreReadAsCentralEuropean)
{
    const QByteArray name = "\x8A\x9D\x61stn\xFD"; // "Šťastný" in windows-1250
    QTemporaryDir dir;
    // Each driver writes its own file named by its decimal value, so 0x57 gives "ansi87.dbf" and
    // 0xC8 gives "ansi200.dbf".
    for (const quint8 driver : {quint8(0x03), quint8(0x57), quint8(0xC8)}) {
        SCOPED_TRACE(int(driver));
        const QString path = dir.filePath(QStringLiteral("ansi%1.dbf").arg(driver));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(oneColumnTable(driver, name));
        // Closing flushes the bytes, so DbfTable reads the whole table.
        file.close();
        DbfTable table(path);
        EXPECT_EQ(table.languageDriver(), driver);
        // The lower-case name still finds the PRIJMENI column, as field lookup ignores case.
        EXPECT_EQ(table.text(0, table.fieldIndex(S("prijmeni"))), QStringLiteral("Šťastný"));
    }
}

TEST(DbfTableTest, LanguageDriversAndFields)
{
    EXPECT_STREQ(DbfTable::codePageOf(0x64), "IBM852");
    EXPECT_STREQ(DbfTable::codePageOf(0xC8), "windows-1250");
    EXPECT_STREQ(DbfTable::codePageOf(0x57), "windows-1250");
    EXPECT_STREQ(DbfTable::codePageOf(0x58), "windows-1252");
    // A zero driver byte gets IBM852, the same code page as 0x64.
    EXPECT_STREQ(DbfTable::codePageOf(0x00), "IBM852");

    DbfTable table(test::sourceDir() + S("/tests/fixtures/dbf/pension_v10_cp852.dbf"));
    EXPECT_EQ(table.languageDriver(), 0x64);
    EXPECT_EQ(table.fieldIndex(S("PrIjMeNi")), table.fieldIndex(S("PRIJMENI")));
    EXPECT_EQ(table.fieldType(table.fieldIndex(S("datumnar"))), 'D');
    EXPECT_EQ(table.text(0, table.fieldIndex(S("prijmeni"))), S("Dvořáková"));
    // A date field comes back as its raw eight characters; turning it into a date is left to the
    // import.
    EXPECT_EQ(table.text(0, table.fieldIndex(S("datumnar"))), S("19800101"));

    // Both a file that is not a table and a missing file throw DbfError from the constructor.
    EXPECT_THROW(DbfTable(test::sourceDir() + S("/tests/fixtures/dbf/not_a_table.dbf")), DbfError);
    EXPECT_THROW(DbfTable(test::sourceDir() + S("/tests/fixtures/dbf/missing.dbf")), DbfError);
}

TEST_F(DbfImportTest, PensionTableInCp852)
{
    auto file = newFile(1);
    const ImportResult result = import(*file, S("pension_v10_cp852.dbf"));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.imported, 3);
    // total counts every record read and imported only the stored rows, so 4 - 3 = 1 record was
    // skipped.
    EXPECT_EQ(result.total, 4); // the skipped record shows as the difference

    const auto r = rows(*file);
    ASSERT_EQ(r.size(), 3);
    // CISPRAC is padded to five digits and PPV is joined from two fields as "001/01"; one ULICE
    // value is split into the ULICE and CP columns.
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
    // A value with no street text leaves ULICE null, and an empty start date leaves VCINOD null
    // instead of failing, unlike the required birth date.
    EXPECT_TRUE(r[2][S("ULICE")].isNull());
    EXPECT_TRUE(r[2][S("VCINOD")].isNull());
    EXPECT_EQ(r[2][S("X1DNY")].toInt(), 0); // not a number
}

// The dates here are text in the dotted form and the names are windows-1250, yet the rows must
// come out as in the cp852 case.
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
    // A house number with a slash stays whole in CP.
    EXPECT_EQ(r[0][S("CP")], S("1520/5"));
    EXPECT_EQ(r[0][S("X1VYMZAK")].toInt(), 1500);
    EXPECT_EQ(r[0][S("TYPELDP")], S("01")); // the table has no ppv_do
}

TEST_F(DbfImportTest, RefusedTablesImportNothing)
{
    // Each refused table must give its message exactly, with the \r separators part of the text;
    // versions 9 and 14 fall just outside the accepted range of 10 to 13.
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
        // Each case gets a new file, so rows left by one case cannot hide another's.
        auto file = newFile(1);
        const ImportResult result = import(*file, S(c.table));
        EXPECT_EQ(result.outcome, ImportResult::Outcome::Failed) << c.table;
        EXPECT_EQ(result.error, S(c.message)) << c.table;
        EXPECT_EQ(result.imported, 0);
        // pension_no_birth fails at record 2, so record 1 was read and still must not be kept.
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
        // Deleting the file's row from soubory after newFile makes saving record 1 fail in the
        // database, so the failure comes after writing has begun.
        if (c.removeFile)
            exec(S("delete from soubory where id = :id"), {{S("id"), file->id}});
        const ImportResult result = import(*file, S(c.table));
        EXPECT_EQ(result.outcome, ImportResult::Outcome::Failed) << c.table;
        // Only the start of the message is fixed, as the rest carries the database's own text
        // after SQLCode.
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
    // The callback runs after each stored row; stopping after the first leaves done at 1 and the
    // outcome Interrupted, and that row must not remain.
    progress.onImported = [&](int imported) { progress.stop = imported == 1; };
    const ImportResult result = import.Run(database(), progress);
    EXPECT_EQ(result.outcome, ImportResult::Outcome::Interrupted);
    EXPECT_EQ(progress.done, 1);
    EXPECT_TRUE(rows(*file).isEmpty());
}

TEST_F(DbfImportTest, SicknessTableSkipsOtherActions)
{
    // Agenda 2 is the sickness agenda, whose rows rows() reads from p_prodhl.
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
    // PSC keeps a foreign postcode as text, while CRPSC is read as a number.
    EXPECT_EQ(r[0][S("PSC")], S("A-1010"));
    EXPECT_EQ(r[0][S("CRULICE")], S("Nádražní"));
    EXPECT_EQ(r[0][S("CRCP")], S("15"));
    EXPECT_EQ(r[0][S("CRPSC")].toInt(), 70200);
    EXPECT_DOUBLE_EQ(r[0][S("PRIJEM")].toDouble(), 25000.5);
    EXPECT_DOUBLE_EQ(r[0][S("UVHOD")].toDouble(), 40.25);
    EXPECT_EQ(r[0][S("JOBFROM")].toDate(), QDate(2026, 1, 1));
    EXPECT_EQ(r[0][S("JOBTO")].toDate(), QDate(2026, 12, 31));
    // DATUMVYHOT is the day fixed in SetUp.
    EXPECT_EQ(r[0][S("DATUMVYHOT")].toDate(), QDate(2027, 1, 20));
    EXPECT_EQ(r[0][S("MODIF")].toInt(), 0);
    EXPECT_EQ(r[1][S("AKCE")].toInt(), 5);
    EXPECT_EQ(r[1][S("DATUMNAR")].toDate(), QDate(1991, 3, 3));

    // The check reads the akce column, so a table without it throws DbfError instead of answering
    // false.
    EXPECT_TRUE(TImport::LastRecordIsCollection(dbf(S("sickness_v1.dbf"))));
    EXPECT_THROW(TImport::LastRecordIsCollection(dbf(S("pension_v10_cp852.dbf"))), DbfError); // no akce
}

TEST_F(DbfImportTest, PensionTableInSicknessFileIsRefused)
{
    // A pension table in a sickness file fails and stores nothing; its message is not checked
    // here.
    auto file = newFile(2);
    const ImportResult result = import(*file, S("pension_v10_cp852.dbf"));
    EXPECT_EQ(result.outcome, ImportResult::Outcome::Failed);
    EXPECT_TRUE(rows(*file).isEmpty());
}

// Rows go to the database a batch at a time; a row the database refuses is still named by its record,
// whether it stands inside a full batch or among the last rows, and nothing of the table is stored.
TEST_F(DbfImportTest, RefusedRecordInsideABatchIsNamed)
{
    // Records 20 and 39 of 40 put the same fault in the two places the case names describe; the
    // title is exactly 20 characters, filling TITUL, so the table carries it whole and only the
    // database refuses it.
    const struct {
        const char* name;
        int record;
        const char* field;
        QByteArray value;
    } cases[] = {
        {"a character the database cannot hold, mid-batch", 20, "PRIJMENI", "Nov\xB0k"}, // a CP852 box
        {"a character the database cannot hold, last rows", 39, "PRIJMENI", "Nov\xB0k"},
        {"a title longer than its column", 20, "TITUL", "Ing. et Ing. Mgr. Bc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the chosen record gets the faulty value; driver 0x64 has the table read as IBM852.
        const QString path = writeTable(S("refused.dbf"), pensionTable(0x64, 40, [&](int record, auto& values) {
                                            if (record == c.record)
                                                values[c.field] = c.value;
                                        }));
        auto file = newFile(1);
        const ImportResult result = import(*file, path);
        EXPECT_EQ(result.outcome, ImportResult::Outcome::Failed);
        // The number in the message matches c.record, since pensionTable counts records from 1.
        EXPECT_TRUE(result.error.startsWith(QStringLiteral("Záznam %1 nelze uložit.\r\r[SQLCode=").arg(c.record)))
            << result.error.toStdString();
        EXPECT_TRUE(rows(*file).isEmpty());
    }
    // The same table without the fault is stored whole.
    auto file = newFile(1);
    // An empty callback leaves all 40 records valid.
    const ImportResult result = import(*file, writeTable(S("good.dbf"), pensionTable(0x64, 40, {})));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const auto stored = rows(*file);
    ASSERT_EQ(stored.size(), 40);
    // Forty distinct IDs show each record became its own row, and ordering by cisprac makes the
    // last row record 40, "00040".
    QSet<int> ids;
    for (const QVariantMap& row : stored)
        ids.insert(row[S("ID")].toInt());
    EXPECT_EQ(ids.size(), 40);
    EXPECT_EQ(stored[39][S("CISPRAC")], S("00040"));
}

// A windows-1250 table marked as DOS Latin 2 reads right when the user names its code page; a name
// that is no single-byte code page is refused before anything is created.
TEST_F(DbfImportTest, ChosenCodePageOverridesAWrongMark)
{
    // The change applies to every record, so both rows carry the windows-1250 bytes under a mark
    // that reads them as IBM852.
    const QString path = writeTable(S("marked.dbf"), pensionTable(0x64, 2, [](int, auto& values) {
                                        values["PRIJMENI"] = "\x8A\x9D\x61stn\xFD"; // "Šťastný" in windows-1250
                                    }));
    {
        auto file = newFile(1);
        ASSERT_TRUE(import(*file, path).ok());
        EXPECT_NE(rows(*file).value(0)[S("PRIJMENI")], S("Šťastný")); // read by the mark
    }
    {
        auto file = newFile(1);
        const ImportResult result = import(*file, path, S("windows-1250"));
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        // The chosen code page decodes the same bytes to the name; row 1 works because both
        // records carry it.
        EXPECT_EQ(rows(*file).value(1)[S("PRIJMENI")], S("Šťastný"));
    }
    for (const char* name : {"klingon", "UTF-8", "Shift_JIS"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(DbfTable::IsCodePage(S(name)));
        ImportRequest request;
        // m_firma was set by the newFile calls above, so the request names the fixture
        // organisation, pension agenda 1 and year 2026.
        request.firma = m_firma;
        request.agenda = 1;
        request.year = 2026;
        request.paths = {path};
        request.codePage = S(name);
        ImportProgress progress;
        const ImportOutcome outcome = ImportRunner(database()).Run(request, progress);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error, texts::import::kUnknownCodePage.arg(S(name)));
        EXPECT_EQ(outcome.fileId, 0);
    }
    // Windows and ISO single-byte names are both accepted.
    for (const char* name : {"windows-1250", "IBM852", "windows-1252", "ISO-8859-2"})
        EXPECT_TRUE(DbfTable::IsCodePage(S(name))) << name;
}

} // namespace
