// The person list, the column layout and the person editor's logic on a real database.
#include "forms/PersonList.h"
#include "forms/ColumnLayout.h"
#include "forms/EditorLogic.h"
#include "forms/FormsFixture.h"
#include "forms/PersonEdit.h"
#include "records/RowSnapshot.h"
#include "records/Soubor.h"

#include <QAbstractItemModelTester>

namespace orvina::test {
namespace {

// Each test starts with the organisation "Alfa" and one agenda-1 file named "Mzdy" on the
// fixture's database.
class PersonListTest : public FormsFixture {
protected:
    void SetUp() override
    {
        FormsFixture::SetUp();
        firma = addFirma(QStringLiteral("Alfa"));
        file = addFile(firma, 1, QStringLiteral("Mzdy"));
    }
    // Collects the display text of one model column in the current row order, so a sort can be
    // checked as a joined string.
    QStringList column(const PersonListModel& model, int column)
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts.append(model.index(row, column).data().toString());
        return texts;
    }
    // Reads the stored tag order of an agenda straight from columns1, by placing, in a read-only
    // transaction. It does not use the layout code being tested.
    QList<int> tagsInTable(int agenda)
    {
        QList<int> tags;
        db::Transaction transaction(database(), db::TransactionKind::ReadOnly);
        db::Query query(transaction,
                        QStringLiteral("select tag from columns1 where typ = %1 order by placing").arg(agenda));
        query.execute();
        while (query.next())
            tags.append(query.value(0).toInt());
        return tags;
    }
    int firma = 0;
    int file = 0;
};

// Default agenda-1 layout shows tags 1, 2, 11 and 19. Tag 2 maps to the field jmeno. The statement
// starts with the id and ends with the modif column and the join to the file table.
TEST_F(PersonListTest, LayoutBuildsTheStatementFromTheAcceptedColumnsOnly)
{
    PersonListLayout pension = personlist::BuildLayout(1, database());
    QList<int> tags;
    for (const ListColumn& c : pension.columns)
        tags.append(c.tag);
    EXPECT_EQ(tags, (QList<int>{1, 2, 11, 19}));
    EXPECT_EQ(pension.columns.at(1).field, QStringLiteral("jmeno"));
    // The title is wrapped in coalesce, so a person without a title still gets a name text instead
    // of null.
    EXPECT_TRUE(pension.select.contains(QStringLiteral("coalesce(titul, '')"))) << pension.select.toStdString();
    EXPECT_TRUE(pension.select.startsWith(QStringLiteral("select p.id, p.\"CISPRAC\"")));
    EXPECT_TRUE(pension.select.endsWith(QStringLiteral(", p.modif from  p_eldp p join soubory on p.soubor = "
                                                       "soubory.id ")))
        << pension.select.toStdString();

    const PersonListLayout sickness = personlist::BuildLayout(2, database());
    // Agenda 2 has tag 3 as its third column. That column is a CASE expression turning akce codes
    // into words, e.g. 5 into 'oprava'.
    ASSERT_EQ(sickness.indexOfTag(3), 2);
    EXPECT_EQ(sickness.columns.at(2).field, QStringLiteral("akce"));
    EXPECT_TRUE(sickness.select.contains(QStringLiteral("when (akce = 5) then 'oprava' end as akce")));

    // Someone who can write the layout table must not reach every user's SQL.
    exec(QStringLiteral("update columns1 set colname = 'cisprac from rdb$database --' where typ = 1 and tag = 11"));
    // Column names are checked before use. A name carrying extra SQL is dropped, ' OBEC ' with
    // spaces and capitals is accepted, and a name with a quote is refused.
    exec(QStringLiteral("update columns1 set colname = ' OBEC ', visible = 1 where typ = 1 and tag = 13"));
    exec(QStringLiteral("update columns1 set colname = 'poznamka\" from firmy --', visible = 1 "
                        "where typ = 1 and tag = 14"));
    // Rebuilt after the edits: the result is tags 1, 2, 13, 19, with neither foreign table
    // reaching the statement.
    pension = personlist::BuildLayout(1, database());
    tags.clear();
    for (const ListColumn& c : pension.columns)
        tags.append(c.tag);
    EXPECT_EQ(tags, (QList<int>{1, 2, 13, 19}));
    EXPECT_FALSE(pension.select.contains(QStringLiteral("rdb$database")));
    EXPECT_FALSE(pension.select.contains(QStringLiteral("firmy")));

    // The statement runs and reads what it shows.
    addPerson(file, 1, QStringLiteral("Novák"), QStringLiteral("Jan"));
    // The title is set so the name cell shows surname, first name and title in one text.
    exec(QStringLiteral("update p_eldp set obec = 'Brno', titul = 'Ing.'"));
    // Model column 0 holds the icon, so layout column i appears as model column i + 1. Tag 2 is
    // therefore column 2 and tag 13 is column 3.
    PersonListModel model;
    model.setLayout(pension);
    model.load(file, database());
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("Novák Jan Ing."));
    EXPECT_EQ(model.index(0, 3).data().toString(), QStringLiteral("Brno"));
}

