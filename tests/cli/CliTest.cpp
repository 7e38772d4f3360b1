// orvina-cli as a user's script runs it: a separate process with its own home and data folder.
#include "common/TestSupport.h"
#include "db/DbConnect.h"
#include "db/DbTestSupport.h"
#include "db/Fb.h"
#include "portal/PortalListSupport.h"
#include "print/PdfText.h"
#include "portal/GatewaySimulator.h"
#include "submission/CertTestSupport.h"
#include "submission/DocumentData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <signal.h>

using namespace orvina;

namespace {

struct Result {
    int code = -1;
    QString out;
    QString err;
};

// The "id" of a JSON answer.
QString jsonId(const Result& result)
{
    return QString::number(QJsonDocument::fromJson(result.out.toUtf8()).object().value(QStringLiteral("id")).toInt());
}

struct Step {
    const char* name;
    QStringList args;
    int code;
    QString out;       // stdout contains this (empty: not checked)
    QString err;       // stderr contains this
    QString capture{}; // the "id" of the JSON answer becomes {capture}
    QMap<QString, QString> env{};
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = test::processHome() + QStringLiteral("/cli-") +
                 QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const char* sub : {"config", "data", "runtime", "cache"})
            QDir().mkpath(m_home + QLatin1Char('/') + QLatin1String(sub));
        QFile::setPermissions(m_home + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_dataFolder = m_home + QStringLiteral("/Účetní data");
    }

    // Runs the program with the data folder of the test unless the arguments name a database.
    Result run(QStringList arguments, const QMap<QString, QString>& environment = {})
    {
        QProcess process;
        start(process, arguments, environment);
        EXPECT_TRUE(process.waitForFinished(120000)) << arguments.join(QLatin1Char(' ')).toStdString();
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    void start(QProcess& process, QStringList arguments, const QMap<QString, QString>& environment = {})
    {
        for (QString& argument : arguments)
            for (auto it = m_vars.begin(); it != m_vars.end(); ++it)
                argument.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
        if (!arguments.contains(QStringLiteral("--database")))
            arguments = QStringList{QStringLiteral("--data-folder"), m_dataFolder} + arguments;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home);
        for (const char* sub : {"config", "data", "runtime", "cache"})
            env.insert(QStringLiteral("XDG_%1_HOME").arg(QString::fromLatin1(sub).toUpper()),
                       m_home + QLatin1Char('/') + QLatin1String(sub));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + QStringLiteral("/runtime"));
        for (auto it = environment.begin(); it != environment.end(); ++it)
            env.insert(it.key(), it.value());
        process.setProcessEnvironment(env);
        process.start(test::buildDir() + QStringLiteral("/bin/orvina-cli"), arguments);
    }

    void runSteps(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            const Result result = run(step.args, step.env);
            EXPECT_EQ(result.code, step.code) << result.err.toStdString();
            if (!step.out.isEmpty())
                EXPECT_TRUE(result.out.contains(step.out)) << result.out.toStdString();
            if (!step.err.isEmpty())
                EXPECT_TRUE(result.err.contains(step.err)) << result.err.toStdString();
            // A password is never shown.
            EXPECT_FALSE((result.out + result.err).contains(QStringLiteral("Tajné-heslo1")));
            EXPECT_FALSE((result.out + result.err).contains(QStringLiteral("Heslo-p12")));
            if (step.args.contains(QStringLiteral("--json")) && result.code == 0) {
                QJsonParseError error;
                const QJsonDocument json = QJsonDocument::fromJson(result.out.toUtf8(), &error);
                EXPECT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
                // The id of a record, or the file an import went into.
                const QJsonObject answer = json.object();
                const QString key =
                    answer.contains(QStringLiteral("id")) ? QStringLiteral("id") : QStringLiteral("file");
                if (!step.capture.isEmpty())
                    m_vars.insert(step.capture, QString::number(answer.value(key).toInt()));
            }
        }
    }

    // An organisation with one person in a pension file, the signing and the agency certificates: a
    // file whose submission can be built ({org}, {file}; the key's passphrase in $P12).
    std::vector<Step> sendableFileSteps();

    // Ids taken from earlier JSON answers, put into later arguments as {name}.
    QMap<QString, QString> m_vars;
    QString m_home;
    QString m_dataFolder;
};

