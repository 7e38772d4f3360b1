// The persons panel, the column editor, the person editor and the copy/move target dialog, driven
// with QTest on a real database.
#include "FormsFixture.h"
#include "UiTestSupport.h"

#include "forms/Texts.h"
#include "forms/ui/DateEntry.h"
#include "forms/ui/FormCalendarForCombo.h"
#include "forms/ui/FormColumns.h"
#include "forms/ui/FormCopyMoveEmpl.h"
#include "forms/ui/FormZamEdit.h"
#include "forms/ui/FrameLide.h"
#include "platform/ScriptedInteraction.h"
#include "records/Soubor.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

using namespace orvina;

namespace {

using test::onModal;
using test::screenshot;

// Each test gets a firm, one agenda-1 file with four persons, and a shown 640×360 persons panel.
// The panel's model is watched by QAbstractItemModelTester in fatal mode, so any inconsistent
// model signal or index aborts the test at once.
class PersonsUiTest : public test::FormsFixture {
protected:
    void SetUp() override
    {
        // The base fixture runs first because addFirma, addFile, exec and dm() below all need its
        // database.
        FormsFixture::SetUp();
        firma = addFirma(QStringLiteral("Alfa"));
        fileId = addFile(firma, 1, QStringLiteral("Mzdy 2026"));
        // The names mix a lowercase initial with Czech diacritics so the header sort must be case-
        // and locale-aware. Plain code-point order would give Dvořák, Novák, adam, Černý, while
        // the test expects adam, Černý, Dvořák, Novák. ids keeps insertion order: 0 Novák, 1 adam,
        // 2 Černý, 3 Dvořák.
        for (const char* name : {"Novák", "adam", "Černý", "Dvořák"})
            ids.append(addPerson(fileId, 1, QString::fromUtf8(name), QStringLiteral("Jan")));
        // Only the first person gets the modif mark and a birth number. Later checks rely on this:
        // the icon on row 0, actModif being checked, and this person leading the descending
        // birth-number sort.
        exec(QStringLiteral("update p_eldp set modif = 1, rodcis = '8001011234' where id = %1").arg(ids.at(0)));
        frame = std::make_unique<TFrameLide>(dm());
        // The tester is attached before show() and before any ShowFile, so it also checks the
        // model's first reset and load.
        tester = std::make_unique<QAbstractItemModelTester>(frame->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        frame->resize(640, 360);
        frame->show();
    }
    void TearDown() override
    {
        // hooks() holds shared static state, and tests set lambdas in it that capture their own
        // locals by reference. Clearing it stops such a lambda from running with dangling captures
        // in a later test.
        TFrameLide::hooks() = {};
        // The tester goes before the frame, which owns the model it watches.
        tester.reset();
        frame.reset();
        FormsFixture::TearDown();
    }
    // Refresh must run before CountPersons, because the count is taken with file.typ, which
    // Refresh reads from the database row for id.
    TSoubor loadFile(int id)
    {
        TSoubor file;
        file.id = id;
        file.Refresh(database());
        file.personCount = TSoubor::CountPersons(id, file.typ, database());
        return file;
    }
    void show(int id)
    {
        // The file goes into the member shown rather than a local, so the pointer passed to
        // ShowFile points at an object that lives until the fixture ends.
        shown = loadFile(id);
        frame->ShowFile(&shown);
    }
    // Returns each row's text in the column of tag 2, cut at the first space, in the model's
    // current row order. names() therefore changes whenever the sort changes.
    QStringList names()
    {
        QStringList list;
        // indexOfTag counts layout columns only, and model column 0 is the icon column, so one is
        // added. Elsewhere a result of 0 after adding means indexOfTag gave -1.
        const int column = frame->model()->layout().indexOfTag(2) + 1;
        for (int row = 0; row < frame->model()->rowCount(); ++row)
            list.append(frame->model()->index(row, column).data().toString().section(QLatin1Char(' '), 0, 0));
        return list;
    }
    // Replaces the selection with whole rows for the given person ids. personIds must not be
    // empty, because first() becomes the current index.
    void selectRows(const QList<int>& personIds)
    {
        frame->view()->selectionModel()->clearSelection();
        for (const int id : personIds)
            frame->view()->selectionModel()->select(frame->model()->index(frame->model()->rowOfId(id), 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current index without touching the selection. The first id given
        // becomes focused even when it is not the first row: selectRows({ids[2], ids[1]}) makes
        // ids[2] current.
        frame->view()->selectionModel()->setCurrentIndex(
            frame->model()->index(frame->model()->rowOfId(personIds.first()), 0), QItemSelectionModel::NoUpdate);
    }
    // The click lands in the middle of the section, in viewport coordinates and 5 px from the top.
    // It therefore hits the section whatever its width or scroll offset.
    void clickHeader(int section)
    {
        QHeaderView* header = frame->view()->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, 5));
    }

    int firma = 0;
    int fileId = 0;
    QList<int> ids;
    // This holds the TSoubor whose address the frame was last given by show().
    TSoubor shown;
    std::unique_ptr<TFrameLide> frame;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(PersonsUiTest, ListLoadsSortsByHeaderAndStoresLayoutAndSettings)
{
    // The spies are created before show() so they record the signals of the first load.
    QSignalSpy counts(frame.get(), &TFrameLide::countChanged);
    QSignalSpy focused(frame.get(), &TFrameLide::personFocused);
    show(fileId);
    ASSERT_EQ(frame->model()->rowCount(), 4);
    EXPECT_EQ(counts.last().at(0).toInt(), 4);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Novák"), QStringLiteral("adam"), QStringLiteral("Černý"),
                                    QStringLiteral("Dvořák")})); // by id: the icon column
    EXPECT_EQ(frame->focusedId(), ids.at(0));
    EXPECT_FALSE(frame->model()->index(0, 0).data(Qt::DecorationRole).isNull());
    // personFocused arrives later than ShowFile's return, hence the wait of up to a second.
    EXPECT_TRUE(focused.wait(1000));
    EXPECT_EQ(focused.last().at(0).toInt(), ids.at(0));
    EXPECT_TRUE(frame->actModif->isChecked());
    EXPECT_TRUE(frame->actModif->isEnabled());
    EXPECT_FALSE(frame->actForm->isEnabled()); // the agenda forms are not connected yet
    EXPECT_TRUE(frame->actForm->toolTip().startsWith(QStringLiteral("Bude doplněno")));