TEST_F(PersonListTest, LoadsAndSortsEveryKindOfColumnInTheModel)
{
    // Makes the birth-date column, tag 12, visible so the date sort below has a column.
    exec(QStringLiteral("update columns1 set visible = 1 where typ = 1 and tag = 12"));
    const QStringList surnames{QStringLiteral("Šimek"),   QStringLiteral("adam"), QStringLiteral("Čapek"),
                               QStringLiteral("Svoboda"), QStringLiteral("Žák"),  QStringLiteral("Cyril"),
                               QStringLiteral("zelený"),  QStringLiteral("Beneš")};
    QList<int> ids;
    for (const QString& surname : surnames)
        ids.append(addPerson(file, 1, surname, QString()));
    exec(QStringLiteral("update p_eldp set modif = 1 where id = %1").arg(ids.at(0)));
    exec(QStringLiteral("update p_eldp set modif = 2, datumnar = '1980-05-01' where id = %1").arg(ids.at(1)));
    // A person in another file of the same organisation; the row count below shows that load reads
    // only the given file.
    addPerson(addFile(firma, 1, QStringLiteral("Jiný")), 1, QStringLiteral("Cizí"));

    // The program runs with the user's (here Czech) locale.
    const QLocale previous;
    // The Czech locale is set only around the model's construction. The expected order, Č after C
    // and Š after S, shows the model keeps the collation it was built with.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    PersonListModel model;
    QLocale::setDefault(previous);
    // The tester checks the model's consistency after every later sort, refresh and removal, and
    // aborts on the first breach.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // modif 1 gives decoration 10 and modif 2 gives 20; 0 gives no decoration.
    model.setIconProvider([](int modif) { return modif == 0 ? QVariant() : QVariant(modif * 10); });
    model.setLayout(personlist::BuildLayout(1, database()));
    model.load(file, database());
    ASSERT_EQ(model.rowCount(), surnames.size());
    // A persistent index on Čapek's row. The sort must move it to row 3 (adam, Beneš, Cyril,
    // Čapek), so the model has to report its layout change.
    const QPersistentModelIndex followed = model.index(model.rowOfId(ids.at(2)), 2);

    const int name = model.layout().indexOfTag(2) + 1;
    model.sort(name, Qt::AscendingOrder);
    // Spaces are removed because the name cell joins surname, empty first name and title with
    // spaces. The order ignores case: adam comes first, zelený before Žák.
    EXPECT_EQ(column(model, name).join(QLatin1Char(',')).remove(QLatin1Char(' ')),
              QStringLiteral("adam,Beneš,Cyril,Čapek,Svoboda,Šimek,zelený,Žák"));
    EXPECT_EQ(followed.row(), 3);
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_EQ(model.rowOfId(model.idAt(row)), row);

    model.sort(name, Qt::DescendingOrder);
    EXPECT_TRUE(column(model, name).first().startsWith(QStringLiteral("Žák")));

    // Ids are created in insertion order, so an id sort gives back the creation order; ids 0 and 1
    // have the modif values set earlier.
    model.sort(0, Qt::AscendingOrder); // the icon column sorts by id
    QList<int> order;
    for (int row = 0; row < model.rowCount(); ++row)
        order.append(model.idAt(row));
    EXPECT_EQ(order, ids);
    EXPECT_EQ(model.index(0, 0).data(Qt::DecorationRole).toInt(), 10);
    EXPECT_EQ(model.index(1, 0).data(Qt::DecorationRole).toInt(), 20);
    EXPECT_FALSE(model.index(2, 0).data(Qt::DecorationRole).isValid());

    const int birth = model.layout().indexOfTag(12) + 1;
    // Only the second person has a birth date, so a descending sort puts that date, shown as
    // dd.MM.yyyy, first.
    model.sort(birth, Qt::DescendingOrder);
    EXPECT_EQ(model.index(0, birth).data().toString(), QStringLiteral("01.05.1980"));

    // One row read again after a change, re-sorted in place.
    exec(QStringLiteral("update p_eldp set prijmeni = 'Aaron', modif = 0 where id = %1").arg(ids.at(4)));
    // The person is renamed to Aaron in the database only. refreshRow with true re-reads that row
    // and moves it into place under the current name sort.
    model.sort(name, Qt::AscendingOrder);
    EXPECT_TRUE(model.refreshRow(ids.at(4), true, database()));
    EXPECT_EQ(model.idAt(0), ids.at(4));
    exec(QStringLiteral("delete from p_eldp where id = %1").arg(ids.at(4)));
    // Once the row is gone from the database, refreshRow returns false and removes the row from
    // the model.
    EXPECT_FALSE(model.refreshRow(ids.at(4), true, database()));
    EXPECT_EQ(model.rowCount(), surnames.size() - 1);
    EXPECT_EQ(model.rowOfId(ids.at(4)), -1);
}

