/*
 * These tests check the text forms that setting values are stored in. Floats are written in
 * scientific notation with fourteen decimals, a four-digit exponent and a sign column. Date-times
 * are written as a float day count followed by a readable copy. The parsers for integers,
 * booleans, floats and dates reject partly matching text, and lists are stored as CRLF lines or as
 * delimited text. The last test runs the registry-style ini wrapper against a real QSettings
 * store, which it clears first.
 */
#include "core/Text.h"
#include "datamodule/CfgValue.h"
#include "platform/KvRegIni.h"

#include <QSettings>
#include <gtest/gtest.h>
#include <memory>

using namespace orvina;

TEST(SettingsValues, EncodingsTable)
{
    // 1.5 gives mantissa 1.50000000000000 and exponent +0000, with a space where a minus would go.
    // -0.00125 gives -1.25000000000000E-0003.
    EXPECT_EQ(cfg::floatText(1.5), QStringLiteral(" 1.50000000000000E+0000"));
    EXPECT_EQ(cfg::floatText(-0.00125), QStringLiteral("-1.25000000000000E-0003"));
    EXPECT_EQ(cfg::floatText(0), QStringLiteral(" 0.00000000000000E+0000"));
    // The date becomes a day count with the time as its fraction: noon adds 0.5, giving 39295.5.
    // The readable part in parentheses follows.
    EXPECT_EQ(cfg::dateTimeText(QDateTime(QDate(2007, 8, 1), QTime(12, 0))),
              QStringLiteral("3.92955000000000E+0004 (2007.08.01 12:00:00.000)"));

    // std::nullopt marks text that a parser must reject. boolean is the result of boolFrom, which
    // is false for anything but "1".
    const struct {
        QString text;
        std::optional<int> integer;
        bool boolean;
        std::optional<double> number;
    } cases[] = {
        {QStringLiteral("12"), 12, false, 12.0},
        {QStringLiteral("12a"), std::nullopt, false, std::nullopt}, // a number followed by a letter
        {QStringLiteral("1"), 1, true, 1.0},
        {QStringLiteral("true"), std::nullopt, false, std::nullopt}, // only "1" is true
        {QStringLiteral("1.50000000000000E+0000"), std::nullopt, false, 1.5},
        {QStringLiteral("2,5"), std::nullopt, false, std::nullopt}, // "." is the only separator
        {QString(), std::nullopt, false, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cfg::intFrom(c.text), c.integer) << c.text.toStdString();
        EXPECT_EQ(cfg::boolFrom(c.text), c.boolean) << c.text.toStdString();
        EXPECT_EQ(cfg::floatFrom(c.text), c.number) << c.text.toStdString();
    }
}

// The moments include one on 1899-12-30 and one before it, and each must come back exactly,
// milliseconds included.
TEST(SettingsValues, DatesRoundTripToTheMillisecond)
{
    for (const QDateTime& moment :
         {QDateTime(QDate(2007, 8, 1), QTime(12, 0)), QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59, 999)),
          QDateTime(QDate(1899, 12, 30), QTime(0, 0, 0, 1)), QDateTime(QDate(1850, 3, 1), QTime(6, 30, 0, 250))}) {
        const auto back = cfg::dateTimeFrom(cfg::dateTimeText(moment));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, moment) << moment.toString(Qt::ISODateWithMs).toStdString();
    }
    // A value written as a plain float reads as the same date.
    EXPECT_EQ(cfg::dateTimeFrom(cfg::floatText(39295.5)), QDateTime(QDate(2007, 8, 1), QTime(12, 0)));
    // Words and numbers outside the range of dates all yield no value instead of a clamped date.
    for (const char* text : {"yesterday", "9223372036854775807", "-1E+0300", "2958466"})
        EXPECT_FALSE(cfg::dateTimeFrom(QString::fromLatin1(text)).has_value()) << text;
}

// joinLines uses CRLF. splitLines drops the trailing empty line and turns empty text into an empty
// list. The delimited form must carry quotes, commas and an empty item unchanged.
TEST(SettingsValues, ListsAsLinesOrDelimited)
{
    const QStringList list = {QStringLiteral("Width=800"), QStringLiteral("Caption=\"Jméno, příjmení\""), QString()};
    EXPECT_EQ(cfg::joinLines({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a\r\nb"));
    EXPECT_EQ(cfg::splitLines(QStringLiteral("a\r\nb\r\n")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(cfg::splitLines(QString()), QStringList());
    EXPECT_EQ(cfg::splitDelimited(cfg::joinDelimited(list)), list);
    // The tree trims what it stores: items starting or ending with a tab or a line break survive it.
    const QStringList edges = {QStringLiteral("\tTab"), QStringLiteral("a"), QStringLiteral("end\n")};
    // kvTrim imitates the trimming the tree applies on storage. Leading tabs and trailing newlines
    // must therefore be encoded so that trimming does not remove them.
    EXPECT_EQ(cfg::splitDelimited(kvTrim(cfg::joinDelimited(edges))), edges);
    // Plain comma-separated text without quotes also splits.
    EXPECT_EQ(cfg::splitDelimited(QStringLiteral("CA,Addressbook")),
              (QStringList{QStringLiteral("CA"), QStringLiteral("Addressbook")}));
}

// Backslash sections map to slash-separated QSettings keys, and a trailing backslash is dropped.
// Strings are trimmed, true is stored as 1, and date-times as "yyyy-MM-dd HH:mm:ss". Unparsable
// dates and missing keys return the given default.
TEST(SettingsValues, RegistryIniTrimsAndStoresBooleansAsNumbers)
{
    QSettings settings(QStringLiteral("Kelvora"), QStringLiteral("IniTest"));
    settings.clear();
    TKvRegIni ini(settings);
    ini.WriteString(QStringLiteral("Settings\\PVS\\"), QStringLiteral("URL"), QStringLiteral("  http://x/ \t"));
    ini.WriteBool(QStringLiteral("Settings"), QStringLiteral("Flag"), true);
    ini.WriteDateTime(QStringLiteral("Settings"), QStringLiteral("When"),
                      QDateTime(QDate(2007, 8, 1), QTime(12, 30, 5)));
    EXPECT_EQ(settings.value(QStringLiteral("Settings/PVS/URL")).toString(), QStringLiteral("http://x/"));
    EXPECT_EQ(settings.value(QStringLiteral("Settings/Flag")).toInt(), 1);
    EXPECT_EQ(settings.value(QStringLiteral("Settings/When")).toString(), QStringLiteral("2007-08-01 12:30:05"));
    EXPECT_EQ(ini.ReadDateTime(QStringLiteral("Settings"), QStringLiteral("When"), {}),
              QDateTime(QDate(2007, 8, 1), QTime(12, 30, 5)));
    settings.setValue(QStringLiteral("Settings/Bad"), QStringLiteral("1.8.2007"));
    const QDateTime fallback(QDate(2000, 1, 1), QTime(0, 0));
    EXPECT_EQ(ini.ReadDateTime(QStringLiteral("Settings"), QStringLiteral("Bad"), fallback), fallback);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Settings"), QStringLiteral("Flag"), false));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Settings"), QStringLiteral("Missing"), false));
}
