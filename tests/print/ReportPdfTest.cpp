/*
 * Builds reports with TReport, writes them to PDF with ReportDocument, and reads them back with
 * pdftotext. Each test checks that given fragments appear in order and, mostly, that the whole
 * text matches a golden file. The fixture sets up a firm whose names carry Czech letters and
 * apostrophes, so both glyphs and quoting are exercised. Helpers add persons with birth numbers,
 * mark a file as sent, and render a PreparedReport while checking its page count. The tests cover
 * an overview, accompanying forms, error protocols, an empty file, a long copy, a portal list, and
 * failure reporting.
 */
#include "common/DatabaseFixture.h"
#include "common/TestSupport.h"
#include "core/Zlib.h"
#include "platform/ScriptedInteraction.h"
#include "print/PdfText.h"
#include "print/Report.h"
#include "print/ReportDocument.h"

#include <QFile>
#include <QTemporaryDir>

namespace orvina::print {
namespace {

using test::compareWithGolden;
using test::pdfPageCount;
using test::pdfText;

class ReportPdfTest : public test::DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // The apostrophes in the firm name and the Czech letters in the address go through bound
        // parameters. The report must print them unchanged.
        m_firma = addFirma(QStringLiteral("Pekárna U Zdeňka 'Na rohu'"));
        exec(QStringLiteral("update firmy set nazevorg = :o, ulice = :u, cislo = '12', obec = :b, psc = '602 00', "
                            "stat = 'CZ', ico = '12345678', vs = '9876543210', ossz = :s where id = :id"),
             {{QStringLiteral("o"), QStringLiteral("Zdeněk Šťastný – pekařství")},
              {QStringLiteral("u"), QStringLiteral("Příční")},
              {QStringLiteral("b"), QStringLiteral("Brno-Žabovřesky")},
              {QStringLiteral("s"), QStringLiteral("Brno-město")},
              {QStringLiteral("id"), m_firma}});
    }

    TReport report()
    {
        // The program name and version appear as "Orvina v7.0.0" in the footer. "Brno-město",
        // "Jana Nováková" and "Brně" appear on the accompanying form, and "účetní Řehoř" appears
        // in the portal list.
        ReportContext context{QStringLiteral("Orvina"), QStringLiteral("7.0.0"),
                              SubmissionSettings{QStringLiteral("Brno-město"), QStringLiteral("Jana Nováková"),
                                                 QStringLiteral("Brně"), true},
                              QStringLiteral("účetní Řehoř")};
        return TReport(database(), context);
    }

    // Agenda 1 persons live in p_eldp and any other agenda's persons in p_prodhl. Each gets the
    // given birth number and a fixed birth date.
    int person(int file, int agenda, const QString& surname, const QString& name, const QString& rodcis)
    {
        const int id = addPerson(file, agenda, surname, name);
        exec(QStringLiteral("update %1 set rodcis = :r, datumnar = '1980-01-01' where id = :id")
                 .arg(agenda == 1 ? QStringLiteral("p_eldp") : QStringLiteral("p_prodhl")),
             {{QStringLiteral("r"), rodcis}, {QStringLiteral("id"), id}});
        return id;
    }

    void markSent(int file, int state)
    {
        // The correlation id and sending time are printed on the accompanying form, the time as
        // the date after "V Brně dne".
        exec(QStringLiteral("update soubory set stav = :s, corrid = '8C6A1F0E2B3D4C5E6F708192A3B4C5D6', "
                            "odeslano = '2026-03-05 10:15:00' where id = :id"),
             {{QStringLiteral("s"), state}, {QStringLiteral("id"), file}});
    }

    // Writes the report as PDF and returns its text.
    QString render(const PreparedReport& prepared, int* pages = nullptr)
    {
        const QString path = m_dir.filePath(prepared.name + QStringLiteral(".pdf"));
        const int painted = ReportDocument(prepared).writePdf(path);
        if (pages)
            *pages = pdfPageCount(path);
        EXPECT_EQ(painted, pdfPageCount(path));
        return pdfText(path);
    }

