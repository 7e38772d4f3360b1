// orvina-cli on its database: sessions on the embedded database and on the server, imports, a
// database held by another program, sent files and reports.
#include "CliFixture.h"

#include "cli/Texts.h"
#include "db/DbConnect.h"
#include "db/DbTestSupport.h"
#include "db/Fb.h"
#include "submission/CertTestSupport.h"
#include "submission/DocumentData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <algorithm>
#include <signal.h>

using namespace orvina;
using namespace orvina::clitest;

// The whole life of an embedded database in one session. Usage errors exit 2, refused operations
// exit 1 and successes exit 0. Ids printed by one step are reused in braces by later ones, and the
// document written near the end is compared byte for byte with a fixture.
TEST_F(CliTest, SessionOnTheEmbeddedDatabase)
{
    // The path the "document" step writes to, and the file compared with golden at the end.
    const QString document = m_home + QStringLiteral("/reldp.xml");
    const QString golden = test::sourceDir() + QStringLiteral("/tests/fixtures/documents/reldp_complete.xml");
    // Environment maps handed to single steps. "password of user 0" reads ORV_PASS from secret,
    // and later steps read the same variable with a wrong value; wrongInCzech also sets LANG so
    // that the refusal comes in Czech.
    const QMap<QString, QString> secret{{QStringLiteral("ORV_PASS"), QStringLiteral("Tajné-heslo1")}};
    const QMap<QString, QString> wrong{{QStringLiteral("ORV_PASS"), QStringLiteral("spatne")}};
    const QMap<QString, QString> wrongInCzech{{QStringLiteral("ORV_PASS"), QStringLiteral("spatne")},
                                              {QStringLiteral("LANG"), QStringLiteral("cs_CZ.UTF-8")}};
    // makePkcs12 fills this through its pointer, so the thumbprint is known before any import;
    // later steps name the certificate as {thumbprint} in org edit and cert show.
    test::TestCert certificate;
    // The passphrase given here is the one the "PKCS#12 imported" step supplies through P12;
    // "wrong PKCS#12 password" passes another value and must be refused.
    m_vars.insert(QStringLiteral("p12"),
                  test::writeFile(m_home, QStringLiteral("podpis.p12"),
                                  test::makePkcs12({}, QStringLiteral("Heslo-p12"), &certificate)));
    m_vars.insert(QStringLiteral("thumbprint"), certificate.thumbprint);
    // The golden sheet holds kinds of periods and a month value that no box of the form takes: they
    // go in as another program writes them, the rest as typed.
    QVariantMap goldenTyped = test::documents::fullEldp();
    QVariantMap goldenWritten;
    // take() removes the three columns from goldenTyped, so the CLI's person add never sees values
    // it would refuse; they are written straight into the table once the person exists.
    for (const char* column : {"vyn1druh", "vyn2druh", "x3m13"})
        goldenWritten.insert(QString::fromLatin1(column), goldenTyped.take(QString::fromLatin1(column)));
    // Order matters. Org, file and person ids are captured before they are used. "person deleted"
    // comes after "file copied" so the copy still holds Řezníček. "same name refused" and the user
    // step show that names are matched regardless of letter case. PassReq is switched on only at
    // the end because every command after it needs --password-env.
    const std::vector<Step> steps = {
        {"usage: no command", {}, 2, {}, QStringLiteral("No command")},
        {"usage: unknown command", args({"frob"}), 2, {}, QStringLiteral("Unknown command")},
        {"usage: unknown global option", args({"--bogus", "info"}), 2, {}, QStringLiteral("bogus")},
        {"help of a verb", args({"file", "--help"}), 0, QStringLiteral("file copy ID --to-org ID")},
        {"help of an action", args({"person", "add", "--help"}), 0, QStringLiteral("--set <COLUMN=VALUE>")},
        {"no database yet", args({"org", "list"}), 1, {}, QStringLiteral("Orvina.fdb")},
        {"init", args({"--json", "init"}), 0, QStringLiteral("\"created\":true")},
        {"organisation",
         "--json" + ("org" + ("add" + sets({{"nazev", QStringLiteral("Účetní Žďár")},
                                            {"nazevorg", QStringLiteral("Účetní kancelář Žďár, s.r.o.")},
                                            {"ico", QStringLiteral("87654326")}}))),
         0,
         QStringLiteral("\"id\""),
         {},
         QStringLiteral("org")},
        {"second init keeps the database", args({"--json", "init"}), 0, QStringLiteral("\"created\":false")},
        {"organisations", args({"--json", "org", "list"}), 0, QStringLiteral("Účetní Žďár")},
        {"organisation shown", args({"org", "show", "{org}"}), 0, QStringLiteral("Účetní kancelář Žďár, s.r.o.")},
        {"same name refused",
         "org" + ("add" + sets({{"nazev", QStringLiteral("účetní žďár")},
                                {"nazevorg", QStringLiteral("Jiná")},
                                {"ico", QStringLiteral("11111111")}})),
         1,
         {},
         QStringLiteral("Organizace s tímto názvem již existuje.")},
        {"file",
         args({"--json", "file", "add", "--org", "{org}", "--agenda", "1", "--year", "2026", "--name", "Mzdy – leden"}),
         0,
         QStringLiteral("\"id\""),
         {},
         QStringLiteral("file")},
        {"files", args({"file", "list", "--org", "{org}"}), 0, QStringLiteral("Mzdy – leden")},
        {"file shown", args({"--json", "file", "show", "{file}"}), 0, QStringLiteral("\"rok\":2026")},
        {"person",
         "--json" + ("person" + ("add" + ("--file" + ("{file}" + sets({{"prijmeni", QStringLiteral("Řezníček")},
                                                                       {"jmeno", QStringLiteral("Jiří")},
                                                                       {"ulice", QStringLiteral("Náměstí Míru")},
                                                                       {"datumnar", QStringLiteral("1975-06-30")},
                                                                       {"typeldp", QStringLiteral("01")},
                                                                       {"x1kod", QStringLiteral("1++")},
                                                                       {"x1od", QStringLiteral("1.1.")},
                                                                       {"x1do", QStringLiteral("31.12.")}}))))),
         0,
         QStringLiteral("\"id\""),
         {},
         QStringLiteral("person")},
        {"persons", args({"--json", "person", "list", "--file", "{file}"}), 0,
         QStringLiteral("\"prijmeni\":\"Řezníček\"")},
        {"person shown", args({"person", "show", "{person}"}), 0, QStringLiteral("Náměstí Míru")},
        {"a valid file passes the check", args({"check", "--file", "{file}"}), 0, QStringLiteral("No findings.")},
        {"usage: unknown column",
         args({"person", "add", "--file", "{file}", "--set", "nope=1"}),
         2,
         {},
         QStringLiteral("Unknown column \"nope\"")},
        {"usage: not an id", args({"org", "show", "x"}), 2, {}, QStringLiteral("\"x\" is not an id")},
        {"usage: year out of range",
         args({"file", "add", "--org", "{org}", "--agenda", "1", "--year", "2100", "--name", "x"}),
         2,
         {},
         QStringLiteral("--year")},
        {"failure: missing organisation",
         args({"org", "show", "987654"}),
         1,
         {},
         QStringLiteral("There is no organisation 987654.")},
        {"delete needs --yes", args({"person", "delete", "{person}"}), 1, {}, QStringLiteral("--yes")},
        // The form's day-and-month box takes no such day: refused, the file as it was.
        {"bad period date refused",
         "person" + ("add" + ("--file" + ("{file}" + sets({{"prijmeni", QStringLiteral("Novák")},
                                                           {"jmeno", QStringLiteral("Jan")},
                                                           {"datumnar", QStringLiteral("1975-06-30")},
                                                           {"x1kod", QStringLiteral("P")},
                                                           {"x1od", QStringLiteral("31.2.")}})))),
         2,
         {},
         QStringLiteral("\"Od (1. řádek)\" (column x1od)")},
        {"the file still passes", args({"check", "--file", "{file}"}), 0, QStringLiteral("No findings.")},
        {"golden organisation",
         "--json" + ("org" + ("add" + setArgs(test::documents::kFullFirma))),
         0,
         {},
         {},
         QStringLiteral("golden_org")},
        {"golden file",
         args(
             {"--json", "file", "add", "--org", "{golden_org}", "--agenda", "1", "--year", "2026", "--name", "soubor"}),
         0,
         {},
         {},
         QStringLiteral("golden_file")},
        {"golden person",
         "--json" + ("person" + ("add" + ("--file" + ("{golden_file}" + setArgs(goldenTyped))))),
         0,
         {},
         {},
         QStringLiteral("golden_person")},
        {"golden person's codes", {}, 0},
        {"document", "document" + ("--file" + ("{golden_file}" + ("--out" + QStringList{document}))), 0},
        {"lock applies to sent files only",
         args({"--yes", "file", "lock", "{golden_file}"}),
         1,
         {},
         QStringLiteral("lock does not apply")},
        {"import needs the PKCS#12 password",
         args({"cert", "import", "--store", "My", "{p12}"}),
         1,
         {},
         QStringLiteral("its password is needed")},
        {"wrong PKCS#12 password",
         args({"cert", "import", "--store", "My", "{p12}", "--passphrase-env", "P12"}),
         1,
         {},
         QStringLiteral("not imported"),
         {},
         {{QStringLiteral("P12"), QStringLiteral("jine")}}},
        {"PKCS#12 imported",
         args({"--json", "cert", "import", "--store", "My", "{p12}", "--passphrase-env", "P12"}),
         0,
         QStringLiteral("\"private_key\":true"),
         {},
         {},
         {{QStringLiteral("P12"), QStringLiteral("Heslo-p12")}}},
        {"signing certificate of the organisation", args({"org", "edit", "{org}", "--set", "certifikat={thumbprint}"}),
         0},
        {"unknown certificate refused",
         args({"org", "edit", "{org}", "--set", "certifikat=ABCDEF"}),
         1,
         {},
         QStringLiteral("no certificate ABCDEF")},
        {"certificate shown", args({"cert", "show", "{thumbprint}"}), 0, QStringLiteral("Jan Novák")},
        {"second user",
         "--json" + ("user" + ("add" + sets({{"nazev", QStringLiteral("Účetní Věra")}}))),
         0,
         {},
         {},
         QStringLiteral("user")},
        {"users", args({"user", "list"}), 0, QStringLiteral("Účetní Věra")},
        {"a user sees only own organisations", args({"--json", "--user", "Účetní věra", "org", "list"}), 0,
         QStringLiteral("[]")},
        {"settings are the administrator's",
         args({"--user", "{user}", "config", "get", "Settings\\PVS\\URL"}),
         1,
         {},
         QStringLiteral("Only the administrator")},
        {"unknown user", args({"--user", "Nikdo", "org", "list"}), 1, {}, QStringLiteral("There is no user \"Nikdo\"")},
        {"file copied",
         args({"--json", "file", "copy", "{file}", "--to-org", "{golden_org}"}),
         0,
         {},
         {},
         QStringLiteral("copy")},
        {"copy keeps the persons", args({"person", "list", "--file", "{copy}"}), 0, QStringLiteral("Řezníček")},
        {"not into its own organisation",
         args({"file", "move", "{file}", "--to-org", "{org}"}),
         1,
         {},
         QStringLiteral("do stejné organizace nelze")},
        {"file deleted", args({"--yes", "file", "delete", "{copy}"}), 0},
        {"person deleted", args({"--yes", "--json", "person", "delete", "{person}"}), 0,
         QStringLiteral("\"deleted\":1")},
        {"settings value", args({"config", "set", "Settings\\PVS\\URL", "https://gw.example/submit"}), 0,
         QStringLiteral("https://gw.example/submit")},
        {"password of user 0", args({"user", "edit", "0", "--pvs-password-env", "ORV_PASS"}), 0, {}, {}, {}, secret},
        {"password required from now on", args({"config", "set", "Settings\\PassReq", "1"}), 0},
        {"missing password refused", args({"org", "list"}), 1, {}, QStringLiteral("requires a password")},
        {"wrong password refused",
         args({"--password-env", "ORV_PASS", "org", "list"}),
         1,
         {},
         QStringLiteral("The password is not correct"),
         {},
         wrong},
        // In Czech the login window's own words.
        {"wrong password refused in Czech",
         args({"--password-env", "ORV_PASS", "org", "list"}),
         1,
         {},
         QStringLiteral("Zadané heslo není správné."),
         {},
         wrongInCzech},
        {"right password",
         args({"--password-env", "ORV_PASS", "org", "list"}),
         0,
         QStringLiteral("Kovo"),
         {},
         {},
         secret},
    };
    // The step named "golden person's codes" has no arguments and is only a marker. It splits the
    // list and is never run itself, so it must keep this exact name, by which the split is found.
    const auto split = std::find_if(steps.begin(), steps.end(), [](const Step& step) {
        return QString::fromUtf8(step.name) == QLatin1String("golden person's codes");
    });
    // Runs up to and including "golden person", whose captured id the update below needs.
    runSteps({steps.begin(), split});
    {
        // The attachment and transaction live only in this block, so their lifetime ends before
        // the CLI runs again; DatabaseHeldByAnotherProgram shows that the CLI refuses an embedded
        // database this process still holds.
        db::Attachment attachment;
        // The embedded file in m_dataFolder, opened as SA with the default database password, the
        // same way the other tests reach it directly.
        attachment.attach(
            {m_dataFolder + QStringLiteral("/Orvina.fdb"), QStringLiteral("SA"), db::settings::kDbPasswordDefault});
        db::Transaction transaction(attachment, db::TransactionKind::ReadWrite);
        // Writes the three columns the CLI would refuse, as another program would write them.
        db::Query query(transaction,
                        QStringLiteral("update p_eldp set vyn1druh = :vyn1druh, vyn2druh = :vyn2druh, x3m13 = :x3m13 "
                                       "where id = :id"));
        // Each key of goldenWritten is a column name that matches a named parameter of the
        // statement, so the map binds vyn1druh, vyn2druh and x3m13 by name.
        for (auto it = goldenWritten.begin(); it != goldenWritten.end(); ++it)
            query.setParam(it.key(), it.value());
        // The id the "golden person" step captured, converted to int for the id parameter.
        query.setParam(QStringLiteral("id"), m_vars.value(QStringLiteral("golden_person")).toInt());
        query.execute();
        // Committed before the document step, so that the CLI's own read sees the three columns.
        transaction.commit();
    }
    // Resumes after the marker, starting with "document", which builds the file from the updated
    // person.
    runSteps({split + 1, steps.end()});
    QFile written(document), expected(golden);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << "missing golden file";
    // A byte-for-byte comparison: any difference in encoding, element order or whitespace of the
    // generated XML fails the test.
    EXPECT_EQ(written.readAll(), expected.readAll());
}

