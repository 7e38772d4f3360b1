// Server mode against the real Firebird server on 127.0.0.1:3050 that
// scripts/services.d/firebird-server.sh starts with the administrator password of
// tests/db/firebird-test.env.
#include "DbTestSupport.h"
#include "db/DbWizardLogic.h"
#include "db/Fb.h"

#include "platform/TuningSettings.h"
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace orvina;
using namespace orvina::db;

namespace {

const QString kServer = QStringLiteral("127.0.0.1");
const QString kClosedPort = QStringLiteral("127.0.0.1/1"); // nothing listens there

// Fixture for server-mode tests on top of the embedded test base, from which m_connection,
// m_script, m_data and dataPath come. SetUp points the program's settings at a per-test database
// on the loopback server, and TearDown drops that database and clears every setting it wrote.
class ServerTest : public test::EmbeddedDbTest {
protected:
    void SetUp() override
    {
        // The base setup runs before anything here writes settings, so the values set below are
        // the ones each test starts with.
        test::EmbeddedDbTest::SetUp();
        m_admin = test::testAdminPassword();
        // A fatal failure inside SetUp makes the framework skip the test body, so no test runs
        // without an administrator password.
        ASSERT_FALSE(m_admin.isEmpty());
        test::setSetting(settings::kAdminPassword, m_admin);
        // The database user of the program, with the password of an installation made before
        // each server got its own.
        try {
            // The second argument is true here and false in
            // NewServerUserNeverGetsTheDefaultPassword. The test
            // CreatedDatabaseHasAPasswordOfItsOwnThatOtherWorkstationsAskFor relies on this user
            // accepting the default database password at the start.
            m_user = std::make_unique<test::ServerUserScope>(m_admin, true);
        } catch (const FbError& error) {
            // Turns an unreachable or refusing server into one readable failure instead of an
            // exception escaping SetUp.
            FAIL() << "The test server on 127.0.0.1:3050 is not usable (scripts/services.d/firebird-server.sh): "
                   << error.message().toStdString();
        }
        // The file name carries the process id and the test's name, so parallel runs and
        // successive tests never share a database on the server; for process 4711 running
        // OpenErrorsAreTranslated the name ends in "-4711-OpenErrorsAreTranslated.fdb".
        m_path = QStringLiteral("/var/lib/firebird/3.0/data/orvina-test-%1-%2.fdb")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The connection value has the form host, colon, path. Open, CreateDatabase and
        // RestoreFrom read it from the settings.
        test::setSetting(settings::kConnection, kServer + QLatin1Char(':') + m_path);
    }
    void TearDown() override
    {
        // The test's own attachment is closed first, because the drop below goes through a
        // separate attachment and the database must not still be in use.
        m_connection.Close();
        // Leave nothing on the server.
        try {
            Attachment attachment;
            attachment.attach(
                {kServer + QLatin1Char(':') + m_path, QStringLiteral("SYSDBA"), m_admin, QStringLiteral("UTF8"), 3});
            // Tests that never created the database reach this with a failing attach; the empty
            // catch makes that harmless.
            attachment.drop();
        } catch (const FbError&) {
        }
        // The program's database user is removed only after its database is gone.
        m_user.reset();
        // All three settings are emptied, so the next test starts with none of this test's values.
        test::setSetting(settings::kConnection, {});
        test::setSetting(settings::kAdminPassword, {});
        test::setSetting(settings::kDbPassword, {});
    }
    // Needs m_connection to be open. With the single row these tests insert, it returns that row's
    // name.
    QString readName() { return test::readText(m_connection.database(), QStringLiteral("select name from t_keep")); }

    QString m_admin;
    QString m_path;
    std::unique_ptr<test::ServerUserScope> m_user;
};

} // namespace

