/*
 * Checks how ReportVariables turns a file record, a portal response, submission settings and
 * application data into named template values, and how renderLayout fills a layout with them. One
 * table-driven test fills a fresh variable set for each case, then either compares one value or
 * expects that variable to be absent. The other tests check that values are HTML-escaped with
 * their line breaks kept, that row sections repeat or fall back, and that a malformed layout
 * raises an error naming the layout.
 */
#include "print/ReportVariables.h"
#include "portal/ResponseInfo.h"
#include "print/ReportTemplate.h"
#include "records/Soubor.h"

#include <gtest/gtest.h>

namespace orvina::print {
namespace {

// Loads the record from a column map shaped like a database row; only the agenda type and the sent
// time vary, while state 3 and year 2025 stay fixed.
TSoubor fileOf(int agenda, const QVariant& sent)
{
    TSoubor file;
    file.LoadFromRow({{QStringLiteral("NAZEV"), QStringLiteral("Mzdy 2025")},
                      {QStringLiteral("TYP"), agenda},
                      {QStringLiteral("STAV"), 3},
                      {QStringLiteral("ROK"), 2025},
                      {QStringLiteral("ODESLANO"), sent}});
    return file;
}

TEST(ReportVariables, RulesOfTheVariables)
{
    struct Case {
        const char* what;
        QString variable;
        QVariant expected; // null: not set
        // Each case runs its setter on a new ReportVariables, so no value set by one case can
        // satisfy another.
        std::function<void(ReportVariables&)> fill;
    };
    // One response is shared by every answer, protocol and accompanying case; its date 5 March
    // 2026 and time 10:20:30 feed the timestamp and date variables.
    portal::TResponseInfo answer;
    answer.MsgTime = QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30));
    answer.ErrRaisedBy = QStringLiteral("Gateway");
    answer.AppErrRaisedBy = QStringLiteral("Department");
    answer.ErrNumber = 3001;
    answer.ErrText = QStringLiteral("vlastní text");
    answer.ErrTypeName = QStringLiteral("fatal");
    // These lookups play the role of the error list: none finds nothing, so ErrText is used, while
    // listed knows only 3001, whose list text then wins over the response's own text.
    const ErrorTextLookup none = [](int) { return QString(); };
    const ErrorTextLookup listed = [](int n) { return n == 3001 ? QStringLiteral("ze seznamu") : QString(); };
    // The two settings differ only in sameDate: with true, dp_Dne takes the response date, and
    // with false it is left unset while the worker name is still filled.
    const SubmissionSettings sameDate{QStringLiteral("Praha 4"), QStringLiteral("Jana Nováková"),
                                      QStringLiteral("Brno"), true};
    SubmissionSettings otherDate = sameDate;
    otherDate.sameDate = false;

