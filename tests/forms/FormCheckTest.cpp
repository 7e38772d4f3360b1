/*
 * Table-driven tests of the validators IcoCheckDigitOk and BirthNumberOk, and of OverlappingLines,
 * which finds period lines whose dates overlap an earlier line. Each case pairs an input with the
 * expected answer. The loop streams the input or the case name on failure, so a failing row names
 * itself.
 */
#include "forms/FormCheck.h"

#include <gtest/gtest.h>

using namespace orvina;

namespace {

// Valid numbers have eight digits, or fewer when leading zeros are dropped. Digits one to seven
// are weighted 8 down to 2: 1·8+2·7+3·6+4·5+5·4+6·3+7·2 = 112. The last digit must then match the
// remainder of that sum modulo 11.
TEST(IdentityNumbers, IcoCheckDigit)
{
    // ok is the expected result; it is true for blank input because presence is checked elsewhere.
    const struct {
        const char* ico;
        bool ok;
    } cases[] = {
        {"", true},          {"   ", true},        // empty: the mandatory table decides
        {"12345679", true},  {"12345678", false},  // weighted sum 112: remainder 2, digit 9
        {"25596641", true},  {"25596642", false},  //
        {"00023221", true},  {"23221", true},      // leading zeros may be left out
        {"10000071", true},  {"10000070", false},  // remainder 0: digit 1
        {"10000020", true},  {"10000021", false},  // remainder 1: digit 0
        {"00000000", false}, {"123456789", false}, // nothing, too long
        {"1234567A", false}, {"123/45679", false}, {" 12345679 ", true},
    };
    // Each input is converted with fromLatin1, so the cases must stay ASCII.
    for (const auto& c : cases)
        EXPECT_EQ(IcoCheckDigitOk(QString::fromLatin1(c.ico)), c.ok) << c.ico;
}

// A ten-digit number must be divisible by 11: 8551011238 = 11 × 777364658. The slash and spaces
// are ignored only in the places the cases accept.
TEST(IdentityNumbers, BirthNumberChecksum)
{
    // rodcis holds the number as typed; ok is true for blank input, as with the company number.
    const struct {
        const char* rodcis;
        bool ok;
    } cases[] = {
        {"", true},
        {"8551011238", true},
        {"855101/1238", true},
        {"855 101 1238", true}, // the ways it is typed and shown
        {"8551011234", false},
        {"855101/1234", false}, // off by a digit
        {"8553151002", true},   // a woman's month (+50)
        {"7801010020", true},   // remainder 10, digit 0, before 1985
        {"7801010021", false},  // remainder 10 needs the digit 0
        {"8501010090", false},  // the exception ended in 1985
        {"530101123", true},
        {"530101123 ", true}, // nine digits before 1954
        {"540101123", false},
        {"855101123", false}, // nine digits after it
        {"0000000000", false},
        {"85510112380", false},
        {"85510112", false},
        {"85510A1238", false},
        {"855/101/1238", false},
    };
    // Inputs with surrounding spaces are expected to pass, so the validator trims before counting
    // digits.
    for (const auto& c : cases)
        EXPECT_EQ(BirthNumberOk(QString::fromLatin1(c.rodcis)), c.ok) << c.rodcis;
}

// OverlappingLines returns pairs of (later line's number, first earlier line it overlaps). Dates
// are inclusive, so one shared day counts. Lines with a missing date or with from after to take no
// part. Each line is reported at most once.
TEST(PeriodLines, OverlapsAreFoundAgainstTheFirstEarlierLine)
{
    // The year is fixed, so only day and month vary; the helper takes the day first.
    const auto d = [](int day, int month) { return QDate(2026, month, day); };
    using Found = QList<std::pair<int, int>>;
    // found lists the expected pairs in line order; an empty list means no overlap.
    const struct {
        const char* name;
        QList<PeriodLine> lines;
        Found found;
    } cases[] = {
        {"adjacent", {{1, d(1, 1), d(31, 3)}, {2, d(1, 4), d(31, 12)}}, {}},
        {"one shared day", {{1, d(1, 1), d(31, 3)}, {2, d(31, 3), d(31, 12)}}, {{2, 1}}},
        {"inside", {{1, d(1, 1), d(31, 12)}, {2, d(1, 5), d(5, 5)}}, {{2, 1}}},
        {"third against first", {{1, d(1, 1), d(31, 3)}, {2, d(1, 6), d(30, 6)}, {3, d(15, 3), d(20, 4)}}, {{3, 1}}},
        {"same day", {{1, d(7, 7), d(7, 7)}, {3, d(7, 7), d(7, 7)}}, {{3, 1}}},
        {"missing date", {{1, d(1, 1), QDate()}, {2, d(1, 1), d(31, 12)}}, {}},
        {"from after to", {{1, d(31, 12), d(1, 1)}, {2, d(1, 6), d(30, 6)}}, {}},
        {"each line once",
         {{1, d(1, 1), d(31, 12)}, {2, d(1, 1), d(31, 12)}, {3, d(1, 1), d(31, 12)}},
         {{2, 1}, {3, 1}}},
    };
    // QList comparison needs the pairs in exactly this order, not just the same set.
    for (const auto& c : cases)
        EXPECT_EQ(OverlappingLines(c.lines), c.found) << c.name;
}

} // namespace