    // Each part is searched for only after the end of the previous match. For the text "A B C" and
    // parts {B, A}, B is found at 2, the search then starts at 3, and A fails. A missing part
    // leaves the start where it was, so the later parts are still checked.
    static void expectInOrder(const QString& text, const QStringList& parts)
    {
        qsizetype from = 0;
        for (const QString& part : parts) {
            const qsizetype at = text.indexOf(part, from);
            EXPECT_GE(at, 0) << "missing or out of order: " << part.toStdString() << "\n" << text.toStdString();
            if (at >= 0)
                from = at + part.size();
        }
    }

    QTemporaryDir m_dir;
    int m_firma = 0;
};

TEST_F(ReportPdfTest, OverviewAndAccompanyingFormOfAFileWithCzechNames)
{
    const int file = addFile(m_firma, 1, QStringLiteral("Mzdy 'leden' – ŘÍJEN"));
    // The persons are added in the order Ž, Č, O, but the overview must list them as Čermák,
    // O'Brien, Žluťoučký.
    person(file, 1, QStringLiteral("Žluťoučký"), QStringLiteral("Ďábel"), QStringLiteral("8001011234"));
    person(file, 1, QStringLiteral("Čermák"), QStringLiteral("Řehoř"), QStringLiteral("7505051234"));
    person(file, 1, QStringLiteral("O'Brien"), QStringLiteral("Šimon"), QStringLiteral("9002021234"));
    // An error row for the first person's birth number. Its effect is checked only through the
    // golden file.
    exec(QStringLiteral("insert into p_errors (soubor, rodcis, errmsg) values (:f, '8001011234', 'x')"),
         {{QStringLiteral("f"), file}});
    markSent(file, 3);

    const QString overview = render(report().PrintOverview(file));
    expectInOrder(overview,
                  {QStringLiteral("Přehled souboru podání"), QStringLiteral("Pekárna U Zdeňka 'Na rohu'"),
                   QStringLiteral("Mzdy 'leden' – ŘÍJEN"), QStringLiteral("Čermák"), QStringLiteral("O'Brien"),
                   QStringLiteral("Žluťoučký"), QStringLiteral("Orvina v7.0.0"), QStringLiteral("strana 1 z 1")});
    // An empty string means the text matches the golden file. Otherwise the message names the
    // first differing line.
    EXPECT_EQ("", compareWithGolden(QStringLiteral("overview_czech"), overview).toStdString());

    // For this file, sent with state 3, PrintDefault gives the accompanying form. In
    // RejectedFilePrintsTheStoredProtocol, state 5 makes it give the error protocol.
    const QString form = render(report().PrintDefault(file));
    expectInOrder(form, {QStringLiteral("Doplnění podání"), QStringLiteral("Brno-město"),
                         QStringLiteral("Pekárna U Zdeňka 'Na rohu'"), QStringLiteral("Příční 12, Brno-Žabovřesky"),
                         QStringLiteral("8C6A1F0E2B3D4C5E6F708192A3B4C5D6"), QStringLiteral("V Brně dne 5.3.2026"),
                         QStringLiteral("Jana Nováková")});
    EXPECT_EQ("", compareWithGolden(QStringLiteral("accompanying_pvs"), form).toStdString());
}

TEST_F(ReportPdfTest, DataMediumFormCarriesTheOrganisation)
{
    const int file = addFile(m_firma, 2, QStringLiteral("Přihlášky"));
    exec(QStringLiteral("update soubory set stav = 1 where id = :id"), {{QStringLiteral("id"), file}});
    // The true argument selects the data-medium form. For agenda 2 it carries the heading
    // "Nemocenské pojištění".
    const QString form = render(report().PrintAccompanying(file, true));
    expectInOrder(form, {QStringLiteral("Doplnění podání"), QStringLiteral("Nemocenské pojištění"),
                         QStringLiteral("datovém médiu"), QStringLiteral("Pekárna U Zdeňka 'Na rohu'"),
                         QStringLiteral("12345678"), QStringLiteral("Přihlášky")});
    EXPECT_EQ("", compareWithGolden(QStringLiteral("accompanying_cd"), form).toStdString());
}

