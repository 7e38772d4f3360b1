// orvina-cli with the portal: submissions built and saved, the portal's list, printed forms and a
// send killed in the middle.
#include "CliFixture.h"

#include "db/DbConnect.h"
#include "db/DbTestSupport.h"
#include "db/Fb.h"
#include "portal/GatewaySimulator.h"
#include "portal/PortalListSupport.h"
#include "print/PdfText.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <signal.h>

using namespace orvina;
using namespace orvina::clitest;

// Builds and saves one submission through the CLI with the steps in order: build stores the
// submission that save later writes out, save marks the file saved, and the last step reuses the
// stored submission without a key.
TEST_F(CliTest, SubmissionBuiltAndSaved)
{
    // The file name has blanks and several dots, so the path must reach the program as one
    // argument in the {out} placeholder.
    const QString out = m_home + QStringLiteral("/ELDP - Firma s.r.o.xml");
    m_vars.insert(QStringLiteral("out"), out);
    // Environment for the steps that need the key; --passphrase-env names the variable P12, never
    // the passphrase itself.
    const QMap<QString, QString> key{{QStringLiteral("P12"), QStringLiteral("Heslo-p12")}};
    // The prepared steps come first, then the steps below; a build without --yes is answered no,
    // and exits with 1 rather than building.
    std::vector<Step> steps = sendableFileSteps();
    steps.insert(
        steps.end(),
        {
            {"unchecked forms: the default answer is no",
             args({"build", "--file-id", "{file}"}),
             1,
             {},
             QStringLiteral("Nothing was built")},
            {"no passphrase",
             args({"--yes", "build", "--file-id", "{file}"}),
             1,
             {},
             QStringLiteral("--passphrase-env")},
            {"built",
             args({"--json", "--yes", "build", "--file-id", "{file}", "--passphrase-env", "P12"}),
             0,
             QStringLiteral("\"stored\":true"),
             {},
             {},
             key},
            {"saved",
             args({"--json", "--yes", "save", "--file", "{file}", "--out", "{out}", "--passphrase-env", "P12"}),
             0,
             QStringLiteral("\"persons\":1"),
             {},
             {},
             key},
            {"marked saved", args({"--json", "file", "show", "{file}"}), 0, QStringLiteral("\"stav\":1")},
            // Saved: the stored submission is reused without a key; the existing file is kept without --yes.
            {"existing file kept",
             args({"save", "--file-id", "{file}", "--out", "{out}"}),
             1,
             {},
             QStringLiteral("Přepsat již existující soubor")},
        });
    // After the steps, the last save has refused to overwrite, so the file on disk still holds the
    // envelope from the "saved" step.
    runSteps(steps);
    QFile saved(out);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray envelope = saved.readAll();
    // The envelope root and its namespace are compared byte for byte at the start of the file.
    EXPECT_TRUE(envelope.startsWith("<RELDPMessage xmlns=\"http://www.cssz.cz/XMLSchema/reldp/envelope\""));
    // A surname from the prepared person must not appear in plain text anywhere in the envelope.
    EXPECT_FALSE(envelope.contains("Novák")) << "the document travels encrypted only";
}

