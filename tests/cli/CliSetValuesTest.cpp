// orvina-cli takes only what the windows would take: --set values checked against the field that owns
// the column (and the column itself), refused with the field named and nothing stored; messages that
// say what is wrong; and the private copy of the settings that a run with --data-folder makes.
#include "CliFixture.h"

#include "submission/CertTestSupport.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QJsonArray>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvina;
using namespace orvina::clitest;

namespace {

// Fixture for the value tests: each test starts with an organisation, a pension file, a sickness
// file and one person in the pension file, so refused commands have records to aim at.
class CliValues : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        // Later commands refer to the organisation and file this makes as {org} and {file}.
        runSteps(pensionFileSteps(sets({{"nazev", QStringLiteral("Firma")},
                                        {"nazevorg", QStringLiteral("Firma s.r.o.")},
                                        {"ico", QStringLiteral("12345678")}})));
        // The last field of each step names the placeholder the tests later use for the record it
        // creates, as {sickness} and {person}; the person is given a day count so that a later
        // edit has a stored value to compare against.
        runSteps({
            {"sickness file",
             args({"--json", "file", "add", "--org", "{org}", "--agenda", "2", "--year", "2026", "--name", "NEM"}),
             0,
             {},
             {},
             QStringLiteral("sickness")},
            {"person",
             "--json" + ("person" + ("add" + ("--file" + ("{file}" + sets({{"prijmeni", QStringLiteral("Novák")},
                                                                           {"x1dny", QStringLiteral("10")}}))))),
             0,
             {},
             {},
             QStringLiteral("person")},
        });
    }

    // Runs a command that must succeed and returns its standard output.
    QString json(const QStringList& arguments)
    {
        const Result result = run(arguments);
        // A failed expectation still returns the output, so a caller comparing snapshots keeps
        // going and reports the difference too; stderr goes into the failure text.
        EXPECT_EQ(result.code, 0) << result.err.toStdString();
        return result.out;
    }
};

