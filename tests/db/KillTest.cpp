// A restore or a maintenance killed at any point leaves a database that opens with all its rows:
// the driver runs the real logic in its own process and stops at the chosen point, where it is
// killed with SIGKILL.
#include "DbTestSupport.h"
#include "db/Fb.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <deque>

using namespace orvina;
using namespace orvina::db;

namespace {

// Killed processes leave the engine's shared lock files behind, and one killed inside the engine's
// shared memory can leave it unusable (seen about once in 40 runs: every later attachment failed
// and the test hung at exit). This test keeps its lock files in a folder of its own, never in the one
// every other embedded user shares, and every process it starts gets a fresh folder besides. The
// processes never use the database at the same time, and the engine opens it exclusively anyway.
QString lockFolderTemplate()
{
    return QDir::tempPath() + QStringLiteral("/orvina-kill-locks-XXXXXX");
}

// Made before the engine starts and removed after it has stopped (static objects go after the
// exit handlers registered later, the engine's shutdown among them).
const QTemporaryDir g_ownLocks = [] {
    QTemporaryDir folder(lockFolderTemplate());
    if (folder.isValid())
        ::setenv("FIREBIRD_LOCK", QFile::encodeName(folder.path()).constData(), 1);
    return folder;
}();

void useOwnLockFolder(QProcess& process)
{
    // Removed when the tests end, after every process they started.
    static std::deque<QTemporaryDir> folders;
    const QTemporaryDir& folder = folders.emplace_back(lockFolderTemplate());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), folder.path());
    process.setProcessEnvironment(environment);
}

// The work folders of backups, restores and creations in a folder.
QStringList workFolders(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".orvina-*")}, QDir::Dirs | QDir::Hidden);
}

class KillTest : public test::EmbeddedDbTest {
protected:
    void SetUp() override
    {
        test::EmbeddedDbTest::SetUp();
        createAndOpen();
        test::exec(m_connection.database(), QStringLiteral("create table t_rows (name varchar(40))"));
        for (int i = 0; i < 30; ++i)
            test::exec(m_connection.database(), QStringLiteral("insert into t_rows values ('row %1')").arg(i));
        m_connection.Close();
    }
    // Runs the driver up to the stage and kills it there; false when it never got there.
    bool killAt(const QStringList& arguments, const QString& stage)
    {
        QProcess driver;
        useOwnLockFolder(driver);
        driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        driver.start(test::buildDir() + QStringLiteral("/tests/bin/orvina-dbdriver"),
                     arguments + QStringList{QStringLiteral("--pause-at"), stage});
        if (!driver.waitForStarted())
            return false;
        QByteArray output;
        while (!output.contains("PAUSE") && driver.state() == QProcess::Running && driver.waitForReadyRead(60000))
            output += driver.readAllStandardOutput();
        const bool paused = output.contains("PAUSE " + stage.toUtf8());
        if (driver.state() == QProcess::Running)
            ::kill(pid_t(driver.processId()), SIGKILL);
        driver.waitForFinished(30000);
        EXPECT_TRUE(paused) << stage.toStdString() << ": " << output.constData();
        return paused;
    }
    QString rowCount()
    {
        const QString opened = m_connection.Open();
        EXPECT_EQ(opened.toStdString(), "OK");
        if (opened != QStringLiteral("OK"))
            return {};
        const QString count = test::readText(m_connection.database(), QStringLiteral("select count(*) from t_rows"));
        m_connection.Close();
        return count;
    }
};

TEST_F(KillTest, RestoreKilledAnywhereLeavesAWholeDatabase)
{
    QTemporaryDir work;
    const QString fbk = work.filePath(QStringLiteral("Orvina.fbk"));
    ASSERT_EQ(m_connection.BackupTo(fbk), QStringLiteral("OK:") + fbk);
    ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
    test::exec(m_connection.database(), QStringLiteral("delete from t_rows where name <> 'row 0'"));
    m_connection.Close();
    // Up to the rename the database in place is the one before the restore (1 row); from it on,
    // the restored one (30 rows).
    const struct {
        const char* stage;
        const char* rows;
    } points[] = {{"first-line", "1"}, {"restored", "1"}, {"kept", "1"}, {"replaced", "30"}};
    for (const auto& point : points) {
        SCOPED_TRACE(point.stage);
        if (!killAt({QStringLiteral("restore"), fbk}, QString::fromLatin1(point.stage)))
            continue;
        EXPECT_EQ(rowCount(), QString::fromLatin1(point.rows));
        // Start from the one-row database again.
        if (QString::fromLatin1(point.rows) == QStringLiteral("30")) {
            ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
            test::exec(m_connection.database(), QStringLiteral("delete from t_rows where name <> 'row 0'"));
            m_connection.Close();
        }
    }
    // After all that, a restore runs through and leaves no staging file behind.
    QProcess driver;
    useOwnLockFolder(driver);
    driver.start(test::buildDir() + QStringLiteral("/tests/bin/orvina-dbdriver"), {QStringLiteral("restore"), fbk});
    ASSERT_TRUE(driver.waitForFinished(120000));
    EXPECT_EQ(driver.exitCode(), 0) << driver.readAllStandardOutput().constData();
    EXPECT_EQ(rowCount(), QStringLiteral("30"));
    EXPECT_FALSE(QFile::exists(m_connection.DatabaseName() + QStringLiteral(".~new")));
    EXPECT_EQ(workFolders(m_data.path()), QStringList());
}