    // Each entry names one variable and its expected value. For example, a sent time of 5 March
    // 2026 08:00 gives 5.3.2026, with no leading zeros and no time, and a null sent time gives
    // "(ne)".
    const QList<Case> cases = {
        {"not sent", QStringLiteral("sp_Odesláno"), QStringLiteral("(ne)"),
         [](ReportVariables& v) { v.setFile(fileOf(1, QVariant())); }},
        {"sent", QStringLiteral("sp_Odesláno"), QStringLiteral("5.3.2026"),
         [](ReportVariables& v) { v.setFile(fileOf(1, QDateTime(QDate(2026, 3, 5), QTime(8, 0)))); }},
        {"agenda 2", QStringLiteral("sp_Agenda"), QStringLiteral("Nemocenské pojištění"),
         [](ReportVariables& v) { v.setFile(fileOf(2, QVariant())); }},
        {"agenda 7", QStringLiteral("sp_Agenda"), QStringLiteral("?"),
         [](ReportVariables& v) { v.setFile(fileOf(7, QVariant())); }},
        {"state number", QStringLiteral("sp_Stav#"), 3, [](ReportVariables& v) { v.setFile(fileOf(1, QVariant())); }},
        {"gateway", QStringLiteral("pvs_RaisedBy"), QStringLiteral("PVS"),
         [&](ReportVariables& v) { v.setAnswer(answer, none); }},
        {"department", QStringLiteral("dpt_AppErrRaisedBy"), QStringLiteral("ČSSZ"),
         [&](ReportVariables& v) { v.setProtocol(answer, none); }},
        {"own text without the list", QStringLiteral("pvs_Text"), QStringLiteral("vlastní text"),
         [&](ReportVariables& v) { v.setAnswer(answer, none); }},
        {"list text first", QStringLiteral("pvs_Text"), QStringLiteral("ze seznamu"),
         [&](ReportVariables& v) { v.setAnswer(answer, listed); }},
        {"type name without a Czech one", QStringLiteral("pvs_Type"), QStringLiteral("fatal"),
         [&](ReportVariables& v) { v.setAnswer(answer, none); }},
        {"time alone", QStringLiteral("pvs_TimestampT"), QStringLiteral("10:20:30"),
         [&](ReportVariables& v) { v.setAnswer(answer, none); }},
        {"no stamp", QStringLiteral("dpt_TimestampD"), QString(),
         [&](ReportVariables& v) { v.setProtocol(answer, none); }},
        {"same date", QStringLiteral("dp_Dne"), QStringLiteral("5.3.2026"),
         [&](ReportVariables& v) { v.setAccompanying(sameDate, answer); }},
        {"date left for the pen", QStringLiteral("dp_Dne"), QVariant(),
         [&](ReportVariables& v) { v.setAccompanying(otherDate, answer); }},
        {"worker", QStringLiteral("dp_PovPracovnik"), QStringLiteral("Jana Nováková"),
         [&](ReportVariables& v) { v.setAccompanying(otherDate, answer); }},
        {"application", QStringLiteral("app_Aplikace"), QStringLiteral("Orvina v7.0.1"),
         [](ReportVariables& v) { v.setApplication(QStringLiteral("Orvina"), QStringLiteral("7.0.1")); }},
    };
    for (const Case& c : cases) {
        ReportVariables variables;
        c.fill(variables);
        // A null expectation means the variable must be absent, not merely empty.
        if (c.expected.isNull())
            EXPECT_FALSE(variables.contains(c.variable)) << c.what;
        else
            EXPECT_EQ(variables.value(c.variable), c.expected) << c.what;
    }
}

TEST(ReportTemplate, ValuesAreEscapedNotStripped)
{
    ReportVariables variables;
    // The name holds an apostrophe, an ampersand and angle brackets, which must come out as
    // entities rather than be removed.
    variables.set(QStringLiteral("org_Název firmy"), QStringLiteral("Pekárna U Zdeňka 'Na rohu' & <syn>"));
    // CRLF and bare LF both have to become a single <br/>.
    variables.set(QStringLiteral("dpt_FreeText"), QStringLiteral("první\r\ndruhá\ntřetí"));
    // One row is passed, so the rows section renders once with row_no counting from 1, and the
    // inverted {{^rows}} section renders nothing, which is why no dash appears in the expected
    // text.
    const QString html = renderLayout(QStringLiteral("t"),
                                      QStringLiteral("<p>{{org_Název firmy}}</p><p>{{dpt_FreeText}}</p>"
                                                     "{{#rows}}<i>{{row_no}}:{{a}}</i>{{/rows}}{{^rows}}-{{/rows}}"),
                                      variables, {{{QStringLiteral("a"), QStringLiteral("x\"y")}}});
    // The apostrophe becomes &#39; and the double quote inside the row value becomes &quot;.
    EXPECT_EQ(html, QStringLiteral("<p>Pekárna U Zdeňka &#39;Na rohu&#39; &amp; &lt;syn&gt;</p>"
                                   "<p>první<br/>druhá<br/>třetí</p><i>1:x&quot;y</i>"));
}

TEST(ReportTemplate, BrokenLayoutNamesItself)
{
    try {
        // A rows section opened but never closed must throw, so FAIL is reached only when
        // rendering succeeds.
        renderLayout(QStringLiteral("REPORT_X"), QStringLiteral("{{#rows}}open"), ReportVariables());
        FAIL() << "no error";
    } catch (const std::exception& e) {
        // The error text must carry the layout name passed in, so that a broken layout can be
        // traced.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("REPORT_X"))) << e.what();
    }
}

} // namespace
} // namespace orvina::print