// Each value a window's field would not take is refused with the field and its column named, and
// nothing of the command is stored (its other, valid values neither).
TEST_F(CliValues, ValuesTheWindowsWouldNotTakeAreRefusedAndNothingIsStored)
{
    // A name longer than the organisation's Název field takes, built from one letter so its length
    // is plain from the case name.
    const QString longName = QString(63, QLatin1Char('N'));
    // One refused command: the field as the window labels it and the column behind it, which the
    // error message must both name.
    const struct {
        const char* name;
        QStringList args;
        // Empty for a column that no window edits; the check below then looks for the bare column
        // name instead.
        const char* field;  // as the window names it
        const char* column; // the column behind it
    } cases[] = {
        {"organisation name of 63 characters",
         "org" + ("add" + sets({{"nazev", longName}, {"ico", QStringLiteral("11111111")}})), "Název", "nazev"},
        {"identification number of 11 digits",
         "org" + ("add" + sets({{"nazev", QStringLiteral("B")}, {"ico", QStringLiteral("12345678901")}})), "IČ", "ico"},
        {"letters in the identification number",
         "org" + ("add" + sets({{"nazev", QStringLiteral("C")}, {"ico", QStringLiteral("1234567A")}})), "IČ", "ico"},
        {"postcode of letters",
         "org" + ("add" + sets({{"nazev", QStringLiteral("D")}, {"psc", QStringLiteral("ABCDE")}})), "PSČ", "psc"},
        {"letters in the variable symbol", "org" + ("edit" + ("{org}" + sets({{"vs", QStringLiteral("12AB")}}))),
         "Variabilní symbol", "vs"},
        {"file name of 51 characters",
         args({"file", "add", "--org", "{org}", "--agenda", "1", "--year", "2026", "--name"}) +
             QStringList{QString(51, QLatin1Char('F'))},
         "Název", "nazev"},
        {"imported file's name of 51 characters",
         args({"import", "--org", "{org}", "--agenda", "1", "--year", "2026", "--name"}) +
             QStringList{QString(51, QLatin1Char('F')),
                         test::sourceDir() + QStringLiteral("/tests/fixtures/dbf/pension_round.dbf")},
         "Název", "nazev"},
        {"period ending in month 13",
         "person" + ("add" + ("--file" + ("{file}" + sets({{"prijmeni", QStringLiteral("A")},
                                                           {"x1do", QStringLiteral("31.13.")}})))),
         "Do (1. řádek)", "x1do"},
        {"negative day count",
         "person" + ("add" + ("--file" +
                              ("{file}" + sets({{"prijmeni", QStringLiteral("A")}, {"x1dny", QStringLiteral("-5")}})))),
         "Dny (1. řádek)", "x1dny"},
        {"birth number of letters",
         "person" + ("add" + ("--file" + ("{file}" + sets({{"prijmeni", QStringLiteral("A")},
                                                           {"rodcis", QStringLiteral("ABCDEFGHIJ")}})))),
         "Rodné číslo", "rodcis"},
        {"birth date that is no date",
         "person" + ("add" + ("--file" + ("{file}" + sets({{"prijmeni", QStringLiteral("A")},
                                                           {"datumnar", QStringLiteral("1975-13-40")}})))),
         "Datum narození", "datumnar"},
        {"surname of 36 characters",
         "person" + ("add" + ("--file" + ("{file}" + sets({{"prijmeni", QString(36, QLatin1Char('P'))}})))), "Příjmení",
         "prijmeni"},
        {"activity code with a letter its box refuses",
         "person" + ("add" + ("--file" +
                              ("{file}" + sets({{"prijmeni", QStringLiteral("A")}, {"x1kod", QStringLiteral("ZZ")}})))),
         "Kód (1. řádek)", "x1kod"},
        {"month mark other than 0 or 1",
         "person" + ("add" + ("--file" +
                              ("{file}" + sets({{"prijmeni", QStringLiteral("A")}, {"x1m01", QStringLiteral("2")}})))),
         "Měsíce (1. řádek)", "x1m01"},
        {"type not in its code list",
         "person" + ("add" + ("--file" + ("{file}" + sets({{"prijmeni", QStringLiteral("A")},
                                                           {"typeldp", QStringLiteral("99")}})))),
         "Typ ELDP", "typeldp"},
        {"column no window edits, too long",
         "person" + ("add" + ("--file" + ("{file}" + sets({{"prijmeni", QStringLiteral("A")},
                                                           {"stat", QStringLiteral("ABCD")}})))),
         "", "stat"},
        {"income that is no number",
         "person" + ("add" + ("--file" + ("{sickness}" + sets({{"prijmeni", QStringLiteral("A")},
                                                               {"prijem", QStringLiteral("12a")}})))),
         "Předpokládaný hrubý měsíční příjem", "prijem"},
        {"kind of action without a box",
         "person" + ("add" + ("--file" + ("{sickness}" +
                                          sets({{"prijmeni", QStringLiteral("A")}, {"akce", QStringLiteral("4")}})))),
         "Přihláška", "akce"},
        {"sex not in its code list",
         "person" + ("add" + ("--file" + ("{sickness}" + sets({{"prijmeni", QStringLiteral("A")},
                                                               {"pohlavi", QStringLiteral("X")}})))),
         "Pohlaví", "pohlavi"},
        {"a person's day count edited below zero",
         "person" + ("edit" + ("{person}" + sets({{"x1dny", QStringLiteral("-5")}}))), "Dny (1. řádek)", "x1dny"},
    };
    // Snapshot of everything a refused command could touch: organisations, files, the persons of
    // both files and the set-up person; any stored value, valid or not, changes this text.
    const auto state = [this] {
        return json(args({"--json", "org", "list"})) + json(args({"--json", "org", "show", "{org}"})) +
               json(args({"--json", "file", "list", "--org", "{org}"})) +
               json(args({"--json", "person", "list", "--file", "{file}"})) +
               json(args({"--json", "person", "list", "--file", "{sickness}"})) +
               json(args({"--json", "person", "show", "{person}"}));
    };
    // Taken once before all cases, so a case that stored something is caught even if a later case
    // hides it.
    const QString before = state();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = run(c.args);
        // Exit code 2 is the refusal of a value; the output is printed on failure in case the
        // command stored and answered.
        EXPECT_EQ(result.code, 2) << result.out.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("Nothing was stored"))) << result.err.toStdString();
        // Tests the field's first character, so an empty field takes the column-only branch; e.g.
        // the IČ case must contain "IČ" (column ico).
        if (*c.field)
            EXPECT_TRUE(result.err.contains(
                QStringLiteral("\"%1\" (column %2)").arg(QString::fromUtf8(c.field), QString::fromLatin1(c.column))))
                << result.err.toStdString();
        else
            EXPECT_TRUE(result.err.contains(QStringLiteral("the column ") + QString::fromLatin1(c.column)))
                << result.err.toStdString();
        // Never the engine's own words.
        EXPECT_FALSE(result.err.contains(QStringLiteral("conversion error"), Qt::CaseInsensitive));
    }
    // One comparison after every case: nothing of any refused command, not even its valid values,
    // reached the database.
    EXPECT_EQ(state(), before);
}

