// The ELDP window driven with QTest on a real database: the input rules of each kind of box, the
// check and save, the closing question, read-only mode and the screenshots.
#include "AgendaFormFixture.h"
#include "FormWindowSupport.h"

#include "forms/Texts.h"
#include "forms/ui/Cis4ComboBox.h"
#include "forms/ui/FormCalendarForCombo.h"
#include "forms/ui/FormCisEldp.h"
#include "forms/ui/FormELDP.h"
#include "forms/ui/FormErrorsList.h"
#include "forms/ui/FormFieldEdits.h"
#include "forms/ui/FormMechanics.h"
#include "forms/ui/FormZamEdit.h"
#include "platform/ScriptedInteraction.h"
#include "records/Soubor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace orvina;
using orvina::test::typeInto;

namespace {

// Drives the real ELDP window with QTest against the fixture's database and checks what each
// action leaves in the boxes, in the message log and in the stored p_eldp row. SetUp fills the
// employer and the person's first record line with known values. open() builds a window for one
// file state, and tests that open it twice show what survives closing. ScopedScriptedInteraction
// in each test supplies the pushed answers to questions and records every message shown, so tests
// assert on both. Helpers read boxes by object name, move focus away so leave-time rewriting runs,
// and write PNG screenshots.
class EldpWindowTest : public test::EldpFixture {
protected:
    void SetUp() override
    {
        EldpFixture::SetUp();
        // The employer address and symbol are set here so the employer boxes have fixed text;
        // EditPscOrg is later expected to show this postcode unchanged.
        exec(QStringLiteral("update firmy set ulice = 'Průmyslová', cislo = '1452/7', obec = 'Jihlava', "
                            "psc = '586 01', vs = '1234567890' where id = :id"),
             {{QStringLiteral("id"), firmaId}});
        // Gives the person one full first line: code, 1.1. to 31.12., 365 days, all twelve months
        // set and a base of 456789. Later tests rely on this base for the total, and on vcinod as
        // the calendar's starting date.
        exec(QStringLiteral(
                 "update p_eldp set titul = 'Ing.', datumnar = '1985-01-01', "
                 "ulice = 'Lidická', cp = '12', obec = 'Praha', rodprijm = 'Nováková', "
                 "mistonar = 'Brno', typeldp = '01', vcinod = '2015-03-01', x1kod = '1++', x1od = '1.1.', "
                 "x1do = '31.12.', x1dny = 365, x1m01 = 1, x1m02 = 1, x1m03 = 1, x1m04 = 1, x1m05 = 1, x1m06 = 1, "
                 "x1m07 = 1, x1m08 = 1, x1m09 = 1, x1m10 = 1, x1m11 = 1, x1m12 = 1, x1vymzak = 456789, "
                 "x1vdoby = 12 where id = :id"),
             {{QStringLiteral("id"), personId}});
    }
    // Each call makes a new window, loads a new TFirma into the fixture's member and binds the
    // file for the given state. Tests use 0 for an editable file and 2 or 4 for read-only ones.
    // The window is shown and exposed before return, so focus, visibility and geometry checks are
    // meaningful.
    std::unique_ptr<TFormELDP> open(int state = 0)
    {
        auto window = std::make_unique<TFormELDP>(*m_dm);
        firma = TFirma::FindFirma(firmaId, database());
        window->SetFirma(firma.get());
        window->SetSoubor(file(state));
        EXPECT_TRUE(window->LoadPerson(personId));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    // Returns null when the named field is missing or is not a TFormEdit, because qobject_cast
    // yields null on a type mismatch; callers use the result without checking.
    static TFormEdit* edit(TFormELDP& window, const char* name)
    {
        return qobject_cast<TFormEdit*>(window.Field(QString::fromLatin1(name)));
    }
    // Moving focus to EditV2Do makes the previously focused box lose focus, which is when dates
    // are rewritten, impossible dates cleared and bases grouped.
    static void leave(TFormELDP& window) { edit(window, "EditV2Do")->setFocus(); }
    // The file name is the given name plus ".png" in the test screenshot directory; an existing
    // file of that name is overwritten by QImage::save.
    static void screenshot(QWidget* window, const QString& name, QWidget* extra = nullptr)
    {
        QImage image = window->grab().toImage();
        // A hidden or absent extra widget is skipped, so the image is the window alone.
        if (extra && extra->isVisible()) {
            // The error list floats over the form's lower right corner, as on the screen.
            QPainter painter(&image);
            const QPixmap list = extra->grab();
            // The list's right edge sits 8 pixels in from the image edge and its bottom 30 pixels
            // up. For a 300 by 150 list on an 800 by 600 image it is drawn at 492, 420.
            painter.drawPixmap(image.width() - list.width() - 8, image.height() - list.height() - 30, list);
            painter.setPen(Qt::darkGray);
            // The frame starts one pixel left of and above the pixmap and is one pixel wider and
            // taller, so it outlines the pasted list on all four sides.
            painter.drawRect(image.width() - list.width() - 9, image.height() - list.height() - 31, list.width() + 1,
                             list.height() + 1);
        }
        image.save(test::screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    std::unique_ptr<TFirma> firma;
};

// F1 and the help action open the form's own page of the manual, in a read-only file too.
TEST_F(EldpWindowTest, F1OpensTheFormsHelpPage)
{
    // No answers are pushed, so the final check proves that opening the help shows no message at
    // all.
    ScopedScriptedInteraction script;
    for (const int state : {0, 2}) {
        auto window = open(state);
        // Two help openings are expected per window, from F1 and from the help action, both naming
        // the ELDP page; the state is streamed so a failure says which file state broke.
        EXPECT_EQ(test::helpTopicsOpened(*window), QStringList(2, help::kEldpForm)) << state;
    }
    EXPECT_TRUE(script.messages().isEmpty()) << script.lastMessageText().toStdString();
}

TEST_F(EldpWindowTest, LoadedPersonFillsThePictureAndTheDisplayedParts)
{
    ScopedScriptedInteraction script;
    auto window = open();
    EXPECT_EQ(window->windowTitle(), texts::kEldpCaption);
    // The stored birth number is shown grouped with spaces, and the ISO birth date is shown in
    // day.month.year form without leading zeros.
    EXPECT_EQ(edit(*window, "EditRodCis")->text(), QStringLiteral("855 101 1238"));
    EXPECT_EQ(edit(*window, "EditDatumNar")->text(), QStringLiteral("1.1.1985"));
    EXPECT_EQ(edit(*window, "EditPscOrg")->text(), QStringLiteral("586 01"));
    // Month boxes show "X" when the stored month flag is 1 and stay empty otherwise; Edit21_13 has
    // no stored flag in SetUp.
    EXPECT_EQ(edit(*window, "Edit21_05")->text(), QStringLiteral("X"));
    EXPECT_EQ(edit(*window, "Edit21_13")->text(), QString());
    // The total shows the only line's base, grouped in threes.
    EXPECT_EQ(edit(*window, "Edit2SVymZakl")->text(), QStringLiteral("456 789"));
    EXPECT_EQ(SelectedCode(qobject_cast<TCis4ComboBox*>(window->Field(QStringLiteral("ComboTyp")))),
              QStringLiteral("01"));
    // The box is expected to show this date on load; the print test later expects the same text in
    // the print-time label.
    EXPECT_EQ(edit(*window, "JvDateVyhot")->text(), QStringLiteral("12.12.2026"));
    // Every box sits on its rectangle of the field table.
    for (const FormField& f : eldpLayout().fields)
        EXPECT_EQ(window->Field(f.name)->geometry(), f.rect) << f.name.toStdString();
    // Person boxes start locked; triggering actLock unlocks them without setting the changed flag,
    // as the last check shows.
    EXPECT_FALSE(edit(*window, "EditPrijmeni")->isEnabled()); // locked
    window->actLock->trigger();
    EXPECT_TRUE(edit(*window, "EditPrijmeni")->isEnabled());
    EXPECT_TRUE(window->actPerson->isEnabled());
    EXPECT_FALSE(window->actPerson->toolTip().startsWith(QStringLiteral("Bude doplněno")));
    EXPECT_FALSE(window->ChangedIndicator()->changed());
    screenshot(window.get(), QStringLiteral("eldp_form"));
}

// "Změnit pojištěnce..." (F2) opens the person editor; what it saved shows in the person part, what was
// typed in the record part stays. A read-only form cannot change the person.
TEST_F(EldpWindowTest, ChangePersonEditsThePersonAndKeepsTheTypedRecord)
{
    ScopedScriptedInteraction script;
    auto window = open();
    // The record value is typed before the editor opens, so the test can show that reloading the
    // person part leaves it alone.
    typeInto(edit(*window, "Edit21Dny"), QStringLiteral("200"));
    bool editorShown = false;
    // The person editor is modal, so keyClick below blocks until it closes; the timer fires inside
    // that modal loop, fills two fields and accepts. When no editor is active it returns, and
    // editorShown stays false so the test fails instead of hanging.
    QTimer::singleShot(50, window.get(), [&] {
        auto* editor = qobject_cast<TFormZamEdit*>(QApplication::activeModalWidget());
        editorShown = editor != nullptr;
        if (!editor)
            return;
        editor->EditPrijmeni->setText(QStringLiteral("Svobodová"));
        editor->EditRodcis->setText(QStringLiteral("855315/1002"));
        editor->accept();
    });
    QTest::keyClick(window.get(), Qt::Key_F2);
    EXPECT_TRUE(editorShown);
    EXPECT_EQ(edit(*window, "EditPrijmeni")->text(), QStringLiteral("Svobodová"));
    // The editor's slash form of the birth number comes back grouped as in the loaded picture, and
    // personName() combines surname, first name and the bare digits.
    EXPECT_EQ(edit(*window, "EditRodCis")->text(), QStringLiteral("855 315 1002"));
    EXPECT_EQ(edit(*window, "Edit21Dny")->text(), QStringLiteral("200"));
    EXPECT_EQ(window->Form().personName(), QStringLiteral("Svobodová Marie (8553151002)"));

    // A second window on a state-4 file is opened while the first still exists; only its person
    // action is checked.
    auto readOnly = open(4);
    EXPECT_FALSE(readOnly->actPerson->isEnabled());
}

TEST_F(EldpWindowTest, TypingFollowsTheRulesOfEachKindOfBox)
{
    ScopedScriptedInteraction script;
    auto window = open();

    // Switch boxes: a click or any printable key toggles.
    TFormEdit* month = edit(*window, "Edit22_03");
    // A click sets the empty month box; any printable key, letters and Space alike, then toggles
    // it.
    QTest::mouseClick(month, Qt::LeftButton);
    EXPECT_EQ(month->text(), QStringLiteral("X"));
    QTest::keyClick(month, Qt::Key_A);
    EXPECT_EQ(month->text(), QString());
    QTest::keyClick(month, Qt::Key_Space);
    EXPECT_EQ(month->text(), QStringLiteral("X"));
    EXPECT_TRUE(window->ChangedIndicator()->changed());

    // Day and month: separators become ".", letters are refused, a wrong date is marked.
    TFormEdit* from = edit(*window, "Edit22Od");
    // Comma and hyphen become dots and the letter is dropped, giving 1.2.; the box is unmarked
    // because that day exists.
    typeInto(from, QStringLiteral("1,2a-"));
    EXPECT_EQ(from->text(), QStringLiteral("1.2."));
    EXPECT_FALSE(from->isMarked());
    // 30.2. is accepted as typed but marked, since February has no thirtieth day.
    typeInto(from, QStringLiteral("30/2/"));
    EXPECT_EQ(from->text(), QStringLiteral("30.2."));
    EXPECT_TRUE(from->isMarked());
    typeInto(from, QStringLiteral("1.2."));
    typeInto(edit(*window, "Edit22Do"), QStringLiteral("10.2."));

    // Counted days on entering "Dny".
    TFormEdit* days = edit(*window, "Edit22Dny");
    // On entering, Dny is filled with the count from 1.2. to 10.2. inclusive, which is 10.
    days->setFocus();
    EXPECT_EQ(days->text(), QStringLiteral("10"));
    // The letter is refused and the digit appended, so the box reads 105.
    QTest::keyClicks(days, QStringLiteral("x5"));
    EXPECT_EQ(days->text(), QStringLiteral("105").left(3));

    // Full dates: rewritten on leaving, an impossible one cleared.
    TFormEdit* start = edit(*window, "JvEditDatumOrg");
    // On leaving, the short date is rewritten with no leading zeros and a four-digit year. An
    // impossible date is marked while typed and cleared on leaving.
    typeInto(start, QStringLiteral("01-03-20"));
    leave(*window);
    EXPECT_EQ(start->text(), QStringLiteral("1.3.2020"));
    typeInto(start, QStringLiteral("31.2.2020"));
    EXPECT_TRUE(start->isMarked());
    leave(*window);
    EXPECT_EQ(start->text(), QString());

    // Activity codes: the allowed characters only, upper case, marked while not in the list.
    TFormEdit* code = edit(*window, "Edit22Kod");
    // Only 1 is kept because x and q are not allowed in a code; a lone 1 is not a listed code and
    // is marked until m+ completes it to the listed 1M+.
    typeInto(code, QStringLiteral("1xq"));
    EXPECT_EQ(code->text(), QStringLiteral("1"));
    EXPECT_TRUE(code->isMarked());
    QTest::keyClicks(code, QStringLiteral("m+"));
    EXPECT_EQ(code->text(), QStringLiteral("1M+"));
    EXPECT_FALSE(code->isMarked());

    // Kinds of periods.
    TFormEdit* kind = edit(*window, "EditV1Druh");
    // The x is refused and the c kept in upper case, giving C.
    typeInto(kind, QStringLiteral("x1c"));
    EXPECT_EQ(kind->text(), QStringLiteral("C"));

    // Numbers: digits only; the assessment base is grouped on leaving, plain on entering.
    TFormEdit* base = edit(*window, "Edit22VymZakl");
    // The letter is dropped and digits past the seventh refused, so the box keeps 1234567.
    typeInto(base, QStringLiteral("12a34567890"));
    EXPECT_EQ(base->text(), QStringLiteral("1234567"));
    leave(*window);
    EXPECT_EQ(base->text(), QStringLiteral("1 234 567"));
    // The total adds both lines' bases: 456789 + 1234567 = 1691356.
    EXPECT_EQ(edit(*window, "Edit2SVymZakl")->text(), QStringLiteral("1 691 356"));
    base->setFocus();
    EXPECT_EQ(base->text(), QStringLiteral("1234567"));
    // The employer's boxes and the totals are shown, never typed.
    TFormEdit* employer = edit(*window, "EditNazevOrg");
    // Clicking and typing into the employer name changes nothing, because employer boxes display
    // the firm's data.
    QTest::mouseClick(employer, Qt::LeftButton);
    QTest::keyClicks(employer, QStringLiteral("xyz"));
    EXPECT_EQ(employer->text(), QStringLiteral("Strojírny Vysočina s.r.o."));
    // "Z" leaves the row out of the totals.
    QTest::mouseClick(edit(*window, "Edit22Zn"), Qt::LeftButton);
    EXPECT_EQ(edit(*window, "Edit2SVymZakl")->text(), QStringLiteral("456 789"));
}

TEST_F(EldpWindowTest, SaveChecksAsksAndReopensWithTheSameValues)
{
    ScopedScriptedInteraction script;
    {
        auto window = open();
        // January moves from the first line to the third: lines of one sheet must not overlap.
        typeInto(edit(*window, "Edit21Od"), QStringLiteral("1.2."));
        typeInto(edit(*window, "Edit23Kod"), QStringLiteral("1++"));
        typeInto(edit(*window, "Edit23Od"), QStringLiteral("1.1."));
        typeInto(edit(*window, "Edit23Do"), QStringLiteral("31.1."));
        // Entering Dny fills the count for 1.1. to 31.1., which is the 31 stored below.
        edit(*window, "Edit23Dny")->setFocus();
        QTest::mouseClick(edit(*window, "Edit23_01"), Qt::LeftButton);
        typeInto(edit(*window, "Edit23VymZakl"), QStringLiteral("25000"));
        // Ctrl+S saves through the check; the empty message log shows that the check raised no
        // question.
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(script.messages().isEmpty()) << script.lastMessageText().toStdString();
        EXPECT_TRUE(window->CheckResult());
        EXPECT_FALSE(window->ChangedIndicator()->changed());
    }
    // The inner block destroys the window, and the row is then read directly: modif is 1 after a
    // clean check and x3dny holds the counted days.
    EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 1);
    EXPECT_EQ(column(QStringLiteral("x3dny")).toInt(), 31);
    // A fresh window reads the row back, so these checks prove the values round-trip through the
    // database.
    auto again = open();
    EXPECT_EQ(edit(*again, "Edit23Kod")->text(), QStringLiteral("1++"));
    EXPECT_EQ(edit(*again, "Edit23Dny")->text(), QStringLiteral("31"));
    EXPECT_EQ(edit(*again, "Edit23_01")->text(), QStringLiteral("X"));
    EXPECT_EQ(edit(*again, "Edit23VymZakl")->text(), QStringLiteral("25000"));
}

// Another workstation saved the same box while this window was open: the save names the person,
// and reading again shows the stored values in the boxes; saying no keeps what was typed.
TEST_F(EldpWindowTest, SaveOverAnotherWorkstationsChangeOffersToReadTheStoredValues)
{
    ScopedScriptedInteraction script;
    auto window = open();
    // The row is changed after the window loaded it, and modif moves from 1 to 2, as another
    // workstation's save would leave it.
    exec(QStringLiteral("update p_eldp set x1vymzak = 111111, modif = 2 where id = :id"),
         {{QStringLiteral("id"), personId}});
    const QString question = texts::kPersonConflict.arg(QStringLiteral("Dvořáková Marie (8551011238)"));

    typeInto(edit(*window, "Edit21VymZakl"), QStringLiteral("222222"));
    leave(*window);
    const QString typed = edit(*window, "Edit21VymZakl")->text();
    const bool changed = window->ChangedIndicator()->changed();
    // Answering No to the conflict question makes the save fail while the typed base and the
    // changed flag stay as before the save.
    script.pushAnswer(Answer::No); // not read again
    EXPECT_FALSE(window->SaveRecord());
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.lastMessageText(), question);
    EXPECT_EQ(edit(*window, "Edit21VymZakl")->text(), typed);
    EXPECT_EQ(window->ChangedIndicator()->changed(), changed);

    script.clear();
    // Answering Yes reads the row again: the box shows the stored 111111 and the changed flag
    // clears, but the save still reports failure.
    script.pushAnswer(Answer::Yes);
    EXPECT_FALSE(window->SaveRecord());
    EXPECT_EQ(script.lastMessageText(), question);
    EXPECT_EQ(edit(*window, "Edit21VymZakl")->text(), QStringLiteral("111111"));
    EXPECT_FALSE(window->ChangedIndicator()->changed());
    screenshot(window.get(), QStringLiteral("eldp-conflict-reloaded"));
    // Neither answer wrote to the row, so the other workstation's value and modif remain.
    EXPECT_EQ(column(QStringLiteral("x1vymzak")).toInt(), 111111);
    EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 2);
}

TEST_F(EldpWindowTest, MarksCheckQuestionsAndTheAgencysErrorList)
{
    ScopedScriptedInteraction script;
    // A stored agency error for this file and birth number makes the window open with the error
    // list shown and its action enabled.
    exec(QStringLiteral("insert into p_errors (soubor, rodcis, errmsg) values (:s, '8551011238', :m)"),
         {{QStringLiteral("s"), fileId},
          {QStringLiteral("m"), QStringLiteral("Vyměřovací základ v 1. řádku neodpovídá počtu měsíců.")}});
    // The type, second-line code and period kind are set to values the test expects the check to
    // question; at least the code box is expected marked on load.
    exec(QStringLiteral("update p_eldp set typeldp = '52', x2kod = 'QQ', vyn1druh = '9' where id = :id"),
         {{QStringLiteral("id"), personId}});
    auto window = open();
    EXPECT_TRUE(window->actErrors->isEnabled());
    EXPECT_TRUE(window->ErrorsList()->isVisible());
    EXPECT_EQ(window->ErrorsList()->count(), 1);
    EXPECT_TRUE(edit(*window, "Edit22Kod")->isMarked());
    typeInto(edit(*window, "Edit22Od"), QStringLiteral("31.2."));
    typeInto(edit(*window, "Edit23Dny"), QStringLiteral("400"));

    // Yes on the first question: the box takes the focus and nothing is saved.
    script.pushAnswer(Answer::Yes);
    EXPECT_FALSE(window->SaveRecord());
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].caption, texts::kCheckCaption);
    EXPECT_EQ(window->focusWidget(), window->Field(QStringLiteral("JvEditDateOprava")));
    // x2od is still empty in the row, proving the typed 31.2. was not stored.
    EXPECT_EQ(column(QStringLiteral("x2od")).toString(), QString());
    screenshot(window.get(), QStringLiteral("eldp_form_errors"), window->ErrorsList());

    // Hiding the list unchecks its action.
    window->ErrorsList()->hide();
    EXPECT_FALSE(window->actErrors->isChecked());
}

