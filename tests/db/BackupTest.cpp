// Backups and restores through the connection, checked against Firebird's own gbak and isql-fb,
// and their failures: an earlier backup and the database in place always survive.
#include "DbTestSupport.h"
#include "db/Fb.h"
#include "db/SafeFiles.h"
#include "db/ZipArchive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <unistd.h>

using namespace orvina;
using namespace orvina::db;
using orvina::test::digest;
using orvina::test::entries;
using orvina::test::tool;

namespace {

const QString kRowsQuery = QStringLiteral(
    "select count(*) || ':' || coalesce(cast(list(name, '|') as varchar(200)), '') as rows_seen from t_rows");

class BackupTest : public test::EmbeddedDbTest {
protected:
    void SetUp() override
    {
        test::EmbeddedDbTest::SetUp();
        createAndOpen();
        test::exec(m_connection.database(), QStringLiteral("create table t_rows (name varchar(40))"));
        for (const QString& name : {QStringLiteral("Novák"), QStringLiteral("Dvořáková"), QStringLiteral("Černý")})
            test::exec(m_connection.database(), QStringLiteral("insert into t_rows values ('%1')").arg(name));
    }
    QString rows() { return test::readText(m_connection.database(), kRowsQuery); }
    // What isql-fb, Firebird's own client, reads from a database file.
    static QString rowsByIsql(const QString& database)
    {
        QProcess isql;
        isql.start(tool(QStringLiteral("isql-fb")),
                   {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"),
                    QStringLiteral("SA"), database});
        isql.write(QByteArray("set list on; ") + kRowsQuery.toUtf8() + ";\n");
        isql.closeWriteChannel();
        isql.waitForFinished(30000);
        for (const QString& line : QString::fromUtf8(isql.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("ROWS_SEEN")))
                return line.mid(9).trimmed();
        return {};
    }
    QString expectedRows() const { return QStringLiteral("3:Novák|Dvořáková|Černý"); }
};

TEST_F(BackupTest, OurBackupsRestoreWithGbakAndGbaksWithUs)
{
    ASSERT_EQ(rows(), expectedRows());
    QTemporaryDir work;
    const QString gbak = tool(QStringLiteral("gbak"));

    // A .fbk target is written under the name given, nothing else in that folder.
    const QString fbk = work.filePath(QStringLiteral("moje.fbk"));
    ASSERT_EQ(m_connection.BackupTo(fbk), QStringLiteral("OK:") + fbk);
    // Owner-only: a backup holds every person's data.
    EXPECT_EQ(QFileInfo(fbk).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_TRUE(m_connection.IsConnected()); // connected again afterwards
    const QString byGbak = work.filePath(QStringLiteral("by-gbak.fdb"));
    ASSERT_EQ(
        QProcess::execute(gbak, {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SA"), fbk, byGbak}), 0);
    EXPECT_EQ(rowsByIsql(byGbak), expectedRows());

    // A target without extension becomes a zip with the backup as its only entry.
    const QString zipResult = m_connection.BackupTo(work.filePath(QStringLiteral("zaloha")));
    ASSERT_EQ(zipResult, QStringLiteral("OK:") + work.filePath(QStringLiteral("zaloha.zip")));
    QTemporaryDir unpacked;
    ASSERT_EQ(extractZip(work.filePath(QStringLiteral("zaloha.zip")), unpacked.path()), QString());
    EXPECT_EQ(QDir(unpacked.path()).entryList(QDir::Files), QStringList{QStringLiteral("Orvina.fbk")});
    EXPECT_EQ(entries(work.path()),
              (QStringList{QStringLiteral("by-gbak.fdb"), QStringLiteral("moje.fbk"), QStringLiteral("zaloha.zip")}));

    // gbak's backup of what gbak restored comes back through the program.
    const QString theirs = work.filePath(QStringLiteral("theirs.fbk"));
    test::exec(m_connection.database(), QStringLiteral("delete from t_rows"));
    ASSERT_EQ(
        QProcess::execute(gbak, {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SA"), byGbak, theirs}),
        0);
    ASSERT_EQ(m_connection.RestoreFrom(theirs), QStringLiteral("OK"));
    ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
    EXPECT_EQ(rows(), expectedRows());
    // The database that was replaced stays beside it, under a dated name.
    EXPECT_EQ(QFileInfo(m_connection.previousKeptAs()).absolutePath(),
              QFileInfo(m_connection.DatabaseName()).absolutePath());
    EXPECT_TRUE(QFileInfo(m_connection.previousKeptAs()).fileName().startsWith(QStringLiteral("Orvina-")));
    EXPECT_EQ(rowsByIsql(m_connection.previousKeptAs()), QStringLiteral("0:"));

    EXPECT_EQ(m_connection.BackupTo(work.filePath(QStringLiteral("notes.txt"))),
              QStringLiteral("Soubor zálohy databáze musí mít příponu .fbk nebo .zip "));
}

TEST_F(BackupTest, FailingBackupKeepsTheEarlierOne)
{
    QTemporaryDir work;
    const QString fbk = work.filePath(QStringLiteral("Orvina.fbk"));
    const QString zip = work.filePath(QStringLiteral("zaloha.zip"));
    ASSERT_TRUE(m_connection.BackupTo(fbk).startsWith(QStringLiteral("OK:")));
    ASSERT_TRUE(m_connection.BackupTo(zip).startsWith(QStringLiteral("OK:")));
    const QByteArray fbkBefore = digest(fbk);
    const QByteArray zipBefore = digest(zip);

    // A folder that cannot be written (the rights do not stop root), and one that is not there.
    QStringList unwritable{work.filePath(QStringLiteral("missing/zaloha.zip"))};
    if (::geteuid() != 0) {
        ASSERT_TRUE(QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::ExeOwner));
        unwritable << fbk << zip;
    }
    for (const QString& target : unwritable) {
        const QString result = m_connection.BackupTo(target);
        EXPECT_EQ(result, QStringLiteral("Do složky %1 nelze zapisovat. ").arg(QFileInfo(target).absolutePath()));
    }
    ASSERT_TRUE(QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // The service fails: the database is not where the settings say.
    QTemporaryDir empty;
    test::setSetting(settings::kDatabasePath, empty.path());
    for (const QString& target : {fbk, zip}) {
        const QString result = m_connection.BackupTo(target);
        EXPECT_TRUE(result.startsWith(QStringLiteral("[SQLCode="))) << result.toStdString();
    }
    EXPECT_EQ(digest(fbk), fbkBefore);
    EXPECT_EQ(digest(zip), zipBefore);
    EXPECT_EQ(entries(work.path()), (QStringList{QStringLiteral("Orvina.fbk"), QStringLiteral("zaloha.zip")}));
}

TEST_F(BackupTest, FailedRestoreLeavesTheDatabaseInPlace)
{
    QTemporaryDir work;
    const QString name = m_connection.DatabaseName();

    // Another attachment holds the database: nothing is touched.
    const QString fbk = m_connection.BackupTo(work.filePath(QStringLiteral("a.fbk"))).mid(3);
    ASSERT_TRUE(QFile::exists(fbk));
    {
        Attachment other;
        other.attach(m_connection.connectParams());
        const QString result = m_connection.RestoreFrom(fbk);
        EXPECT_TRUE(result.startsWith(QStringLiteral("InUse:[SQLCode=-901, GDSCode=335544510]")))
            << result.toStdString();
    }
    // A damaged backup file: the restore fails before anything is replaced.
    const QString broken = work.filePath(QStringLiteral("broken.fbk"));
    {
        QFile in(fbk), out(broken);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        out.write(in.read(in.size() / 2));
    }
    const QByteArray before = digest(name);
    const QString result = m_connection.RestoreFrom(broken);
    EXPECT_FALSE(result.startsWith(QStringLiteral("OK"))) << result.toStdString();
    EXPECT_EQ(digest(name), before);
    // Neither a staging file nor a kept copy: nothing was replaced.
    EXPECT_EQ(entries(QFileInfo(name).absolutePath()), QStringList{QStringLiteral("Orvina.fdb")});
    ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
    EXPECT_EQ(rows(), expectedRows());
}

} // namespace
