// The connection on an embedded database: mode, opening and its errors, retries, creating from the
// template and restoring.
#include "DbTestSupport.h"
#include "db/Fb.h"
#include "db/ZipArchive.h"
#include "platform/AppFolders.h"
#include "platform/TuningSettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

using namespace orvina;
using namespace orvina::db;

namespace {

// The fixture adds helpers around a t_keep table in the embedded test database.
class DbConnectTest : public test::EmbeddedDbTest {
protected:
    QString readName() { return test::readText(m_connection.database(), QStringLiteral("select name from t_keep")); }
    // The helper creates t_keep itself, so it serves one call per fresh database. The name is
    // bound as a parameter, which keeps the Czech diacritics intact.
    void writeName(const QString& name)
    {
        test::exec(m_connection.database(), QStringLiteral("create table t_keep (name varchar(40))"));
        Transaction transaction(m_connection.database(), TransactionKind::ReadWrite);
        Query insert(transaction, QStringLiteral("insert into t_keep (name) values (:name)"));
        insert.setParam(QStringLiteral("name"), name);
        insert.execute();
        transaction.commit();
    }
    // An uncompressed backup of the open database, made through the services manager.
    QString backupTo(const QString& file)
    {
        m_connection.Close();
        Service service({QString(), m_connection.UserName(), m_connection.Password()});
        service.backup(m_connection.DatabaseName(), file, {});
        return file;
    }
};

} // namespace

// A blank or whitespace connection setting means embedded. Otherwise the trimmed text is split at
// its first colon into server and path, so "server:C:\Data\Orvina.fdb" keeps the drive colon in
// the path.
TEST(DbConnectionMode, ConnectionValueDecidesModeAndParts)
{
    test::loadBundle();
    struct Case {
        QString connection;
        bool embedded;
        QString server;
        QString path;
    };
    const Case cases[] = {
        {QStringLiteral(""), true, QString(), QString()},
        {QStringLiteral("  \t "), true, QString(), QString()},
        {QStringLiteral(" dbhost:/var/lib/orvina.fdb "), false, QStringLiteral("dbhost"),
         QStringLiteral("/var/lib/orvina.fdb")},
        {QStringLiteral("server:C:\\Data\\Orvina.fdb"), false, QStringLiteral("server"),
         QStringLiteral("C:\\Data\\Orvina.fdb")},
        {QStringLiteral("srv:orvina"), false, QStringLiteral("srv"), QStringLiteral("orvina")},
    };
    // With the data path setting cleared, embedded names come from the default data folder.
    test::setSetting(settings::kDatabasePath, {});
    for (const Case& c : cases) {
        test::setSetting(settings::kConnection, c.connection);
        TDbConnection connection;
        EXPECT_EQ(connection.IsEmbedded(), c.embedded) << c.connection.toStdString();
        EXPECT_EQ(connection.ServerName(), c.server);
        if (c.embedded) {
            // An empty data folder setting gives the default data folder.
            const QString expected = AppFolders::defaultDataFolder() + QStringLiteral("Orvina.fdb");
            EXPECT_EQ(connection.DatabaseName(), expected);
            EXPECT_EQ(connection.ServerPath(), expected);
            EXPECT_EQ(connection.protocol(), TDbConnection::Protocol::Local);
        } else {
            EXPECT_EQ(connection.ServerPath(), c.path);
            EXPECT_EQ(connection.protocol(), TDbConnection::Protocol::Tcp);
        }
    }
    // The connection setting is cleared so later tests start embedded.
    test::setSetting(settings::kConnection, {});
}

TEST(DbConnectionSettings, PasswordsAreSettingsWithDefaults)
{
    test::loadBundle();
    // The same object reflects later setting changes, so the passwords are read from settings on
    // each call, with built-in defaults when unset.
    TDbConnection connection;
    EXPECT_EQ(connection.UserName(), QStringLiteral("SA"));
    EXPECT_EQ(connection.Password().size(), 5);
    EXPECT_EQ(connection.AdminName(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(connection.AdminPassword(), QStringLiteral("masterkey"));
    test::setSetting(settings::kDbPassword, QStringLiteral("other"));
    test::setSetting(settings::kAdminPassword, QStringLiteral("secret"));
    EXPECT_EQ(connection.Password(), QStringLiteral("other"));
    EXPECT_EQ(connection.AdminPassword(), QStringLiteral("secret"));
    test::setSetting(settings::kDbPassword, {});
    test::setSetting(settings::kAdminPassword, {});

    // New passwords of the database user: long, from a typeable alphabet, never twice the same.
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString password = newDatabasePassword();
        EXPECT_EQ(password.size(), 20);
        for (const QChar c : password)
            EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128 && !QStringLiteral("0O1lI").contains(c))
                << int(c.unicode());
        seen.insert(password);
    }
    EXPECT_EQ(seen.size(), 50);
}