TEST_F(PersonListTest, SortSettingsFallBackToTheIconColumnWhenTheColumnIsHidden)
{
    // Each case gives the stored tag and direction, then the expected model column, direction and
    // fallback flag. Tag 11 is layout index 2, so model column 3. Hidden tag 13 falls back to the
    // icon column, ascending.
    PersonListLayout layout = personlist::BuildLayout(1, database());
    ListSettings settings;
    struct Case {
        int tag;
        bool ascending;
        int column;
        bool expectedAscending;
        bool fallback;
    };
    for (const Case& c : {Case{0, false, 0, false, false}, Case{11, false, 3, false, false},
                          Case{2, true, 2, true, false}, Case{13, false, 0, true, true}}) {
        settings.sortedColumnTag = c.tag;
        settings.sortedAscending = c.ascending;
        const personlist::SortChoice choice = personlist::ChooseSort(layout, settings);
        EXPECT_EQ(choice.column, c.column) << c.tag;
        EXPECT_EQ(choice.ascending, c.expectedAscending) << c.tag;
        EXPECT_EQ(choice.fallback, c.fallback) << c.tag;
    }
    // The path is built from form name, list name and agenda; agenda 2 ends in "Nem".
    const QString path = ListSettings::path(QStringLiteral("FormMain_ORVINA"), QStringLiteral("ListViewLide"), 2);
    EXPECT_EQ(path, QStringLiteral("LastUsed\\Forms\\FormMain_ORVINA\\ListViewLide\\Nem"));
    // Nothing is stored yet, so loading yields the defaults: ascending and report both true.
    const ListSettings defaults = ListSettings::load(dm().cfg(), path);
    EXPECT_TRUE(defaults.sortedAscending);
    EXPECT_TRUE(defaults.report);
    // Aggregate order: sorted tag, ascending, report.
    ListSettings stored{11, false, false};
    stored.save(dm().cfg(), path);
    const ListSettings read = ListSettings::load(dm().cfg(), path);
    EXPECT_EQ(read.sortedColumnTag, 11);
    EXPECT_FALSE(read.sortedAscending);
    EXPECT_FALSE(read.report);
}

