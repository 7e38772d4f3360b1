// What a creation or restore must never do: touch a file it did not make, replace the database by
// something that is not the program's database, lose the previous database, or leave its
// working files behind (also when an extraction fails half-way).
#include "DbTestSupport.h"
#include "db/Fb.h"
#include "db/SafeFiles.h"
#include "db/ZipArchive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

using namespace orvina;
using namespace orvina::db;
using orvina::test::digest;
using orvina::test::entries;
using orvina::test::tool;

namespace {

const QString kRowQuery = QStringLiteral("select name from t_gen");

class RestoreSafetyTest : public test::EmbeddedDbTest {
protected:
    void SetUp() override
    {
        test::EmbeddedDbTest::SetUp();
        createAndOpen();
        test::exec(m_connection.database(), QStringLiteral("create table t_gen (name varchar(40))"));
        setRow(QStringLiteral("original"));
    }
    void setRow(const QString& name)
    {
        if (!m_connection.IsConnected()) {
            ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
        }
        test::exec(m_connection.database(), QStringLiteral("delete from t_gen"));
        test::exec(m_connection.database(), QStringLiteral("insert into t_gen values ('%1')").arg(name));
    }
    // The row of a database file that is not the open one.
    QString rowOf(const QString& database)
    {
        Attachment attachment;
        attachment.attach({database, m_connection.UserName(), m_connection.Password(), QStringLiteral("UTF8"), 3, {}});
        return test::readText(attachment, kRowQuery);
    }
    // A gbak backup of a database of someone else's: one table, nothing of ours.
    QString foreignBackup(const QString& folder)
    {
        const QString database = QDir(folder).filePath(QStringLiteral("cizi.fdb"));
        {
            Attachment attachment;
            attachment.create(
                {database, m_connection.UserName(), m_connection.Password(), QStringLiteral("UTF8"), 3, {}}, 4096,
                QStringLiteral("UTF8"));
            test::exec(attachment, QStringLiteral("create table sklad (kus integer)"));
        }
        const QString fbk = QDir(folder).filePath(QStringLiteral("cizi.fbk"));
        EXPECT_EQ(QProcess::execute(tool(QStringLiteral("gbak")), {QStringLiteral("-b"), QStringLiteral("-user"),
                                                                   QStringLiteral("SA"), database, fbk}),
                  0);
        return fbk;
    }
    // A backup of our database whose schema version is above what this program knows.
    QString newerBackup(const QString& folder)
    {
        setRow(QStringLiteral("newer"));
        test::exec(m_connection.database(), QStringLiteral("insert into ver (ver, oldver) values (9901, 700)"));
        const QString fbk = QDir(folder).filePath(QStringLiteral("novejsi.fbk"));
        EXPECT_EQ(m_connection.BackupTo(fbk), QStringLiteral("OK:") + fbk);
        test::exec(m_connection.database(), QStringLiteral("delete from ver where ver = 9901"));
        setRow(QStringLiteral("original"));
        return fbk;
    }
    // Names in the data folder that are neither the database nor a kept copy nor the user's file.
    QStringList workFiles()
    {
        QStringList left;
        for (const QString& name : entries(m_data.path()))
            if (name.startsWith(QLatin1Char('.')) || name.endsWith(QStringLiteral(".part")) ||
                name.contains(QStringLiteral(".~")))
                left << name;
        return left;
    }
};

TEST_F(RestoreSafetyTest, CreationAndArchiveRestoresNeverTouchTheUsersBackup)
{
    QTemporaryDir elsewhere;
    const QString source = elsewhere.filePath(QStringLiteral("Orvina.fbk"));
    ASSERT_EQ(m_connection.BackupTo(source), QStringLiteral("OK:") + source);
    const QString zip = elsewhere.filePath(QStringLiteral("zaloha.zip"));
    ASSERT_EQ(writeZip(zip, source), QString());
    const QString cab = elsewhere.filePath(QStringLiteral("zaloha.cab"));
    test::writeCab(cab, source);
    m_connection.Close();

    // The name a backup into the data folder gets: the user's, whatever it holds.
    const QString marker = dataPath(QStringLiteral("Orvina.fbk"));
    const struct {
        const char* name;
        std::function<QString()> run;
    } cases[] = {
        {"creation", [&] { return m_connection.CreateDatabase(); }},
        {"zip restore", [&] { return m_connection.RestoreFrom(zip); }},
        {"cab restore", [&] { return m_connection.RestoreFrom(cab); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile file(marker);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("M");
        }
        EXPECT_EQ(c.run(), QStringLiteral("OK")) << m_script.lastMessageText().toStdString();
        QFile file(marker);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("M"));
        EXPECT_EQ(workFiles(), QStringList());
    }
}

TEST_F(RestoreSafetyTest, ForeignAndNewerBackupsAreRefusedBeforeAnythingChanges)
{
    QTemporaryDir elsewhere;
    // One earlier restore, so that there is a kept copy to watch as well.
    const QString own = elsewhere.filePath(QStringLiteral("vlastni.fbk"));
    ASSERT_EQ(m_connection.BackupTo(own), QStringLiteral("OK:") + own);
    ASSERT_EQ(m_connection.RestoreFrom(own), QStringLiteral("OK"));
    const QString foreign = foreignBackup(elsewhere.path());
    const QString newer = newerBackup(elsewhere.path());
    const QString newerZip = elsewhere.filePath(QStringLiteral("novejsi.zip"));
    {
        const QString entry = elsewhere.filePath(QStringLiteral("Orvina.fbk"));
        ASSERT_TRUE(QFile::copy(newer, entry));
        ASSERT_EQ(writeZip(newerZip, entry), QString());
    }
    m_connection.Close();
    const QString notOurs = QStringLiteral("Záloha neobsahuje databázi aplikace Orvina. ");
    const QString tooNew =
        QStringLiteral("Záloha je z novější verze databáze 99.01, kterou tato verze aplikace nezná. ");
    const struct {
        QString file;
        QString message;
    } cases[] = {{foreign, notOurs}, {newer, tooNew}, {newerZip, tooNew}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString name = m_connection.DatabaseName();
        const QByteArray before = digest(name);
        const QStringList filesBefore = entries(m_data.path());
        EXPECT_EQ(m_connection.RestoreFrom(c.file), c.message);
        EXPECT_EQ(digest(name), before);
        EXPECT_EQ(entries(m_data.path()), filesBefore);
    }
    ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
    EXPECT_EQ(test::readText(m_connection.database(), kRowQuery), QStringLiteral("original"));
}

TEST_F(RestoreSafetyTest, EveryRestoreKeepsThePreviousDatabaseTheLastThreeStay)
{
    QTemporaryDir elsewhere;
    const QString fbk = elsewhere.filePath(QStringLiteral("zaloha.fbk"));
    ASSERT_EQ(m_connection.BackupTo(fbk), QStringLiteral("OK:") + fbk);
    // The one copy an earlier version kept counts as the oldest.
    const QString legacy = m_connection.DatabaseName() + QStringLiteral(".old");
    ASSERT_TRUE(QFile::copy(m_connection.DatabaseName(), legacy));
    QStringList kept;
    for (int generation = 1; generation <= 4; ++generation) {
        setRow(QStringLiteral("generation %1").arg(generation));
        m_connection.Close();
        ASSERT_EQ(m_connection.RestoreFrom(fbk), QStringLiteral("OK"));
        kept << m_connection.previousKeptAs();
        EXPECT_EQ(rowOf(kept.last()), QStringLiteral("generation %1").arg(generation));
        // Two restores in a row: the database before the first is still there.
        if (generation == 2) {
            EXPECT_EQ(rowOf(kept.first()), QStringLiteral("generation 1"));
        }
    }
    EXPECT_EQ(kept.size(), QSet<QString>(kept.begin(), kept.end()).size());
    EXPECT_FALSE(QFile::exists(legacy));
    EXPECT_FALSE(QFile::exists(kept[0]));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(rowOf(kept[i]), QStringLiteral("generation %1").arg(i + 1));
    EXPECT_EQ(workFiles(), QStringList());
    ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
    EXPECT_EQ(test::readText(m_connection.database(), kRowQuery), QStringLiteral("original"));
}

// The extraction runs in a child process (the rights and limits are its own): a file-size limit
// below the entry's size, and an entry whose checksum does not match.
TEST_F(RestoreSafetyTest, FailedExtractionLeavesNothing)
{
    QTemporaryDir elsewhere;
    const QString source = elsewhere.filePath(QStringLiteral("Orvina.fbk"));
    ASSERT_EQ(m_connection.BackupTo(source), QStringLiteral("OK:") + source);
    ASSERT_GT(QFileInfo(source).size(), 128 * 1024);
    const QString zip = elsewhere.filePath(QStringLiteral("zaloha.zip"));
    ASSERT_EQ(writeZip(zip, source), QString());
    // A stored copy whose content no longer matches its checksum.
    const QString badCrc = elsewhere.filePath(QStringLiteral("poskozena.zip"));
    {
        QFile in(source);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray data = in.readAll();
        const QString stored = elsewhere.filePath(QStringLiteral("stored/Orvina.fbk"));
        QDir().mkpath(QFileInfo(stored).absolutePath());
        QFile out(stored);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(data);
        out.close();
        ASSERT_EQ(writeZip(badCrc, stored), QString());
        QFile archive(badCrc);
        ASSERT_TRUE(archive.open(QIODevice::ReadWrite));
        QByteArray bytes = archive.readAll();
        // Somewhere in the middle of the entry's data.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
        archive.seek(0);
        archive.write(bytes);
    }
    const struct {
        const char* name;
        QString archive;
        rlim_t sizeLimit;
    } cases[] = {{"file-size limit", zip, 64 * 1024}, {"bad checksum", badCrc, RLIM_INFINITY}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir target;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // As the programs do: the limit makes the write fail instead of ending the process.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{c.sizeLimit, c.sizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const QString error = extractZip(c.archive, target.path(), QStringLiteral("Orvina.fbk"));
            ::_exit(error.isEmpty() ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3);
        EXPECT_EQ(entries(target.path()), QStringList());
    }
}

// What a killed restore, creation or maintenance left goes at the next start; the user's files,
// the kept copies and the work of running processes stay.
TEST_F(RestoreSafetyTest, NextStartRemovesOnlyWhatKilledRunsLeft)
{
    m_connection.Close();
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForStarted());
    const QString endedPid = QString::number(ended.processId());
    ASSERT_TRUE(ended.waitForFinished());
    const QString killed = QStringLiteral(".orvina-restore-%1-AbC123").arg(endedPid);
    const QString running = QStringLiteral(".orvina-extract-1-AbC123");
    ASSERT_TRUE(QDir(m_data.path()).mkpath(killed) && QDir(m_data.path()).mkpath(running));
    for (const QString& name :
         {killed + QStringLiteral("/Orvina.fdb"), QStringLiteral("Orvina.fdb.~new"), QStringLiteral("Orvina.~fbk"),
          QStringLiteral("Orvina.~fdb"), QStringLiteral("Orvina.fbk"), QStringLiteral("Orvina-2026-01-05-101500.fdb"),
          QStringLiteral("poznamky.txt")}) {
        QFile file(dataPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    QStringList removed = m_connection.removeLeftovers();
    removed.sort();
    EXPECT_EQ(removed, (QStringList{killed, QStringLiteral("Orvina.fdb.~new"), QStringLiteral("Orvina.~fbk"),
                                    QStringLiteral("Orvina.~fdb")}));
    EXPECT_EQ(entries(m_data.path()),
              (QStringList{running, QStringLiteral("Orvina-2026-01-05-101500.fdb"), QStringLiteral("Orvina.fbk"),
                           QStringLiteral("Orvina.fdb"), QStringLiteral("poznamky.txt")}));
}

// A one-entry archive whose entry declares 1 TiB (zip64 sizes): no disk here has that free.
QByteArray archiveDeclaringOneTebibyte()
{
    const QByteArray name = "Orvina.fbk";
    const QByteArray data = "x";
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    QByteArray out;
    const auto u16 = [&out](quint32 v) { out.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    const auto u32 = [&](quint32 v) { u16(v & 0xffff), u16(v >> 16); };
    const auto u64 = [&](quint64 v) { u32(quint32(v & 0xffffffffu)), u32(quint32(v >> 32)); };
    const auto sizes = [&] {
        u16(0x0001), u16(16); // zip64: the entry's size, then its compressed size
        u64(quint64(1) << 40), u64(quint64(data.size()));
    };
    u32(0x04034b50), u16(45), u16(0), u16(0), u16(0), u16(0x21), u32(crc), u32(0xffffffffu), u32(0xffffffffu);
    u16(quint32(name.size())), u16(20);
    out.append(name);
    sizes();
    out.append(data);
    const auto directory = quint32(out.size());
    u32(0x02014b50), u16(45), u16(45), u16(0), u16(0), u16(0), u16(0x21), u32(crc), u32(0xffffffffu), u32(0xffffffffu);
    u16(quint32(name.size())), u16(20), u16(0), u16(0), u16(0), u32(0), u32(0);
    out.append(name);
    sizes();
    const auto directorySize = quint32(out.size()) - directory;
    u32(0x06054b50), u16(0), u16(0), u16(1), u16(1), u32(directorySize), u32(directory), u16(0);
    return out;
}

TEST(ArchiveEntries, LargerThanTheFreeSpaceIsRefusedBeforeWriting)
{
    QTemporaryDir target;
    const QString error = extractZipData(archiveDeclaringOneTebibyte(), target.path(), QStringLiteral("Orvina.fbk"));
    EXPECT_TRUE(error.startsWith(
        QStringLiteral("Na disku se složkou \"%1\" není dost místa pro rozbalení zálohy").arg(target.path())))
        << error.toStdString();
    EXPECT_EQ(entries(target.path()), QStringList());
}

// Work folders of processes that are gone are removed; those of running ones and anything else
// stay.
TEST(WorkFolders, LeftoversOfEndedProcessesGo)
{
    QTemporaryDir parent;
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForStarted());
    const QString endedPid = QString::number(ended.processId());
    ASSERT_TRUE(ended.waitForFinished());
    for (const QString& name :
         {QStringLiteral(".orvina-restore-%1-AbC123").arg(endedPid), QStringLiteral(".orvina-backup-1-xyzXYZ"),
          QStringLiteral(".orvina-extract-%1-q1w2e3").arg(::getpid()),
          QStringLiteral("orvina-restore-%1-AbC123").arg(endedPid),
          QStringLiteral(".orvina-restore-%1-toolongname").arg(endedPid)})
        ASSERT_TRUE(QDir(parent.path()).mkpath(name));
    QFile(QDir(parent.path()).filePath(QStringLiteral(".orvina-restore-%1-AbC123/Orvina.fdb").arg(endedPid)))
        .open(QIODevice::WriteOnly);
    {
        SafeFiles::WorkFolder mine(parent.path(), QStringLiteral("check"));
        ASSERT_TRUE(mine.isValid());
        EXPECT_TRUE(QFileInfo(mine.path()).fileName().startsWith(QStringLiteral(".orvina-check-%1-").arg(::getpid())));
        EXPECT_EQ(QFileInfo(mine.path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
        EXPECT_EQ(SafeFiles::removeLeftovers(parent.path()),
                  QStringList{QStringLiteral(".orvina-restore-%1-AbC123").arg(endedPid)});
        EXPECT_TRUE(QFileInfo::exists(mine.path()));
    }
    QStringList names = QDir(parent.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    // Process 1 runs; this process's folder is its own business; the others are not work folders.
    EXPECT_EQ(names, (QStringList{QStringLiteral(".orvina-backup-1-xyzXYZ"),
                                  QStringLiteral(".orvina-extract-%1-q1w2e3").arg(::getpid()),
                                  QStringLiteral(".orvina-restore-%1-toolongname").arg(endedPid),
                                  QStringLiteral("orvina-restore-%1-AbC123").arg(endedPid)}));
}

} // namespace