TEST_F(ReportPdfTest, RejectedFilePrintsTheStoredProtocol)
{
    const int file = addFile(m_firma, 1, QStringLiteral("Odmítnutý"));
    markSent(file, 5);
    QFile answer(test::sourceDir() + QStringLiteral("/tests/fixtures/portal/error_business.xml"));
    ASSERT_TRUE(answer.open(QIODevice::ReadOnly));
    // The fixture answer is stored zlib-compressed with response_zip set to 1. The pvs_err row
    // supplies the text printed after code 17830.
    exec(QStringLiteral("insert into submissions (soubor, response_code, response_zip, response) "
                        "values (:f, 3001, 1, :r)"),
         {{QStringLiteral("f"), file}, {QStringLiteral("r"), zlibCompress(answer.readAll())}});
    exec(QStringLiteral("insert into pvs_err (id, text) values (17830, 'Podpis nelze ověřit.')"));

    const QString text = render(report().PrintDefault(file));
    expectInOrder(text,
                  {QStringLiteral("Chybový protokol"), QStringLiteral("Odmítnutý"), QStringLiteral("ČSSZ"),
                   QStringLiteral("17830"), QStringLiteral("žluťoučký kůň"), QStringLiteral("Podpis nelze ověřit."),
                   QStringLiteral("ěščřžýáíé"), QStringLiteral("Rodné číslo"), QStringLiteral("8001011234"),
                   QStringLiteral("Chybné datum nástupu"), QStringLiteral("Rodné číslo neodpovídá"),
                   QStringLiteral("755505123"), QStringLiteral("OK"), QStringLiteral("1234567890123456"),
                   QStringLiteral("Jen varování")});
    EXPECT_EQ("", compareWithGolden(QStringLiteral("protocol_three_rows"), text).toStdString());
}

TEST_F(ReportPdfTest, AnswerThatDoesNotParseStillPrintsAnEmptyProtocol)
{
    const int file = addFile(m_firma, 1, QStringLiteral("Rozbitý"));
    markSent(file, 5);
    // Truncated XML still yields a protocol, with only its heading, the file name and the no-rows
    // line.
    const QString text = render(report().PrintErrorProtocol(file, QByteArrayLiteral("<GovTalkMessage><trunc")));
    expectInOrder(text, {QStringLiteral("Chybový protokol"), QStringLiteral("Rozbitý"),
                         QStringLiteral("Protokol neobsahuje žádné řádky.")});
}

TEST_F(ReportPdfTest, EmptyFile)
{
    const int file = addFile(m_firma, 2, QStringLiteral("Prázdný"));
    const QString text = render(report().PrintOverview(file));
    expectInOrder(text, {QStringLiteral("Přehled souboru podání"), QStringLiteral("Nemocenské pojištění"),
                         QStringLiteral("(ne)"), QStringLiteral("Soubor neobsahuje žádné pojištěnce."),
                         QStringLiteral("strana 1 z 1")});
    EXPECT_EQ("", compareWithGolden(QStringLiteral("overview_empty"), text).toStdString());
}

TEST_F(ReportPdfTest, CopyOfManyPersonsRepeatsTheHeadingOnEveryPage)
{
    const int file = addFile(m_firma, 1, QStringLiteral("Velký"));
    // Birth numbers are "80010" plus i padded to five digits, so i = 7 gives 8001000007 and the
    // surname Příjmení007. The padding keeps the sorted order equal to the numeric one.
    for (int i = 1; i <= 120; ++i)
        person(file, 1, QStringLiteral("Příjmení%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Jméno"),
               QStringLiteral("80010%1").arg(i, 5, 10, QLatin1Char('0')));
    int pages = 0;
    const QString text = render(report().PrintCopy(file), &pages);
    // 120 persons fill seven pages, and each must repeat the "Pojištěnec" heading and show "strana
    // n z 7".
    EXPECT_EQ(pages, 7);
    // SkipEmptyParts drops the empty piece after the last form feed, so the list has exactly one
    // entry per page.
    const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    for (int page = 0; page < pages; ++page) {
        EXPECT_TRUE(pageTexts.value(page).contains(QStringLiteral("Pojištěnec"))) << "heading on page " << page + 1;
        EXPECT_TRUE(pageTexts.value(page).contains(QStringLiteral("strana %1 z %2").arg(page + 1).arg(pages)));
    }
    expectInOrder(text, {QStringLiteral("Příjmení001"), QStringLiteral("Příjmení120")});
    EXPECT_EQ("", compareWithGolden(QStringLiteral("copy_120"), text).toStdString());
}