TEST_F(CliTest, PortalListDeleteAndPrintedOverview)
{
    // The simulator listens over plain HTTP; its URL is written into the configuration below.
    test::GatewaySimulator sim(test::GatewaySimulator::Scheme::Http);
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    // Five submissions sit on the portal before the CLI asks; the list and the printed totals
    // below count them.
    ASSERT_TRUE(test::preloadFiveSubmissions(sim));
    ASSERT_EQ(run(args({"init"})).code, 0);
    // The URL is passed as a literal argument, not a placeholder, so args() is not needed here.
    ASSERT_EQ(
        run({QStringLiteral("config"), QStringLiteral("set"), QStringLiteral("Settings\\PVS\\URL"), sim.gatewayUrl()})
            .code,
        0);
    {
        // A direct attachment to the data folder's database, closed before any CLI command that
        // lists the portal's submissions.
        db::Attachment database;
        database.attach(
            {m_dataFolder + QStringLiteral("/Orvina.fdb"), QStringLiteral("SA"), db::settings::kDbPasswordDefault});
        // Each statement runs in its own read-write transaction, committed before the next, so
        // every row is visible to later statements and to the CLI.
        const auto exec = [&database](const QString& sql, const QVariantMap& params) {
            db::Transaction transaction(database, db::TransactionKind::ReadWrite);
            db::Query query(transaction, sql);
            for (auto it = params.begin(); it != params.end(); ++it)
                query.setParam(it.key(), it.value());
            query.execute();
            transaction.commit();
        };
        // Draws the next GR_ID generator value for new rows; 0 comes back only if the select
        // returns no row.
        const auto newId = [&database] {
            db::Transaction transaction(database, db::TransactionKind::ReadOnly);
            db::Query query(transaction, QStringLiteral("select gen_id(GR_ID, 1) from rdb$database"));
            query.execute();
            return query.next() ? query.value(0).toInt() : 0;
        };
        // The returned ids are this user's organisation and another user's, used as {org} and
        // {foreign}.
        const test::ListDatabase ids = test::fillListDatabase(exec, newId);
        m_vars.insert(QStringLiteral("org"), QString::number(ids.firma));
        m_vars.insert(QStringLiteral("foreign"), QString::number(ids.foreignFirma));
        database.close();
    }
    m_vars.insert(QStringLiteral("pdf"), m_home + QStringLiteral("/podání.pdf"));

    // Run as user 7, agenda 1; the JSON answer is one array with a row per submission.
    const Result listed = run(args({"--user", "7", "--json", "portal-list", "--org", "{org}", "--agenda", "1"}));
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(listed.out.toUtf8()).array();
    // All five preloaded submissions are listed, including the one whose organisation belongs to
    // another user.
    ASSERT_EQ(rows.size(), 5);
    QMap<QString, QString> organisations;
    // Maps correlation id to the organisation shown in that row.
    for (const auto& row : rows)
        organisations.insert(row[QStringLiteral("corrid")].toString(), row[QStringLiteral("organizace")].toString());
    EXPECT_EQ(organisations.value(test::kCorrAccepted), QStringLiteral("Pekárna Zlatý klas s.r.o."));
    // QMap::value gives an empty string both for a hidden name and for a missing id; the row count
    // above is what shows the row is listed.
    EXPECT_EQ(organisations.value(test::kCorrForeign), QString()) << "another user's organisation stays hidden";

    // Totals drop from 5 and 4 accepted to 4 and 3 after the delete, so the deleted submission
    // counts as accepted; a bad agenda is a usage error with code 2, a refusal code 1.
    const std::vector<Step> steps = {
        {"printed overview", args({"--user", "7", "portal-list", "--org", "{org}", "--pdf", "{pdf}"}), 0,
         QStringLiteral("Celkem 5 podání, 4 přijato")},
        {"another user's organisation",
         args({"--user", "7", "portal-list", "--org", "{foreign}"}),
         1,
         {},
         QStringLiteral("belongs to another user")},
        {"bad agenda", args({"--user", "7", "portal-list", "--org", "{org}", "--agenda", "3"}), 2},
        {"delete unconfirmed",
         args({"--user", "7", "portal-delete", "--corrid", "K-PORTALONLY"}),
         1,
         {},
         QStringLiteral("--yes")},
        {"delete", args({"--user", "7", "--json", "portal-delete", "--corrid", "K-PORTALONLY", "--yes"}), 0,
         QStringLiteral("\"deleted\":true")},
        // The gateway answers "error" of "delete", a kind the messages do not name: told, never success.
        {"unknown submission",
         args({"--user", "7", "portal-delete", "--corrid", "K-NONE", "--yes"}),
         1,
         {},
         QStringLiteral("Podání s tímto korelačním číslem neexistuje.")},
        {"list after the delete", args({"--user", "7", "portal-list", "--org", "{org}"}), 0,
         QStringLiteral("Celkem 4 podání, 3 přijato")},
    };
    runSteps(steps);
    // Only the first step writes {pdf}, so its text is the overview printed before the delete.
    const QString pdf = test::pdfText(m_vars.value(QStringLiteral("pdf")));
    for (const QString& expected : {QStringLiteral("Pekárna Zlatý klas s.r.o."), test::kCorrAccepted,
                                    test::kCorrRejected, QStringLiteral("ELDP 2025 opravy")})
        EXPECT_TRUE(pdf.contains(expected)) << expected.toStdString() << "\n" << pdf.toStdString();
    // The other user's organisation is not printed either.
    EXPECT_FALSE(pdf.contains(QStringLiteral("Cizí strojírny")));
}

