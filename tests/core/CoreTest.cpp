/*
 * Table-driven checks of the core helpers: trimming, line breaks and Czech plural forms, the
 * Windows-1250 converter, date, time and number formatting, version parsing and comparison,
 * lenient date parsing and zlib packing. Each table test loops over its rows and streams the input
 * into the failure message, so a failing row names itself.
 */
#include "core/CodePage.h"
#include "core/DateTimeFormat.h"
#include "core/LenientDate.h"
#include "core/SimpleVersion.h"
#include "core/Text.h"
#include "core/Zlib.h"

#include <gtest/gtest.h>

using namespace orvina;

// Blanks and control characters go from both ends only; inner blanks stay, and a string of nothing
// else trims to an empty string.
TEST(Text, TrimRemovesEveryCharacterBelow33AtBothEnds)
{
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("  abc  "), QStringLiteral("abc")},
        {QStringLiteral("\x01\tčáp\r\n\x1f"), QStringLiteral("čáp")},
        {QStringLiteral("a b"), QStringLiteral("a b")},
        {QStringLiteral("\x02\x03"), QString()},
        // A non-breaking blank is a character of the value, not padding.
        {QStringLiteral("\u00a0x\u00a0"), QStringLiteral("\u00a0x\u00a0")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kvTrim(c.in), c.out) << c.in.toStdString();
}

TEST(Text, LineBreaksAndCzechPlural)
{
    EXPECT_EQ(displayText(QStringLiteral("a\r\nb\rc\nd")), QStringLiteral("a\nb\nc\nd"));
    const QString one = QStringLiteral("pojištěnec"), few = QStringLiteral("pojištěnci"),
                  many = QStringLiteral("pojištěnců");
    EXPECT_EQ(czechPlural(0, one, few, many), many);
    EXPECT_EQ(czechPlural(1, one, few, many), one);
    EXPECT_EQ(czechPlural(3, one, few, many), few);
    EXPECT_EQ(czechPlural(5, one, few, many), many);
    // 22 ends in 2 yet takes the many form, so the few form does not follow the last digit here.
    EXPECT_EQ(czechPlural(22, one, few, many), many);
}

TEST(CodePage, CzechTextRoundTripsAndForeignCharactersAreRefused)
{
    const QString czech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy ĚŠČŘŽÝÁÍÉŮÚ");
    const QByteArray bytes = toWin1250(czech);
    // Every character becomes exactly one byte, so byte and character counts match.
    EXPECT_EQ(bytes.size(), czech.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(0)), 'P');
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(1)), 0xF8); // ř
    EXPECT_EQ(fromWin1250(bytes), czech);
    EXPECT_TRUE(fitsWin1250(czech));
    EXPECT_FALSE(fitsWin1250(QStringLiteral("€ and 中")));
    // Conversion throws rather than substituting, whereas fitsWin1250 only answers false.
    EXPECT_THROW(toWin1250(QStringLiteral("abc 中")), CodePageError);
    EXPECT_FALSE(fitsWin1250(QString(QChar(0xD800)))); // a lone surrogate

    // Every byte the converter defines comes back as itself.
    for (int byte = 0; byte < 256; ++byte) {
        const QByteArray one(1, char(byte));
        // A byte the converter does not define throws, and the catch accepts that only for bytes
        // 0x80 and above, so all of 0 to 127 must round-trip.
        try {
            EXPECT_EQ(toWin1250(fromWin1250(one)), one) << byte;
        } catch (const CodePageError&) {
            EXPECT_GE(byte, 0x80);
        }
    }
}

// One fixed moment, 1 Aug 2007 09:05:07.045, goes through every pattern: "m" is month except right
// after an hour, "n" is minutes, quoted text is literal and "/" prints as the date separator ".".
TEST(DateTimeFormat, ProgramNotationTable)
{
    const QDateTime t(QDate(2007, 8, 1), QTime(9, 5, 7, 45));
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"d.M.yyyy", "1.8.2007"},
        {"d.m.yyyy", "1.8.2007"},
        {"dd.mm.yyyy", "01.08.2007"},
        {"yyyy-mm-dd hh:nn:ss", "2007-08-01 09:05:07"},
        {"hh:mm", "09:05"}, // "m" right after an hour is minutes
        {"ddddd", "1.8.2007"},
        {"c", "1.8.2007 9:05:07"},
        {"tt", "9:05:07"},
        {"t", "9:05"},
        {"\"Data z \"d.m.yyyy", "Data z 1.8.2007"},
        {"'x'yy/mm", "x07.08"},
        {"z zzz", "45 045"},
        {"dddd", "středa"},
        {"h:nn am/pm", "9:05 am"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDateTime(QString::fromUtf8(c.format), t), QString::fromUtf8(c.expected)) << c.format;
    // "c" leaves out a midnight time.
    EXPECT_EQ(formatDateTime(QStringLiteral("c"), QDateTime(QDate(2007, 8, 1), QTime(0, 0))),
              QStringLiteral("1.8.2007"));
}

TEST(DateTimeFormat, NumbersWithBlankThousandsGroups)
{
    EXPECT_EQ(formatNumber(1234567, 0), QStringLiteral("1 234 567"));
    EXPECT_EQ(formatNumber(999, 0), QStringLiteral("999"));
    // Groups of three are split by a blank and the decimal mark is a comma; -0.004 rounds to 0,00
    // without a minus sign, and a third argument right-aligns, so 12,50 is padded to 8 characters.
    EXPECT_EQ(formatNumber(-1234.5, 2), QStringLiteral("-1 234,50"));
    EXPECT_EQ(formatNumber(0.004, 2), QStringLiteral("0,00"));
    EXPECT_EQ(formatNumber(-0.004, 2), QStringLiteral("0,00"));
    EXPECT_EQ(formatNumber(12.5, 2, 8), QStringLiteral("   12,50"));
}

