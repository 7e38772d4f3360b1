// The composed-code pickers, the code-list windows and the calendar drop-down, driven with QTest on
// the schema's code lists.
#include "FormsFixture.h"

#include "core/Clock.h"
#include "forms/Texts.h"
#include "forms/ui/FormCalendarForCombo.h"
#include "forms/ui/FormCis.h"
#include "forms/ui/FormCisEldp.h"
#include "platform/ScriptedInteraction.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolBar>

using namespace orvina;

namespace {

// Saves a grab of the widget. The save result is not checked, so a failed screenshot does not fail
// the test.
void screenshot(QWidget* widget, const QString& name)
{
    widget->grab().save(test::screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class CodeListWindowsTest : public test::FormsFixture {};

TEST_F(CodeListWindowsTest, ActivityCodePickerPresetsAndChecksTheCombination)
{
    // Collects the messages the pickers raise, for the checks below.
    ScopedScriptedInteraction script;
    TFormCisEldpKodCinnosti picker;
    // An empty code puts every box on its first item.
    picker.SetCode(QString());
    for (TCis4ComboBox* box : picker.Boxes)
        EXPECT_EQ(box->currentIndex(), 0);

    // Longer input is cut to the number of boxes, and short or unknown characters fall back to
    // each box's first item.
    const struct {
        const char* preset;
        const char* code;
    } presets[] = {{"0M+", "0M+"}, {"0M+X", "0M+"}, {"0M", "0M+"}, {"1ZZ", "1++"}};
    // Each character selects in its box; a blank or unknown one the box's first item ("+").
    for (const auto& p : presets) {
        picker.SetCode(QString::fromLatin1(p.preset));
        EXPECT_EQ(picker.Code(), QString::fromLatin1(p.code)) << p.preset;
    }
    picker.SetCode(QStringLiteral("0M+"));
    // The label of the second box shows the code selected in it.
    EXPECT_EQ(picker.Labels[1]->text(), QStringLiteral("M"));
    picker.show();
    screenshot(&picker, QStringLiteral("cis_kod_cinnosti"));
    picker.accept();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    // A valid combination accepts without any message.
    EXPECT_TRUE(script.messages().isEmpty());

    // Deleting this combination from its code table makes the same choice invalid. accept() checks
    // the table again, so the dialog stays open with the refusal message.
    exec(QStringLiteral("delete from ci_eldp_kc where id = '0M+'"));
    picker.show();
    picker.accept();
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(script.lastMessageText(), texts::kCisInvalidKodCinnosti);
}

TEST_F(CodeListWindowsTest, PeriodPickerFillsBoxesInOrderAndChecksTheKind)
{
    ScopedScriptedInteraction script;
    TFormCisEldpDoba picker;
    // The second box starts with nothing selected, while the first has a selection.
    EXPECT_EQ(picker.Boxes[1]->currentIndex(), -1);
    const QString first = SelectedCode(picker.Boxes[0]);
    picker.SetCode(QString()); // leaves the boxes
    EXPECT_EQ(picker.Code(), first);
    const QString valid =
        scalar(QStringLiteral("select first 1 id from ci_eldp_dd where char_length(id) = 2")).toString();
    picker.SetCode(valid + QStringLiteral("X"));
    EXPECT_EQ(picker.Code(), valid);
    picker.show();
    screenshot(&picker, QStringLiteral("cis_druh_doby"));
    picker.accept();
    EXPECT_EQ(picker.result(), QDialog::Accepted);

    TFormCisEldpDoba invalid;
    invalid.SetCode(QStringLiteral("9"));
    // Pairs "9" with the last entry of the second box. The refusal is checked only if the table
    // data make that pair invalid.
    SelectCode(invalid.Boxes[1], CodeAt(invalid.Boxes[1], invalid.Boxes[1]->count() - 1));
    if (!IsValidDruhDoby(invalid.Code(), database())) {
        invalid.show();
        invalid.accept();
        EXPECT_TRUE(invalid.isVisible());
        EXPECT_EQ(script.lastMessageText(), texts::kCisInvalidDruhDoby);
    }
}

TEST_F(CodeListWindowsTest, PostOfficePickerPositionsSearchesAndHandsBackTheRow)
{
    ScopedScriptedInteraction script;
    {
        TFormCisPosty window(*m_dm);
        window.PickerMode = true;
        // The preset code positions the grid on the row with that PSC.
        window.SetPresetCode(QStringLiteral("10100"));
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_EQ(window.model()->value(window.currentRow(), QStringLiteral("PSC")), QStringLiteral("10100"));

        // Typing searches the sort column.
        window.sortByColumn(1);
        // With the clock fixed, the three keys count as one search. The mixed case still finds a
        // name beginning with "Brn".
        Clock::setFixed(QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
        QTest::keyClicks(window.grid(), QStringLiteral("bRn"));
        Clock::setFixed({});
        EXPECT_TRUE(
            window.model()->value(window.currentRow(), QStringLiteral("POSTA")).startsWith(QStringLiteral("Brn")));
        // Set before closing so that the next window can be checked for the restored width.
        window.grid()->setColumnWidth(1, 222);
        screenshot(&window, QStringLiteral("cis_posty"));
        // In picker mode, Return accepts, and Picked then returns columns of the current row.
        QTest::keyClick(window.grid(), Qt::Key_Return);
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_TRUE(window.Picked(QStringLiteral("POSTA")).startsWith(QStringLiteral("Brn")));
        // The picked PSC has five characters.
        EXPECT_EQ(window.Picked(QStringLiteral("PSC")).size(), 5);
    }
    // Width and sort column come back.
    TFormCisPosty again(*m_dm);
    again.show();
    EXPECT_EQ(again.grid()->columnWidth(1), 222);
    // The sort column comes back both as the model's field and as the header indicator.
    EXPECT_EQ(again.model()->sortField(), QStringLiteral("POSTA"));
    EXPECT_EQ(again.grid()->horizontalHeader()->sortIndicatorSection(), 1);
    // Without picker mode Enter does not close; Esc cancels.
    QTest::keyClick(again.grid(), Qt::Key_Return);
    EXPECT_TRUE(again.isVisible());
    QTest::keyClick(again.grid(), Qt::Key_Escape);
    EXPECT_EQ(again.result(), QDialog::Rejected);
}

// A new row with a four-digit postal code is refused on post and thrown away. The row count and
// the Browse state come back.
TEST_F(CodeListWindowsTest, TypedFourDigitPostalCodeIsRefusedAndDiscarded)
{
    ScopedScriptedInteraction script;
    TFormCisPosty window(*m_dm);
    window.show();
    QApplication::setActiveWindow(&window);
    const int rows = window.model()->rowCount();
    // Insert starts a new row, whose first column opens in a line editor.
    QTest::keyClick(window.grid(), Qt::Key_Insert);
    auto* editor = window.grid()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("1234"));
    // Moves to column 1 and gives it a value through the model, so that only the short code is
    // wrong.
    window.grid()->setCurrentIndex(window.model()->index(window.currentRow(), 1));
    window.grid()->edit(window.grid()->currentIndex());
    window.model()->setData(window.grid()->currentIndex(), QStringLiteral("Nová"), Qt::EditRole);
    window.ActPost->trigger();
    EXPECT_EQ(script.lastMessageText(), texts::kCisPostyRefused);
    EXPECT_EQ(window.model()->rowCount(), rows);
    EXPECT_EQ(window.model()->state(), CisTableModel::State::Browse);
}

TEST_F(CodeListWindowsTest, CountriesWindowPicksCodesAndOffersTheSwitch)
{
    TFormCisStaty window(*m_dm);
    window.PickerMode = true;
    window.SetSwitchVisible(true);
    window.show();
    window.SetPresetCode(QStringLiteral("203")); // positions at once while open
    // Presetting ID 203 positions the grid on the row whose ALPHA2 is CZ.
    EXPECT_EQ(window.model()->value(window.currentRow(), QStringLiteral("ALPHA2")), QStringLiteral("CZ"));
    EXPECT_TRUE(window.switchBar()->isVisible());
    // The switch action's tooltip is the kCisPostyHint text.
    EXPECT_EQ(window.ActSwitch->toolTip(), texts::kCisPostyHint);
    screenshot(&window, QStringLiteral("cis_staty"));
    window.accept();
    EXPECT_EQ(window.Picked(QStringLiteral("ALPHA2")), QStringLiteral("CZ"));
    EXPECT_EQ(window.Picked(QStringLiteral("ID")), QStringLiteral("203"));

    TFormCisStaty other(*m_dm);
    other.show();
    other.ActSwitch->trigger();
    // The switch closes the window with its own result code, neither Accepted nor Rejected.
    EXPECT_EQ(other.result(), TOvFormCis::kSwitchResult);
}

TEST(CalendarForComboTest, KeysReportEveryNewDateAndOkReportsItAgain)
{
    QWidget owner;
    auto* edit = new QLineEdit(&owner);
    edit->setGeometry(20, 30, 120, 24);
    owner.show();
    TFormCalendarForCombo calendar(edit);
    calendar.SetCaptionBar(false);
    const QDate start(2026, 2, 10);
    calendar.SetDate(start);
    QList<QDate> reported;
    calendar.SetCallback([&reported](TFormCalendarForCombo*, QWidget*, const QDate& date) { reported.append(date); });
    calendar.show();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(calendar.Calendar, Qt::Key_Down);
    // Each Down key moves one week and reports the new date through the callback.
    EXPECT_EQ(reported, (QList<QDate>{start.addDays(7), start.addDays(14), start.addDays(21)}));
    QTest::keyClick(calendar.Calendar, Qt::Key_PageUp);
    QTest::keyClick(calendar.Calendar, Qt::Key_Left);
    // PageUp goes back one month and Left one day, from start plus 21 days.
    EXPECT_EQ(reported.last(), start.addDays(21).addMonths(-1).addDays(-1));
    screenshot(&calendar, QStringLiteral("calendar"));
    reported.clear();
    QTest::keyClick(calendar.Calendar, Qt::Key_Return);
    EXPECT_EQ(calendar.result(), QDialog::Accepted);
    // Return accepts and reports the current date once more, even though it did not change.
    EXPECT_EQ(reported, (QList<QDate>{start.addDays(21).addMonths(-1).addDays(-1)}));
}

TEST(CalendarForComboTest, PlacementStaysInsideTheWorkArea)
{
    const QRect area(0, 0, 800, 600);
    const struct {
        QRect window;
        QPoint expected;
    } cases[] = {{{100, 100, 200, 150}, {100, 100}},
                 {{700, 500, 200, 150}, {600, 450}},
                 {{-30, -10, 200, 150}, {0, 0}},
                 {{-30, 590, 200, 150}, {0, 450}}};
    for (const auto& c : cases)
        EXPECT_EQ(TFormCalendarForCombo::FitInto(c.window, area).topLeft(), c.expected);

    QWidget owner;
    auto* edit = new QLineEdit(&owner);
    edit->setGeometry(20, 30, 120, 24);
    owner.show();
    TFormCalendarForCombo calendar(edit);
    calendar.SetCaptionBar(false);
    // The calendar's placement is at or below the bottom edge of the edit, in global coordinates.
    EXPECT_GE(calendar.PlacementUnderControl().y(), edit->mapToGlobal(QPoint(0, edit->height())).y());
}

} // namespace