TEST_F(EldpWindowTest, ClosingAsksAboutChangesAndReadOnlyWritesNothing)
{
    ScopedScriptedInteraction script;
    auto window = open();
    // Clicking the empty thirteenth box sets it and marks the form changed, so Escape asks before
    // closing.
    QTest::mouseClick(edit(*window, "Edit21_13"), Qt::LeftButton);
    // Cancel keeps the window open; No then closes without saving, so x1m13 stays 0 in the row.
    script.pushAnswer(Answer::Cancel);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(script.lastMessageText(), texts::kEldpChanged);
    EXPECT_EQ(script.messages().last().caption, texts::kFormChangedCaption);
    script.pushAnswer(Answer::No);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(column(QStringLiteral("x1m13")).toInt(), 0);

    script.clear();
    auto readOnly = open(4);
    EXPECT_EQ(readOnly->windowTitle(), texts::kEldpCaptionReadOnly);
    EXPECT_FALSE(readOnly->actSave->isEnabled());
    EXPECT_FALSE(readOnly->actLock->isEnabled());
    EXPECT_FALSE(edit(*readOnly, "Edit21Kod")->isEnabled());
    EXPECT_FALSE(readOnly->Field(QStringLiteral("ComboTyp"))->isEnabled());
    EXPECT_FALSE(edit(*readOnly, "JvDateVyhot")->isEnabled());
    // In read-only mode the save fails and Escape closes without any question; modif keeps the
    // value it had before.
    EXPECT_FALSE(readOnly->SaveRecord());
    QTest::keyClick(readOnly.get(), Qt::Key_Escape);
    EXPECT_FALSE(readOnly->isVisible());
    EXPECT_TRUE(script.messages().isEmpty());
    EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 1);
}