QStringList sets(const QList<std::pair<const char*, QString>>& values)
{
    QStringList args;
    for (const auto& [column, value] : values)
        args << QStringLiteral("--set") << QString::fromLatin1(column) + QLatin1Char('=') + value;
    return args;
}

// Columns of the document tests as --set arguments (dates as yyyy-mm-dd).
QStringList setArgs(const QVariantMap& columns)
{
    QStringList args;
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        const QVariant& value = it.value();
        const QString text =
            value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate) : value.toString();
        args << QStringLiteral("--set") << it.key() + QLatin1Char('=') + text;
    }
    return args;
}

QStringList operator+(const char* first, const QStringList& rest)
{
    return QStringList{QString::fromUtf8(first)} + rest;
}

QStringList operator+(const QString& first, const QStringList& rest)
{
    return QStringList{first} + rest;
}

QStringList args(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

std::vector<Step> CliTest::sendableFileSteps()
{
    test::TestCert signer;
    m_vars.insert(QStringLiteral("p12"), test::writeFile(m_home, QStringLiteral("podpis.p12"),
                                                         test::makePkcs12({}, QStringLiteral("Heslo-p12"), &signer)));
    m_vars.insert(QStringLiteral("thumbprint"), signer.thumbprint);
    test::CertOptions agencyOptions;
    agencyOptions.commonName = QStringLiteral("CSSZ podání");
    const test::TestCert agency = test::makeCertificate(agencyOptions);
    m_vars.insert(QStringLiteral("agency"), test::writeFile(m_home, QStringLiteral("cssz.cer"), agency.der));
    m_vars.insert(QStringLiteral("agency_thumbprint"), agency.thumbprint);
    const QMap<QString, QString> key{{QStringLiteral("P12"), QStringLiteral("Heslo-p12")}};
    return {
        {"init", args({"init"}), 0},
        {"organisation",
         "--json" + ("org" + ("add" + sets({{"nazev", QStringLiteral("Firma")},
                                            {"nazevorg", QStringLiteral("Firma s.r.o.")},
                                            {"ico", QStringLiteral("12345678")},
                                            {"psc", QStringLiteral("11000")}}))),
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
         "person" + ("add" + ("--file" + ("{file}" + sets({{"prijmeni", QStringLiteral("Novák")},
                                                           {"datumnar", QStringLiteral("1980-05-01")}})))),
         0},
        {"signer", args({"cert", "import", "--store", "My", "{p12}", "--passphrase-env", "P12"}), 0, {}, {}, {}, key},
        {"agency", args({"cert", "import", "--store", "CA", "{agency}"}), 0},
        {"organisation signs", args({"org", "edit", "{org}", "--set", "certifikat={thumbprint}"}), 0},
        {"agency certificate", args({"config", "set", "Settings\\PVS\\CertThumbprint", "{agency_thumbprint}"}), 0},
    };
}

} // namespace

TEST_F(CliTest, SessionOnTheEmbeddedDatabase)
{
    const QString document = m_home + QStringLiteral("/reldp.xml");
    const QString golden = test::sourceDir() + QStringLiteral("/tests/fixtures/documents/reldp_complete.xml");
    const QMap<QString, QString> secret{{QStringLiteral("ORV_PASS"), QStringLiteral("Tajné-heslo1")}};
    const QMap<QString, QString> wrong{{QStringLiteral("ORV_PASS"), QStringLiteral("spatne")}};
    test::TestCert certificate;
    m_vars.insert(QStringLiteral("p12"),
                  test::writeFile(m_home, QStringLiteral("podpis.p12"),
                                  test::makePkcs12({}, QStringLiteral("Heslo-p12"), &certificate)));
    m_vars.insert(QStringLiteral("thumbprint"), certificate.thumbprint);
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
                                            {"ico", QStringLiteral("87654321")}}))),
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
                                                                       {"datumnar", QStringLiteral("1975-06-30")}}))))),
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
        {"bad period date",
         "person" + ("add" + ("--file" + ("{file}" + sets({{"prijmeni", QStringLiteral("Novák")},
                                                           {"jmeno", QStringLiteral("Jan")},
                                                           {"datumnar", QStringLiteral("1975-06-30")},
                                                           {"x1kod", QStringLiteral("P")},
                                                           {"x1od", QStringLiteral("31.2.")}})))),
         0},
        {"check finds it", args({"check", "--file", "{file}"}), 1,
         QStringLiteral("Chybné datum od (31.2.) u pojištěnce Novák Jan."), QStringLiteral("1 finding(s).")},
        {"no document of it",
         args({"document", "--file", "{file}", "--out", "unused.xml"}),
         1,
         {},
         QStringLiteral("Chybné datum od (31.2.) u pojištěnce Novák Jan.")},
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
        {"golden person", "person" + ("add" + ("--file" + ("{golden_file}" + setArgs(test::documents::fullEldp())))),
         0},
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
         QStringLiteral("Zadané heslo není správné."),
         {},
         wrong},
        {"right password",
         args({"--password-env", "ORV_PASS", "org", "list"}),
         0,
         QStringLiteral("Kovo"),
         {},
         {},
         secret},
    };
    runSteps(steps);
    QFile written(document), expected(golden);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << "missing golden file";
    EXPECT_EQ(written.readAll(), expected.readAll());
}