TEST_F(ServerTest, CreateOpenBackUpAndRestoreOnTheServer)
{
    // A host before the colon in the connection value selects the server mode, not the embedded
    // one.
    EXPECT_FALSE(m_connection.IsEmbedded());
    // On failure, the last message box text is printed with the assertion.
    ASSERT_EQ(m_connection.CreateDatabase(), QStringLiteral("OK")) << m_script.lastMessageText().toStdString();
    // The template's backup went to the server through the service; nothing stays here.
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("Orvina.fbk"))));
    ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
    EXPECT_TRUE(m_connection.serverVersion().contains(QStringLiteral("Firebird 3")));
    // Czech diacritics check that text survives a UTF8 backup and restore unchanged.
    test::exec(m_connection.database(), QStringLiteral("create table t_keep (name varchar(40))"));
    test::exec(m_connection.database(), QStringLiteral("insert into t_keep values ('Účetní kancelář')"));

    // A backup of the server database into a file on this machine.
    const QString fbk = dataPath(QStringLiteral("server.fbk"));
    // The backup is taken with the program's attachment closed, through a service that uses the
    // connection's own user, password and role.
    m_connection.Close();
    {
        // The inner scope ends the service before the database is reopened.
        Service service({kServer, m_connection.UserName(), m_connection.Password(), m_connection.Role()});
        service.backup(m_connection.ServerPath(), fbk, {});
    }
    // A size over 10000 bytes is a rough check that a real backup arrived rather than an empty or
    // truncated file.
    ASSERT_GT(QFileInfo(fbk).size(), 10000);
    ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
    // The row is deleted, so the name read after the restore can only have come from the backup.
    test::exec(m_connection.database(), QStringLiteral("delete from t_keep"));
    m_connection.Close();

    EXPECT_EQ(m_connection.RestoreFrom(fbk), QStringLiteral("OK"));
    // The restore reads the backup without removing the local file.
    EXPECT_TRUE(QFile::exists(fbk));
    ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
    EXPECT_EQ(readName(), QStringLiteral("Účetní kancelář"));

    // While another client is connected, the restore is refused as "in use".
    Attachment other;
    // This second attachment lives until the test body ends, so it is gone before TearDown drops
    // the database.
    other.attach(m_connection.CloneConnection());
    const QString inUse = m_connection.RestoreFrom(fbk);
    // Only the prefix is compared, because the GDS code follows and is not fixed here.
    EXPECT_TRUE(inUse.startsWith(QStringLiteral("InUse:[SQLCode=-901, GDSCode="))) << inUse.toStdString();
}