TEST_F(EldpWindowTest, ScrollingKeysAndTheRememberedPlace)
{
    ScopedScriptedInteraction script;
    {
        auto window = open();
        // The window is made small so both scroll bars have room to move.
        window->resize(400, 300);
        QScrollBar* v = window->ScrollArea()->verticalScrollBar();
        QScrollBar* h = window->ScrollArea()->horizontalScrollBar();
        edit(*window, "Edit21Kod")->setFocus();
        // Ctrl+Shift+Down scrolls the form by one step of the bar, even with focus in a box;
        // Ctrl+Shift+Right does the same horizontally.
        QTest::keyClick(edit(*window, "Edit21Kod"), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(v->value(), v->singleStep());
        QTest::keyClick(edit(*window, "Edit21Kod"), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(h->value(), h->singleStep());
        window->move(120, 80);
    }
    auto again = open();
    // Only the size is checked after reopening: the 400 by 300 set above is remembered when the
    // window closes.
    EXPECT_EQ(again->size(), QSize(400, 300));
}

TEST_F(EldpWindowTest, PastedTextPassesTheRulesOfTheBox)
{
    ScopedScriptedInteraction script;
    auto window = open();
    // Each case pastes text into an empty box and expects it filtered by the same rules as typing.
    const struct {
        const char* box;
        const char* pasted;
        const char* kept;
    } cases[] = {
        {"Edit22VymZakl", "12 ab 345 678 901", "1234567"},
        {"Edit22Od", "1/2-", "1.2."},
        {"Edit22Kod", "1m+x", "1M+"},
        {"Edit22VylDoby", "-5", "5"},
    };
    for (const auto& c : cases) {
        TFormEdit* box = edit(*window, c.box);
        box->setFocus();
        box->clear();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.kept)) << c.box;
        // Filtered paste still counts as an edit, so each box reports itself modified.
        EXPECT_TRUE(box->isModified()) << c.box;
    }
}