// What the windows take goes in as the column holds it: digits grouped by blanks, a date as the
// forms show it, a decimal comma.
TEST_F(CliValues, ValuesTheWindowsTakeAreStoredAsTheColumnHoldsThem)
{
    // Each value is typed as the windows take it: a postcode grouped by a blank, a variable symbol
    // with a leading zero, a date without leading zeros, a day count padded with blanks, a start
    // date without a year, a lower-case code and an income with a grouping blank and a decimal
    // comma.
    runSteps({
        {"organisation with a grouped postcode",
         "--json" + ("org" + ("edit" + ("{org}" + sets({{"psc", QStringLiteral("110 00")},
                                                        {"vs", QStringLiteral("0123456789")}})))),
         0},
        {"person typed as on the forms",
         "--json" + ("person" + ("edit" + ("{person}" + sets({{"datumnar", QStringLiteral("30.6.1975")},
                                                              {"x1dny", QStringLiteral(" 181 ")},
                                                              {"x1od", QStringLiteral("1.1.")},
                                                              {"x1m01", QStringLiteral("1")},
                                                              {"x1kod", QStringLiteral("p")}})))),
         0},
        {"registration with a decimal comma",
         "--json" + ("person" + ("add" + ("--file" + ("{sickness}" + sets({{"prijmeni", QStringLiteral("B")},
                                                                           {"prijem", QStringLiteral("25 000,50")},
                                                                           {"akce", QStringLiteral("2")}}))))),
         0,
         {},
         {},
         QStringLiteral("registration")},
    });
    // Reads the person back as JSON to see the values in the form the columns hold them.
    const QJsonObject person =
        QJsonDocument::fromJson(json(args({"--json", "person", "show", "{person}"})).toUtf8()).object();
    // "30.6.1975" is stored as the ISO date 1975-06-30.
    EXPECT_EQ(person.value(QStringLiteral("datumnar")).toString(), QStringLiteral("1975-06-30"));
    // " 181 " loses its blanks and is stored as the number 181.
    EXPECT_EQ(person.value(QStringLiteral("x1dny")).toInt(), 181);
    EXPECT_EQ(person.value(QStringLiteral("x1m01")).toInt(), 1);
    const QJsonObject registration =
        QJsonDocument::fromJson(json(args({"--json", "person", "show", "{registration}"})).toUtf8()).object();
    // Through QVariant the income compares as a number whether the JSON holds a number or a
    // numeric string; "25 000,50" must become 25000.5.
    EXPECT_DOUBLE_EQ(registration.value(QStringLiteral("prijem")).toVariant().toDouble(), 25000.5);
    EXPECT_EQ(registration.value(QStringLiteral("akce")).toInt(), 2);
}