// StoreLayout takes (tag, width) pairs in shown order. Shown columns are written first, then the
// hidden ones in their previous table order, with 12 next. All 17 rows are kept.
TEST_F(PersonListTest, StoringTheLayoutKeepsShownColumnsFirstAndTheRestInTableOrder)
{
    // A dragged and resized list: name first, number wider.
    ASSERT_TRUE(personlist::StoreLayout(1, {{2, 200}, {1, 75}, {19, 70}, {11, 80}}, database()));
    const QList<int> tags = tagsInTable(1);
    EXPECT_EQ(tags.mid(0, 5), (QList<int>{2, 1, 19, 11, 12}));
    EXPECT_EQ(tags.size(), 17);
    EXPECT_EQ(scalar(QStringLiteral("select width from columns1 where typ = 1 and tag = 1")).toInt(), 75);
    // A column absent from the shown list keeps its stored width, here 120 for tag 13.
    EXPECT_EQ(scalar(QStringLiteral("select width from columns1 where typ = 1 and tag = 13")).toInt(), 120);
    const PersonListLayout layout = personlist::BuildLayout(1, database());
    EXPECT_EQ(layout.columns.first().tag, 2);
    EXPECT_EQ(layout.columns.first().width, 200);
    // Only rows of the stored agenda are rewritten; agenda 2 still starts with tag 1.
    EXPECT_EQ(tagsInTable(2).first(), 1); // the other agenda is untouched
}

TEST_F(PersonListTest, PersonAfterDeleteIsTheNextRowOrTheLast)
{
    struct Case {
        QList<int> deleted;
        int expected;
    };
    // The result is the first surviving id after the lowest deleted row in this order. If none
    // follows, it is the last surviving id; if all are gone, 0. Deleting 5 and 9 gives 7; deleting
    // 9 and 7 gives 3.
    const QList<int> order{5, 3, 9, 7};
    for (const Case& c : {Case{{3}, 9}, Case{{5, 9}, 7}, Case{{7}, 9}, Case{{9, 7}, 3}, Case{{5, 3, 9, 7}, 0}})
        EXPECT_EQ(personlist::PersonAfterDelete(order, c.deleted), c.expected);
}