    const int name = frame->model()->layout().indexOfTag(2) + 1;
    // The first click sorts ascending with locale-aware collation, as the expected order shows.
    // The second click on the same header reverses it.
    clickHeader(name);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("adam"), QStringLiteral("Černý"), QStringLiteral("Dvořák"),
                                    QStringLiteral("Novák")}));
    clickHeader(name);
    EXPECT_EQ(names().first(), QStringLiteral("Novák"));
    // The sort choice is kept per owner, list name and agenda 1. It is read back from the
    // configuration to prove the clicks were stored, not just applied.
    const QString path = ListSettings::path(TFrameLide::kOwner, TFrameLide::kListName, 1);
    ListSettings settings = ListSettings::load(dm().cfg(), path);
    EXPECT_EQ(settings.sortedColumnTag, 2);
    EXPECT_FALSE(settings.sortedAscending);
    clickHeader(frame->model()->layout().indexOfTag(11) + 1); // another column keeps the direction
    EXPECT_EQ(frame->model()->sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(frame->model()->idAt(0), ids.at(0)); // the only birth number, descending
    screenshot(frame.get(), QStringLiteral("persons_detail"));

    // Resize and drag, then another file: the layout is stored.
    QHeaderView* header = frame->view()->header();
    // A resize marks the layout dirty. Nothing is written until another file is shown, which is
    // checked at 153–155.
    header->resizeSection(name, 230);
    EXPECT_TRUE(frame->layoutDirty());
    // The column is dragged to visual position 1, then to 0. The icon column still holds visual 0
    // afterwards, so the second move was refused and placing 1 is what gets stored.
    header->moveSection(header->visualIndex(name), 1);
    header->moveSection(header->visualIndex(name), 0); // never before the icon column
    EXPECT_EQ(header->logicalIndex(0), 0);
    const int other = addFile(firma, 1, QStringLiteral("Jiný"));
    // The new file has no persons, so the list is empty, but switching to it saves the pending
    // layout.
    show(other);
    EXPECT_FALSE(frame->layoutDirty());
    EXPECT_EQ(scalar(QStringLiteral("select width from columns1 where typ = 1 and tag = 2")).toInt(), 230);
    EXPECT_EQ(scalar(QStringLiteral("select placing from columns1 where typ = 1 and tag = 2")).toInt(), 1);
    EXPECT_EQ(frame->model()->rowCount(), 0);

    // The sort column hidden meanwhile: back to the icon column, ascending.
    exec(QStringLiteral("update columns1 set visible = 0 where typ = 1 and tag = 11"));
    // On reload the sort falls back to the icon column, ascending. The layout is dirty again
    // because of that change, and the person last focused in this file is focused again.
    show(fileId);
    EXPECT_EQ(frame->model()->sortColumn(), 0);
    EXPECT_EQ(frame->model()->sortOrder(), Qt::AscendingOrder);
    EXPECT_TRUE(frame->layoutDirty());
    EXPECT_EQ(frame->focusedId(), ids.at(0)); // the person last focused in this file

    // List mode hides the header and sorts by the tag-2 column, and the stored settings now have
    // report off.
    frame->actList->trigger();
    EXPECT_TRUE(frame->view()->isHeaderHidden());
    EXPECT_EQ(frame->model()->sortColumn(), frame->model()->layout().indexOfTag(2) + 1);
    EXPECT_FALSE(ListSettings::load(dm().cfg(), path).report);
    screenshot(frame.get(), QStringLiteral("persons_list"));
    frame->actDetail->trigger();
    EXPECT_FALSE(frame->view()->isHeaderHidden());
}