// The messages of three failures a batch user meets: each says what is wrong, and stores nothing.
TEST_F(CliValues, MessagesSayWhatIsWrong)
{
    // A zero-byte XML file to import, reachable as {empty}.
    const QString empty = test::writeFile(m_home, QStringLiteral("leden.xml"), QByteArray());
    m_vars.insert(QStringLiteral("empty"), empty);
    // A PKCS#12 file is made with one password, while the step below sets P12 to a different one,
    // so the import meets a wrong password.
    test::TestCert signer;
    m_vars.insert(QStringLiteral("p12"), test::writeFile(m_home, QStringLiteral("podpis.p12"),
                                                         test::makePkcs12({}, QStringLiteral("Heslo-p12"), &signer)));
    // File list before the failed import; the import of the empty XML must add no file.
    const QString files = json(args({"--json", "file", "list", "--org", "{org}"}));
    runSteps({
        {"empty XML",
         args({"import", "--org", "{org}", "--agenda", "1", "{empty}"}),
         1,
         {},
         QStringLiteral("is empty (0 bytes)")},
        {"wrong PKCS#12 password",
         args({"cert", "import", "--store", "My", "{p12}", "--passphrase-env", "P12"}),
         1,
         {},
         QStringLiteral("the password in the variable P12 is wrong"),
         {},
         {{QStringLiteral("P12"), QStringLiteral("spatne")}}},
        {"no certificate stored", args({"--json", "cert", "list", "--store", "My"}), 0, QStringLiteral("[]")},
    });
    // The empty import left the organisation's files as they were.
    EXPECT_EQ(json(args({"--json", "file", "list", "--org", "{org}"})), files);
}

// init into a folder this user may not write into names the folder and the right it lacks; run as
// an ordinary user, since the administrator may write anywhere.
TEST_F(CliValues, InitNamesTheFolderItMayNotWriteInto)
{
    // The folder is the child's home and config, data, cache and temp base; it is opened to
    // everyone because under root the child runs as another user.
    QTemporaryDir outside(QDir::tempPath() + QStringLiteral("/orvina-cli-rights-XXXXXX"));
    ASSERT_TRUE(outside.isValid());
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                     QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                     QFileDevice::WriteOther | QFileDevice::ExeOther;
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                          QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // Without full rights on the home and its four subfolders, the unprivileged child would fail
    // on its own settings before reaching the data folder under test.
    QFile::setPermissions(outside.path(), all);
    for (const char* sub : {"config", "data", "cache", "tmp"}) {
        QDir().mkpath(outside.path() + QLatin1Char('/') + QLatin1String(sub));
        QFile::setPermissions(outside.path() + QLatin1Char('/') + QLatin1String(sub), all);
    }
    const QString locked = outside.path() + QStringLiteral("/zamceno");
    // The data folder is made before the rights are taken away, because mkpath needs write rights
    // on locked; the child is then refused both in locked and in locked/data.
    QDir().mkpath(locked + QStringLiteral("/data"));
    QFile::setPermissions(locked + QStringLiteral("/data"), readOnly);
    QFile::setPermissions(locked, readOnly);
    // A plain file, so a data folder below it cannot exist at all.
    const QString notAFolder = test::writeFile(outside.path(), QStringLiteral("soubor"), "x");

    // One data folder given to init and the text the error must contain.
    const struct {
        const char* name;
        QString dataFolder;
        QString says;
    } cases[] = {
        {"a data folder to be made in a folder without the right", locked + QStringLiteral("/nova"),
         QStringLiteral("may not write into the folder %1 (creating the data folder %1/nova").arg(locked)},
        {"a data folder without the right", locked + QStringLiteral("/data"),
         QStringLiteral("may not write into the folder %1/data (creating the database file").arg(locked)},
        {"a data folder below a file", notAFolder + QStringLiteral("/data"),
         QStringLiteral("%1 is not a folder").arg(notAFolder)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Every per-user location points into the prepared folder, so the child depends on nothing
        // in the test user's own home.
        env.insert(QStringLiteral("HOME"), outside.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), outside.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), outside.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), outside.path() + QStringLiteral("/cache"));
        env.insert(QStringLiteral("TMPDIR"), outside.path() + QStringLiteral("/tmp"));
        // Dropped so the child does not take the test user's runtime folder, which the other user
        // under root would not own.
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        process.setProcessEnvironment(env);
        const QString program = test::buildDir() + QStringLiteral("/bin/orvina-cli");
        const QStringList arguments{QStringLiteral("--data-folder"), c.dataFolder, QStringLiteral("init")};
        // Under root the right checks never fail, so the program runs as user and group 65534 with
        // no extra groups.
        if (::getuid() == 0)
            process.start(QStringLiteral("setpriv"),
                          QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                      QStringLiteral("--clear-groups"), program} +
                              arguments);
        else
            process.start(program, arguments);
        // Sixty seconds for the whole run, start-up included.
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // A missing right ends with exit code 1, not the usage error code 2.
        EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(c.says)) << err.toStdString();
        // A refused init must not leave a database file behind.
        EXPECT_FALSE(QFile::exists(c.dataFolder + QStringLiteral("/Orvina.fdb")));
    }
}