// Imports DBF and XML tables into new and existing files, including refused inputs that must leave
// no file behind; the counts checked at the end tie the steps together.
TEST_F(CliTest, ImportIntoNewAndExistingFiles)
{
    const QString fixtures = test::sourceDir() + QStringLiteral("/tests/fixtures/");
    m_vars.insert(QStringLiteral("dbf"), fixtures + QStringLiteral("dbf/pension_v10_cp852.dbf"));
    // A version 9 table; the step that uses it expects the message asking for versions 10 to 13.
    m_vars.insert(QStringLiteral("old_dbf"), fixtures + QStringLiteral("dbf/pension_v9.dbf"));
    m_vars.insert(QStringLiteral("xml"), fixtures + QStringLiteral("documents/reldp_complete.xml"));
    m_vars.insert(QStringLiteral("marked"), fixtures + QStringLiteral("dbf/pension_cp1250_marked_cp852.dbf"));
    const std::vector<Step> steps = {
        {"init", args({"init"}), 0},
        // The organisation of the golden document (its IČ and VS are checked).
        {"organisation",
         "--json" + ("org" + ("add" + setArgs(test::documents::kFullFirma))),
         0,
         {},
         {},
         QStringLiteral("org")},
        {"DBF into a new file",
         args({"--json", "import", "--org", "{org}", "--agenda", "1", "--year", "2026", "--name", "Mzdy – 2026",
               "{dbf}"}),
         0,
         QStringLiteral("\"imported\":3"),
         {},
         QStringLiteral("file")},
        {"the new file", args({"--json", "file", "show", "{file}"}), 0, QStringLiteral("\"nazev\":\"Mzdy – 2026\"")},
        {"its persons", args({"person", "list", "--file", "{file}"}), 0, QStringLiteral("Dvořáková")},
        {"XML into the existing file", args({"--json", "import", "--file", "{file}", "{xml}"}), 0,
         QStringLiteral("\"total\":1")},
        {"XML into a new file with the default name, as text",
         args({"import", "--org", "{org}", "--agenda", "1", "--year", "2026", "{xml}"}), 0,
         QStringLiteral("imported: 1")},
        {"a refused table creates no file",
         args({"--json", "import", "--org", "{org}", "--agenda", "1", "--year", "2026", "--name", "Chybný",
               "{old_dbf}"}),
         1,
         {},
         QStringLiteral("Nesprávná verze DBF souboru (9).\nJe vyžadována verze 10 až 13.")},
        {"XML is refused in the sickness agenda",
         args({"import", "--org", "{org}", "--agenda", "2", "--name", "Chybný", "{xml}"}),
         1,
         {},
         QStringLiteral("Přípustné jsou pouze formáty Dbf.")},
        {"a missing table", args({"import", "--file", "{file}", "chybi.dbf"}), 1, {}, QStringLiteral("chybi.dbf")},
        // A windows-1250 table marked as DOS Latin 2: read by its mark the names would be wrong.
        {"a wrongly marked table with its code page named",
         args({"--json", "import", "--file", "{file}", "--codepage", "windows-1250", "{marked}"}), 0,
         QStringLiteral("\"imported\":1")},
        {"its person", args({"person", "list", "--file", "{file}"}), 0, QStringLiteral("Šťastná-Řeháková")},
        {"an unknown code page",
         args({"import", "--file", "{file}", "--codepage", "cp-klingon", "{marked}"}),
         1,
         {},
         QStringLiteral("Kódová stránka \"cp-klingon\" neexistuje")},
        {"usage: no target", args({"import", "{dbf}"}), 2, {}, QStringLiteral("--file ID or --org ID")},
        {"usage: both targets",
         args({"import", "--file", "{file}", "--org", "{org}", "--agenda", "1", "{dbf}"}),
         2,
         {},
         QStringLiteral("--file ID or --org ID")},
        {"usage: no data file", args({"import", "--file", "{file}"}), 2, {}, QStringLiteral("PATH is missing")},
        {"failure: unknown file",
         args({"import", "--file", "987654", "{dbf}"}),
         1,
         {},
         QStringLiteral("There is no file 987654.")},
    };
    runSteps(steps);

    // Exactly the two successful imports into new files left files behind; the DBF file holds the
    // imports into it.
    const Result files = run(args({"--json", "file", "list", "--org", "{org}"}));
    // An output that does not parse gives an empty array here and then fails the size check.
    const QJsonArray list = QJsonDocument::fromJson(files.out.toUtf8()).array();
    // Two files: the DBF's "Mzdy – 2026" and the XML import with the default name. The version 9
    // table and the XML in agenda 2 were both refused, and both were named "Chybný", which must
    // not appear.
    ASSERT_EQ(list.size(), 2) << files.out.toStdString();
    EXPECT_FALSE(files.out.contains(QStringLiteral("Chybný")));
    const Result persons = run(args({"--json", "person", "list", "--file", "{file}"}));
    // 3 persons from the DBF, 1 from the XML and 1 from the wrongly marked table: 3 + 1 + 1 = 5
    // persons in {file}.
    EXPECT_EQ(QJsonDocument::fromJson(persons.out.toUtf8()).array().size(), 5) << persons.out.toStdString();
}