TEST_F(ReportPdfTest, PortalListFromItems)
{
    QList<PortalListItem> items;
    // Every Czech letter, to see that each has its glyph and comes back as text.
    const QString lower = QStringLiteral("Příliš žluťoučký kůň úpěl");
    const QString lowerMore = QStringLiteral("ďábelské ódy");
    const QString upper = QStringLiteral("ĚŠČŘŽÝÁÍÉÚŮĎŤŇÓ");
    // The first item carries the firm, every Czech letter and a true last field, which prints as
    // "převzato". The second has empty texts, code 3001 and false, which prints as "nepřevzato".
    items.append({QStringLiteral("Pekárna U Zdeňka 'Na rohu'"), lower + QLatin1Char(' ') + lowerMore,
                  QStringLiteral("12345678"), upper, QStringLiteral("ABC"), 0,
                  QDateTime(QDate(2026, 2, 1), QTime(9, 0)), true});
    items.append({QString(), QString(), QString(), QStringLiteral("Cizí"), QStringLiteral("DEF"), 3001,
                  QDateTime(QDate(2026, 2, 3), QTime(9, 0)), false});
    const QString text = render(report().PrintPortalList(1, items, QDate(2026, 1, 1), QDate(2026, 2, 28)));
    expectInOrder(text, {QStringLiteral("Důchodové pojištění"), QStringLiteral("1.1.2026"), QStringLiteral("28.2.2026"),
                         QStringLiteral("účetní Řehoř"), QStringLiteral("1.2.2026"), upper, QStringLiteral("převzato"),
                         lower, lowerMore, QStringLiteral("3001"), QStringLiteral("nepřevzato")});
    EXPECT_EQ("", compareWithGolden(QStringLiteral("portal_list"), text).toStdString());
}

TEST_F(ReportPdfTest, FailuresAreToldAndNothingIsShown)
{
    // Captures the messages that prepareOrTell shows. Each failure must give a false result and a
    // message with the fixed prefix followed by "\r" and the cause.
    ScopedScriptedInteraction scripted;
    const auto missingFile = prepareOrTell(scripted, [&] { return report().PrintOverview(999999); });
    EXPECT_FALSE(missingFile);
    EXPECT_EQ(scripted.lastMessageText().toStdString(),
              "Při vytváření sestavy došlo k chybě: \rSoubor podání 999999 neexistuje.");

    // Agenda 3 has no definitions in the bundle.
    EXPECT_FALSE(prepareOrTell(scripted, [] {
        // The expected message shows that DefinitionName(3, "01", "SQL") yields REPORT_301_SQL.
        // With false as the second argument, LoadDefinition throws std::runtime_error straight to
        // the caller.
        TReport::LoadDefinition(TReport::DefinitionName(3, QStringLiteral("01"), QStringLiteral("SQL")), true);
        return PreparedReport();
    }));
    EXPECT_EQ(scripted.lastMessageText().toStdString(),
              "Při vytváření sestavy došlo k chybě: \rNelze načíst definici SQL dotazu sestavy REPORT_301_SQL");
    EXPECT_THROW(TReport::LoadDefinition(QStringLiteral("REPORT_DP_3_PVS"), false), std::runtime_error);

    PreparedReport prepared = report().PrintOverview(addFile(m_firma, 1, QStringLiteral("x")));
    // Writing into a directory that does not exist must throw rather than report pages.
    EXPECT_THROW(ReportDocument(prepared).writePdf(m_dir.filePath(QStringLiteral("no/such/dir/x.pdf"))),
                 std::runtime_error);
}

} // namespace
} // namespace orvina::print