// A restore on the server replaces the database in place: what is not the program's database,
// or is of a newer version, is refused before the server's database is touched.
TEST_F(ServerTest, RestoreRefusesForeignAndNewerBackups)
{
    ASSERT_EQ(m_connection.CreateDatabase(), QStringLiteral("OK")) << m_script.lastMessageText().toStdString();
    ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
    test::exec(m_connection.database(), QStringLiteral("create table t_keep (name varchar(40))"));
    test::exec(m_connection.database(), QStringLiteral("insert into t_keep values ('na serveru')"));
    // An ASSERT inside this void lambda returns only from the lambda, not from the test, so a
    // failed reopen is reported and the test goes on.
    const auto serverBackup = [&](const QString& file) {
        m_connection.Close();
        Service service({kServer, QStringLiteral("SYSDBA"), m_admin});
        service.backup(m_connection.ServerPath(), file, {});
        ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
    };
    // The same database with a version row this program does not know yet.
    test::exec(m_connection.database(), QStringLiteral("insert into ver (ver, oldver) values (9901, 700)"));
    const QString newer = dataPath(QStringLiteral("novejsi.fbk"));
    serverBackup(newer);
    // The row is removed from the live database, so it keeps its real version while only the
    // backup carries 9901.
    test::exec(m_connection.database(), QStringLiteral("delete from ver where ver = 9901"));
    // The current highest version, compared after each refused restore to show the database was
    // not replaced.
    const QString version = test::readText(m_connection.database(), QStringLiteral("select max(ver) from ver"));
    // Someone else's one-table database.
    const QString foreign = dataPath(QStringLiteral("cizi.fbk"));
    {
        // The foreign database is made locally. The empty server in the service below selects the
        // local engine, and the .fdb is removed so that only the backup is left in the data
        // directory.
        const QString database = dataPath(QStringLiteral("cizi.fdb"));
        {
            Attachment attachment;
            attachment.create({database, QStringLiteral("SA"), {}, QStringLiteral("UTF8"), 3, {}}, 4096,
                              QStringLiteral("UTF8"));
            test::exec(attachment, QStringLiteral("create table sklad (kus integer)"));
        }
        Service service({QString(), QStringLiteral("SA"), {}});
        service.backup(database, foreign, {});
        QFile::remove(database);
    }
    // The program's attachment is closed before the directory listing, and each case runs the
    // restore with it closed.
    m_connection.Close();
    // A snapshot of the data directory. A refused restore must leave no extra or missing files
    // there.
    const QStringList files = test::entries(m_data.path());
    const struct {
        QString file;
        QString message;
    } cases[] = {
        {foreign, QStringLiteral("Záloha neobsahuje databázi aplikace Orvina. ")},
        {newer, QStringLiteral("Záloha je z novější verze databáze 99.01, kterou tato verze aplikace nezná. ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // The exact text, including its trailing space, is what RestoreFrom returns for a refusal.
        EXPECT_EQ(m_connection.RestoreFrom(c.file), c.message);
        EXPECT_EQ(test::entries(m_data.path()), files);
        // Reopening and reading the original row and version proves the server database was not
        // touched.
        ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
        EXPECT_EQ(readName(), QStringLiteral("na serveru"));
        EXPECT_EQ(test::readText(m_connection.database(), QStringLiteral("select max(ver) from ver")), version);
        // Closed again, so the next case starts from the same state.
        m_connection.Close();
    }
}

// The restore itself went through; only the rights of the program's user failed: told as that,
// not as a failed restore that kept the original.
TEST_F(ServerTest, FailedGrantAfterARestoreIsToldAsSuch)
{
    ASSERT_EQ(m_connection.CreateDatabase(), QStringLiteral("OK")) << m_script.lastMessageText().toStdString();
    ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
    test::exec(m_connection.database(), QStringLiteral("create table t_keep (name varchar(40))"));
    test::exec(m_connection.database(), QStringLiteral("insert into t_keep values ('ze zálohy')"));
    m_connection.Close();
    const QString fbk = dataPath(QStringLiteral("server.fbk"));
    {
        Service service({kServer, QStringLiteral("SYSDBA"), m_admin});
        service.backup(m_connection.ServerPath(), fbk, {});
    }
    // A user name no grant statement takes.
    test::setSetting(settings::kDbUser, QStringLiteral("NIKDO-ZDE"));
    const QString result = m_connection.RestoreFrom(fbk);
    // kRestoredBut marks a restore that replaced the database but whose follow-up step failed, so
    // a caller can tell it apart from a refused restore.
    EXPECT_TRUE(result.startsWith(TDbConnection::kRestoredBut +
                                  QStringLiteral("Databáze byla obnovena, ale uživateli NIKDO-ZDE")))
        << result.toStdString();
    // Reads through a separate SYSDBA attachment, since the program's user got no rights; the row
    // shows the restored data is in place.
    Attachment admin;
    admin.attach({kServer + QLatin1Char(':') + m_path, QStringLiteral("SYSDBA"), m_admin, QStringLiteral("UTF8"), 3});
    EXPECT_EQ(test::readText(admin, QStringLiteral("select name from t_keep")), QStringLiteral("ze zálohy"));
}

// A server that takes the connection and never answers: the open ends after the connect time-out
// (of each try) with the message about an unreachable server, never hangs.
TEST_F(ServerTest, SilentServerEndsTheConnectWithinTheTimeOut)
{
    // A listening socket that never accepts or answers stands in for a server that hangs after the
    // TCP handshake.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 4), 0); // the kernel takes the connection; nobody ever answers
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const QString server = QStringLiteral("127.0.0.1/%1").arg(ntohs(address.sin_port));
    test::setSetting(settings::kConnection, server + QStringLiteral(":/var/lib/firebird/3.0/data/nic.fdb"));
    // A time-out of 1 keeps the test short. CloneConnection is checked to show that the setting
    // reaches the connection parameters.
    test::setSetting(settings::kConnectTimeout, QStringLiteral("1"));
    EXPECT_EQ(m_connection.CloneConnection().connectTimeout, 1);

    // The socket is closed right after Open returns and before the expectations, so it is released
    // whatever the result.
    const QString result = m_connection.Open();
    ::close(silent);
    test::setSetting(settings::kConnectTimeout, {});
    EXPECT_FALSE(m_connection.database().isAttached());
    EXPECT_TRUE(result.startsWith(QStringLiteral("Nelze se připojit k serveru \"%1\"").arg(server)))
        << result.toStdString();
    // The connect time-out reports the same GDS constant as a rejected connection, so the message
    // is the unreachable-server one.
    EXPECT_TRUE(result.contains(QStringLiteral("GDSCode=%1").arg(kGdsConnectRejected))) << result.toStdString();
}

TEST_F(ServerTest, VersionCheckAndAdministratorErrors)
{
    QString version;
    // On success, ServerVersionOk fills version with the server's version text and shows no
    // message box.
    EXPECT_TRUE(m_connection.ServerVersionOk(kServer, QStringLiteral("SYSDBA"), m_admin, version));
    EXPECT_TRUE(version.contains(QStringLiteral("Firebird 3"))) << version.toStdString();
    EXPECT_TRUE(m_connection.CheckServer(version));
    EXPECT_TRUE(m_script.messages().isEmpty());

    // Appending "x" makes the administrator password wrong. The failure produces exactly one
    // message box, of the error kind.
    EXPECT_FALSE(
        m_connection.ServerVersionOk(kServer, QStringLiteral("SYSDBA"), m_admin + QStringLiteral("x"), version));
    ASSERT_EQ(m_script.messages().size(), 1);
    // Lines inside these message texts are separated by a lone \r.
    EXPECT_TRUE(m_script.lastMessageText().startsWith(
        QStringLiteral("Chyba při připojování k serveru. \r\rDalší informace: [SQLCode=-902, GDSCode=335544472]\r")))
        << m_script.lastMessageText().toStdString();
    EXPECT_EQ(m_script.messages().last().kind, MessageKind::Error);

    // A closed port gives a different GDS code from the wrong password above.
    EXPECT_FALSE(m_connection.ServerVersionOk(kClosedPort, QStringLiteral("SYSDBA"), m_admin, version));
    EXPECT_TRUE(m_script.lastMessageText().contains(QStringLiteral("GDSCode=335544721")))
        << m_script.lastMessageText().toStdString();
}

TEST_F(ServerTest, OpenErrorsAreTranslated)
{
    // One attempt per Open keeps the failing opens quick. The count is set back to 3 right after
    // the last Open.
    TuningSettings::current().databaseOpenRetryCount = 1;
    // The database does not exist on the server.
    QString result = m_connection.Open();
    EXPECT_TRUE(result.startsWith(QStringLiteral("Nelze připojit databázi \"%1:%2\". \r\rDalší informace: "
                                                 "[SQLCode=-902, GDSCode=335544344]\r")
                                      .arg(kServer, m_path)))
        << result.toStdString();

    // A wrong password of the database user.
    test::setSetting(settings::kDbPassword, QStringLiteral("wrong"));
    result = m_connection.Open();
    EXPECT_TRUE(result.startsWith(QStringLiteral("Nesprávné jméno a heslo pro připojení k databázi %1:%2.\r\rDalší "
                                                 "informace: [SQLCode=-902, GDSCode=335544472]\r")
                                      .arg(kServer, m_path)))
        << result.toStdString();
    test::setSetting(settings::kDbPassword, {});

    // Nothing listens on the port.
    test::setSetting(settings::kConnection, kClosedPort + QStringLiteral(":/data/orvina.fdb"));
    result = m_connection.Open();
    TuningSettings::current().databaseOpenRetryCount = 3;
    EXPECT_TRUE(result.startsWith(QStringLiteral("Nelze se připojit k serveru \"%1\". Server je pravděpodobně "
                                                 "nedostupný. \rDalší informace: [SQLCode=-902, GDSCode=335544721]\r")
                                      .arg(kClosedPort)))
        << result.toStdString();
    // The translated message ends with a space.
    EXPECT_TRUE(result.endsWith(QLatin1Char(' ')));
}

// ---------------------------------------------------------------------------------------------
// The server branch of the connection wizard.

TEST_F(ServerTest, WizardCreatesOnTheServerWithTrimmedNames)
{
    // With no stored connection value, the wizard starts from empty fields.
    test::setSetting(settings::kConnection, {});
    DbWizardLogic wizard(m_connection);
    wizard.fields().embedded = false;
    // Leaving the embedded branch, the first next lands on the login page.
    wizard.next();
    ASSERT_EQ(wizard.page(), WizardPage::Page30_FullLogin);
    // Padded with spaces and a tab; the expectations below show the wizard trims both fields
    // before using them.
    wizard.fields().server = QStringLiteral("  ") + kServer + QStringLiteral(" \t");
    wizard.fields().database = QStringLiteral(" ") + m_path + QStringLiteral("  ");
    ASSERT_TRUE(wizard.next()) << m_script.lastMessageText().toStdString();
    ASSERT_EQ(wizard.page(), WizardPage::Page31_FullCreateOrRestore); // the database is not there yet
    EXPECT_EQ(wizard.fields().server, kServer);
    EXPECT_TRUE(wizard.state().text.startsWith(
        QStringLiteral("Připojení k databázovému serveru \"%1\" bylo úspěšné, ale databáze \"%2\" nebyla nalezena.")
            .arg(kServer, m_path)));
    // Going back and forward again repeats the server check and reaches the same create-or-restore
    // page.
    wizard.back();
    EXPECT_EQ(wizard.page(), WizardPage::Page30_FullLogin);
    ASSERT_TRUE(wizard.next());
    // Choosing to create a full database makes the following next create it on the server.
    wizard.fields().createFull = true;
    ASSERT_TRUE(wizard.next());
    ASSERT_EQ(wizard.page(), WizardPage::Page32_FullCreated);
    EXPECT_TRUE(wizard.state().success) << wizard.state().text.toStdString();
    EXPECT_EQ(wizard.state().text,
              QStringLiteral("Na serveru \"%1\" byla úspěšně vytvořena nová databáze \"%2\". ").arg(kServer, m_path));
    // finish stores the trimmed host and path as the connection value.
    EXPECT_TRUE(wizard.finish());
    EXPECT_EQ(settings::value(settings::kConnection), kServer + QLatin1Char(':') + m_path);
    EXPECT_EQ(m_connection.Open(), QStringLiteral("OK"));
    m_connection.Close();

    // The next time the database is there: the logged page.
    DbWizardLogic again(m_connection);
    again.fields().embedded = false;
    again.next();
    // The second wizard fills the server field from the stored connection value, without the field
    // being set by hand.
    EXPECT_EQ(again.fields().server, kServer); // taken from the connection value
    ASSERT_TRUE(again.next());
    ASSERT_EQ(again.page(), WizardPage::Page39_FullLogged);
    EXPECT_EQ(again.state().text, QStringLiteral("Připojení k databázi \"%1:%2\" bylo úspěšné. ").arg(kServer, m_path));
    EXPECT_TRUE(again.state().canBack);
    EXPECT_TRUE(again.finish());
}

TEST_F(ServerTest, WizardServerTestErrors)
{
    DbWizardLogic wizard(m_connection);
    wizard.fields().embedded = false;
    wizard.next();
    wizard.fields().server = kServer;
    wizard.fields().database = m_path;
    // An administrator of the user's own choice with a wrong password, so the version check fails
    // before any database work.
    wizard.fields().ownAdmin = true;
    wizard.fields().adminName = QStringLiteral("SYSDBA");
    wizard.fields().adminPassword = QStringLiteral("not the password");
    EXPECT_FALSE(wizard.next());
    EXPECT_EQ(wizard.page(), WizardPage::Page30_FullLogin);
    // The version check's own box, then the page's.
    const auto messages = m_script.messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("GDSCode=335544472")));
    // The version in quotes is empty, since the failed check never read one. Unlike the Open
    // messages, these lines end in \r\n.
    EXPECT_EQ(messages[1].text,
              QStringLiteral("Připojení k serveru se nezdařilo. \r\nDoplňující informace: \r\nNekompatibilní verze "
                             "serveru \"\".\r\nJe vyžadován server \"Firebird 3, Firebird 4, Firebird 5\". "));

    m_script.clear();
    // Only the server changes to the closed port; the administrator now comes from the settings.
    wizard.fields().ownAdmin = false; // the default administrator from the settings
    wizard.fields().server = kClosedPort;
    EXPECT_FALSE(wizard.next());
    ASSERT_FALSE(m_script.messages().isEmpty());
    EXPECT_TRUE(m_script.messages().first().text.contains(QStringLiteral("GDSCode=335544721")));

    // A wrong password of the program's user on the server: no matter while the database is not
    // there yet, refused (after the prompt is cancelled) once it is.
    m_script.clear();
    wizard.fields().server = kServer;
    test::setSetting(settings::kDbPassword, QStringLiteral("wrong"));
    EXPECT_EQ(wizard.serverTest(), QStringLiteral("ToDo:DB"));
    // Creating the database makes the next serverTest reach the user login and report the wrong
    // password.
    ASSERT_EQ(m_connection.CreateDatabase(), QStringLiteral("OK")) << m_script.lastMessageText().toStdString();
    const QString result = wizard.serverTest();
    EXPECT_TRUE(result.startsWith(QStringLiteral("Nesprávné jméno a heslo pro připojení k databázi \"%1:%2\". "
                                                 "\r\nDalší informace: [SQLCode=-902, GDSCode=335544472]\r\n")
                                      .arg(kServer, m_path)))
        << result.toStdString();
    test::setSetting(settings::kDbPassword, {});
}