// The CLI must refuse an embedded database opened by another attachment, and work again once that
// attachment is closed.
TEST_F(CliTest, DatabaseHeldByAnotherProgram)
{
    // init creates Orvina.fdb in m_dataFolder, so the attach below has a file to open.
    ASSERT_EQ(run(args({"init"})).code, 0);
    // This process's engine holds the file, as the program's window would.
    db::Attachment holder;
    holder.attach(
        {m_dataFolder + QStringLiteral("/Orvina.fdb"), QStringLiteral("SA"), db::settings::kDbPasswordDefault});
    // Runs while holder is still attached: exit 1 with the in-use message on the error stream.
    const Result result = run(args({"org", "list"}));
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("is in use by another program"))) << result.err.toStdString();
    // Once the file is closed the next command succeeds, so the refusal leaves nothing behind.
    holder.close();
    EXPECT_EQ(run(args({"org", "list"})).code, 0);
}

// Runs the same commands against a server database named with --database, and is skipped where no
// server database can be created.
TEST_F(CliTest, SessionOnTheServer)
{
    QString why;
    // An empty name means there is no server; why then holds the reason, printed with the skip.
    const QString name = createServerDatabase(QStringLiteral("orvina-cli-test"), &why);
    if (name.isEmpty())
        GTEST_SKIP() << why.toStdString();

    // name is passed as UTF-8 bytes wherever args is used; "embedded":false in the info output
    // confirms that the server path was taken.
    const std::vector<Step> steps = {
        {"info", args({"--json", "--database", name.toUtf8().constData(), "info"}), 0,
         QStringLiteral("\"embedded\":false")},
        {"organisation",
         "--json" + ("--database" + (name + ("org" + ("add" + sets({{"nazev", QStringLiteral("Síťová s.r.o.")},
                                                                    {"nazevorg", QStringLiteral("Síťová")},
                                                                    {"ico", QStringLiteral("22222222")}}))))),
         0,
         QStringLiteral("\"id\""),
         {},
         QStringLiteral("org")},
        {"organisations", args({"--database", name.toUtf8().constData(), "org", "list"}), 0,
         QStringLiteral("Síťová s.r.o.")},
        {"init leaves a server alone",
         args({"--database", name.toUtf8().constData(), "init"}),
         1,
         {},
         QStringLiteral("embedded database only")},
    };
    runSteps(steps);

    // Another workstation holds the organisation's row: the edit gives up after the lock time-out
    // with its own message, and the login's note never fails the command.
    {
        // LockTimeout=1 is appended under [Settings] in the settings file below m_home, so the
        // edit further down waits only briefly for the held row.
        QFile settings(m_home + QStringLiteral("/config/Kelvora/Orvina.conf"));
        // Creates the folders in case nothing has written settings yet; Append creates the file if
        // it is missing.
        QDir().mkpath(QFileInfo(settings).absolutePath());
        ASSERT_TRUE(settings.open(QIODevice::Append));
        // The leading newline keeps the section header on a line of its own when the file did not
        // end with one.
        settings.write("\n[Settings]\nLockTimeout=1\n");
    }
    db::Attachment other;
    // A second connection, as SYSDBA with the test admin password, plays the other workstation.
    other.attach({name, QStringLiteral("SYSDBA"), test::testAdminPassword()});
    {
        db::Transaction holding(other, db::TransactionKind::ReadWrite);
        // There is no where clause, so every organisation row, {org} included, is updated and
        // stays locked until the transaction ends.
        db::Query hold(holding, QStringLiteral("update firmy set ulice = 'Jejich'"));
        hold.execute();
        // Also locks every user row, so the login's note meets held rows; the org list below must
        // still exit 0.
        db::Query holdUsers(holding, QStringLiteral("update uziv set llogin = current_timestamp"));
        holdUsers.execute();
        // Both commands run while holding is open, and nothing it changed is committed.
        const Result edited =
            run("--database" + (name + ("org" + ("edit" + ("{org}" + sets({{"ulice", QStringLiteral("Moje")}}))))));
        const Result shown = run(args({"--database", name.toUtf8().constData(), "org", "list"}));
        EXPECT_EQ(edited.code, 1);
        // The exact message from cli::texts, compared after trimming the line end.
        EXPECT_EQ(edited.err.trimmed(), cli::texts::kRecordHeld) << edited.err.toStdString();
        EXPECT_EQ(shown.code, 0) << shown.err.toStdString();
    }
    // Closed before dropServerDatabase, so this test no longer keeps a connection to the database
    // being dropped.
    other.close();
    dropServerDatabase(name);
}

