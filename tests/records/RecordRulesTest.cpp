/*
 * Checks TSoubor, TZamestnanec, TFirma and Agenda rules that need no database. Setters clamp the
 * year and state, and the read-only flag follows the state or the busy flag. The state text and
 * protocol availability depend on the state, the stored response and the correlation id. Postal
 * codes get their padding, agenda numbers map to tables, names and codes, and an organisation's
 * sickness variable symbol is picked from its district.
 */
#include "records/Agenda.h"
#include "records/Soubor.h"
#include "records/Zamestnanec.h"

#include <gtest/gtest.h>

using namespace orvina;

// Any year outside 2004..2099 becomes 2004, not the nearer bound: 2003 and 2100 both store 2004,
// and so does 0.
TEST(RecordRules, YearsAreKeptWithin2004To2099)
{
    const std::pair<int, int> cases[] = {{2003, 2004}, {2004, 2004}, {2099, 2099},
                                         {2100, 2004}, {0, 2004},    {2026, 2026}};
    for (const auto& [given, stored] : cases) {
        TSoubor file;
        file.SetRok(given);
        EXPECT_EQ(file.rok(), stored) << given;
    }
}

// States 0 to 5 are kept as given; anything else stores 0, the editing state.
TEST(RecordRules, StateOutsideTheRangeBecomesEditingAndReadOnlyFollows)
{
    TSoubor file;
    file.SetStav(3);
    EXPECT_TRUE(file.readOnly());
    file.SetStav(6);
    EXPECT_EQ(file.stav(), 0);
    EXPECT_FALSE(file.readOnly());
    file.SetStav(5);
    // An out-of-range value resets to 0 rather than keeping the previous 5.
    file.SetStav(-1);
    EXPECT_EQ(file.stav(), 0);
    EXPECT_FALSE(file.readOnly());
    // The busy flag makes the file read-only even in state 0.
    file.SetBusy(true);
    EXPECT_TRUE(file.readOnly()); // a file in a sending session stays read-only
    file.SetBusy(false);
    EXPECT_FALSE(file.readOnly());
}

TEST(RecordRules, StateTextsAndProtocol)
{
    // Protocol availability hangs on the correlation id as well as the state: state 1 offers it
    // only without one, state 3 only with one, and states 4 and 5 only with a stored response.
    const struct {
        int state;
        bool response;
        QString corrid;
        const char* text;
        bool protocol;
    } cases[] = {
        {0, false, {}, "", false},
        {1, false, {}, "uložen do souboru", true},
        {1, false, QStringLiteral("X1"), "uložen do souboru", false},
        // No session of this program: the sending broke off before the acknowledgement.
        {2, false, QStringLiteral("X1"), "možná doručen - ověřte seznam podání na Portálu", false},
        {3, false, QStringLiteral("X1"), "odeslán a nepotvrzen", true},
        {3, false, {}, "odeslán a nepotvrzen", false},
        {4, true, QStringLiteral("X1"), "odeslán a převzat", true},
        {4, false, {}, "odeslán a údajně převzat", false},
        {5, true, QStringLiteral("X1"), "odeslán a odmítnut", true},
    };
    for (const auto& c : cases) {
        // A fresh TSoubor for each case, so no state, flag or id carries over from the previous
        // one.
        TSoubor file;
        file.SetStav(c.state);
        file.hasResponse = c.response;
        file.corrid = c.corrid;
        EXPECT_EQ(file.StateText(), QString::fromUtf8(c.text)) << c.state;
        EXPECT_EQ(file.ProtocolAvailable(), c.protocol) << c.state << " " << c.corrid.toStdString();
    }
    TSoubor sending;
    sending.SetStav(2);
    // While busy, state 2 shows the communication text instead of its usual state text.
    sending.SetBusy(true);
    EXPECT_EQ(sending.StateText(), QStringLiteral("komunikace s PVS"));
}

TEST(RecordRules, PostalCodesOfPensionForms)
{
    // Codes 1 to 999 are padded to three digits, codes from 1000 up to five, and 0 gives an empty
    // text.
    const std::pair<int, const char*> cases[] = {{0, ""},         {5, "005"},      {203, "203"},    {999, "999"},
                                                 {1000, "01000"}, {1001, "01001"}, {11000, "11000"}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(TZamestnanec::FormatPsc(code), QString::fromLatin1(text)) << code;
}

TEST(RecordRules, AgendaTable)
{
    // The table names carry a space on each side, and an unknown agenda gives a marker text
    // instead of a table.
    EXPECT_EQ(Agenda::personTable(1), QStringLiteral(" p_eldp "));
    EXPECT_EQ(Agenda::personTable(2), QStringLiteral(" p_prodhl "));
    EXPECT_EQ(Agenda::personTable(3), QStringLiteral(" !!!ERROR!!! "));
    EXPECT_EQ(Agenda::displayName(2), QStringLiteral("Nemocenské pojištění"));
    EXPECT_EQ(Agenda::displayName(0), QStringLiteral("?"));
    EXPECT_EQ(Agenda::documentCode(2), QStringLiteral("PRIHL"));
    EXPECT_EQ(Agenda::fromKeyWord(QStringLiteral("Nem")), 2);
    // An unknown keyword falls back to agenda 1 rather than failing.
    EXPECT_EQ(Agenda::fromKeyWord(QStringLiteral("xyz")), 1);
    EXPECT_EQ(Agenda::personTableJoined(1), QStringLiteral(" p_eldp p join soubory on p.soubor = soubory.id "));
}

TEST(RecordRules, SicknessVariableSymbolInJesenik)
{
    TFirma firma;
    firma.vs = QStringLiteral("111");
    firma.okres = QStringLiteral("884");
    EXPECT_EQ(firma.GetVsForSickness(), QStringLiteral("111")); // empty vs_jes: the usual symbol
    firma.vs_jes = QStringLiteral("222");
    EXPECT_EQ(firma.GetVsForSickness(), QStringLiteral("222"));
    // With any other district the usual symbol is used even though vs_jes is set.
    firma.okres = QStringLiteral("110");
    EXPECT_EQ(firma.GetVsForSickness(), QStringLiteral("111"));
}
