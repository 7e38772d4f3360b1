// Whole person rows and lookups by id on a real embedded database.
#include "records/PersonRows.h"
#include "common/DatabaseFixture.h"
#include "records/RecordLookup.h"
#include "records/Soubor.h"

#include <gtest/gtest.h>

using namespace orvina;

namespace {

class PersonRowsTest : public test::DatabaseFixture {};

} // namespace

// Column names go in lower or mixed case and come back upper case. The text values are converted
// to the column types, so "1975-06-30" reads back as a QDate and "1" as the integer 1.
TEST_F(PersonRowsTest, InsertWritesTheGivenColumnsOnly)
{
    const int firma = addFirma(QStringLiteral("Acme"));
    // FindSoubor loads the file by the id that addFile returns; the ASSERT stops the test before a
    // missing file would be dereferenced.
    const auto file = records::FindSoubor(addFile(firma, 1, QStringLiteral("Mzdy")), database());
    ASSERT_TRUE(file);
    const int id = persons::Insert(*file,
                                   {{QStringLiteral("prijmeni"), QStringLiteral("Řezníček")},
                                    {QStringLiteral("DATUMNAR"), QStringLiteral("1975-06-30")},
                                    {QStringLiteral("x1m01"), QStringLiteral("1")},
                                    {QStringLiteral("titul"), QString()}},
                                   database());
    // Find takes only the person id and reports back which agenda's table the row came from.
    const auto person = persons::Find(id, database());
    ASSERT_TRUE(person);
    EXPECT_EQ(person->agenda, 1);
    EXPECT_EQ(person->fileId(), file->id);
    EXPECT_EQ(person->row.value(QStringLiteral("PRIJMENI")).toString(), QStringLiteral("Řezníček"));
    EXPECT_EQ(person->row.value(QStringLiteral("DATUMNAR")).toDate(), QDate(1975, 6, 30));
    EXPECT_EQ(person->row.value(QStringLiteral("X1M01")).toInt(), 1);
    EXPECT_TRUE(person->row.value(QStringLiteral("TITUL")).isNull()); // an empty text stores nothing
    // LoadRows for this file and agenda 1 returns exactly the one row inserted above.
    EXPECT_EQ(persons::LoadRows(file->id, 1, database()).size(), 1);

    // The second agenda's table is found by the same id lookup.
    const auto sickness = records::FindSoubor(addFile(firma, 2, QStringLiteral("Přihlášky")), database());
    // An agenda 2 file sends the insert to that agenda's own table, and Find still locates the row
    // by id alone.
    const int other = persons::Insert(*sickness, {{QStringLiteral("prijmeni"), QStringLiteral("Malá")}}, database());
    EXPECT_EQ(persons::Find(other, database())->agenda, 2);
    // An id 1000 past the last insert matches no row, so Find gives an empty result rather than
    // throwing.
    EXPECT_FALSE(persons::Find(other + 1000, database()));
}

TEST_F(PersonRowsTest, InsertRefusesBeforeWriting)
{
    const int firma = addFirma(QStringLiteral("Acme"));
    const auto open = records::FindSoubor(addFile(firma, 1, QStringLiteral("Mzdy")), database());
    // The last argument sets the file's state to 4, which makes the file read-only, so it serves
    // the "read-only file" case below.
    const auto sent = records::FindSoubor(addFile(firma, 1, QStringLiteral("Odeslaný"), 4), database());
    struct Case {
        const char* name;
        const TSoubor* file;
        QVariantMap values;
    };
    const std::vector<Case> cases = {
        {"unknown column",
         open.get(),
         {{QStringLiteral("prijmeni"), QStringLiteral("X")}, {QStringLiteral("nope"), 1}}},
        {"a column the program keeps", open.get(), {{QStringLiteral("soubor"), sent->id}}},
        {"a column spliced into the statement", open.get(), {{QStringLiteral("prijmeni) values (1); --"), 1}}},
        {"read-only file", sent.get(), {{QStringLiteral("prijmeni"), QStringLiteral("X")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case must throw something catchable as std::runtime_error, so the
        // ReadOnlyFileError of the read-only case must also be catchable as one.
        EXPECT_THROW(persons::Insert(*c.file, c.values, database()), std::runtime_error);
    }
    // p_eldp is the agenda 1 person table; zero rows after all four cases shows each refusal came
    // before anything was written.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from p_eldp")).toInt(), 0);
    // The read-only refusal has its own exception type, so callers can tell it apart from a bad
    // column.
    EXPECT_THROW(persons::Insert(*sent, {{QStringLiteral("prijmeni"), QStringLiteral("X")}}, database()),
                 ReadOnlyFileError);
}

TEST_F(PersonRowsTest, FilesByIdAndCounts)
{
    const int firma = addFirma(QStringLiteral("Acme"));
    // This organisation, made with a last argument of 1, is left out of the counts below, which
    // see only one organisation.
    addFirma(QStringLiteral("Smazaná"), 0, 1);
    const int fileId = addFile(firma, 2, QStringLiteral("Přihlášky"), 3);
    addPerson(fileId, 2, QStringLiteral("Malá"));
    const auto file = records::FindSoubor(fileId, database());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->firma, firma);
    EXPECT_EQ(file->typ, 2);
    EXPECT_EQ(file->stav(), 3);
    EXPECT_TRUE(file->readOnly());
    // The person count is filled in by the lookup itself, not by a separate call.
    EXPECT_EQ(file->personCount, 1);
    // The file is only flagged with del = 1, not removed, yet the flag alone makes FindSoubor
    // return nothing.
    exec(QStringLiteral("update soubory set del = 1 where id = %1").arg(fileId));
    EXPECT_FALSE(records::FindSoubor(fileId, database()));

    // The flagged file drops soubory to 0, while its person row in the agenda 2 table still
    // counts: personsSickness stays 1.
    const records::RecordCounts counts = records::CountRecords(database());
    EXPECT_EQ(counts.firmy, 1);
    EXPECT_EQ(counts.soubory, 0);
    EXPECT_EQ(counts.personsSickness, 1);
}
