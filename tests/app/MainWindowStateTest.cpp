// The main window's rules that need no widgets and no database.
#include "app/MainWindowState.h"

#include <gtest/gtest.h>

using namespace orvina;
using namespace orvina::mainwin;

TEST(MainWindowState, PersonCountsUseCzechPlurals)
{
    // Czech forms: 1 takes the singular, 2 to 4 the "few" form, everything else the genitive
    // plural; 22 takes "pojištěnců", not "pojištěnci", so the rule is not based on the last digit
    // alone.
    const std::pair<int, const char*> cases[] = {{0, "0 pojištěnců"},   {1, "1 pojištěnec"},  {2, "2 pojištěnci"},
                                                 {3, "3 pojištěnci"},   {4, "4 pojištěnci"},  {5, "5 pojištěnců"},
                                                 {11, "11 pojištěnců"}, {22, "22 pojištěnců"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(personsText(count), QString::fromUtf8(text)) << count;
}

TEST(MainWindowState, FileImageTakesTheFirstRuleThatApplies)
{
    struct Case {
        int persons;
        bool busy;
        int stav;
        NodeImage image;
    };
    // The order of the rules matters: 0 persons beats a running session, and a running session
    // beats the state. State 2 also maps to communication, and an unknown state such as 9 falls
    // back to FileNew.
    const Case cases[] = {
        {0, true, 4, NodeImage::FileEmpty},         // no persons wins over everything
        {3, true, 4, NodeImage::FileCommunication}, // a running session wins over the state
        {3, false, 0, NodeImage::FileNew},           {3, false, 1, NodeImage::FileSaved},
        {3, false, 2, NodeImage::FileCommunication}, {3, false, 3, NodeImage::FileSent},
        {3, false, 4, NodeImage::FileAccepted},      {3, false, 5, NodeImage::FileRefused},
        {3, false, 9, NodeImage::FileNew},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileImage(c.persons, c.busy, c.stav), c.image) << c.persons << c.busy << c.stav;
}

TEST(MainWindowState, StatusTextsOfFilesAndOrganisations)
{
    EXPECT_EQ(yearText(1, 2026), QStringLiteral("rok 2026"));
    // Only a first argument of 1 yields year text; 2 gives an empty string.
    EXPECT_TRUE(yearText(2, 2026).isEmpty());
    // Day and month are not padded but minutes are, so 9:05 on 7 March gives "7.3.2026 9:05"; an
    // invalid date time gives empty text.
    EXPECT_EQ(sendTimeText(QDateTime(QDate(2026, 3, 7), QTime(9, 5))), QStringLiteral("7.3.2026 9:05"));
    EXPECT_TRUE(sendTimeText({}).isEmpty());

    // A running session overrides the stored text. The error number is appended only in state 5:
    // state 4 with error 3 shows the plain text.
    EXPECT_EQ(fileStateText(true, 5, QStringLiteral("odeslán a odmítnut"), 3), QStringLiteral("Komunikace s PVS"));
    EXPECT_EQ(fileStateText(false, 5, QStringLiteral("odeslán a odmítnut"), 3),
              QStringLiteral("odeslán a odmítnut, chyba 3"));
    EXPECT_EQ(fileStateText(false, 4, QStringLiteral("odeslán a převzat"), 3), QStringLiteral("odeslán a převzat"));

    struct Case {
        int days;
        bool showOwner;
        int owner;
        const char* text;
    };
    // Days from 1 to 100 show the certificate warning, whatever the owner flag. 0 and 101 fall
    // through to the owner line. With days -1, owner 0 reads as unassigned, and a hidden owner
    // gives empty text.
    const Case cases[] = {
        {1, true, 2, "Platnost podpisového certifikátu vyprší za 1 dní"},
        {100, false, 0, "Platnost podpisového certifikátu vyprší za 100 dní"},
        {101, true, 2, "Organizace přidělena uživateli Eva"},
        {0, true, 2, "Organizace přidělena uživateli Eva"},
        {-1, true, 0, "Organizace není přidělena žádnému uživateli"},
        {-1, false, 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firmaStatusText(c.days, c.showOwner, c.owner, QStringLiteral("Eva")), QString::fromUtf8(c.text))
            << c.days;
}

TEST(MainWindowState, FinishedSessionsAreListedOncePerAgendaAndFile)
{
    FinishedSessions list;
    // An empty list has no first entry, so first() is an empty optional rather than a default
    // entry.
    EXPECT_FALSE(list.first().has_value());
    EXPECT_TRUE(list.add(1, 10));
    // A repeated agenda and file pair is refused with false and not added, so size stays 2.
    EXPECT_FALSE(list.add(1, 10));
    EXPECT_TRUE(list.add(2, 20));
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(list.first()->fileId, 10);
    // Entries are removed by file id alone; a second removal finds nothing, and {2, 20} becomes
    // first.
    EXPECT_TRUE(list.remove(10));
    EXPECT_FALSE(list.remove(10));
    EXPECT_EQ(*list.first(), (FinishedSessions::Entry{2, 20}));
}

TEST(MainWindowState, ExpansionIdsSurviveJunk)
{
    EXPECT_EQ(joinIds({5, 12, 7}), QStringLiteral("5;12;7"));
    EXPECT_EQ(splitIds(QStringLiteral("5;12;7")), (QList<int>{5, 12, 7}));
    // Empty pieces and non-numbers are dropped and surrounding spaces are trimmed, so " 12 " still
    // gives 12.
    EXPECT_EQ(splitIds(QStringLiteral(";5;;x; 12 ;")), (QList<int>{5, 12}));
    EXPECT_TRUE(splitIds({}).isEmpty());
}