TEST_F(EldpWindowTest, WheelScrollsTheFormAndTheErrorListKeepsItsPlace)
{
    ScopedScriptedInteraction script;
    // An error row makes the list visible, so its geometry can be saved and read back.
    exec(QStringLiteral("insert into p_errors (soubor, rodcis, errmsg) values (:s, '8551011238', 'Chyba')"),
         {{QStringLiteral("s"), fileId}});
    QRect placed;
    {
        auto window = open();
        window->resize(400, 300);
        QScrollBar* v = window->ScrollArea()->verticalScrollBar();
        QWidget* viewport = window->ScrollArea()->viewport();
        // A wheel delta of -120 is one notch toward the user, which scrolls the form down so the
        // bar's value grows above 0.
        QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        EXPECT_GT(v->value(), 0);
        // Over the type box the wheel scrolls too, and the type stays.
        auto* typ = qobject_cast<TCis4ComboBox*>(window->Field(QStringLiteral("ComboTyp")));
        const int before = v->value();
        QWheelEvent overType(QPointF(5, 5), typ->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
        // The same notch over the type combo scrolls the form further and leaves the selected code
        // 01 unchanged.
        QApplication::sendEvent(typ, &overType);
        EXPECT_GT(v->value(), before);
        EXPECT_EQ(SelectedCode(typ), QStringLiteral("01"));
        ASSERT_TRUE(window->ErrorsList()->isVisible());
        // The list is moved by hand; after the window closes and reopens it must come back at the
        // same geometry.
        window->ErrorsList()->setGeometry(100, 120, 300, 150);
        placed = window->ErrorsList()->geometry();
    }
    auto again = open();
    EXPECT_EQ(again->ErrorsList()->geometry(), placed);
}

TEST_F(EldpWindowTest, CalendarButtonAndCodePickersFillTheirBoxes)
{
    ScopedScriptedInteraction script;
    auto window = open();
    TFormEdit* start = edit(*window, "JvEditDatumOrg");
    auto* button = start->findChild<QToolButton*>();
    ASSERT_NE(button, nullptr);

    // Choosing a date writes it and sets the changed flag.
    QTimer::singleShot(0, window.get(), [&] {
        auto* calendar = window->findChild<TFormCalendarForCombo*>();
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->Date(), QDate(2015, 3, 1));
        calendar->SetDate(QDate(2021, 5, 5));
        calendar->accept();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(start->text(), QStringLiteral("5.5.2021"));
    EXPECT_TRUE(window->ChangedIndicator()->changed());

    // A box without a date warns and starts from today; cancelling restores the old text.
    typeInto(start, QStringLiteral("99"));
    QTimer::singleShot(0, window.get(), [&] {
        // The first calendar may still be a child of the window, so the last one found is the one
        // just opened.
        auto* calendar = window->findChildren<TFormCalendarForCombo*>().last();
        EXPECT_EQ(calendar->Date(), QDate(2026, 12, 12));
        calendar->reject();
    });
    QTest::keyClick(start, Qt::Key_Space);
    EXPECT_EQ(script.lastMessageText(), texts::kEldpDateOutOfRange);
    EXPECT_EQ(start->text(), QStringLiteral("99"));

    // A blank in an activity-code box opens its picker with the box's code.
    TFormEdit* code = edit(*window, "Edit22Kod");
    // Space on a partly typed code opens the code picker; accepting 1M+ writes it back and clears
    // the mark.
    typeInto(code, QStringLiteral("1"));
    QTimer::singleShot(0, window.get(), [&] {
        auto* picker = window->findChild<TFormCisEldpKodCinnosti*>();
        ASSERT_NE(picker, nullptr);
        picker->SetCode(QStringLiteral("1M+"));
        picker->accept();
    });
    QTest::keyClick(code, Qt::Key_Space);
    EXPECT_EQ(code->text(), QStringLiteral("1M+"));
    EXPECT_FALSE(code->isMarked());
}

TEST_F(EldpWindowTest, LastPrintTimeIsShownOnlyWhenThereIsOne)
{
    ScopedScriptedInteraction script;
    auto window = open();
    auto* label = qobject_cast<QLabel*>(window->Field(QStringLiteral("LabelPrint2")));
    // The label stays hidden while the row has no print time and is shown after LoadPerson reads
    // one.
    EXPECT_FALSE(label->isVisible());
    exec(QStringLiteral("update p_eldp set printed = '2026-03-05 14:20:00' where id = :id"),
         {{QStringLiteral("id"), personId}});
    window->LoadPerson(personId);
    EXPECT_TRUE(label->isVisible());
    // The stored timestamp is shown as a date alone, without the time.
    EXPECT_EQ(label->text(), QStringLiteral("5.3.2026"));
    EXPECT_EQ(qobject_cast<QLabel*>(window->Field(QStringLiteral("LabelPrint1")))->text(), texts::kEldpPrinted);
}

TEST_F(EldpWindowTest, PrintActionSavesWhatWasTypedWithoutACheckAndShowsThePrintTime)
{
    ScopedScriptedInteraction script;
    exec(QStringLiteral("update p_eldp set modif = 1, datumvyhot = null where id = :id"),
         {{QStringLiteral("id"), personId}});
    // With no print handler installed, the print action is disabled.
    EXPECT_FALSE(open()->actPrint->isEnabled()); // nothing connected: "Bude doplněno"
    int printed = 0;
    // The handler saves without the check and records the print time; it is reset right after
    // triggering so it does not leak into other tests.
    TFormSheetWindow::printHandler() = [&](TFormSheetWindow& window) {
        if (window.SaveForPrint()) {
            ++printed;
            window.StorePrintTime();
        }
    };
    auto window = open();
    ASSERT_TRUE(window->actPrint->isEnabled());
    // Still typing in the box when printing starts.
    auto* days = edit(*window, "Edit21Dny");
    // The typed days have not left the box when printing starts, yet the save stores 100.
    test::typeInto(days, QStringLiteral("100"));
    window->actPrint->trigger();
    TFormSheetWindow::printHandler() = nullptr;
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(column(QStringLiteral("x1dny")).toInt(), 100);
    // The print save writes modif 0 instead of the 1 a checked save writes, and leaves datumvyhot
    // null.
    EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 0); // not checked in this window
    EXPECT_TRUE(column(QStringLiteral("datumvyhot")).isNull());
    EXPECT_EQ(qobject_cast<QLabel*>(window->Field(QStringLiteral("LabelPrint2")))->text(),
              QStringLiteral("12.12.2026"));
}

TEST_F(EldpWindowTest, UnknownStoredTypeStaysInTheBoxMarkedAndIsSaved)
{
    ScopedScriptedInteraction script;
    exec(QStringLiteral("update p_eldp set typeldp = '99' where id = :id"), {{QStringLiteral("id"), personId}});
    auto window = open();
    auto* typ = qobject_cast<TCis4ComboBox*>(window->Field(QStringLiteral("ComboTyp")));
    // An unknown stored type is kept as the combo's selected code and flagged by its marked
    // property, not replaced by a listed type.
    EXPECT_EQ(SelectedCode(typ), QStringLiteral("99"));
    EXPECT_TRUE(typ->property("marked").toBool());
    typeInto(edit(*window, "Edit21DobyOd"), QStringLiteral("4"));
    // The check names the type box in its question; answering No lets the save go through with the
    // unknown type and the typed value, and modif stays 0 because the check found a problem.
    script.pushAnswer(Answer::No);
    EXPECT_TRUE(window->SaveRecord());
    EXPECT_TRUE(script.lastMessageText().startsWith(QStringLiteral("\"Typ ELDP\" :\rHodnota neodpovídá")));
    EXPECT_EQ(column(QStringLiteral("typeldp")).toString(), QStringLiteral("99"));
    EXPECT_EQ(column(QStringLiteral("x1dobyod")).toInt(), 4);
    EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 0);
}

TEST_F(EldpWindowTest, ClosingWithYesChecksSavesAndCloses)
{
    ScopedScriptedInteraction script;
    auto window = open();
    typeInto(edit(*window, "Edit21DobyOd"), QStringLiteral("7"));
    // Yes to the closing question runs the check and the save and then closes; only that one
    // question is logged, and modif becomes 1 as for a clean check.
    script.pushAnswer(Answer::Yes);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(script.messages().size(), 1); // the closing question; the check found nothing
    EXPECT_TRUE(window->CheckResult());
    EXPECT_EQ(column(QStringLiteral("x1dobyod")).toInt(), 7);
    EXPECT_EQ(column(QStringLiteral("modif")).toInt(), 1);
}

} // namespace