// A file put into the sent state outside the CLI refuses person changes until it is locked and
// then unlocked with --yes.
TEST_F(CliTest, SentFilesRefuseChanges)
{
    ASSERT_EQ(run(args({"init"})).code, 0);
    // jsonId takes the id from the command's JSON output; storing it in m_vars lets the steps
    // write {org}, {file} and {person}.
    m_vars.insert(QStringLiteral("org"),
                  jsonId(run("--json" + ("org" + ("add" + sets({{"nazev", QStringLiteral("Odeslaná")},
                                                                {"nazevorg", QStringLiteral("Odeslaná")},
                                                                {"ico", QStringLiteral("12345678")}}))))));
    m_vars.insert(QStringLiteral("file"), jsonId(run(args({"--json", "file", "add", "--org", "{org}", "--agenda", "2",
                                                           "--year", "2026", "--name", "P"}))));
    m_vars.insert(QStringLiteral("person"),
                  jsonId(run(args({"--json", "person", "add", "--file", "{file}", "--set", "prijmeni=Malá"}))));
    {
        // The file was sent meanwhile (the window's sending session).
        db::Attachment attachment;
        attachment.attach(
            {m_dataFolder + QStringLiteral("/Orvina.fdb"), QStringLiteral("SA"), db::settings::kDbPasswordDefault});
        // stav 3 is the value that "still sent" expects and that the refusal message calls sent
        // and unconfirmed.
        test::exec(attachment,
                   QStringLiteral("update soubory set stav = 3 where id = ") + m_vars.value(QStringLiteral("file")));
        // Closed before the CLI runs, since an embedded file still held here would be refused.
        attachment.close();
    }
    // Unlock without --yes only asks and exits 1, and "still sent" then shows stav still at 3.
    // With --yes, lock moves it from 3 to 4 and unlock from 4 to 0, after which adding a person
    // works again.
    const std::vector<Step> steps = {
        {"no person added",
         args({"person", "add", "--file", "{file}", "--set", "prijmeni=Nová"}),
         1,
         {},
         QStringLiteral("je uzamčen (odeslán a nepotvrzen); změny nejsou možné.")},
        {"no person removed", args({"--yes", "person", "delete", "{person}"}), 1, {}, QStringLiteral("je uzamčen")},
        {"unlock asks first",
         args({"file", "unlock", "{file}"}),
         1,
         {},
         QStringLiteral("Opravdu odemknout soubor podání?")},
        {"still sent", args({"--json", "file", "show", "{file}"}), 0, QStringLiteral("\"stav\":3")},
        {"locked as accepted", args({"--yes", "--json", "file", "lock", "{file}"}), 0, QStringLiteral("\"stav\":4")},
        {"unlocked", args({"--yes", "--json", "file", "unlock", "{file}"}), 0, QStringLiteral("\"stav\":0")},
        {"editable again", args({"person", "add", "--file", "{file}", "--set", "prijmeni=Nová"}), 0},
    };
    runSteps(steps);
}