TEST_F(CliTest, ImportIntoNewAndExistingFiles)
{
    const QString fixtures = test::sourceDir() + QStringLiteral("/tests/fixtures/");
    m_vars.insert(QStringLiteral("dbf"), fixtures + QStringLiteral("dbf/pension_v10_cp852.dbf"));
    m_vars.insert(QStringLiteral("old_dbf"), fixtures + QStringLiteral("dbf/pension_v9.dbf"));
    m_vars.insert(QStringLiteral("xml"), fixtures + QStringLiteral("documents/reldp_complete.xml"));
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

    // Exactly the two successful imports left files behind; the DBF file holds both imports.
    const Result files = run(args({"--json", "file", "list", "--org", "{org}"}));
    const QJsonArray list = QJsonDocument::fromJson(files.out.toUtf8()).array();
    ASSERT_EQ(list.size(), 2) << files.out.toStdString();
    EXPECT_FALSE(files.out.contains(QStringLiteral("Chybný")));
    const Result persons = run(args({"--json", "person", "list", "--file", "{file}"}));
    EXPECT_EQ(QJsonDocument::fromJson(persons.out.toUtf8()).array().size(), 4) << persons.out.toStdString();
}

TEST_F(CliTest, DatabaseHeldByAnotherProgram)
{
    ASSERT_EQ(run(args({"init"})).code, 0);
    // This process's engine holds the file, as the program's window would.
    db::Attachment holder;
    holder.attach(
        {m_dataFolder + QStringLiteral("/Orvina.fdb"), QStringLiteral("SA"), db::settings::kDbPasswordDefault});
    const Result result = run(args({"org", "list"}));
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("is in use by another program"))) << result.err.toStdString();
    holder.close();
    EXPECT_EQ(run(args({"org", "list"})).code, 0);
}

TEST_F(CliTest, SessionOnTheServer)
{
    test::loadBundle();
    const QString admin = test::testAdminPassword();
    const QString path =
        QStringLiteral("/var/lib/firebird/3.0/data/orvina-cli-test-%1.fdb").arg(QCoreApplication::applicationPid());
    const QString name = QStringLiteral("127.0.0.1:") + path;
    db::TDbConnection connection;
    try {
        db::Service service({QStringLiteral("127.0.0.1"), QStringLiteral("SYSDBA"), admin});
        if (!service.userExists(QStringLiteral("SA")))
            service.addUser(QStringLiteral("SA"), connection.Password());
    } catch (const db::FbError& error) {
        GTEST_SKIP() << "no test server on 127.0.0.1: " << error.message().toStdString();
    }
    // The database is made on the server as the connection wizard makes it.
    test::setSetting(db::settings::kConnection, name);
    test::setSetting(db::settings::kAdminPassword, admin);
    ASSERT_EQ(connection.CreateDatabase(), QStringLiteral("OK"));
    connection.Close();
    test::setSetting(db::settings::kConnection, {});
    test::setSetting(db::settings::kAdminPassword, {});

    const std::vector<Step> steps = {
        {"info", args({"--json", "--database", name.toUtf8().constData(), "info"}), 0,
         QStringLiteral("\"embedded\":false")},
        {"organisation",
         "--json" + ("--database" + (name + ("org" + ("add" + sets({{"nazev", QStringLiteral("Síťová s.r.o.")},
                                                                    {"nazevorg", QStringLiteral("Síťová")},
                                                                    {"ico", QStringLiteral("22222222")}}))))),
         0, QStringLiteral("\"id\"")},
        {"organisations", args({"--database", name.toUtf8().constData(), "org", "list"}), 0,
         QStringLiteral("Síťová s.r.o.")},
        {"init leaves a server alone",
         args({"--database", name.toUtf8().constData(), "init"}),
         1,
         {},
         QStringLiteral("embedded database only")},
    };
    runSteps(steps);
    try {
        db::Attachment attachment;
        attachment.attach({name, QStringLiteral("SYSDBA"), admin});
        attachment.drop();
    } catch (const db::FbError&) {
    }
}