// Firebird 3, 4 and 5 are accepted whatever the case of "Firebird". Versions 2.1 and 1.5, and
// empty text, are refused.
TEST(DbConnectionSettings, SupportedServerVersions)
{
    EXPECT_TRUE(isSupportedServerVersion(QStringLiteral("LI-V3.0.11.33637 Firebird 3.0")));
    EXPECT_TRUE(isSupportedServerVersion(QStringLiteral("WI-V5.0.1 firebird 5.0")));
    EXPECT_TRUE(isSupportedServerVersion(QStringLiteral("LI-V4.0.4 FIREBIRD 4.0")));
    EXPECT_FALSE(isSupportedServerVersion(QStringLiteral("WI-V2.1.7 Firebird 2.1")));
    EXPECT_FALSE(isSupportedServerVersion(QStringLiteral("WI-V1.5.6 Firebird 1.5")));
    EXPECT_FALSE(isSupportedServerVersion(QString()));
}

// The database is created from the template, written, closed and reopened. The log shows one
// "Database is connected" per open, two in all.
TEST_F(DbConnectTest, CreateOpenWriteCloseReopen)
{
    createAndOpen();
    EXPECT_TRUE(m_connection.IsConnected());
    EXPECT_TRUE(m_connection.serverVersion().contains(QStringLiteral("Firebird 3")));
    // The template holds the schema: its version row.
    {
        Transaction transaction(m_connection.database(), TransactionKind::ReadOnly);
        Query query(transaction, QStringLiteral("select ver from ver"));
        query.execute();
        ASSERT_TRUE(query.next());
        EXPECT_GE(query.value(QStringLiteral("ver")).toInt(), 700);
    }
    const QString czech = QStringLiteral("Ředitelství Čeňka Šťastného");
    writeName(czech);
    m_connection.Close();
    EXPECT_FALSE(m_connection.IsConnected());
    ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
    EXPECT_EQ(readName(), czech);
    const QStringList titles = logTitles();
    EXPECT_TRUE(titles.contains(QStringLiteral("Create Database")));
    EXPECT_EQ(titles.count(QStringLiteral("Database is connected")), 2);
    // The template's extracted backup is gone.
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("Orvina.fbk"))));
}

TEST_F(DbConnectTest, MissingDatabaseGivesTheFileText)
{
    // With two attempts there is exactly one pause between them. The shared tuning value is put
    // back to 3 right after Open() so other tests keep the usual count.
    TuningSettings::current().databaseOpenRetryCount = 2;
    QList<int> pauses;
    m_connection.setSleep([&](int ms) { pauses << ms; });
    const QString result = m_connection.Open();
    TuningSettings::current().databaseOpenRetryCount = 3;
    const QString name = dataPath(QStringLiteral("Orvina.fdb"));
    // A missing file gets the dedicated cannot-connect text with SQL code -902 and GDS code
    // 335544344, then Firebird's own message, and a trailing space.
    EXPECT_TRUE(result.startsWith(QStringLiteral("Nelze připojit databázi \"%1\". \r\rDalší informace: "
                                                 "[SQLCode=-902, GDSCode=335544344]\r")
                                      .arg(name)))
        << result.toStdString();
    EXPECT_TRUE(result.endsWith(QLatin1Char(' ')));
    EXPECT_GT(result.size(), 120); // Firebird's own message follows the codes
    EXPECT_FALSE(m_connection.IsConnected());
    EXPECT_EQ(pauses.size(), 1);
    EXPECT_EQ(logTitles().last(), QStringLiteral("Database error"));
}

