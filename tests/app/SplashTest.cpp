/*
 * Checks three things: that the start-up splash window shows its title, version and waiting text
 * and can be grabbed as a screenshot; the rule for how long the hand-over waits; and that
 * MarkInvalid marks an input field and then restores it.
 */
#include "app/ui/FormSplash.h"
#include "app/ui/MarkInvalid.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace orvina;

TEST(SplashTest, ShowsTitleVersionAndSavesAScreenshot)
{
    // The title and version are passed in. The version label must read "Verze " followed by the
    // version.
    TFormSplash splash(QStringLiteral("Orvina 2007"), QStringLiteral("7.00.00"));
    splash.showSplash();
    QStringList texts;
    for (const QLabel* label : splash.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Orvina 2007")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Verze 7.00.00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Aplikace se spouští, čekejte prosím ...")));
    EXPECT_TRUE(splash.grab().save(test::screenshotDir() + QStringLiteral("/splash.png")));
}

TEST(SplashTest, HandOverWaitsOnlyForTheRestOfTheSecond)
{
    // remainingWait(elapsed) is the rest of one second, 1000 minus elapsed, floored at zero. For
    // example, 300 gives 700, 999 gives 1, and 1000 or more gives 0.
    EXPECT_EQ(TFormSplash::remainingWait(0), 1000);
    EXPECT_EQ(TFormSplash::remainingWait(300), 700);
    EXPECT_EQ(TFormSplash::remainingWait(999), 1);
    EXPECT_EQ(TFormSplash::remainingWait(1000), 0);
    EXPECT_EQ(TFormSplash::remainingWait(5000), 0);
}

TEST(MarkInvalidTest, RedWhiteBoldAndBack)
{
    QLineEdit field;
    // The field's own Base colour is kept so the test can check that unmarking restores it. A
    // marked field has a red base, white text and a bold font.
    const QColor base = field.palette().color(QPalette::Base);
    MarkInvalid(true, &field);
    EXPECT_TRUE(IsMarkedInvalid(&field));
    EXPECT_EQ(field.palette().color(QPalette::Base), QColor(Qt::red));
    EXPECT_EQ(field.palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_TRUE(field.font().bold());
    MarkInvalid(false, &field);
    EXPECT_FALSE(IsMarkedInvalid(&field));
    EXPECT_EQ(field.palette().color(QPalette::Base), base);
    EXPECT_FALSE(field.font().bold());
}