// ---------------------------------------------------------------------------------------------
// The password of the program's database user on a server.

namespace {

// Walks the server branch to the page after the login page.
void toServerPage(DbWizardLogic& wizard, const QString& path)
{
    // The first next leaves the start page; the second checks the server. The resulting page
    // depends on the server state, and callers check it.
    wizard.fields().embedded = false;
    wizard.next();
    wizard.fields().server = kServer;
    wizard.fields().database = path;
    wizard.next();
}

// Constructing the service attaches with the default password. An FbError means the server refused
// it, and the service is released as soon as the try block ends.
bool defaultPasswordWorks(const QString& user)
{
    try {
        Service service({kServer, user, settings::kDbPasswordDefault});
        return true;
    } catch (const FbError&) {
        return false;
    }
}

} // namespace

TEST_F(ServerTest, CreatedDatabaseHasAPasswordOfItsOwnThatOtherWorkstationsAskFor)
{
    // Precondition from the fixture's user: the default password works before the wizard creates
    // anything.
    ASSERT_TRUE(defaultPasswordWorks(m_user->name()));
    test::setSetting(settings::kConnection, {});
    QString password;
    {
        DbWizardLogic wizard(m_connection);
        toServerPage(wizard, m_path);
        ASSERT_EQ(wizard.page(), WizardPage::Page31_FullCreateOrRestore) << m_script.lastMessageText().toStdString();
        // On the create-or-restore page, this next creates the database and gives the user a new
        // password.
        ASSERT_TRUE(wizard.next());
        const WizardPageState created = wizard.state();
        ASSERT_TRUE(created.success) << created.text.toStdString();
        password = created.newPassword;
        EXPECT_EQ(password.size(), 20);
        EXPECT_NE(password, settings::kDbPasswordDefault);
        EXPECT_TRUE(created.newPasswordNote.contains(m_user->name()));
        // The new password is stored in the settings as well as shown on the page.
        EXPECT_EQ(settings::value(settings::kDbPassword), password);
        EXPECT_TRUE(wizard.finish());
    }
    // After creation, the server no longer accepts the default password for this user.
    EXPECT_FALSE(defaultPasswordWorks(m_user->name()));
    ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
    m_connection.Close();

    // Another workstation still has the default: it is asked, a wrong answer asks again, the
    // right one connects and is kept.
    test::setSetting(settings::kDbPassword, {});
    // The scripted answers are used in order: first a wrong guess, then the real password.
    m_script.pushText(QStringLiteral("hádám"));
    m_script.pushText(password);
    {
        DbWizardLogic wizard(m_connection);
        toServerPage(wizard, m_path);
        ASSERT_EQ(wizard.page(), WizardPage::Page39_FullLogged) << m_script.lastMessageText().toStdString();
        EXPECT_TRUE(wizard.state().newPassword.isEmpty()); // nothing new to pass on
        EXPECT_TRUE(wizard.finish());
    }
    int prompts = 0;
    // Each matching prompt adds 1 as a bool; 2 means one prompt for the wrong guess and one for
    // the right answer.
    for (const auto& shown : m_script.shown())
        prompts += shown.what == QStringLiteral("text") && shown.caption == QStringLiteral("Heslo k databázi");
    EXPECT_EQ(prompts, 2);
    // The wrong guess brings another prompt, not an error box.
    EXPECT_TRUE(m_script.messages().isEmpty());
    EXPECT_EQ(settings::value(settings::kDbPassword), password);
    EXPECT_EQ(m_connection.Open(), QStringLiteral("OK"));
    m_connection.Close();

    // Cancelled: the login error as before, nothing stored.
    test::setSetting(settings::kDbPassword, {});
    // A cancelled prompt leaves the wizard on the login page with the login error and stores no
    // password.
    m_script.pushCancel();
    {
        DbWizardLogic wizard(m_connection);
        toServerPage(wizard, m_path);
        EXPECT_EQ(wizard.page(), WizardPage::Page30_FullLogin);
        EXPECT_TRUE(m_script.lastMessageText().contains(QStringLiteral("GDSCode=335544472")));
    }
    EXPECT_EQ(settings::value(settings::kDbPassword), QString());

    // Without the password, a database not made yet is still offered to be made (the server
    // refuses the password before it looks for the file).
    m_script.clear();
    {
        DbWizardLogic wizard(m_connection);
        // A path that does not exist yet. No prompt is shown, and creation is still offered.
        toServerPage(wizard, m_path + QStringLiteral(".next.fdb"));
        EXPECT_EQ(wizard.page(), WizardPage::Page31_FullCreateOrRestore) << m_script.lastMessageText().toStdString();
        EXPECT_TRUE(m_script.shown().isEmpty());
    }

    // The password is shown on the wizard's page and nowhere else.
    for (const auto& entry : StartupLog::instance().entries())
        EXPECT_FALSE(entry.title.contains(password) || entry.description.contains(password))
            << entry.title.toStdString();
    // The error boxes never contain the password either.
    for (const auto& message : m_script.messages())
        EXPECT_FALSE(message.text.contains(password));
}

TEST_F(ServerTest, NewServerUserNeverGetsTheDefaultPassword)
{
    // The fixture's user is released first. TearDown's later reset of the empty pointer then does
    // nothing.
    m_user.reset();
    // With false, the user is made without the default password, which the check after the login
    // page confirms.
    test::ServerUserScope fresh(m_admin, false);
    test::setSetting(settings::kConnection, {});
    DbWizardLogic wizard(m_connection);
    toServerPage(wizard, m_path);
    ASSERT_EQ(wizard.page(), WizardPage::Page31_FullCreateOrRestore) << m_script.lastMessageText().toStdString();
    EXPECT_FALSE(defaultPasswordWorks(fresh.name()));
    ASSERT_TRUE(wizard.next());
    ASSERT_TRUE(wizard.state().success) << wizard.state().text.toStdString();
    // The created database gets a new 20-character password, stored in the settings, and Open
    // succeeds with it.
    const QString password = wizard.state().newPassword;
    EXPECT_EQ(password.size(), 20);
    EXPECT_EQ(settings::value(settings::kDbPassword), password);
    EXPECT_EQ(m_connection.Open(), QStringLiteral("OK"));
}