TEST_F(CliTest, SentFilesRefuseChanges)
{
    ASSERT_EQ(run(args({"init"})).code, 0);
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
        test::exec(attachment,
                   QStringLiteral("update soubory set stav = 3 where id = ") + m_vars.value(QStringLiteral("file")));
        attachment.close();
    }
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

TEST_F(CliTest, ReportsAsPdf)
{
    ASSERT_EQ(run(args({"init"})).code, 0);
    m_vars.insert(QStringLiteral("org"),
                  jsonId(run("--json" + ("org" + ("add" + sets({{"nazev", QStringLiteral("Pekárna U Zdeňka 'Na rohu'")},
                                                                {"nazevorg", QStringLiteral("Pekárna")},
                                                                {"ico", QStringLiteral("12345678")}}))))));
    m_vars.insert(QStringLiteral("file"), jsonId(run(args({"--json", "file", "add", "--org", "{org}", "--agenda", "1",
                                                           "--year", "2026", "--name", "Mzdy"}))));
    ASSERT_EQ(run(args({"person", "add", "--file", "{file}", "--set", "prijmeni=Žluťoučký"})).code, 0);
    m_vars.insert(QStringLiteral("pdf"), m_home + QStringLiteral("/přehled.pdf"));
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
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
}

namespace {

TEST_F(CliTest, SubmissionBuiltAndSaved)
{
    const QString out = m_home + QStringLiteral("/ELDP - Firma s.r.o.xml");
    m_vars.insert(QStringLiteral("out"), out);
    const QMap<QString, QString> key{{QStringLiteral("P12"), QStringLiteral("Heslo-p12")}};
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
             args({"--json", "--yes", "save", "--file-id", "{file}", "--out", "{out}", "--passphrase-env", "P12"}),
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
    runSteps(steps);
    QFile saved(out);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray envelope = saved.readAll();
    EXPECT_TRUE(envelope.startsWith("<RELDPMessage xmlns=\"http://www.cssz.cz/XMLSchema/reldp/envelope\""));
    EXPECT_FALSE(envelope.contains("Novák")) << "the document travels encrypted only";
}

TEST_F(CliTest, PortalListDeleteAndPrintedOverview)
{
    test::GatewaySimulator sim(test::GatewaySimulator::Scheme::Http);
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    ASSERT_TRUE(test::preloadFiveSubmissions(sim));
    ASSERT_EQ(run(args({"init"})).code, 0);
    ASSERT_EQ(
        run({QStringLiteral("config"), QStringLiteral("set"), QStringLiteral("Settings\\PVS\\URL"), sim.gatewayUrl()})
            .code,
        0);
    {
        db::Attachment database;
        database.attach(
            {m_dataFolder + QStringLiteral("/Orvina.fdb"), QStringLiteral("SA"), db::settings::kDbPasswordDefault});
        const auto exec = [&database](const QString& sql, const QVariantMap& params) {
            db::Transaction transaction(database, db::TransactionKind::ReadWrite);
            db::Query query(transaction, sql);
            for (auto it = params.begin(); it != params.end(); ++it)
                query.setParam(it.key(), it.value());
            query.execute();
            transaction.commit();
        };
        const auto newId = [&database] {
            db::Transaction transaction(database, db::TransactionKind::ReadOnly);
            db::Query query(transaction, QStringLiteral("select gen_id(GR_ID, 1) from rdb$database"));
            query.execute();
            return query.next() ? query.value(0).toInt() : 0;
        };
        const test::ListDatabase ids = test::fillListDatabase(exec, newId);
        m_vars.insert(QStringLiteral("org"), QString::number(ids.firma));
        m_vars.insert(QStringLiteral("foreign"), QString::number(ids.foreignFirma));
        database.close();
    }
    m_vars.insert(QStringLiteral("pdf"), m_home + QStringLiteral("/podání.pdf"));

    const Result listed = run(args({"--user", "7", "--json", "portal-list", "--org", "{org}", "--agenda", "1"}));
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(listed.out.toUtf8()).array();
    ASSERT_EQ(rows.size(), 5);
    QMap<QString, QString> organisations;
    for (const auto& row : rows)
        organisations.insert(row[QStringLiteral("corrid")].toString(), row[QStringLiteral("organizace")].toString());
    EXPECT_EQ(organisations.value(test::kCorrAccepted), QStringLiteral("Pekárna Zlatý klas s.r.o."));
    EXPECT_EQ(organisations.value(test::kCorrForeign), QString()) << "another user's organisation stays hidden";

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
    const QString pdf = test::pdfText(m_vars.value(QStringLiteral("pdf")));
    for (const QString& expected : {QStringLiteral("Pekárna Zlatý klas s.r.o."), test::kCorrAccepted,
                                    test::kCorrRejected, QStringLiteral("ELDP 2025 opravy")})
        EXPECT_TRUE(pdf.contains(expected)) << expected.toStdString() << "\n" << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("Cizí strojírny")));
}

} // namespace