// Writes PDF reports of one file to a single path, then checks that a PDF is there at the end.
TEST_F(CliTest, ReportsAsPdf)
{
    ASSERT_EQ(run(args({"init"})).code, 0);
    // A name with apostrophes and Czech letters, which the reports must carry.
    m_vars.insert(QStringLiteral("org"),
                  jsonId(run("--json" + ("org" + ("add" + sets({{"nazev", QStringLiteral("Pekárna U Zdeňka 'Na rohu'")},
                                                                {"nazevorg", QStringLiteral("Pekárna")},
                                                                {"ico", QStringLiteral("12345678")}}))))));
    m_vars.insert(QStringLiteral("file"), jsonId(run(args({"--json", "file", "add", "--org", "{org}", "--agenda", "1",
                                                           "--year", "2026", "--name", "Mzdy"}))));
    ASSERT_EQ(run(args({"person", "add", "--file", "{file}", "--set", "prijmeni=Žluťoučký"})).code, 0);
    // An output name with a non-ASCII letter.
    m_vars.insert(QStringLiteral("pdf"), m_home + QStringLiteral("/přehled.pdf"));
    // Every report goes to {pdf}; "accompanying form" is the last step that exits 0, and all later
    // steps exit non-zero. /dev/null/x.pdf cannot be created because /dev/null is not a folder.
    const std::vector<Step> steps = {
        {"overview", args({"--json", "report", "overview", "--file", "{file}", "--pdf", "{pdf}"}), 0,
         QStringLiteral("\"pages\":1")},
        {"accompanying form", args({"report", "accompanying", "--file", "{file}", "--pdf", "{pdf}"}), 0},
        {"no such file",
         args({"report", "protocol", "--file", "999999", "--pdf", "{pdf}"}),
         1,
         {},
         QStringLiteral("Soubor podání 999999 neexistuje.")},
        {"no output named", args({"report", "copy", "--file", "{file}"}), 2, {}, QStringLiteral("--pdf")},
        {"unwritable output",
         args({"report", "copy", "--file", "{file}", "--pdf", "/dev/null/x.pdf"}),
         1,
         {},
         QStringLiteral("Nelze zapsat soubor PDF")},
    };
    runSteps(steps);
    QFile pdf(m_vars.value(QStringLiteral("pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Only the "%PDF-" header is checked, not the pages.
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
}

// Files of the eldp09 format: choosing the format and its limits, documents in both formats, and
// the refusal of exclusion periods.
TEST_F(CliTest, PensionFilesOfTheCurrentFormat)
{
    const QString current = m_home + QStringLiteral("/eldp09.xml");
    const QString original = m_home + QStringLiteral("/reldp.xml");
    // A person the check accepts. Both documents are written before excluded is added, so they
    // hold only this person.
    const QStringList person = sets({{"rodcis", QStringLiteral("8001011238")},
                                     {"prijmeni", QStringLiteral("Novák")},
                                     {"datumnar", QStringLiteral("1975-06-30")},
                                     {"typeldp", QStringLiteral("01")},
                                     {"x1kod", QStringLiteral("1++")},
                                     {"x1od", QStringLiteral("1.1.")},
                                     {"x1do", QStringLiteral("31.12.")}});
    // The same data plus an exclusion period (vyn1druh, vyn1od, vyn1do), which both the check and
    // the document builder refuse.
    const QStringList excluded = sets({{"rodcis", QStringLiteral("8001011249")},
                                       {"prijmeni", QStringLiteral("Vyňatý")},
                                       {"datumnar", QStringLiteral("1975-06-30")},
                                       {"typeldp", QStringLiteral("01")},
                                       {"x1kod", QStringLiteral("1++")},
                                       {"x1od", QStringLiteral("1.1.")},
                                       {"x1do", QStringLiteral("31.12.")},
                                       {"vyn1druh", QStringLiteral("23")},
                                       {"vyn1od", QStringLiteral("1.2.")},
                                       {"vyn1do", QStringLiteral("5.2.")}});
    // --format takes "ELDP09" in capitals and shows it as "eldp09". Only reldp and eldp09 are
    // known, and agenda 2 refuses the option. "check names them" expects exit 1, the person's name
    // and "2 finding(s).".
    const std::vector<Step> steps = {
        {"init", args({"init"}), 0},
        // With an IČ whose check digit is right, so that the forms' check passes.
        {"organisation",
         "--json" + ("org" + ("add" + setArgs(test::documents::merged(
                                          test::documents::kFullFirma,
                                          test::documents::cols({{"ico", QStringLiteral("12345679")}}))))),
         0,
         {},
         {},
         QStringLiteral("org")},
        {"unknown format",
         args(
             {"file", "add", "--org", "{org}", "--agenda", "1", "--year", "2026", "--name", "A", "--format", "eldp10"}),
         2,
         {},
         QStringLiteral("reldp or eldp09")},
        {"sickness has no pension format",
         args(
             {"file", "add", "--org", "{org}", "--agenda", "2", "--year", "2026", "--name", "B", "--format", "eldp09"}),
         2,
         {},
         QStringLiteral("pension files")},
        {"file of the current format",
         args({"--json", "file", "add", "--org", "{org}", "--agenda", "1", "--year", "2026", "--name", "ELDP09",
               "--format", "ELDP09"}),
         0,
         {},
         {},
         QStringLiteral("file")},
        {"shown with its format", args({"--json", "file", "show", "{file}"}), 0,
         QStringLiteral("\"format\":\"eldp09\"")},
        {"person", "person" + ("add" + ("--file" + ("{file}" + person))), 0},
        {"passes the check", args({"check", "--file", "{file}"}), 0},
        {"its document", args({"--json", "document", "--file", "{file}", "--out"}) + QStringList{current}, 0,
         QStringLiteral("\"format\":\"eldp09\"")},
        {"the original for a look",
         args({"--json", "document", "--file", "{file}", "--format", "reldp", "--out"}) + QStringList{original}, 0,
         QStringLiteral("\"format\":\"reldp\"")},
        {"excluded periods", "person" + ("add" + ("--file" + ("{file}" + excluded))), 0},
        // The form's own rule and the builder's.
        {"check names them", args({"check", "--file", "{file}"}), 1, QStringLiteral("Vyňatý"),
         QStringLiteral("2 finding(s).")},
        {"no document with them",
         args({"document", "--file", "{file}", "--out", "unused.xml"}),
         1,
         {},
         QStringLiteral("doby vyloučení")},
    };
    runSteps(steps);
    QFile written(current), look(original);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The eldp09 document must open with its root carrying a namespace and a version; the reldp
    // one opens with the vs attribute instead.
    EXPECT_TRUE(written.readAll().startsWith("<RELDP xmlns=\"http://schemas.cssz.cz/ELDP09\" version=\"2009.1\">"));
    ASSERT_TRUE(look.open(QIODevice::ReadOnly));
    EXPECT_TRUE(look.readAll().startsWith("<RELDP vs="));
}

// "person edit" writes only the given columns that differ, keeps the agency's mark and refuses a
// file that left editing.
TEST_F(CliTest, PersonEditWritesOnlyWhatChanged)
{
    // modif is 1 at add. An edit with an unchanged surname writes jmeno and modif, and modif is
    // reset to 0. After modif=2, an edit writes only jmeno and the 2 stays. Giving the same value
    // again writes nothing.
    const std::vector<Step> steps = {
        {"init", args({"init"}), 0},
        {"organisation",
         "--json" + ("org" + ("add" + sets({{"nazev", QStringLiteral("Firma")},
                                            {"nazevorg", QStringLiteral("Firma s.r.o.")},
                                            {"ico", QStringLiteral("12345678")}}))),
         0,
         {},
         {},
         QStringLiteral("org")},
        {"file",
         args({"--json", "file", "add", "--org", "{org}", "--agenda", "1", "--year", "2026", "--name", "ELDP"}),
         0,
         {},
         {},
         QStringLiteral("file")},
        {"person",
         "--json" + ("person" + ("add" + ("--file" + ("{file}" + sets({{"prijmeni", QStringLiteral("Dvořák")},
                                                                       {"jmeno", QStringLiteral("Jan")},
                                                                       {"modif", QStringLiteral("1")}}))))),
         0,
         {},
         {},
         QStringLiteral("person")},
        // The surname is the stored one: only the first name is written, and the passed check is stale.
        {"edit",
         "--json" + ("person" + ("edit" + ("{person}" + sets({{"prijmeni", QStringLiteral("Dvořák")},
                                                              {"jmeno", QStringLiteral("Petr")}})))),
         0, QStringLiteral("\"written\":[\"jmeno\",\"modif\"]")},
        {"shown", args({"--json", "person", "show", "{person}"}), 0, QStringLiteral("\"jmeno\":\"Petr\"")},
        {"not checked any more", args({"--json", "person", "show", "{person}"}), 0, QStringLiteral("\"modif\":0")},
        {"the agency's mark", args({"person", "edit", "{person}", "--set", "modif=2"}), 0},
        {"edited again", args({"--json", "person", "edit", "{person}", "--set", "jmeno=Pavel"}), 0,
         QStringLiteral("\"written\":[\"jmeno\"]")},
        {"the mark stays", args({"--json", "person", "show", "{person}"}), 0, QStringLiteral("\"modif\":2")},
        {"nothing to change", args({"--json", "person", "edit", "{person}", "--set", "jmeno=Pavel"}), 0,
         QStringLiteral("\"written\":[]")},
        {"unknown column", args({"person", "edit", "{person}", "--set", "nic=1"}), 2, {}, QStringLiteral("nic")},
    };
    runSteps(steps);
    {
        // Sent meanwhile.
        db::Attachment other;
        other.attach(
            {m_dataFolder + QStringLiteral("/Orvina.fdb"), QStringLiteral("SA"), db::settings::kDbPasswordDefault});
        // %1 is the file's id. other's lifetime ends with this block, before the steps below run
        // the CLI.
        test::exec(
            other,
            QStringLiteral("update soubory set stav = 3 where id = %1").arg(m_vars.value(QStringLiteral("file"))));
    }
    // The refusal names the file as "ELDP"; the show that follows proves that the refused edit
    // left Pavel in place.
    runSteps({
        {"refused in a sent file",
         args({"person", "edit", "{person}", "--set", "jmeno=Karel"}),
         1,
         {},
         QStringLiteral("Soubor \"ELDP\" je uzamčen")},
        {"still Pavel", args({"--json", "person", "show", "{person}"}), 0, QStringLiteral("\"jmeno\":\"Pavel\"")},
    });
}

// A large table whose import is killed half-way: the new file and its persons are one transaction,
// so nothing of the import is left behind.
TEST_F(CliTest, ImportKilledMidwayLeavesNoFile)
{
    // The fixture's records repeated into a table that takes seconds to import.
    QFile fixture(test::sourceDir() + QStringLiteral("/tests/fixtures/dbf/pension_v10_cp852.dbf"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray table = fixture.readAll();
    // Reads an unsigned little-endian integer of size bytes at offset at, building it from the
    // last byte down: the bytes 0x34 0x12 give 0x1234.
    const auto word = [&table](int at, int size) {
        quint32 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | quint8(table.at(at + i));
        return value;
    };
    // In the dBase header, the record count is the 4 bytes at offset 4, the header length the 2
    // bytes at 8, and the record length the 2 bytes at 10.
    const quint32 count = word(4, 4), headerSize = word(8, 2), recordSize = word(10, 2);
    ASSERT_GT(count, 0u);
    // Only the data records, without the header or anything after the last record.
    const QByteArray records = table.mid(int(headerSize), int(count * recordSize));
    constexpr quint32 kCopies = 20000;
    // The header alone; its record count is rewritten below to match the copies.
    QByteArray big = table.left(int(headerSize));
    const quint32 total = count * kCopies;
    // Writes total back little-endian into bytes 4 to 7; a table of 3 records would then say
    // 60000.
    for (int i = 0; i < 4; ++i)
        big[4 + i] = char((total >> (8 * i)) & 0xff);
    // Room for the header, every copied record and the one closing byte.
    big.reserve(int(headerSize + total * recordSize + 1));
    for (quint32 i = 0; i < kCopies; ++i)
        big.append(records);
    // The dBase end-of-file byte, added once after all copies.
    big.append(char(0x1a));
    m_vars.insert(QStringLiteral("dbf"), test::writeFile(m_home, QStringLiteral("velka.dbf"), big));

    runSteps({
        {"init", args({"init"}), 0},
        {"organisation",
         "--json" + ("org" + ("add" + sets({{"nazev", QStringLiteral("Firma")},
                                            {"nazevorg", QStringLiteral("Firma s.r.o.")},
                                            {"ico", QStringLiteral("12345678")}}))),
         0,
         {},
         {},
         QStringLiteral("org")},
    });
    QProcess importing;
    // Started without waiting, so that the test can watch the import and kill it.
    start(importing, args({"import", "--org", "{org}", "--agenda", "1", "--year", "2026", "--name", "Velký", "{dbf}"}));
    QString progress;
    QElapsedTimer waited;
    waited.start();
    // Loops until "Imported" appears on the error stream, the process ends or 120 seconds pass;
    // each waitForReadyRead waits at most half a second.
    while (!progress.contains(QStringLiteral("Imported")) && importing.state() != QProcess::NotRunning &&
           waited.elapsed() < 120000) {
        importing.waitForReadyRead(500);
        progress += QString::fromUtf8(importing.readAllStandardError());
    }
    // Without a progress line the import never got past its start, and killing it would prove
    // nothing.
    ASSERT_TRUE(progress.contains(QStringLiteral("Imported"))) << progress.toStdString();
    // The process must still be running, or the import has already committed.
    ASSERT_EQ(importing.state(), QProcess::Running) << "the import ended before it was killed";
    ::kill(pid_t(importing.processId()), SIGKILL);
    // Waits up to 10 seconds for the killed process to be reaped before the database is used
    // again.
    importing.waitForFinished(10000);

    const Result files = run(args({"--json", "file", "list", "--org", "{org}"}));
    EXPECT_EQ(files.code, 0) << files.err.toStdString();
    // The list is empty: neither the new file nor any of its persons was committed.
    EXPECT_TRUE(QJsonDocument::fromJson(files.out.toUtf8()).array().isEmpty()) << files.out.toStdString();
}