TEST(SimpleVersion, ParsingFormsAndComparison)
{
    // The padded forms give two digits to each part after the major, so release 2 prints as 02 and
    // build 15 as 15.
    const TSimpleVersion v(QStringLiteral("7.0.2.15"));
    EXPECT_EQ(v.majorMinor(), QStringLiteral("7.0"));
    EXPECT_EQ(v.majorMinorPadded(), QStringLiteral("7.00"));
    EXPECT_EQ(v.majorMinorRelease(), QStringLiteral("7.0.2"));
    EXPECT_EQ(v.majorMinorReleasePadded(), QStringLiteral("7.00.02"));
    EXPECT_EQ(v.majorMinorBuildPadded(), QStringLiteral("7.00.15"));
    EXPECT_TRUE(TSimpleVersion().isEmpty());
    EXPECT_TRUE(TSimpleVersion().majorMinor().isEmpty());

    // Parts compare left to right as numbers, and missing trailing parts count as zero, so 7.0
    // equals 7.0.0.0.
    EXPECT_LT(TSimpleVersion(QStringLiteral("6.17")), TSimpleVersion(QStringLiteral("6.20")));
    EXPECT_LT(TSimpleVersion(QStringLiteral("6.9")), TSimpleVersion(QStringLiteral("6.10"))); // numeric, not text
    EXPECT_EQ(TSimpleVersion(QStringLiteral("7.0")), TSimpleVersion(QStringLiteral("7.0.0.0")));
    EXPECT_LT(TSimpleVersion(QStringLiteral("7.0.0.1")), TSimpleVersion(QStringLiteral("7.0.1.0")));
}

TEST(LenientDate, WhatClerksTypeAndWhatIsNoDate)
{
    // A fixed today makes two-digit years repeatable: with 2026, 46 is the last year put into this
    // century and 47 falls back to the previous one.
    const QDate today(2026, 12, 12);
    // Dots, commas, dashes and slashes all separate; outer blanks and a trailing separator are
    // accepted, while a missing part, a three-digit year or day, a letter, or an impossible date
    // such as 29.2.2023 gives no date.
    const struct {
        const char* text;
        QDate expected; // invalid: no date
    } cases[] = {
        {"1.1.2007", QDate(2007, 1, 1)},
        {"01.01.07", QDate(2007, 1, 1)},
        {"1,1,2007", QDate(2007, 1, 1)},
        {"1-1-2007", QDate(2007, 1, 1)},
        {"1/1/2007", QDate(2007, 1, 1)},
        {" 31.12.1999 ", QDate(1999, 12, 31)},
        {"1.1.2007.", QDate(2007, 1, 1)},
        {"29.2.2024", QDate(2024, 2, 29)},
        // The two-digit window ends twenty years ahead.
        {"1.1.46", QDate(2046, 1, 1)},
        {"1.1.47", QDate(1947, 1, 1)},
        {"29.2.2023", QDate()},
        {"1.1.", QDate()},
        {"1.1", QDate()},
        {"32.1.2007", QDate()},
        {"1.13.2007", QDate()},
        {"1.1.207", QDate()},
        {"a.1.2007", QDate()},
        {"1..2007", QDate()},
        {"", QDate()},
        {"001.1.2007", QDate()},
    };
    for (const auto& c : cases) {
        const auto parsed = parseLenientDate(QString::fromLatin1(c.text), today);
        // value_or turns no date into an invalid QDate, so both outcomes compare against the one
        // expected column.
        EXPECT_EQ(parsed.value_or(QDate()), c.expected) << c.text;
    }
}

// parseDayMonth takes day and month only, with or without a trailing separator, and fills in the
// given file year; a full date with its own year is refused, and 29.2. exists only in a leap year.
TEST(LenientDate, DayAndMonthInTheFileYear)
{
    const struct {
        const char* text;
        int year;
        QDate expected;
    } cases[] = {
        {"1.1.", 2007, QDate(2007, 1, 1)},
        {"1.1", 2007, QDate(2007, 1, 1)},
        {"31,12,", 2007, QDate(2007, 12, 31)},
        {"29/2.", 2024, QDate(2024, 2, 29)},
        {"29.2.", 2023, QDate()},
        {"1.1.2007", 2007, QDate()},
        {"31.4.", 2007, QDate()},
        {".1.", 2007, QDate()},
        {"", 2007, QDate()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseDayMonth(QString::fromLatin1(c.text), c.year).value_or(QDate()), c.expected) << c.text;
}

TEST(Zlib, RoundTripAndTruncatedStream)
{
    const QByteArray data = QByteArray("ELDP ").repeated(1000);
    const QByteArray packed = zlibCompress(data);
    EXPECT_LT(packed.size(), data.size());
    EXPECT_EQ(zlibDecompress(packed), data);
    // A stream cut in half or bytes that are not zlib at all decompress to an empty array instead
    // of throwing.
    EXPECT_TRUE(zlibDecompress(packed.left(packed.size() / 2)).isEmpty());
    EXPECT_TRUE(zlibDecompress(QByteArray("not zlib")).isEmpty());
}