// ColumnLayout edits an in-memory copy of the agenda's 17 rows, and Save writes it back.
TEST_F(PersonListTest, ColumnLayoutEditsRestoresAndWritesInOneTransaction)
{
    ColumnLayout layout(1);
    layout.Load(database());
    ASSERT_EQ(layout.items().size(), 17);
    // setVisible on the fixed column 0 is refused, while hidden row 3 can be shown.
    EXPECT_FALSE(layout.setVisible(0, false)); // a fixed column stays shown
    EXPECT_TRUE(layout.setVisible(3, true));
    // move returns the new index; moving the first row up leaves it at 0.
    EXPECT_EQ(layout.move(3, -1), 2);
    EXPECT_EQ(layout.move(0, -1), 0);
    // Width is capped: 5000 is stored as 600. Placing is index + 1, so tag 12 at index 2 gets
    // placing 3.
    layout.setWidth(2, 5000);
    layout.Save(database());
    EXPECT_EQ(scalar(QStringLiteral("select placing from columns1 where typ = 1 and tag = 12")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("select visible from columns1 where typ = 1 and tag = 12")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select width from columns1 where typ = 1 and tag = 12")).toInt(), 600);

    // The defaults come back, fixed rows included, and the triggers still guard the table.
    exec(QStringLiteral("update columns1 set caption = 'X', width = 33 where typ = 1 and tag = 2"));
    // A changed caption and a deleted row. RestoreDefaults must bring back all 17 rows matching
    // the defaults table columns1X.
    exec(QStringLiteral("delete from columns1 where typ = 1 and tag = 26"));
    layout.RestoreDefaults(database());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from columns1 c join columns1X x on x.typ = c.typ and x.tag = "
                                    "c.tag where c.typ = 1 and c.caption = x.caption and c.width = x.width and "
                                    "c.visible = x.visible and c.placing = x.placing and c.colname = x.colname"))
                  .toInt(),
              17);
    EXPECT_EQ(layout.items().at(1).caption, QStringLiteral("Jméno"));
    EXPECT_EQ(layout.items().at(3).tag, 12);
    EXPECT_FALSE(layout.items().at(3).visible);
    // The delete trigger still refuses removing a fixed row. The check below shows RestoreDefaults
    // leaves the trigger active.
    EXPECT_THROW(exec(QStringLiteral("delete from columns1 where typ = 1 and tag = 2")), db::FbError);
    EXPECT_EQ(scalar(QStringLiteral("select rdb$trigger_inactive from rdb$triggers "
                                    "where rdb$trigger_name = 'TR_COLUMNS1_BD'"))
                  .toInt(),
              0);

    // A failing write leaves every row as it was.
    ColumnLayout broken(1);
    // The constraint placing < 10 cannot hold for 17 rows, so Save throws. The width set before is
    // not kept, which shows all rows are written in one transaction.
    broken.Load(database());
    const int numberWidth = scalar(QStringLiteral("select width from columns1 where typ = 1 and tag = 1")).toInt();
    ASSERT_NE(numberWidth, 77);
    broken.setWidth(0, 77);
    exec(QStringLiteral("alter table columns1 add constraint ck_test check (placing < 10)"));
    EXPECT_THROW(broken.Save(database()), db::FbError);
    EXPECT_EQ(scalar(QStringLiteral("select width from columns1 where typ = 1 and tag = 1")).toInt(), numberWidth);

    // Non-fixed rows go first while the trigger is active; the rest need the trigger off.
    exec(QStringLiteral("delete from columns1 where typ = 2 and tag > 9"));
    exec(QStringLiteral("alter trigger TR_columns1_BD inactive"));
    exec(QStringLiteral("delete from columns1 where typ = 2"));
    ColumnLayout empty(2);
    // With no stored rows, Load falls back to four built-in columns, the fourth being "Tisk", 70
    // wide.
    empty.Load(database());
    ASSERT_EQ(empty.items().size(), 4);
    EXPECT_EQ(empty.items().at(3).caption, QStringLiteral("Tisk"));
    EXPECT_EQ(empty.items().at(3).width, 70);
}

// Same fixture as the list tests: organisation, agenda-1 file and database.
class PersonEditTest : public PersonListTest {};

TEST_F(PersonEditTest, NewPersonIsStoredWithItsPostalCodeAndNoBirthDate)
{
    struct Case {
        int agenda;
        QString typed;
        QVariant stored;
    };
    // Agenda 1 pads a four-digit postal code to five digits: 1001 becomes 01001. A three-digit
    // code is kept, and blank is stored as NULL. Agenda 2 only trims.
    for (const Case& c : {Case{1, QStringLiteral("1001"), QStringLiteral("01001")},
                          Case{1, QStringLiteral("203"), QStringLiteral("203")}, Case{1, QString(), QVariant()},
                          Case{2, QStringLiteral(" SW1A 1AA "), QStringLiteral("SW1A 1AA")}}) {
        // Agenda 2 needs its own file, added per case.
        const int target = c.agenda == 1 ? file : addFile(firma, 2, QStringLiteral("Nem"));
        PersonRecord record(c.agenda, target, 0);
        PersonForm form = record.Load(database());
        EXPECT_TRUE(record.isNew());
        EXPECT_TRUE(form.datumnar.isNull()); // no default date that every check would accept
        form.prijmeni = QStringLiteral("  Nová ");
        form.psc = c.typed;
        form.cisprac = QStringLiteral(" ");
        form.poznamka = QStringLiteral("  ");
        // Save returns no error on success. The surname is trimmed, and blank text fields are
        // stored as NULL.
        ASSERT_FALSE(record.Save(form, false, database()));
        ASSERT_NE(record.id(), 0);
        const QString table = c.agenda == 1 ? QStringLiteral("p_eldp") : QStringLiteral("p_prodhl");
        const auto value = [&](const QString& column) {
            return scalar(QStringLiteral("select %1 from %2 where id = %3").arg(column, table).arg(record.id()));
        };
        EXPECT_EQ(value(QStringLiteral("psc")), c.stored) << c.typed.toStdString();
        EXPECT_EQ(value(QStringLiteral("prijmeni")).toString(), QStringLiteral("Nová"));
        EXPECT_TRUE(value(QStringLiteral("cisprac")).isNull());
        EXPECT_TRUE(value(QStringLiteral("datumnar")).isNull());
        EXPECT_EQ(value(QStringLiteral("soubor")).toInt(), target);
        EXPECT_TRUE(value(QStringLiteral("poznamka")).isNull());
    }
    PersonRecord empty(1, file, 0);
    PersonForm form = empty.Load(database());
    // A blank surname yields a FieldError with the field message and the window caption, instead
    // of writing.
    const std::optional<FieldError> error = empty.Save(form, false, database());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, QStringLiteral("Položka \"Příjmení\" musí být vyplněna."));
    EXPECT_EQ(error->caption, QStringLiteral("Pojištěnec"));
}