TEST_F(PersonsUiTest, BirthAndEmployeeNumbersShowWholeAndAlignedOneWay)
{
    // The widest employee numbers beside short ones and a birth number, in both agendas' lists with
    // their default columns; the birth number must fit written with its slash as well.
    const struct {
        int agenda;
        const char* table;
    } agendas[] = {{1, "p_eldp"}, {2, "p_prodhl"}};
    // Blanks around a number are what an older import left in the column.
    const QStringList numbers{QStringLiteral("99999"), QStringLiteral("7    "), QStringLiteral("00012"),
                              QStringLiteral(" 1234")};
    // Agenda 1 reuses the fixture file and its four persons. Agenda 2 gets a new file with four
    // new persons, one per number.
    for (const auto& a : agendas) {
        SCOPED_TRACE(a.table);
        const int file = a.agenda == 1 ? fileId : addFile(firma, a.agenda, QStringLiteral("Přihlášky"));
        for (int i = 0; i < numbers.size(); ++i) {
            const int person = a.agenda == 1 ? ids.at(i) : addPerson(file, a.agenda, QStringLiteral("Malá"));
            // Each person gets the same ten-digit birth number and one of the padded employee
            // numbers. The %2 and %3 arguments fill in the number and the id.
            exec(QStringLiteral("update %1 set cisprac = '%2', rodcis = '8553151002' where id = %3")
                     .arg(QLatin1String(a.table), numbers.at(i))
                     .arg(person));
        }
        show(file);
        ASSERT_EQ(frame->model()->rowCount(), numbers.size());
        QTreeView* view = frame->view();
        // This is the horizontal slack a cell needs beyond its text: the focus-frame margin plus
        // one, on both sides. A metric of 2 gives 2 × (2 + 1) = 6 px.
        const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        const QFontMetrics metrics(view->font());
        // Every employee number stands right as the column table says; birth numbers are text.
        const struct {
            int tag;
            Qt::Alignment alignment;
        } columns[] = {{1, Qt::AlignRight}, {11, Qt::AlignLeft}};
        for (const auto& c : columns) {
            SCOPED_TRACE(c.tag);
            const int column = frame->model()->layout().indexOfTag(c.tag) + 1;
            ASSERT_GT(column, 0);
            // The birth-number check starts from the width of the slashed form. The section must
            // fit that form even when the cells show the digits some other way.
            int widest = c.tag == 11 ? metrics.horizontalAdvance(QStringLiteral("855315/1002")) + margin : 0;
            for (int row = 0; row < frame->model()->rowCount(); ++row) {
                const QModelIndex cell = frame->model()->index(row, column);
                widest = std::max(widest, metrics.horizontalAdvance(cell.data().toString()) + margin);
                // Only the horizontal alignment bits are compared, so any vertical flag the model
                // adds does not matter.
                EXPECT_EQ(cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                          c.alignment);
                if (c.tag == 1) {
                    // Employee numbers are shown trimmed but not stripped of zeros: "7    " shows
                    // as "7", " 1234" as "1234", and "00012" stays "00012".
                    EXPECT_EQ(cell.data().toString(), numbers.at(row).trimmed());
                }
            }
            // The font is printed on failure, because text widths and so the result depend on it.
            EXPECT_LE(widest, view->header()->sectionSize(column)) << view->font().toString().toStdString();
        }
    }
}

