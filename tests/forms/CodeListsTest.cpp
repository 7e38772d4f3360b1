// Cached code lists, packed codes and the checks of composed ELDP codes on the real schema data.
#include "FormsFixture.h"

#include "forms/CisTable.h"
#include "forms/CodeLists.h"
#include "forms/Texts.h"
#include "platform/ScriptedInteraction.h"

#include <QAbstractItemModelTester>

using namespace orvina;

namespace {

// The packed values put the first character in the lowest byte: "CZ" gives 'C' (0x43) in bits 0–7
// and 'Z' (0x5A) in bits 8–15, so 0x5A43. The empty code packs to 0 and unpacks to an empty
// string, which covers the zero-width case.
TEST(PackedCodeTest, RoundTripsEveryWidth)
{
    const struct {
        const char* code;
        quint32 packed;
    } cases[] = {{"", 0}, {"A", 0x41}, {"CZ", 0x5A43}, {"884", 0x343838}, {"0M+S", 0x532B4D30}};
    for (const auto& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        EXPECT_EQ(PackCode(code), c.packed) << c.code;
        EXPECT_EQ(UnpackCode(c.packed, int(code.size())), code) << c.code;
    }
    // Unpacking reads only KeyLen characters and stops at the first zero byte.
    EXPECT_EQ(UnpackCode(PackCode(QStringLiteral("884")), 2), QStringLiteral("88"));
    // Asking for three characters from a one-character code still gives "A": the unused high bytes
    // are zero, and unpacking stops there instead of appending three characters.
    EXPECT_EQ(UnpackCode(PackCode(QStringLiteral("A")), 3), QStringLiteral("A"));
}

// Keys typed within the pause extend the upper-cased search text; a longer gap restarts it. The
// second constructor argument decides whether a gap of exactly the pause already restarts.
TEST(IncrementalSearchTest, PauseStartsAfresh)
{
    const QDateTime t0(QDate(2026, 1, 5), QTime(10, 0));
    IncrementalSearch inclusive(500, true);
    inclusive.accept(inclusive.candidate(QLatin1Char('c'), t0));
    // 499 ms after 'c' is inside the 500 ms pause, so 'z' is appended to the accepted "C" and the
    // candidate is upper-cased to "CZ".
    EXPECT_EQ(inclusive.candidate(QLatin1Char('z'), t0.addMSecs(499)), QStringLiteral("CZ"));
    inclusive.accept(QStringLiteral("CZ"));
    // At 999 ms at least the 500 ms pause has passed since either earlier key, so the inclusive
    // search drops "CZ" and starts again from "X".
    EXPECT_EQ(inclusive.candidate(QLatin1Char('x'), t0.addMSecs(999)), QStringLiteral("X"));

    // The code-list windows start afresh only after more than the pause.
    IncrementalSearch exclusive(500, false);
    exclusive.accept(exclusive.candidate(QLatin1Char('p'), t0));
    // A gap of exactly 500 ms is not more than the pause, so the exclusive search keeps "P" and
    // appends 'r'.
    EXPECT_EQ(exclusive.candidate(QLatin1Char('r'), t0.addMSecs(500)), QStringLiteral("PR"));
}

class CodeListsDbTest : public test::FormsFixture {};

TEST_F(CodeListsDbTest, ListKeepsOnlyCodesOfItsWidthAndStaysCachedForTheRun)
{
    // A two-character district id is put in the table to show that the list filters codes by width
    // rather than returning every row.
    exec(QStringLiteral("insert into ci_okresy (id, popis) values ('12', 'Dvoumístný')"));
    // The list is returned by reference from a process-wide cache, so the same object is read
    // again later in the test.
    const CodeList& okresy = CodeListCache::instance().list(CodeListKind::Okresy, database());
    ASSERT_FALSE(okresy.isEmpty());
    bool jesenik = false;
    for (const CodeEntry& entry : okresy) {
        EXPECT_NE(entry.code, PackCode(QStringLiteral("12")));
        // Every cached district code has all three character bytes set; a shorter code such as
        // "12" would unpack to fewer characters.
        EXPECT_EQ(UnpackCode(entry.code, 3).size(), 3);
        jesenik = jesenik || (entry.code == PackCode(QStringLiteral("884")) && entry.text == QStringLiteral("Jeseník"));
    }
    EXPECT_TRUE(jesenik);

    // Rows added later reach the boxes only after the next start.
    const qsizetype before = okresy.size();
    exec(QStringLiteral("insert into ci_okresy (id, popis) values ('999', 'Nový')"));
    // The cache is filled once per run, so a row inserted afterwards does not change the size of
    // the cached list.
    EXPECT_EQ(CodeListCache::instance().list(CodeListKind::Okresy, database()).size(), before);
}

// These checks run against the real schema rows, so they pin the exact contents of the district
// and ELDP-type lists.
TEST_F(CodeListsDbTest, DistrictsAndEldpTypesAreTheAgencys)
{
    const CodeList& okresy = CodeListCache::instance().list(CodeListKind::Okresy, database());
    QMap<QString, QString> districts;
    for (const CodeEntry& entry : okresy)
        districts.insert(UnpackCode(entry.code, 3), entry.text);
    // Prague's office has thirteen codes (no 120); codes made from RÚIAN numbers are not the agency's.
    for (int code = 110; code <= 123; ++code)
        EXPECT_EQ(districts.contains(QString::number(code)), code != 120) << code;
    const std::pair<const char*, const char*> known[] = {
        {"110", "Praha 10"}, {"123", "Praha 4 - Jižní Město"}, {"220", "Benešov"}, {"772", "Brno"}, {"884", "Jeseník"}};
    for (const auto& [code, name] : known)
        EXPECT_EQ(districts.value(QString::fromLatin1(code)), QString::fromUtf8(name)) << code;
    for (const char* ruian : {"100", "201", "702"})
        EXPECT_FALSE(districts.contains(QString::fromLatin1(ruian))) << ruian;
    // The total pins the whole district list: a row added or dropped in the schema data fails here
    // even if the sampled codes still match.
    EXPECT_EQ(districts.size(), 89);

    const CodeList& types = CodeListCache::instance().list(CodeListKind::EldpTyp, database());
    QStringList codes;
    for (const CodeEntry& entry : types)
        codes << UnpackCode(entry.code, 2);
    // The type codes must come back in this order, which is the order the list holds them in.
    EXPECT_EQ(codes, QStringList({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                  QStringLiteral("51"), QStringLiteral("52"), QStringLiteral("53"),
                                  QStringLiteral("71"), QStringLiteral("72"), QStringLiteral("73")}));
    EXPECT_EQ(types.first().text,
              QStringLiteral("výdělečná činnost (zaměstnání) ke dni odeslání trvá / trvá i po 31. 12."));
}

TEST_F(CodeListsDbTest, FailedReadPassesTheErrorOn)
{
    CodeList list;
    // A failing query reaches the caller as db::FbError; it does not leave an empty list that
    // could pass for a table without rows.
    EXPECT_THROW(LoadCodeList(list, QStringLiteral("select id, popis from ci_missing"), 1, database()), db::FbError);
}

TEST_F(CodeListsDbTest, ComposedCodesAreCheckedAgainstTheirTables)
{
    // "0++" and "0M+" pass while "ZZZ" fails, so each position of the composed activity code is
    // checked against its table.
    EXPECT_TRUE(IsValidKodCinnosti(QStringLiteral("0++"), database()));
    EXPECT_TRUE(IsValidKodCinnosti(QStringLiteral("0M+"), database()));
    EXPECT_FALSE(IsValidKodCinnosti(QStringLiteral("ZZZ"), database()));
    // An all-blank code counts as valid, so an unfilled field is not rejected.
    EXPECT_TRUE(IsValidKodCinnosti(QStringLiteral("   "), database()));
    // Any existing id is taken from ci_eldp_dd, so the test does not depend on which period kinds
    // the schema holds.
    const QString dd = scalar(QStringLiteral("select first 1 id from ci_eldp_dd")).toString();
    EXPECT_TRUE(IsValidDruhDoby(dd, database()));
    EXPECT_FALSE(IsValidDruhDoby(QStringLiteral("ZZ"), database()));
    // An empty period kind is accepted, like the blank activity code above.
    EXPECT_TRUE(IsValidDruhDoby(QString(), database()));
}

TEST(FitCodeTest, PadsAndCuts)
{
    // FitCode always returns exactly the given width: it pads with spaces on the right and cuts
    // longer text from the right.
    EXPECT_EQ(FitCode(QString(), 3), QStringLiteral("   "));
    EXPECT_EQ(FitCode(QStringLiteral("1"), 3), QStringLiteral("1  "));
    EXPECT_EQ(FitCode(QStringLiteral("1234"), 3), QStringLiteral("123"));
}

class CisTableDbTest : public test::FormsFixture {};

TEST_F(CisTableDbTest, RefusedPostOfficeShowsTheMessageAndDiscardsTheRow)
{
    // The scripted interaction records the messages the model shows, so the refusal text can be
    // checked without a dialog.
    ScopedScriptedInteraction script;
    CisTableModel model(CisTableDef::posty(), database());
    model.open();
    const int rows = model.rowCount();
    // The postal code of an existing row is kept so that a duplicate insert can be tried at the
    // end.
    const QString taken = model.value(0, QStringLiteral("PSC"));
    // Each row is refused for a different reason: a four-digit code, a missing code, and a missing
    // name.
    const char* refused[][2] = {{"1234", "Čtyřmístná"}, {"", "Bez PSČ"}, {"99999", ""}};
    for (const auto& values : refused) {
        const int row = model.insertNew(0);
        model.setData(model.index(row, 0), QString::fromUtf8(values[0]), Qt::EditRole);
        model.setData(model.index(row, 1), QString::fromUtf8(values[1]), Qt::EditRole);
        // post() returns -1 on refusal, and the new row is dropped: the row count goes back and
        // the model returns to Browse, so the next insertNew starts clean.
        EXPECT_EQ(model.post(), -1) << values[0];
        EXPECT_EQ(script.lastMessageText(), texts::kCisPostyRefused);
        EXPECT_EQ(model.rowCount(), rows);
        EXPECT_EQ(model.state(), CisTableModel::State::Browse);
    }
    const int row = model.insertNew(0);
    model.setData(model.index(row, 0), taken, Qt::EditRole);
    model.setData(model.index(row, 1), QStringLiteral("Duplicitní"), Qt::EditRole);
    // A duplicate postal code is refused too, and the table's row count still equals the model's
    // count from before the attempts.
    EXPECT_EQ(model.post(), -1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from posty")).toInt(), rows);
}

TEST_F(CisTableDbTest, PostOfficeInsertEditAndDeleteAreCommitted)
{
    ScopedScriptedInteraction script;
    CisTableModel model(CisTableDef::posty(), database());
    // The tester checks the model's signals and indexes through every insert, edit and remove
    // below, and stops the test at the first inconsistency.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.sortBy(QStringLiteral("PSC"));
    model.open();
    int row = model.insertNew(3);
    model.setData(model.index(row, 0), QStringLiteral("99998"), Qt::EditRole);
    model.setData(model.index(row, 1), QStringLiteral("Nová pošta"), Qt::EditRole);
    // With the model sorted by PSC, post() returns the row where the record ends up, so the test
    // reads from that row instead of the insert position.
    row = model.post();
    ASSERT_GE(row, 0);
    EXPECT_EQ(model.value(row, QStringLiteral("POSTA")), QStringLiteral("Nová pošta"));
    EXPECT_EQ(scalar(QStringLiteral("select posta from posty where psc = '99998'")).toString(),
              QStringLiteral("Nová pošta"));

    // A stored postal code is the key: only the name is editable.
    model.edit(row);
    // Once the record is stored, column 0 (the postal code) is no longer editable, while the name
    // column stays editable.
    EXPECT_FALSE(model.flags(model.index(row, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(row, 1)) & Qt::ItemIsEditable);
    model.setData(model.index(row, 1), QStringLiteral("Přejmenovaná"), Qt::EditRole);
    row = model.post();
    EXPECT_EQ(scalar(QStringLiteral("select posta from posty where psc = '99998'")).toString(),
              QStringLiteral("Přejmenovaná"));

    EXPECT_TRUE(model.remove(row));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from posty where psc = '99998'")).toInt(), 0);
    // After the delete, locating the code gives -1, so the row is gone from the model as well as
    // from the table.
    EXPECT_EQ(model.locate(QStringLiteral("PSC"), QStringLiteral("99998")), -1);
    // A successful insert, edit and delete shows no message at all.
    EXPECT_TRUE(script.messages().isEmpty());
}

TEST_F(CisTableDbTest, CountryUpdateWritesModifiedFieldsAndRefusesBadCodes)
{
    ScopedScriptedInteraction script;
    CisTableModel model(CisTableDef::staty(), database());
    model.open();
    int row = model.locate(QStringLiteral("ALPHA2"), QStringLiteral("CZ"));
    ASSERT_GE(row, 0);
    const QString id = model.value(row, QStringLiteral("ID"));
    model.edit(row);
    // fieldIndex maps a column name to its model column, so the test does not rely on where
    // NAME_EN sits.
    model.setData(model.index(row, model.fieldIndex(QStringLiteral("NAME_EN"))), QStringLiteral("Czechia"),
                  Qt::EditRole);
    model.post();
    EXPECT_EQ(scalar(QStringLiteral("select name_en from ci_staty_iso where id = '%1'").arg(id)).toString(),
              QStringLiteral("Czechia"));

    // Letters only, upper-cased; a two-digit numeric code is refused by the database.
    row = model.insertNew(0);
    model.setData(model.index(row, 0), QStringLiteral("12"), Qt::EditRole);
    // Input to the two-letter code keeps only letters and upper-cases them: "q1w" becomes "QW".
    model.setData(model.index(row, 1), QStringLiteral("q1w"), Qt::EditRole);
    EXPECT_EQ(model.value(row, QStringLiteral("ALPHA2")), QStringLiteral("QW"));
    model.setData(model.index(row, 2), QStringLiteral("Země"), Qt::EditRole);
    model.setData(model.index(row, 3), QStringLiteral("Land"), Qt::EditRole);
    // The numeric value in column 0 makes the database refuse the insert, so post() gives -1 and
    // no QW row is written.
    EXPECT_EQ(model.post(), -1);
    EXPECT_EQ(script.lastMessageText(), texts::kCisStatyRefused);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ci_staty_iso where alpha2 = 'QW'")).toInt(), 0);
}

TEST_F(CisTableDbTest, SortAndPartialSearchFollowTheSortColumn)
{
    CisTableModel model(CisTableDef::posty(), database());
    model.open();
    // Sorting is applied after open() here, to show that an already open model re-sorts its rows.
    model.sortBy(QStringLiteral("POSTA"));
    for (int r = 1; r < model.rowCount(); ++r)
        EXPECT_LE(
            model.value(r - 1, QStringLiteral("POSTA")).localeAwareCompare(model.value(r, QStringLiteral("POSTA"))), 0);
    // The partial search ignores case and matches a prefix: "praha 1" finds a name starting with
    // "Praha 1".
    const int row = model.locatePartial(QStringLiteral("POSTA"), QStringLiteral("praha 1"));
    ASSERT_GE(row, 0);
    EXPECT_TRUE(model.value(row, QStringLiteral("POSTA")).startsWith(QStringLiteral("Praha 1")));
    EXPECT_EQ(model.locatePartial(QStringLiteral("POSTA"), QStringLiteral("xyzxyz")), -1);
}

TEST_F(CisTableDbTest, LayoutSurvivesClosingAndReopening)
{
    // With nothing saved under the form name, load returns the given default widths and an empty
    // sort field.
    CisLayout layout = CisLayout::load(m_dm->cfg(), QStringLiteral("FormCisPosty"), {60, 300});
    EXPECT_EQ(layout.widths, (QList<int>{60, 300}));
    EXPECT_TRUE(layout.sortField.isEmpty());
    layout.widths = {80, 250};
    layout.sortField = QStringLiteral("POSTA");
    layout.save(m_dm->cfg(), QStringLiteral("FormCisPosty"));
    // Loading again returns what was just saved in place of the defaults.
    const CisLayout again = CisLayout::load(m_dm->cfg(), QStringLiteral("FormCisPosty"), {60, 300});
    EXPECT_EQ(again.widths, (QList<int>{80, 250}));
    EXPECT_EQ(again.sortField, QStringLiteral("POSTA"));
}

} // namespace