TEST_F(PersonEditTest, EditWritesOnlyChangesAndRefusesAConcurrentChange)
{
    const int id = addPerson(file, 1, QStringLiteral("Novák"));
    exec(QStringLiteral("update p_eldp set psc = '1001', poznamka = 'stará' where id = %1").arg(id));
    PersonRecord record(1, file, id);
    PersonForm form = record.Load(database());
    // The stored '1001' is shown padded when loaded.
    EXPECT_EQ(form.psc, QStringLiteral("01001"));
    EXPECT_EQ(personedit::LoadNote(1, id, database()), QStringLiteral("stará"));
    form.jmeno = QStringLiteral("Petr");
    form.poznamka = QStringLiteral("nová ");
    ASSERT_FALSE(record.Save(form, false, database()));
    EXPECT_EQ(scalar(QStringLiteral("select jmeno || '/' || poznamka from p_eldp where id = %1").arg(id)).toString(),
              QStringLiteral("Petr/nová"));

    // Another workstation renames the person; our rename is refused and can be tried again.
    exec(QStringLiteral("update p_eldp set prijmeni = 'Jiný' where id = %1").arg(id));
    // The surname changed elsewhere after Load, so Save throws ConcurrentChangeError. The other
    // workstation's value stays. poznamka is reset so that no note is written.
    form.prijmeni = QStringLiteral("Náš");
    form.poznamka.reset();
    EXPECT_THROW(record.Save(form, false, database()), ConcurrentChangeError);
    EXPECT_EQ(scalar(QStringLiteral("select prijmeni from p_eldp where id = %1").arg(id)).toString(),
              QStringLiteral("Jiný"));

    // Read-only: only the note is written, whatever the fields hold.
    PersonRecord readOnly(1, file, id);
    // With read-only true only the note is written: the cleared surname is ignored.
    PersonForm shown = readOnly.Load(database());
    shown.prijmeni = QString();
    shown.poznamka = QStringLiteral("jen poznámka");
    ASSERT_FALSE(readOnly.Save(shown, true, database()));
    EXPECT_EQ(scalar(QStringLiteral("select prijmeni || '/' || poznamka from p_eldp where id = %1").arg(id)).toString(),
              QStringLiteral("Jiný/jen poznámka"));
    // An unknown id gives an empty note.
    EXPECT_EQ(personedit::LoadNote(1, -5, database()), QString());
    // A three-digit code selects a state in agenda 1 only; a padded five-digit code does not.
    EXPECT_TRUE(personedit::PicksState(1, QStringLiteral("203")));
    EXPECT_FALSE(personedit::PicksState(2, QStringLiteral("203")));
    EXPECT_FALSE(personedit::PicksState(1, QStringLiteral("01001")));
}

