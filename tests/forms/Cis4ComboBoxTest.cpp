// The code-list combo box: codes and selection, the timed code search and what it draws.
#include "FormsFixture.h"

#include "core/Clock.h"
#include "forms/ui/Cis4ComboBox.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace orvina;

namespace {

// Four entries, deliberately unsorted by code. With the empty entry at index 0, the tests rely on
// this order, for example CodeAt(4) being ZA.
CodeList countries()
{
    return {{QStringLiteral("Kanada"), PackCode(QStringLiteral("CA"))},
            {QStringLiteral("Zimbabwe"), PackCode(QStringLiteral("ZW"))},
            {QStringLiteral("Česko"), PackCode(QStringLiteral("CZ"))},
            {QStringLiteral("Jižní Afrika"), PackCode(QStringLiteral("ZA"))}};
}

// Clears the fixed clock at scope end, so a failing assertion cannot leave it set for later tests.
struct ClockGuard {
    ~ClockGuard() { Clock::setFixed({}); }
};

TEST(Cis4ComboBoxTest, SelectCodeFallsBackToEmptyIndex)
{
    TCis4ComboBox form;
    form.SetKeyLen(2);
    // With true, an empty entry is inserted at index 0 and becomes EmptyIndex, selected at start.
    FillCodeBox(&form, countries(), true);
    EXPECT_EQ(form.EmptyIndex, 0);
    EXPECT_EQ(form.currentIndex(), 0);
    EXPECT_EQ(SelectedCode(&form), QString());
    SelectCode(&form, QStringLiteral("CZ"));
    EXPECT_EQ(SelectedCode(&form), QStringLiteral("CZ"));
    EXPECT_EQ(CodeAt(&form, 4), QStringLiteral("ZA"));
    // An unknown code falls back to EmptyIndex, not to the previous selection.
    SelectCode(&form, QStringLiteral("XX"));
    EXPECT_EQ(form.currentIndex(), 0);
    EXPECT_EQ(SelectedCode(&form), QString());

    TCis4ComboBox picker; // without the empty entry, EmptyIndex -1
    picker.SetKeyLen(2);
    FillCodeBox(&picker, countries(), false);
    SelectCode(&picker, QStringLiteral("ZW"));
    // Without an empty entry, an unknown code leaves no selection (-1) rather than keeping ZW.
    SelectCode(&picker, QStringLiteral("XX"));
    EXPECT_EQ(picker.currentIndex(), -1);
    EXPECT_EQ(SelectedCode(&picker), QString());

    // Once set, the key length does not change.
    picker.SetKeyLen(7); // ignored
    EXPECT_EQ(picker.KeyLen(), 2);
}

TEST(Cis4ComboBoxTest, HintAndModifiedFollowTheSelection)
{
    TCis4ComboBox box;
    box.SetKeyLen(2);
    box.HintInfo = true;
    FillCodeBox(&box, countries(), true);
    // Cleared here so that the check below sees only the effect of the selection.
    box.setModified(false);
    int changes = 0;
    QObject::connect(&box, &TCis4ComboBox::codeChanged, &box, [&changes] { ++changes; });
    SelectCode(&box, QStringLiteral("CA"));
    // With HintInfo, the tooltip is "code - description". Selecting no code empties it.
    EXPECT_EQ(box.toolTip(), QStringLiteral("CA - Kanada"));
    EXPECT_TRUE(box.modified());
    // One codeChanged per change of selection.
    EXPECT_EQ(changes, 1);
    SelectCode(&box, QString());
    EXPECT_EQ(box.toolTip(), QString());
}

// Keys typed close together build one search text, which selects the first code in list order that
// begins with it.
TEST(Cis4ComboBoxTest, TypedCodesSearchWithinHalfASecond)
{
    ClockGuard guard;
    const QDateTime t0(QDate(2026, 3, 2), QTime(9, 0));
    TCis4ComboBox box;
    box.SetKeyLen(2);
    box.SearchByKey = true;
    FillCodeBox(&box, countries(), true);

    Clock::setFixed(t0);
    // C selects CA, the first code starting with C in list order, ahead of CZ.
    QTest::keyClick(&box, Qt::Key_C);
    EXPECT_EQ(SelectedCode(&box), QStringLiteral("CA"));
    Clock::setFixed(t0.addMSecs(300));
    // 300 ms later the Z extends the text to "CZ".
    QTest::keyClick(&box, Qt::Key_Z);
    EXPECT_EQ(SelectedCode(&box), QStringLiteral("CZ"));
    EXPECT_EQ(box.searchText(), QStringLiteral("CZ"));

    // A second apart the keys are two searches.
    Clock::setFixed(t0.addSecs(5));
    QTest::keyClick(&box, Qt::Key_C);
    EXPECT_EQ(SelectedCode(&box), QStringLiteral("CA"));
    // A second later, Z starts a new search and finds ZW, which comes before ZA in the list.
    Clock::setFixed(t0.addSecs(6));
    QTest::keyClick(&box, Qt::Key_Z);
    EXPECT_EQ(SelectedCode(&box), QStringLiteral("ZW"));

    // No code begins with the text: nothing changes, the search text stays.
    Clock::setFixed(t0.addSecs(6).addMSecs(100));
    // "ZQ" matches nothing, so the selection stays and the search text is rolled back to "Z".
    QTest::keyClick(&box, Qt::Key_Q);
    EXPECT_EQ(SelectedCode(&box), QStringLiteral("ZW"));
    EXPECT_EQ(box.searchText(), QStringLiteral("Z"));
    // A key below the blank clears it.
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.searchText(), QString());
}