// A killed backup leaves its partial file only in its owner-only work folder; the next backup
// into that folder removes it, and nothing else there is touched.
TEST_F(KillTest, BackupKilledLeavesNothingAfterTheNext)
{
    QTemporaryDir work;
    const QString fbk = work.filePath(QStringLiteral("zaloha.fbk"));
    const QString earlier = work.filePath(QStringLiteral("Orvina.fbk"));
    {
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier");
    }
    ASSERT_TRUE(killAt({QStringLiteral("backup"), fbk}, QStringLiteral("first-line")));
    const QStringList left = workFolders(work.path());
    ASSERT_EQ(left.size(), 1);
    const QString folder = work.filePath(left.first());
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    for (const QFileInfo& partial : QDir(folder).entryInfoList(QDir::Files))
        EXPECT_EQ(partial.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0) << partial.fileName().toStdString();
    EXPECT_FALSE(QFile::exists(fbk));

    QProcess driver;
    useOwnLockFolder(driver);
    driver.start(test::buildDir() + QStringLiteral("/tests/bin/orvina-dbdriver"), {QStringLiteral("backup"), fbk});
    ASSERT_TRUE(driver.waitForFinished(120000));
    EXPECT_EQ(driver.exitCode(), 0) << driver.readAllStandardOutput().constData();
    EXPECT_EQ(test::entries(work.path()), (QStringList{QStringLiteral("Orvina.fbk"), QStringLiteral("zaloha.fbk")}));
}

TEST_F(KillTest, MaintenanceKilledAnywhereLeavesAWholeDatabase)
{
    for (const char* stage : {"first-line", "step2", "step3", "restored", "kept", "replaced", "step4"}) {
        SCOPED_TRACE(stage);
        if (killAt({QStringLiteral("maintain")}, QString::fromLatin1(stage))) {
            EXPECT_EQ(rowCount(), QStringLiteral("30"));
        }
    }
    // The next maintenance clears what the killed ones left.
    QProcess driver;
    useOwnLockFolder(driver);
    driver.start(test::buildDir() + QStringLiteral("/tests/bin/orvina-dbdriver"), {QStringLiteral("maintain")});
    ASSERT_TRUE(driver.waitForFinished(120000));
    EXPECT_EQ(driver.exitCode(), 0) << driver.readAllStandardOutput().constData();
    EXPECT_EQ(rowCount(), QStringLiteral("30"));
    const QStringList left =
        QDir(m_data.path()).entryList({QStringLiteral("Orvina.~*"), QStringLiteral("*.~new")}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(workFolders(m_data.path()), QStringList());
}

// The same through the command-line program: killed when it reports a step, or a while into a
// restore.
TEST_F(KillTest, CliRestoreAndMaintainKilled)
{
    const QString cli = test::buildDir() + QStringLiteral("/bin/orvina-cli");
    const QStringList base{QStringLiteral("--data-folder"), m_data.path()};
    QTemporaryDir work;
    const QString fbk = work.filePath(QStringLiteral("Orvina.fbk"));
    ASSERT_EQ(m_connection.BackupTo(fbk), QStringLiteral("OK:") + fbk);
    const auto killWhen = [&](const QStringList& arguments, const QByteArray& seen, int delayMs) {
        QProcess process;
        useOwnLockFolder(process);
        process.start(cli, base + arguments);
        ASSERT_TRUE(process.waitForStarted());
        QByteArray output;
        if (!seen.isEmpty()) {
            while (!output.contains(seen) && process.waitForReadyRead(60000))
                output += process.readAllStandardOutput();
        } else {
            process.waitForFinished(delayMs);
        }
        if (process.state() == QProcess::Running)
            ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(30000);
        EXPECT_EQ(rowCount(), QStringLiteral("30"))
            << arguments.join(QLatin1Char(' ')).toStdString() << " " << seen.constData() << delayMs;
    };
    for (const char* step : {"Krok 1 z 4", "Krok 2 z 4", "Krok 3 z 4", "Krok 4 z 4"})
        killWhen({QStringLiteral("maintain")}, QByteArray(step), 0);
    for (const int delay : {100, 400, 800, 1500})
        killWhen({QStringLiteral("--yes"), QStringLiteral("restore"), fbk}, {}, delay);
    // The next start of the program clears whatever the killed runs left.
    QProcess next;
    useOwnLockFolder(next);
    next.start(cli, base + QStringList{QStringLiteral("info")});
    ASSERT_TRUE(next.waitForFinished(120000));
    EXPECT_EQ(next.exitCode(), 0) << next.readAllStandardError().constData();
    EXPECT_EQ(workFolders(m_data.path()), QStringList());
    const QStringList left =
        QDir(m_data.path()).entryList({QStringLiteral("Orvina.~*"), QStringLiteral("*.~new")}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

} // namespace