// An 8192-byte file of 'x' is not a database. That error is not the missing-file case, so the
// general connection text is used. One attempt means no pause.
TEST_F(DbConnectTest, OtherErrorsGiveTheGeneralText)
{
    // A file that is no database.
    QFile junk(dataPath(QStringLiteral("Orvina.fdb")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    TuningSettings::current().databaseOpenRetryCount = 1;
    const QString result = m_connection.Open();
    TuningSettings::current().databaseOpenRetryCount = 3;
    EXPECT_TRUE(result.startsWith(
        QStringLiteral("Chyba připojení k databázi %1.\r\rDalší informace: [SQLCode=").arg(junk.fileName())))
        << result.toStdString();
}

// isql-fb keeps the database attached. The loop waits until its query answer appears, so the
// attachment surely exists before Open() is tried.
TEST_F(DbConnectTest, HeldDatabaseIsTriedAgainAndTheLastErrorReturned)
{
    createAndOpen();
    m_connection.Close();
    // Another process holds the database (the engine opens its files exclusively).
    QProcess holder;
    holder.setProcessChannelMode(QProcess::MergedChannels);
    holder.start(QStandardPaths::findExecutable(QStringLiteral("isql-fb")),
                 {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SA"), m_connection.DatabaseName()});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("select 'held' from rdb$database;\n");
    QByteArray seen;
    while (!seen.contains("held") && holder.waitForReadyRead(10000))
        seen += holder.readAll();
    ASSERT_TRUE(seen.contains("held")) << seen.constData();

    // Three attempts with a 25 ms wait give three tries, two logged errors and pauses of [25, 25].
    // The last error is returned.
    TuningSettings::current().databaseOpenRetryCount = 3;
    TuningSettings::current().databaseOpenRetryWait = 25;
    QList<int> pauses;
    m_connection.setSleep([&](int ms) { pauses << ms; });
    // The log is cleared so the title counts cover only this Open().
    StartupLog::instance().clear();
    const QString result = m_connection.Open();
    // The wait is restored and the holder quits before the assertions, so a failing check cannot
    // leave the database held.
    TuningSettings::current().databaseOpenRetryWait = 1000;
    holder.write("quit;\n");
    holder.closeWriteChannel();
    holder.waitForFinished(10000);

    EXPECT_NE(result, QStringLiteral("OK"));
    EXPECT_TRUE(result.contains(QStringLiteral("[SQLCode=-902, GDSCode=335544344]"))) << result.toStdString();
    EXPECT_EQ(pauses, (QList<int>{25, 25}));
    const QStringList titles = logTitles();
    EXPECT_EQ(titles.count(QStringLiteral("Try to open database")), 3);
    EXPECT_EQ(titles.count(QStringLiteral("Error trying open database")), 2);
    // Once the other process is gone the database opens.
    EXPECT_EQ(m_connection.Open(), QStringLiteral("OK"));
}

// A plain .fbk given by the user is restored and left in place. A .zip or .cab is extracted into
// the data folder, and that extracted copy is removed after the restore.
TEST_F(DbConnectTest, RestoreKeepsAUsersFbkAndRemovesWhatItExtracted)
{
    createAndOpen();
    writeName(QStringLiteral("před zálohou"));
    QTemporaryDir elsewhere;
    const QString fbk = backupTo(elsewhere.filePath(QStringLiteral("moje.fbk")));
    ASSERT_TRUE(QFile::exists(fbk));
    ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
    test::exec(m_connection.database(), QStringLiteral("delete from t_keep"));
    m_connection.Close();

    // A user's own backup file stays where it is.
    EXPECT_EQ(m_connection.RestoreFrom(fbk), QStringLiteral("OK"));
    EXPECT_TRUE(QFile::exists(fbk));
    ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
    EXPECT_EQ(readName(), QStringLiteral("před zálohou"));
    m_connection.Close();

    // A zip: its backup is extracted into the data folder and removed after the restore.
    const QString zip = elsewhere.filePath(QStringLiteral("zaloha.zip"));
    // The copy carries the product's backup name, Orvina.fbk, which is the entry the restore looks
    // for in an archive.
    QFile::copy(fbk, elsewhere.filePath(QStringLiteral("Orvina.fbk")));
    ASSERT_EQ(writeZip(zip, elsewhere.filePath(QStringLiteral("Orvina.fbk"))), QString());
    EXPECT_EQ(m_connection.RestoreFrom(zip), QStringLiteral("OK"));
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("Orvina.fbk"))));
    EXPECT_TRUE(QFile::exists(zip));

    // A cabinet archive: the same.
    const QString cab = elsewhere.filePath(QStringLiteral("zaloha.cab"));
    test::writeCab(cab, elsewhere.filePath(QStringLiteral("Orvina.fbk")));
    const QString cabResult = m_connection.RestoreFrom(cab);
    EXPECT_EQ(cabResult, QStringLiteral("OK")) << cabResult.toStdString();
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("Orvina.fbk"))));

    // A zip without the product's backup, and an unknown kind of file.
    const QString wrongZip = elsewhere.filePath(QStringLiteral("jina.zip"));
    // This zip's only entry is moje.fbk, so the restore reports that the backup was not found
    // inside it.
    ASSERT_EQ(writeZip(wrongZip, fbk), QString());
    EXPECT_EQ(m_connection.RestoreFrom(wrongZip),
              QStringLiteral("Soubor zálohy databáze nebyl v komprimovaném souboru \"%1\" nalezen. ").arg(wrongZip));
    // A .txt name gets the unknown-format text.
    EXPECT_EQ(m_connection.RestoreFrom(elsewhere.filePath(QStringLiteral("a.txt"))),
              QStringLiteral("Neznámý formát zálohy databáze v souboru %1. ")
                  .arg(elsewhere.filePath(QStringLiteral("a.txt"))));
}