TEST_F(PersonsUiTest, DeleteKeepsASelectionAndResetClearsTheMark)
{
    // While script lives, message boxes take their answers from pushAnswer in order and their
    // texts are recorded for the checks.
    ScopedScriptedInteraction script;
    show(fileId);
    frame->view()->setFocus();
    selectRows({ids.at(1)});
    // Answering No leaves all four rows in place.
    script.pushAnswer(Answer::No);
    QTest::keyClick(frame->view(), Qt::Key_Delete);
    EXPECT_EQ(script.lastMessageText(), QStringLiteral("Opravdu pojištěnce trvale odstranit ?"));
    EXPECT_EQ(frame->model()->rowCount(), 4);

    script.pushAnswer(Answer::Yes);
    QTest::keyClick(frame->view(), Qt::Key_Delete);
    EXPECT_EQ(frame->model()->rowCount(), 3);
    EXPECT_EQ(frame->focusedId(), ids.at(2)); // the row after the deleted one

    // Two selected rows give the plural form of the question, with the count in it.
    selectRows({ids.at(2), ids.at(3)});
    script.pushAnswer(Answer::Yes);
    frame->actDelete->trigger();
    EXPECT_EQ(script.messages().last().text, QStringLiteral("Opravdu trvale odstranit 2 pojištěnce? "));
    EXPECT_EQ(script.messages().last().caption, QStringLiteral("Odstranění pojištěnce"));
    EXPECT_EQ(frame->model()->rowCount(), 1);
    EXPECT_EQ(frame->focusedId(), ids.at(0)); // nothing after them: the last row
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from p_eldp where soubor = %1").arg(fileId)).toInt(), 1);

    // Only Novák is left, and he alone carries modif = 1, so the action is enabled and checked.
    ASSERT_TRUE(frame->actModif->isEnabled());
    // Triggering clears the mark in the database, unchecks the action and removes row 0's icon.
    frame->actModif->trigger();
    EXPECT_EQ(scalar(QStringLiteral("select modif from p_eldp where id = %1").arg(ids.at(0))).toInt(), 0);
    EXPECT_FALSE(frame->actModif->isChecked());
    EXPECT_TRUE(frame->model()->index(0, 0).data(Qt::DecorationRole).isNull());
}

TEST_F(PersonsUiTest, PrintedPersonsShowTheirPrintTimeAndStaySelected)
{
    show(fileId);
    const int printedColumn = frame->model()->layout().indexOfTag(19) + 1; // "Tisk"
    ASSERT_GT(printedColumn, 0);
    // The print run stores the print times of the persons it was given; the list must show them.
    QList<int> given;
    // The hook takes the place of the print run: it records the ids it gets and writes a print
    // time for each. It is cleared again in TearDown.
    TFrameLide::hooks().printForms = [&](QWidget*, const TSoubor&, const QList<int>& persons) {
        given = persons;
        for (const int id : persons)
            exec(QStringLiteral("update p_eldp set printed = '2026-12-13 10:00' where id = %1").arg(id));
    };
    // The rows are selected in reverse, yet the hook gets ids[1], ids[2]. The ids reach it in row
    // order, not selection order.
    selectRows({ids.at(2), ids.at(1)});
    ASSERT_TRUE(frame->actPrint->isEnabled());
    frame->actPrint->trigger();
    EXPECT_EQ(given, (QList<int>{ids.at(1), ids.at(2)}));
    const auto printedText = [&](int id) {
        return frame->model()->index(frame->model()->rowOfId(id), printedColumn).data().toString();
    };
    EXPECT_FALSE(printedText(ids.at(1)).isEmpty());
    EXPECT_FALSE(printedText(ids.at(2)).isEmpty());
    EXPECT_TRUE(printedText(ids.at(0)).isEmpty());
    // After the list is reread for the print times, the same two rows are still selected and
    // ids[2] is still current.
    EXPECT_EQ(frame->selectedIds(), (QList<int>{ids.at(1), ids.at(2)}));
    EXPECT_EQ(frame->focusedId(), ids.at(2));
}