TEST(Cis4ComboBoxTest, EnterMovesOnWhenAsked)
{
    QWidget window;
    auto* box = new TCis4ComboBox(&window);
    auto* next = new QComboBox(&window);
    box->ExitOnEnterKey = true;
    FillCodeBox(box, countries(), true);
    window.show();
    box->setFocus();
    // The window must be active for focus to move between its widgets.
    QApplication::setActiveWindow(&window);
    // With ExitOnEnterKey, Return passes focus to the next widget in tab order, here the plain
    // combo box.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus());
}

// Pixels darker than the background to the right of x.
int inkRightOf(const QImage& image, int x)
{
    // Counts pixels with gray below 100 from column x, leaving out the last 30 columns.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int px = x; px < image.width() - 30; ++px)
            if (qGray(image.pixel(px, y)) < 100)
                ++ink;
    return ink;
}

TEST(Cis4ComboBoxTest, OnlyKeyDrawsTheCodeInTheClosedBoxButTheWholeItemInTheList)
{
    TCis4ComboBox box;
    box.SetKeyLen(2);
    box.resize(300, box.sizeHint().height());
    FillCodeBox(&box, countries(), true);
    SelectCode(&box, QStringLiteral("CZ"));
    // 4 px, the width of "MM " and 10 px more: past where a two-character code and a space end.
    // Ink beyond this point means the description was drawn.
    const int offset = 4 + box.fontMetrics().horizontalAdvance(QStringLiteral("MM ")) + 10;

    const QImage full = box.grab().toImage();
    box.OnlyKey = true;
    const QImage codeOnly = box.grab().toImage();
    EXPECT_GT(inkRightOf(full, offset), 0);
    // With OnlyKey, the closed box draws ink only left of the offset: the code alone.
    EXPECT_EQ(inkRightOf(codeOnly, offset), 0);
    EXPECT_GT(inkRightOf(codeOnly, 0), 0);

    // The open list draws code and description whatever OnlyKey says.
    QImage item(300, 24, QImage::Format_RGB32);
    item.fill(Qt::white);
    QPainter painter(&item);
    QStyleOptionViewItem option;
    option.rect = item.rect();
    option.palette = box.palette();
    option.font = box.font();
    // Row 3 is Česko, because row 0 is the empty entry. The delegate paints it while OnlyKey is
    // still true.
    box.itemDelegate()->paint(&painter, option, box.model()->index(3, 0));
    painter.end();
    EXPECT_GT(inkRightOf(item, offset), 0);
}

} // namespace