TEST_F(CliTest, FormsPrintedAsPdf)
{
    // A fresh database; the organisation, file and people below are this test's only data.
    ASSERT_EQ(run(args({"init"})).code, 0);
    // The JSON answer of org add carries the new id, taken by jsonId.
    m_vars.insert(QStringLiteral("org"),
                  jsonId(run("--json" + ("org" + ("add" + sets({{"nazev", QStringLiteral("Pila Hrušov")},
                                                                {"nazevorg", QStringLiteral("Pila")},
                                                                {"ico", QStringLiteral("12345678")}}))))));
    m_vars.insert(QStringLiteral("file"), jsonId(run(args({"--json", "file", "add", "--org", "{org}", "--agenda", "1",
                                                           "--year", "2026", "--name", "Tisk"}))));
    // The surname with Czech diacritics is printed into the PDF below.
    m_vars.insert(QStringLiteral("person"),
                  jsonId(run(args({"--json", "person", "add", "--file", "{file}", "--set", "prijmeni=Žluťoučký"}))));
    // The second person is added without --json, so only the exit code is checked.
    const Result second = run(args({"person", "add", "--file", "{file}", "--set", "prijmeni=Kůň"}));
    ASSERT_EQ(second.code, 0) << second.err.toStdString();
    // A PDF path with non-ASCII letters, overwritten by each printing step below.
    m_vars.insert(QStringLiteral("pdf"), m_home + QStringLiteral("/formuláře.pdf"));
    // Two persons give two pages one a page, and one page in the A4x2 format; an unknown person id
    // gives 1, a missing --pdf or unknown format gives 2.
    const std::vector<Step> steps = {
        {"every person, one a page", args({"--json", "print", "--file", "{file}", "--pdf", "{pdf}"}), 0,
         QStringLiteral("\"pages\":2")},
        {"two on A4 with the picture",
         args({"--json", "print", "--file", "{file}", "--pdf", "{pdf}", "--format", "A4x2", "--background", "--quality",
               "2"}),
         0, QStringLiteral("\"pages\":1")},
        {"one person", args({"--json", "print", "--file", "{file}", "--person", "{person}", "--pdf", "{pdf}"}), 0,
         QStringLiteral("\"persons\":1")},
        {"a person of another file",
         args({"print", "--file", "{file}", "--person", "999999", "--pdf", "{pdf}"}),
         1,
         {},
         QStringLiteral("is not in file")},
        {"no output named", args({"print", "--file", "{file}"}), 2, {}, QStringLiteral("--pdf")},
        {"unknown format", args({"print", "--file", "{file}", "--pdf", "{pdf}", "--format", "A3"}), 2},
        {"a printer that is not there",
         args({"print", "--file", "{file}", "--printer", "Není-tu-žádná"}),
         1,
         {},
         QStringLiteral("print: ")},
        {"unwritable output",
         args({"print", "--file", "{file}", "--pdf", "/dev/null/x.pdf"}),
         1,
         {},
         QStringLiteral("Nelze zapsat soubor PDF")},
    };
    // The printer step writes no PDF and the unwritable path fails, since /dev/null is not a
    // folder, so {pdf} keeps the one-person printout.
    runSteps(steps);
    QFile pdf(m_vars.value(QStringLiteral("pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF starts with the five bytes "%PDF-".
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
}

// The printout keeps the program's number format whatever the locale the script runs under.
TEST_F(CliTest, PrintedAmountsUseTheDecimalCommaUnderAnyLocale)
{
    // A folder name in ASCII: this test is about numbers (a Czech path under LANG=C is another matter).
    m_dataFolder = m_home + QStringLiteral("/data-ascii");
    // init creates the database in the ASCII data folder set just above.
    ASSERT_EQ(run(args({"init"})).code, 0);
    m_vars.insert(QStringLiteral("org"),
                  jsonId(run("--json" + ("org" + ("add" + sets({{"nazev", QStringLiteral("Pila")},
                                                                {"nazevorg", QStringLiteral("Pila s.r.o.")},
                                                                {"ico", QStringLiteral("12345679")}}))))));
    // Agenda 2, unlike the agenda 1 files of the other tests.
    m_vars.insert(QStringLiteral("file"), jsonId(run(args({"--json", "file", "add", "--org", "{org}", "--agenda", "2",
                                                           "--year", "2026", "--name", "Přihlášky"}))));
    // The income is given with a decimal point; the printout must show it with the program's own
    // format.
    const Result person =
        run(args({"person", "add", "--file", "{file}", "--set", "prijmeni=Kůň", "--set", "prijem=35000.5"}));
    ASSERT_EQ(person.code, 0) << person.err.toStdString();
    // Each locale prints its own PDF, so a passing run cannot hide a failing one.
    for (const char* locale : {"C", "en_US.UTF-8", "cs_CZ.UTF-8"}) {
        SCOPED_TRACE(locale);
        const QString pdf = m_home + QStringLiteral("/prihlasky-%1.pdf").arg(QLatin1String(locale));
        // Both LANG and LC_ALL are set; LC_ALL overrides every other LC_ variable.
        const QMap<QString, QString> env = {{QStringLiteral("LANG"), QLatin1String(locale)},
                                            {QStringLiteral("LC_ALL"), QLatin1String(locale)}};
        const Result printed = run(QStringList{QStringLiteral("print"), QStringLiteral("--file"),
                                               m_vars.value(QStringLiteral("file")), QStringLiteral("--pdf"), pdf},
                                   env);
        ASSERT_EQ(printed.code, 0) << printed.err.toStdString();
        const QString text = test::pdfText(pdf);
        // 35000.5 printed with a blank between thousands and two decimals after a comma gives 35
        // 000,50; the point form must never appear.
        EXPECT_TRUE(text.contains(QStringLiteral("35 000,50"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("35 000.50")));
    }
}

// A submission sent from the command line: a rejection names the persons; a run killed while the
// portal holds the poll leaves the correlation id in the database, and "status" finishes the file.
TEST_F(CliTest, SendKilledAfterTheAcknowledgementIsFinishedByStatus)
{
    test::GatewaySimulator sim(test::GatewaySimulator::Scheme::Http);
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    // Used by the "portal address" step as {url}.
    m_vars.insert(QStringLiteral("url"), sim.gatewayUrl());
    // The same key is used for every send here and for the background run below.
    const QMap<QString, QString> key{{QStringLiteral("P12"), QStringLiteral("Heslo-p12")}};
    std::vector<Step> steps = sendableFileSteps();
    // The first file is rejected: exit 1, stav 5 in the JSON answer, and Acknowledged on stderr
    // since the portal acknowledged before rejecting; the "second file" step's sixth field names
    // {file2}.
    steps.insert(
        steps.end(),
        {
            {"portal address", args({"config", "set", "Settings\\PVS\\URL", "{url}"}), 0},
            {"rejecting portal", args({"user", "edit", "0", "--set", "pvs_uid=sim:result=business"}), 0},
            {"rejected",
             args({"--json", "--yes", "send", "--file", "{file}", "--passphrase-env", "P12"}),
             1,
             QStringLiteral("\"stav\":5"),
             QStringLiteral("Acknowledged"),
             {},
             key},
            {"second file",
             args({"--json", "file", "add", "--org", "{org}", "--agenda", "1", "--year", "2026", "--name", "ELDP 2"}),
             0,
             {},
             {},
             QStringLiteral("file2")},
            {"person",
             args({"person", "add", "--file", "{file2}", "--set", "prijmeni=Dvořák", "--set", "datumnar=1980-05-01"}),
             0},
            {"holding portal", args({"user", "edit", "0", "--set", "pvs_uid=sim:holdpoll=20"}), 0},
        });
    runSteps(steps);
    // The rejected file keeps stav 5 after the run.
    EXPECT_TRUE(run(args({"--json", "file", "show", "{file}"})).out.contains(QStringLiteral("\"stav\":5")));

    QProcess sending;
    // Runs in the background so the test can watch stderr and kill it while the held poll is still
    // open.
    start(sending, args({"--yes", "send", "--file-id", "{file2}", "--passphrase-env", "P12"}), key);
    QString progress;
    QElapsedTimer waited;
    waited.start();
    // Loops until Acknowledged shows on stderr, the process ends, or 60 s pass; each turn waits at
    // most 500 ms.
    while (!progress.contains(QStringLiteral("Acknowledged")) && sending.state() != QProcess::NotRunning &&
           waited.elapsed() < 60000) {
        sending.waitForReadyRead(500);
        // stderr arrives in pieces, so it is collected across turns before searching.
        progress += QString::fromUtf8(sending.readAllStandardError());
    }
    ASSERT_TRUE(progress.contains(QStringLiteral("Acknowledged"))) << progress.toStdString();
    ::kill(pid_t(sending.processId()), SIGKILL);
    // SIGKILL gives the process no chance to write anything more, so the state below is what was
    // stored before the kill.
    sending.waitForFinished(10000);

    const QJsonObject killed =
        QJsonDocument::fromJson(run(args({"--json", "file", "show", "{file2}"})).out.toUtf8()).object();
    // stav 3 after the acknowledgement, with the send time already stored.
    EXPECT_EQ(killed.value(QStringLiteral("stav")).toInt(), 3);
    EXPECT_FALSE(killed.value(QStringLiteral("odeslano")).toString().isEmpty());
    const QString corrid = killed.value(QStringLiteral("corrid")).toString();
    // The stored correlation id has 32 characters and was printed to stderr before the kill.
    EXPECT_EQ(corrid.size(), 32);
    EXPECT_TRUE(progress.contains(corrid));

    // status asks the portal with the stored correlation id and finishes the file at stav 4.
    const Result finished = run(args({"--json", "status", "--file-id", "{file2}"}));
    EXPECT_EQ(finished.code, 0) << finished.err.toStdString();
    const QJsonObject answer = QJsonDocument::fromJson(finished.out.toUtf8()).object();
    EXPECT_EQ(answer.value(QStringLiteral("stav")).toInt(), 4);
    EXPECT_EQ(answer.value(QStringLiteral("corrid")).toString(), corrid);

    // --no-wait: back after the acknowledgement, the file sent and not confirmed.
    runSteps({
        {"third file",
         args({"--json", "file", "add", "--org", "{org}", "--agenda", "1", "--year", "2026", "--name", "ELDP 3"}),
         0,
         {},
         {},
         QStringLiteral("file3")},
        {"person",
         args({"person", "add", "--file", "{file3}", "--set", "prijmeni=Malá", "--set", "datumnar=1981-02-02"}), 0},
        {"slow portal", args({"user", "edit", "0", "--set", "pvs_uid=sim:acks=3"}), 0},
        {"acknowledged",
         args({"--json", "--yes", "send", "--file-id", "{file3}", "--no-wait", "--passphrase-env", "P12"}),
         0,
         QStringLiteral("\"stav\":3"),
         {},
         {},
         key},
    });
}