// A backup made here must restore with gbak, and gbak's backup of that database must restore here
// with the row intact.
TEST_F(DbConnectTest, BackupsAreInterchangeableWithGbak)
{
    createAndOpen();
    writeName(QStringLiteral("gbak ěščř"));
    QTemporaryDir work;
    const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    ASSERT_FALSE(gbak.isEmpty());

    // Ours restored by gbak.
    const QString ours = backupTo(work.filePath(QStringLiteral("ours.fbk")));
    const QString restored = work.filePath(QStringLiteral("by-gbak.fdb"));
    ASSERT_EQ(
        QProcess::execute(gbak, {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SA"), ours, restored}),
        0);
    {
        Attachment attachment;
        attachment.attach({restored, QStringLiteral("SA"), {}, QStringLiteral("UTF8"), 3});
        Transaction transaction(attachment, TransactionKind::ReadOnly);
        Query query(transaction, QStringLiteral("select name from t_keep"));
        query.execute();
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(QStringLiteral("name")).toString(), QStringLiteral("gbak ěščř"));
    }

    // gbak's restored by us.
    const QString theirs = work.filePath(QStringLiteral("theirs.fbk"));
    ASSERT_EQ(QProcess::execute(
                  gbak, {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SA"), restored, theirs}),
              0);
    int ticks = 0;
    // Counter counts progress ticks into the test's variable.
    struct Counter : Progress {
        int& ticks;
        explicit Counter(int& t) : ticks(t) {}
        void tick() override { ++ticks; }
    };
    // The factory receives the progress caption, which is ignored here.
    m_connection.setProgressFactory([&](const QString&) { return std::make_unique<Counter>(ticks); });
    m_connection.RestoreFromFbk(theirs, QStringLiteral("Obnova databáze"));
    // A tick comes per line of verbose output, so a real restore gives well over ten.
    EXPECT_GT(ticks, 10); // a tick per line of verbose output
    EXPECT_TRUE(QFile::exists(theirs));
    ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
    EXPECT_EQ(readName(), QStringLiteral("gbak ěščř"));
}

TEST_F(DbConnectTest, TemplateMissingIsReported)
{
    // With the resource bundle unloaded there is no template. The bundle is reloaded before the
    // checks so that a failure cannot leave it unloaded for later tests.
    ResourceLibrary::instance().unload();
    const QString result = m_connection.CreateDatabase();
    test::loadBundle();
    EXPECT_NE(result, QStringLiteral("OK"));
    ASSERT_FALSE(m_script.messages().isEmpty());
    EXPECT_EQ(m_script.messages().last().caption, QStringLiteral("Vytváření databáze"));
    // A failed creation leaves no database file behind.
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("Orvina.fdb"))));
}

TEST_F(DbConnectTest, KeepExistingFileMovesItToADatedName)
{
    // For a file that does not exist, keepExistingFile moves nothing and returns an empty string.
    EXPECT_EQ(TDbConnection::keepExistingFile(dataPath(QStringLiteral("Orvina.fdb"))), QString());
    QFile file(dataPath(QStringLiteral("Orvina.fdb")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();
    // An existing file is renamed in place to a dated name that keeps its stem and its .fdb
    // extension, and that new path is returned.
    const QString kept = TDbConnection::keepExistingFile(file.fileName());
    EXPECT_FALSE(QFile::exists(file.fileName()));
    ASSERT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(QFileInfo(kept).fileName().startsWith(QStringLiteral("Orvina-")));
    EXPECT_TRUE(kept.endsWith(QStringLiteral(".fdb")));
}