TEST_F(PersonsUiTest, CopyAndMoveGoThroughTheTargetDialogAndTheDrop)
{
    ScopedScriptedInteraction script;
    const int target = addFile(firma, 1, QStringLiteral("Cíl"));
    // The file is created with state 3, which the tree below lists as locked.
    const int locked = addFile(firma, 1, QStringLiteral("Odeslaný"), 3);
    // The target tree has one firm with four files: the list's own, the locked one, the free
    // target, and file 999 of agenda 2. Children 0–3 of item "Alfa" follow this order.
    TFrameLide::hooks().targets = [&] {
        return QList<TargetFirma>{{QStringLiteral("Alfa"),
                                   {{fileId, QStringLiteral("Mzdy 2026"), 1, false},
                                    {locked, QStringLiteral("Odeslaný"), 1, true},
                                    {target, QStringLiteral("Cíl"), 1, false},
                                    {999, QStringLiteral("Nem"), 2, false}}}};
    };
    QByteArray dragged;
    // The drag hook records "file:count" instead of real drag data and returns empty mime data.
    TFrameLide::hooks().dragData = [&](int file, const QList<int>& persons) {
        auto* data = new QMimeData;
        dragged = QByteArray::number(file) + ':' + QByteArray::number(persons.size());
        return data;
    };
    show(fileId);
    QSignalSpy moved(frame.get(), &TFrameLide::personsMoved);
    selectRows({ids.at(2), ids.at(1)});
    // These start true, so a handler that never runs leaves them true and the EXPECT_FALSE checks
    // fail.
    bool okOnOwn = true, okOnLocked = true, okOnOtherAgenda = true;
    // The handler runs on the next modal dialog opened from the frame, which actMove opens at 317.
    // The Yes is pushed before the trigger because the move question comes only after the target
    // is chosen.
    onModal(frame.get(), [&](QDialog* dialog) {
        auto* chooser = static_cast<TFormCopyMoveEmpl*>(dialog);
        okOnOwn = chooser->okEnabled(); // the first file, the list's own
        QTreeWidgetItem* alfa = chooser->Tree->topLevelItem(0);
        chooser->Tree->setCurrentItem(alfa->child(1));
        okOnLocked = chooser->okEnabled();
        chooser->Tree->setCurrentItem(alfa->child(3));
        okOnOtherAgenda = chooser->okEnabled();
        chooser->Tree->setCurrentItem(alfa->child(2));
        screenshot(chooser, QStringLiteral("persons_copy_move"));
        chooser->Buttons->button(QDialogButtonBox::Ok)->click();
    });
    // This Yes answers the move question that follows the target dialog.
    script.pushAnswer(Answer::Yes);
    frame->actMove->trigger();
    EXPECT_FALSE(okOnOwn);
    EXPECT_FALSE(okOnLocked);
    EXPECT_FALSE(okOnOtherAgenda);
    EXPECT_EQ(script.lastMessageText(), QStringLiteral("Opravdu přesunout pojištěnce do souboru Cíl? "));
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.last().at(0).toInt(), target);
    // The two moved persons leave the list, 4 − 2 = 2, and the target now holds them.
    EXPECT_EQ(frame->model()->rowCount(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from p_eldp where soubor = %1").arg(target)).toInt(), 2);

    // A drop on a file of the tree copies; a busy target takes nothing.
    TSoubor drop = loadFile(target);
    selectRows({ids.at(0)});
    script.pushAnswer(Answer::Yes);
    // The dropped person is copied: the target count goes from 2 to 3, and the source list still
    // shows 2 rows.
    frame->dropPersons(frame->selectedIds(), drop, true);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from p_eldp where soubor = %1").arg(target)).toInt(), 3);
    EXPECT_EQ(frame->model()->rowCount(), 2);
    // With the target busy, the same drop adds nothing, and the count stays 3.
    drop.SetBusy(true);
    frame->dropPersons(frame->selectedIds(), drop, true);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from p_eldp where soubor = %1").arg(target)).toInt(), 3);
    EXPECT_EQ(moved.size(), 2);
}

TEST_F(PersonsUiTest, ColumnEditorRestoresAndWritesTheLayout)
{
    ScopedScriptedInteraction script;
    // Tag 13 is set visible with width 44 in the database. Restore must then replace these stored
    // values with the defaults, where tag 13 sits at index 4 and is hidden.
    exec(QStringLiteral("update columns1 set visible = 1, width = 44 where typ = 1 and tag = 13"));
    show(fileId);
    {
        TFormColumns columns(dm(), 1, frame.get());
        TFormColumns* editor = &columns;
        editor->show();
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Sloupce"));
        EXPECT_FALSE(editor->List->item(0)->flags() & Qt::ItemIsEnabled); // fixed
        editor->ButtonRestore->click();
        ASSERT_GT(editor->layout().items().size(), 4);
        EXPECT_EQ(editor->layout().items().at(4).tag, 13);
        EXPECT_FALSE(editor->layout().items().at(4).visible);
        // Row 4 is shown and moved up to index 3, and its width is set to 99. Accept stores
        // placing 4 for index 3, so placing counts from one, as the check at 364 expects.
        editor->List->setCurrentRow(4);
        editor->ButtonShow->click();
        editor->ButtonUp->click();
        editor->EditWidth->setText(QStringLiteral("99"));
        screenshot(editor, QStringLiteral("columns"));
        editor->accept();
        // On failure this prints the last message, which holds the editor's reason for refusing.
        EXPECT_EQ(editor->result(), QDialog::Accepted) << script.lastMessageText().toStdString();
    }
    // reload() rereads the layout; the index of 3 at 368 proves it.
    frame->reload();
    EXPECT_EQ(scalar(QStringLiteral("select placing || '/' || visible || '/' || width from columns1 "
                                    "where typ = 1 and tag = 13"))
                  .toString(),
              QStringLiteral("4/1/99"));
    EXPECT_EQ(frame->model()->layout().indexOfTag(13), 3); // the list was read again
}

// "Sloupce" from the panel opens the column editor, visible and waiting for the user; OK writes the
// layout and Cancel leaves it.
TEST_F(PersonsUiTest, ColumnEditorOpensFromThePanelAndClosesWithOkOrCancel)
{
    ScopedScriptedInteraction script;
    show(fileId);
    QAction* columns = nullptr;
    // The action is looked up by object name among the panel's person actions, as a user would
    // reach it.
    for (QAction* action : frame->personActions())
        if (action->objectName() == QStringLiteral("actLideColumns"))
            columns = action;
    ASSERT_TRUE(columns);
    auto shownColumns = [this] {
        return scalar(QStringLiteral("select count(*) from columns1 where typ = 1 and visible = 1")).toInt();
    };
    const int before = shownColumns();
    const struct {
        QDialogButtonBox::StandardButton button;
        int hidden;
    } cases[] = {{QDialogButtonBox::Cancel, 0}, {QDialogButtonBox::Ok, 1}};
    for (const auto& c : cases) {
        bool shown = false;
        onModal(frame.get(), [&](QDialog* dialog) {
            auto* editor = qobject_cast<TFormColumns*>(dialog);
            shown = editor && editor->isVisible();
            // Any other dialog is rejected so that trigger() returns; shown stays false and the
            // test fails.
            if (!editor)
                return dialog->reject();
            // The first checked and enabled row is chosen, so the fixed disabled row is never the
            // one hidden.
            for (int row = 0; row < editor->List->count(); ++row)
                if (editor->List->item(row)->checkState() == Qt::Checked &&
                    (editor->List->item(row)->flags() & Qt::ItemIsEnabled)) {
                    editor->List->setCurrentRow(row);
                    break;
                }
            editor->ButtonHide->click();
            editor->findChild<QDialogButtonBox*>()->button(c.button)->click();
        });
        // An editor that never shows would wait here for ever: it is closed, and the test fails.
        QTimer::singleShot(5000, frame.get(), [this] {
            if (auto* stuck = frame->findChild<TFormColumns*>())
                stuck->reject();
        });
        columns->trigger();
        EXPECT_TRUE(shown) << c.hidden;
        // The button click must have closed the editor, leaving no modal widget open.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(shownColumns(), before - c.hidden);
    }
}

// The person editor as a clerk types into it: the first keys go to the first field, Tab moves on, the
// birth number keeps every digit behind its slash, the birth date takes the forms' date typing.
TEST_F(PersonsUiTest, PersonEditorTakesWhatAClerkTypes)
{
    ScopedScriptedInteraction script;
    show(fileId);
    frame->view()->setFocus();
    // Each character goes to whatever widget has focus at that moment. Tab is sent as a key press
    // so focus moves as it would for a clerk.
    auto type = [](const QString& keys) {
        for (QChar c : keys) {
            if (c == QLatin1Char('\t'))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            else
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
        }
    };
    const struct {
        const char* date;
        const char* shown; // after Tab
        const char* stored;
    } cases[] = {
        {"15.03.1985", "15.3.1985", "1985-03-15"},
        {"1-2-85x", "1.2.1985", "1985-02-01"},
    };
    for (const auto& c : cases) {
        QString shown, focusedAfterDate;
        onModal(frame.get(), [&](QDialog* dialog) {
            auto* editor = static_cast<TFormZamEdit*>(dialog);
            // The editor is made the active window so that focusWidget() returns its fields, not
            // the panel.
            QApplication::setActiveWindow(editor);
            // The keys fill employee number 42, surname and first name, and a double Tab skips one
            // field. Then come the slashed birth number and the date, and a last Tab leaves the
            // date field. The birth number is stored without its slash.
            type(QStringLiteral("42\tBenes\tKarel\t\t855315/1002\t") + QString::fromUtf8(c.date) +
                 QStringLiteral("\t"));
            shown = editor->EditDatumnar->text();
            focusedAfterDate = QApplication::focusWidget() == editor->EditMistonar ? QStringLiteral("mistonar")
                                                                                   : QStringLiteral("other");
            editor->accept();
        });
        // Insert opens the editor for a new person. onModal's handler fills it and accepts it.
        QTest::keyClick(frame->view(), Qt::Key_Insert);
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        EXPECT_EQ(focusedAfterDate, QStringLiteral("mistonar"));
        // The new person becomes the focused row, which gives its id.
        const int created = frame->focusedId();
        EXPECT_EQ(scalar(QStringLiteral("select cisprac || '/' || prijmeni || '/' || jmeno || '/' || rodcis || '/' "
                                        "|| datumnar from p_eldp where id = %1")
                             .arg(created))
                      .toString(),
                  QStringLiteral("42/Benes/Karel/8553151002/") + QString::fromLatin1(c.stored));
    }

    // A date that is no date is said and never saved as an empty one; the editor stays with the date.
    bool stayedOpen = false;
    bool dateFocused = false;
    onModal(frame.get(), [&](QDialog* dialog) {
        auto* editor = static_cast<TFormZamEdit*>(dialog);
        editor->EditPrijmeni->setText(QStringLiteral("Malá"));
        // The 31st of February is not a valid date.
        editor->EditDatumnar->setText(QStringLiteral("31.2.1985"));
        // Accept is refused: the editor stays visible, focus returns to the date field, and the
        // invalid-date message is shown. No row is written.
        editor->accept();
        stayedOpen = editor->isVisible();
        dateFocused = editor->EditDatumnar->hasFocus();
        editor->reject();
    });
    QTest::keyClick(frame->view(), Qt::Key_Insert);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(dateFocused);
    EXPECT_EQ(script.lastMessageText(), texts::kZamDateInvalid);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from p_eldp where prijmeni = 'Malá'")).toInt(), 0);

    // A blank opens the calendar at the date in the box, as in the forms.
    QDate calendarDate;
    onModal(frame.get(), [&](QDialog* dialog) {
        auto* editor = static_cast<TFormZamEdit*>(dialog);
        editor->EditDatumnar->setText(QStringLiteral("15.3.1985"));
        // This second handler catches the calendar, which the editor opens as its own modal when
        // Space is pressed in the date field.
        onModal(editor, [&](QDialog* calendar) {
            if (auto* picker = qobject_cast<TFormCalendarForCombo*>(calendar))
                calendarDate = picker->Date();
            calendar->reject();
        });
        QTest::keyClick(editor->EditDatumnar, Qt::Key_Space);
        editor->reject();
    });
    QTest::keyClick(frame->view(), Qt::Key_Insert);
    EXPECT_EQ(calendarDate, QDate(1985, 3, 15));
}

TEST_F(PersonsUiTest, PersonEditorNewEditAndReadOnlyNote)
{
    ScopedScriptedInteraction script;
    show(fileId);
    frame->view()->setFocus();
    onModal(frame.get(), [&](QDialog* dialog) {
        auto* editor = static_cast<TFormZamEdit*>(dialog);
        EXPECT_EQ(editor->LabelPsc->text(), QStringLiteral("PSČ/stát:"));
        EXPECT_EQ(editor->EditDatumnar->text().trimmed(), QString()); // no birth date by default
        editor->EditPrijmeni->setText(QStringLiteral("Beneš"));
        // The postal code "1001" is stored zero-padded as "01001". The note typed on tab 1 is
        // stored beside it.
        editor->EditPsc->setText(QStringLiteral("1001"));
        editor->Tabs->setCurrentIndex(1);
        editor->Memo->setPlainText(QStringLiteral("nový"));
        editor->accept();
    });
    QTest::keyClick(frame->view(), Qt::Key_Insert);
    ASSERT_EQ(frame->model()->rowCount(), 5);
    const int created = frame->focusedId();
    EXPECT_FALSE(ids.contains(created));
    EXPECT_EQ(scalar(QStringLiteral("select psc || '/' || poznamka from p_eldp where id = %1").arg(created)).toString(),
              QStringLiteral("01001/nový"));
    // An empty birth date is stored as NULL, not as an empty value.
    EXPECT_TRUE(scalar(QStringLiteral("select datumnar from p_eldp where id = %1").arg(created)).isNull());

    // Another workstation changes the person while the editor is open: the question names the
    // person; "no" keeps everything typed, "yes" shows the stored values.
    bool stayedOpen = false;
    QString typed, reloaded;
    // The answers are used in order: No for the first accept's conflict question, Yes for the
    // second's.
    script.pushAnswer(Answer::No);
    script.pushAnswer(Answer::Yes);
    onModal(frame.get(), [&](QDialog* dialog) {
        auto* editor = static_cast<TFormZamEdit*>(dialog);
        EXPECT_EQ(editor->EditPsc->text(), QStringLiteral("01001"));
        editor->EditPsc->setText(QStringLiteral("203"));
        // setText alone does not emit editingFinished, so it is emitted to run the field's leave
        // handling as typing would.
        emit editor->EditPsc->editingFinished();
        editor->EditJmeno->setText(QStringLiteral("Karel"));
        // The database row is changed under the open editor, so the next accept finds a conflict.
        exec(QStringLiteral("update p_eldp set jmeno = 'Cizí' where id = %1").arg(created));
        // With No, the editor stays open and keeps "Karel/203" as typed, and nothing is written.
        editor->accept();
        stayedOpen = editor->isVisible();
        typed = editor->EditJmeno->text() + QLatin1Char('/') + editor->EditPsc->text();
        screenshot(editor, QStringLiteral("person_edit"));
        // With Yes, the stored values are loaded into the fields, giving "Cizí/01001". The editor
        // is still open and is then rejected.
        editor->accept();
        reloaded = editor->EditJmeno->text() + QLatin1Char('/') + editor->EditPsc->text();
        editor->reject();
    });
    // F2 opens the editor on the focused person, who is the one just created.
    QTest::keyClick(frame->view(), Qt::Key_F2);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(typed, QStringLiteral("Karel/203"));
    EXPECT_EQ(reloaded, QStringLiteral("Cizí/01001"));
    EXPECT_EQ(script.lastMessageText(), texts::kPersonConflict.arg(QStringLiteral("Beneš")));
    EXPECT_EQ(scalar(QStringLiteral("select jmeno from p_eldp where id = %1").arg(created)).toString(),
              QStringLiteral("Cizí"));

    // Saved the second time, and the row shows it.
    onModal(frame.get(), [&](QDialog* dialog) {
        auto* editor = static_cast<TFormZamEdit*>(dialog);
        editor->EditPsc->setText(QStringLiteral("203"));
        editor->accept();
    });
    // No outside change happened this time, so accept saves the postal code without a question.
    frame->actEdit->trigger();
    EXPECT_EQ(scalar(QStringLiteral("select psc from p_eldp where id = %1").arg(created)).toString(),
              QStringLiteral("203"));
}

TEST_F(PersonsUiTest, SentFileOpensTheEditorReadOnlyButTheNoteCanBeSaved)
{
    ScopedScriptedInteraction script;
    // State 3 marks the file as sent, per the test name.
    exec(QStringLiteral("update soubory set stav = 3 where id = %1").arg(fileId));
    show(fileId);
    // In a sent file, new, delete and the modif toggle are off, but copying out is still allowed.
    EXPECT_FALSE(frame->actNew->isEnabled());
    EXPECT_FALSE(frame->actDelete->isEnabled());
    EXPECT_TRUE(frame->actCopy->isEnabled());
    EXPECT_FALSE(frame->actModif->isEnabled());
    onModal(frame.get(), [&](QDialog* dialog) {
        auto* editor = static_cast<TFormZamEdit*>(dialog);
        // The editor opens read-only: a label says so, and the data tab is disabled. It starts on
        // tab 1, where the note stays editable.
        EXPECT_TRUE(editor->LabelReadOnly->isVisibleTo(editor));
        EXPECT_FALSE(editor->Tabs->widget(0)->isEnabled());
        EXPECT_EQ(editor->Tabs->currentIndex(), 1);
        editor->Memo->setPlainText(QStringLiteral("poznámka k odeslanému"));
        editor->accept();
    });
    frame->actEdit->trigger();
    // The note is written even though the file is sent.
    EXPECT_EQ(scalar(QStringLiteral("select poznamka from p_eldp where id = %1").arg(ids.at(0))).toString(),
              QStringLiteral("poznámka k odeslanému"));

    // The last person gone, the file returns to editing when its list is read.
    const int empty = addFile(firma, 1, QStringLiteral("Prázdný"), 3);
    QSignalSpy changed(frame.get(), &TFrameLide::fileChanged);
    // Showing a sent file that has no persons resets its state to 0 and emits fileChanged exactly
    // once. The spy is created before show() to catch it.
    show(empty);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select stav from soubory where id = %1").arg(empty)).toInt(), 0);
}

} // namespace