// The private copy of the settings is owner-only while the run lives; what a killed run left is
// removed by the next run, and the copy of a run that still lives is kept.
TEST_F(CliValues, TheSettingsCopyIsPrivateAndGoesEvenAfterAKill)
{
    // A private temp folder: the settings copies land here and only this test's runs use it.
    const QString temp = m_home + QStringLiteral("/tmp");
    QDir().mkpath(temp);
    const QMap<QString, QString> env{{QStringLiteral("TMPDIR"), temp}};
    // A database server that takes the connection and never answers: the run waits with its copy made.
    QTcpServer silent;
    // The server listens but the test never accepts or answers; the kernel completes the
    // connection, so the run waits on the database with its copy already made.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    m_vars.insert(QStringLiteral("silent"),
                  QStringLiteral("127.0.0.1/%1:/var/lib/firebird/3.0/data/Orvina.fdb").arg(silent.serverPort()));
    QProcess waiting;
    start(waiting, args({"--database", "{silent}", "org", "list"}), env);
    ASSERT_TRUE(waiting.waitForStarted());
    // A copy's folder name carries the pid of the run that made it; this is how a later run tells
    // a dead run's copy from a living one's.
    const QString prefix = QStringLiteral("orvina-cli-settings-%1-").arg(waiting.processId());
    QFileInfoList copies;
    // Polls every 100 ms for at most 300 tries, about 30 seconds.
    for (int i = 0; i < 300 && copies.isEmpty(); ++i) {
        QThread::msleep(100);
        copies = QDir(temp).entryInfoList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
    ASSERT_EQ(copies.size(), 1);
    // Give the run the moment to write its copy in full.
    QThread::msleep(500);
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(copies.first().absoluteFilePath()).constData(), &folder), 0);
    // The copy's folder has exactly owner read, write and search rights.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    int files = 0;
    QDirIterator it(copies.first().absoluteFilePath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat file {};
        ASSERT_EQ(::stat(QFile::encodeName(it.next()).constData(), &file), 0);
        // No file in the copy grants any right to group or others.
        EXPECT_EQ(file.st_mode & 077, 0u) << it.filePath().toStdString();
        ++files;
    }
    // At least one file was copied, so the rights check above checked something.
    EXPECT_GE(files, 1);
    ::kill(pid_t(waiting.processId()), SIGKILL);
    waiting.waitForFinished(10000);
    // The killed run's copy is still there, left for the next run to remove.
    EXPECT_TRUE(copies.first().exists());

    // A copy of a process that still runs: this test's.
    const QString living =
        temp + QStringLiteral("/orvina-cli-settings-%1-keep").arg(QCoreApplication::applicationPid());
    QDir().mkpath(living);
    // The next run uses the same TMPDIR and so sees both the dead run's copy and the living one.
    runSteps({{"next run", args({"--json", "org", "list"}), 0, {}, {}, {}, env}});
    EXPECT_FALSE(QFileInfo::exists(copies.first().absoluteFilePath()));
    EXPECT_TRUE(QFileInfo::exists(living));
    // Only its own left-overs: the next run's copy went with it.
    EXPECT_EQ(QDir(temp).entryList({QStringLiteral("orvina-cli-settings-*")}, QDir::Dirs | QDir::NoDotAndDotDot).size(),
              1);
}

} // namespace
