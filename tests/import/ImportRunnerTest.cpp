// The wizard's decisions and the import from start to end on a real embedded database: a failed
// import leaves no file behind.
#include "import/ImportRunner.h"
#include "import/ImportFixture.h"
#include "records/Soubor.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvina;
using namespace orvina::importwiz;

using test::S;

namespace {

// Every test file row lives in soubory, so counting the whole table before and after a run shows
// whether an import left a file behind.
class ImportRunnerTest : public test::ImportFixture {
protected:
    int fileCount() { return scalar(S("select count(*) from soubory")).toInt(); }
};

TEST(ImportWizardLogic, DataFileChecks)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(S("data.txt"));
    const QString xml = dir.filePath(S("ELD00001.XML"));
    // The two files are created empty so that they exist; without them their cases would get the
    // missing-file message that missing.dbf gets, instead of the format checks. The XML one still
    // passes for agenda 1 with no error, so that check does not need any content.
    for (const QString& path : {text, xml}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString fixtures = test::sourceDir() + S("/tests/fixtures/dbf/");
    const struct {
        QString path;
        int agenda;
        const char* error;
        DataFormat format;
    } cases[] = {
        {text, 1, "Tento formát souboru nelze pro import použít.\rPřípustné jsou pouze formáty Dbf a Xml.",
         DataFormat::None},
        {xml, 2, "Tento formát souboru nelze pro import použít.\rPřípustné jsou pouze formáty Dbf.", DataFormat::Xml},
        {xml, 1, "", DataFormat::Xml},
        {dir.filePath(S("missing.dbf")), 1, "Soubor \"%1\" nelze najít.", DataFormat::Dbf},
        {fixtures + S("not_a_table.dbf"), 1,
         "Chyba čtení DBF souboru: \r\rSoubor není tabulka dBASE.\r\rZkontrolujte, jde-li o soubor se správnou "
         "strukturou. ",
         DataFormat::Dbf},
        {fixtures + S("pension_v10_cp852.dbf"), 1, "", DataFormat::Dbf},
    };
    for (const auto& c : cases) {
        const FileCheck check = CheckDataFile(c.path, c.agenda);
        // Only the missing-file text holds "%1", which becomes the checked path. Printing the path
        // names the failing case.
        EXPECT_EQ(check.error, S(c.error).replace(S("%1"), c.path)) << c.path.toStdString();
        EXPECT_EQ(check.format, c.format) << c.path.toStdString();
    }
    // A sickness table checked for agenda 2 also sets the collection flag, which the wizard later
    // ticks as CheckSber.
    EXPECT_TRUE(CheckDataFile(fixtures + S("sickness_v1.dbf"), 2).collection);
}

TEST(ImportWizardLogic, ZizaTableInAnyCase)
{
    QTemporaryDir dir;
    // Each temporary QFile closes when the statement ends, leaving an empty file. Agenda 1 finds
    // the upper-case name and agenda 2 the lower-case one, and each is returned as spelled on
    // disk.
    QFile(dir.filePath(S("RELDP.DBF"))).open(QIODevice::WriteOnly);
    QFile(dir.filePath(S("nem.dbf"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(FindZizaTable(dir.path(), 1), dir.filePath(S("RELDP.DBF")));
    EXPECT_EQ(FindZizaTable(dir.path(), 2), dir.filePath(S("nem.dbf")));
    // An empty or absent folder gives a null string rather than a path.
    EXPECT_EQ(FindZizaTable(S(""), 1), QString());
    EXPECT_EQ(FindZizaTable(dir.filePath(S("none")), 1), QString());
}

TEST(ImportWizardLogic, NameFormatHistory)
{
    const QString def = kDefaultNameFormat;
    // The new format is trimmed and put first, and the default closes the list. Saving the default
    // itself does not move it to the front or duplicate it.
    EXPECT_EQ(SaveNameFormats(S(" yyyy "), {}), (QStringList{S("yyyy"), def}));
    EXPECT_EQ(SaveNameFormats(def, {S("a"), def}), (QStringList{S("a"), def}));
    QStringList seven;
    for (int i = 0; i < 7; ++i)
        seven << QString::number(i);
    const QStringList saved = SaveNameFormats(S("new"), seven);
    // The new entry, seven old ones and the default would make nine, yet eight come back with the
    // default still last, so the list is cut to eight.
    EXPECT_EQ(saved.size(), 8);
    EXPECT_EQ(saved.first(), S("new"));
    EXPECT_EQ(saved.last(), def);
}

// Eleven paths go in, newest first, and the list keeps ten, so path 0 falls out. The upper-case
// duplicate adds nothing and leaves the lower-case spelling first. Quotes, commas, question marks
// and diacritics must survive the save and reload through the config.
TEST_F(ImportRunnerTest, HistoryKeepsPathsWithQuestionMarks)
{
    ImportHistory history;
    history.Load(dm().cfg(), 1);
    EXPECT_TRUE(history.entries().isEmpty());
    for (int i = 0; i < 11; ++i)
        history.Add(S("/data/výplaty?%1, \"a\".dbf").arg(i));
    history.Add(S("/DATA/VÝPLATY?10, \"A\".DBF")); // the same path in another case
    ASSERT_EQ(history.entries().size(), 10);
    EXPECT_EQ(history.entries().first(), S("/data/výplaty?10, \"a\".dbf"));
    EXPECT_EQ(history.entries().last(), S("/data/výplaty?1, \"a\".dbf")); // the oldest is gone
    // The history is saved under agenda 2 so that the reload below reads that agenda and not the
    // one it was loaded from.
    history.Save(dm().cfg(), 2);

    ImportHistory reloaded;
    reloaded.Load(dm().cfg(), 2);
    EXPECT_EQ(reloaded.entries(), history.entries());
    // Saving also records the agenda, stored as "Nem" for agenda 2.
    EXPECT_EQ(dm().cfg().ReadString(ImportHistory::kAgendaPath, QString()), S("Nem"));
}

TEST_F(ImportRunnerTest, NewFileKeptOnlyWhenTheImportSucceeds)
{
    const int firma = addOrganisation();
    ImportRunner runner(database());
    const int before = fileCount();

    ImportProgress progress;
    // A first field of 0 asks for a new file. The version-9 table is refused, the outcome carries
    // no file id, and the unchanged count shows that the new file row was not kept.
    ImportOutcome failed = runner.Run({0, firma, 1, 2026, S("Chybný"), {}, {dbf(S("pension_v9.dbf"))}}, progress);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.fileId, 0);
    EXPECT_TRUE(failed.error.startsWith(S("Nesprávná verze DBF souboru (9).")));
    EXPECT_EQ(fileCount(), before);

    // Year 0 and an empty name still give a file whose name starts "Data z ", so a default name is
    // used. Its sber is 1 because the sickness table counts as a collection, and 2 of the table's
    // 6 rows are imported.
    ImportOutcome done = runner.Run({0, firma, 2, 0, QString(), {}, {dbf(S("sickness_v1.dbf"))}}, progress);
    ASSERT_TRUE(done.ok) << done.error.toStdString();
    EXPECT_EQ(done.imported, 2);
    EXPECT_EQ(done.total, 6);
    EXPECT_EQ(scalar(S("select sber from soubory where id = :id"), {{S("id"), done.fileId}}).toInt(), 1);
    EXPECT_TRUE(scalar(S("select nazev from soubory where id = :id"), {{S("id"), done.fileId}})
                    .toString()
                    .startsWith(S("Data z ")));

    // Into the existing file; a locked one refuses.
    ImportOutcome again = runner.Run({done.fileId, 0, 0, 0, {}, {}, {dbf(S("sickness_v1.dbf"))}}, progress);
    ASSERT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_EQ(again.fileId, done.fileId);
    // Four rows means the second run added its 2 rows to the first 2 rather than replacing them.
    EXPECT_EQ(scalar(S("select count(*) from p_prodhl where soubor = :id"), {{S("id"), done.fileId}}).toInt(), 4);
    exec(S("update soubory set stav = 4 where id = :id"), {{S("id"), done.fileId}});
    // State 4 locks the file, so Run refuses; unlike a new file, the existing one keeps its id in
    // the outcome.
    ImportOutcome locked = runner.Run({done.fileId, 0, 0, 0, {}, {}, {dbf(S("sickness_v1.dbf"))}}, progress);
    EXPECT_FALSE(locked.ok);
    EXPECT_EQ(locked.fileId, done.fileId); // an existing file stays
    EXPECT_TRUE(locked.error.contains(S("uzamčen")));

    // Locked at another workstation after this one loaded it as editable: refused where the persons
    // are written, nothing added.
    exec(S("update soubory set stav = 0 where id = :id"), {{S("id"), done.fileId}});
    // The record still says STAV 0 while the database row says 3. The refusal below must therefore
    // come from the state read when persons are written, not from this loaded copy.
    TSoubor shown;
    shown.LoadFromRow({{S("ID"), done.fileId}, {S("FIRMA"), firma}, {S("TYP"), 2}, {S("STAV"), 0}});
    exec(S("update soubory set stav = 3 where id = :id"), {{S("id"), done.fileId}});
    ImportProgress late;
    ImportRunner::PrepareRows(shown, false, late);
    const ImportResult refused = runner.Import(shown, {dbf(S("sickness_v1.dbf"))}, late);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error.contains(S("uzamčen"))) << refused.error.toStdString();
    EXPECT_EQ(scalar(S("select count(*) from p_prodhl where soubor = :id"), {{S("id"), done.fileId}}).toInt(), 4);
}

TEST_F(ImportRunnerTest, XmlIntoSicknessAgendaIsRefused)
{
    // The XML document is refused for the sickness agenda before any file row is made for the new
    // organisation, which is why its count stays 0.
    const int firma = addOrganisation();
    ImportRunner runner(database());
    ImportProgress progress;
    const ImportOutcome outcome =
        runner.Run({0, firma, 2, 2026, S("x"), {}, {document(S("reldp_complete.xml"))}}, progress);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, S("Tento formát souboru nelze pro import použít.\rPřípustné jsou pouze formáty Dbf."));
    EXPECT_EQ(scalar(S("select count(*) from soubory where firma = :f"), {{S("f"), firma}}).toInt(), 0);
}

} // namespace