// Notes typed over one that another workstation changed, and a person added to a file that left
// editing meanwhile: refused where they are written, nothing lost.
TEST_F(PersonEditTest, NotesAndNewPersonsAreCheckedWhereTheyAreWritten)
{
    // Notes and new rows are checked against what was read, at the moment of writing.
    const int id = addPerson(file, 1, QStringLiteral("Novák"));
    exec(QStringLiteral("update p_eldp set poznamka = 'stará' where id = %1").arg(id));
    exec(QStringLiteral("update soubory set poznamka = 'souboru' where id = %1").arg(file));
    PersonRecord record(1, file, id);
    PersonForm form = record.Load(database());
    EXPECT_EQ(record.displayName(), QStringLiteral("Novák Jan"));
    EXPECT_EQ(record.LoadNote(database()), QStringLiteral("stará"));
    // The file object is filled from a column map with upper-case keys; SetNazev repeats the
    // loaded name.
    TSoubor soubor;
    soubor.LoadFromRow({{QStringLiteral("ID"), file},
                        {QStringLiteral("FIRMA"), firma},
                        {QStringLiteral("TYP"), 1},
                        {QStringLiteral("ROK"), 2026},
                        {QStringLiteral("STAV"), 0},
                        {QStringLiteral("NAZEV"), QStringLiteral("ELDP")}});
    soubor.SetNazev(QStringLiteral("ELDP")); // as loaded
    EXPECT_EQ(soubedit::LoadNote(soubor, database()), QStringLiteral("souboru"));

    // Both notes are changed elsewhere. Saving either throws, and the stored texts stay 'jejich'.
    exec(QStringLiteral("update p_eldp set poznamka = 'jejich' where id = %1").arg(id));
    exec(QStringLiteral("update soubory set poznamka = 'jejich' where id = %1").arg(file));
    form.poznamka = QStringLiteral("moje");
    EXPECT_THROW(record.Save(form, false, database()), ConcurrentChangeError);
    EXPECT_THROW(soubor.Save(QStringLiteral("moje"), database()), ConcurrentChangeError);
    EXPECT_EQ(scalar(QStringLiteral("select poznamka from p_eldp where id = %1").arg(id)).toString(),
              QStringLiteral("jejich"));
    EXPECT_EQ(scalar(QStringLiteral("select poznamka from soubory where id = %1").arg(file)).toString(),
              QStringLiteral("jejich"));
    // The row still exists, so stillStored is true although the save was refused.
    EXPECT_TRUE(record.stillStored(database()));

    // Read again, the typed note is saved; a later one is checked against it.
    form = record.Load(database());
    // Reloading takes the current note as the new baseline. The second save passes because it is
    // checked against the note this record itself wrote.
    EXPECT_EQ(record.LoadNote(database()), QStringLiteral("jejich"));
    form.poznamka = QStringLiteral("moje");
    ASSERT_FALSE(record.Save(form, false, database()));
    form.poznamka = QStringLiteral("moje druhá");
    ASSERT_FALSE(record.Save(form, false, database()));
    EXPECT_EQ(scalar(QStringLiteral("select poznamka from p_eldp where id = %1").arg(id)).toString(),
              QStringLiteral("moje druhá"));

    // The file was sent at another workstation after this one showed it in editing.
    exec(QStringLiteral("update soubory set stav = 3 where id = %1").arg(file));
    // stav 3 marks the file as sent. Adding a person must then fail with a runtime_error whose
    // text contains "je uzamčen", leaving only one person in the file.
    PersonRecord added(1, file, 0);
    PersonForm typed = added.Load(database());
    typed.prijmeni = QStringLiteral("Nová");
    try {
        added.Save(typed, false, database());
        ADD_FAILURE() << "a person was added to a sent file";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("je uzamčen"))) << error.what();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from p_eldp where soubor = %1").arg(file)).toInt(), 1);
    exec(QStringLiteral("delete from p_eldp where id = %1").arg(id));
    // After the row is deleted, stillStored reports false.
    EXPECT_FALSE(record.stillStored(database()));
}

} // namespace
} // namespace orvina::test