namespace {

TEST_F(CliTest, FormsPrintedAsPdf)
{
    ASSERT_EQ(run(args({"init"})).code, 0);
    m_vars.insert(QStringLiteral("org"),
                  jsonId(run("--json" + ("org" + ("add" + sets({{"nazev", QStringLiteral("Pila Hrušov")},
                                                                {"nazevorg", QStringLiteral("Pila")},
                                                                {"ico", QStringLiteral("12345678")}}))))));
    m_vars.insert(QStringLiteral("file"), jsonId(run(args({"--json", "file", "add", "--org", "{org}", "--agenda", "1",
                                                           "--year", "2026", "--name", "Tisk"}))));
    m_vars.insert(QStringLiteral("person"),
                  jsonId(run(args({"--json", "person", "add", "--file", "{file}", "--set", "prijmeni=Žluťoučký"}))));
    const Result second = run(args({"person", "add", "--file", "{file}", "--set", "prijmeni=Kůň"}));
    ASSERT_EQ(second.code, 0) << second.err.toStdString();
    m_vars.insert(QStringLiteral("pdf"), m_home + QStringLiteral("/formuláře.pdf"));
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
    runSteps(steps);
    QFile pdf(m_vars.value(QStringLiteral("pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
}

} // namespace

// A submission sent from the command line: a rejection names the persons; a run killed while the
// portal holds the poll leaves the correlation id in the database, and "status" finishes the file.
TEST_F(CliTest, SendKilledAfterTheAcknowledgementIsFinishedByStatus)
{
    test::GatewaySimulator sim(test::GatewaySimulator::Scheme::Http);
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    m_vars.insert(QStringLiteral("url"), sim.gatewayUrl());
    const QMap<QString, QString> key{{QStringLiteral("P12"), QStringLiteral("Heslo-p12")}};
    std::vector<Step> steps = sendableFileSteps();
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
    EXPECT_TRUE(run(args({"--json", "file", "show", "{file}"})).out.contains(QStringLiteral("\"stav\":5")));

    QProcess sending;
    start(sending, args({"--yes", "send", "--file-id", "{file2}", "--passphrase-env", "P12"}), key);
    QString progress;
    QElapsedTimer waited;
    waited.start();
    while (!progress.contains(QStringLiteral("Acknowledged")) && sending.state() != QProcess::NotRunning &&
           waited.elapsed() < 60000) {
        sending.waitForReadyRead(500);
        progress += QString::fromUtf8(sending.readAllStandardError());
    }
    ASSERT_TRUE(progress.contains(QStringLiteral("Acknowledged"))) << progress.toStdString();
    ::kill(pid_t(sending.processId()), SIGKILL);
    sending.waitForFinished(10000);

    const QJsonObject killed =
        QJsonDocument::fromJson(run(args({"--json", "file", "show", "{file2}"})).out.toUtf8()).object();
    EXPECT_EQ(killed.value(QStringLiteral("stav")).toInt(), 3);
    EXPECT_FALSE(killed.value(QStringLiteral("odeslano")).toString().isEmpty());
    const QString corrid = killed.value(QStringLiteral("corrid")).toString();
    EXPECT_EQ(corrid.size(), 32);
    EXPECT_TRUE(progress.contains(corrid));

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
