// orvina-cli backup and restore as a script runs them: the file named is the file written, an
// existing one is replaced only with --yes, and a damaged backup ends the restore at once even
// while standard input stays open.
#include "CliFixture.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvina::clitest {

namespace {

QByteArray digest(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

QStringList entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

} // namespace

TEST_F(CliTest, BackupWritesTheNamedFileAndReplacesOnlyWithYes)
{
    ASSERT_EQ(run(args({"init"})).code, 0);
    const QString folder = m_home + QStringLiteral("/zálohy");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Yesterday's backup under the product's name stays whatever today's is called.
    const QString yesterday = folder + QStringLiteral("/Orvina.fbk");
    {
        QFile file(yesterday);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("yesterday");
    }
    const QString dated = folder + QStringLiteral("/2026-12-13.fbk");
    const Result first = run({QStringLiteral("backup"), dated});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(dated)) << first.out.toStdString();
    EXPECT_GT(QFileInfo(dated).size(), 10000);
    EXPECT_EQ(QFileInfo(dated).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    const QByteArray written = digest(dated);

    const Result again = run({QStringLiteral("backup"), dated});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("--yes"))) << again.err.toStdString();
    EXPECT_EQ(digest(dated), written);

    const Result replaced = run({QStringLiteral("--json"), QStringLiteral("--yes"), QStringLiteral("backup"), dated});
    ASSERT_EQ(replaced.code, 0) << replaced.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(replaced.out.toUtf8()).object().value(QStringLiteral("backup")).toString(),
              dated);
    EXPECT_NE(digest(dated), written);

    // A name without extension is a zip archive.
    const Result zip = run({QStringLiteral("--json"), QStringLiteral("backup"), folder + QStringLiteral("/mesicni")});
    ASSERT_EQ(zip.code, 0) << zip.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(zip.out.toUtf8()).object().value(QStringLiteral("backup")).toString(),
              folder + QStringLiteral("/mesicni.zip"));

    QFile file(yesterday);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("yesterday"));
    EXPECT_EQ(entries(folder), (QStringList{QStringLiteral("2026-12-13.fbk"), QStringLiteral("Orvina.fbk"),
                                            QStringLiteral("mesicni.zip")}));
}

// The engine would stop at the end of a truncated file and ask on standard input for the next
// volume; the restore must end by itself with the input open and leave nothing of its own.
TEST_F(CliTest, TruncatedBackupEndsTheRestoreAtOnce)
{
    ASSERT_EQ(run(args({"init"})).code, 0);
    const QString whole = m_home + QStringLiteral("/cela.fbk");
    ASSERT_EQ(run({QStringLiteral("backup"), whole}).code, 0);
    const QString half = m_home + QStringLiteral("/polovina.fbk");
    {
        QFile in(whole), out(half);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        out.write(in.read(in.size() / 2));
    }
    const QStringList before = entries(m_dataFolder);
    QProcess process;
    start(process, {QStringLiteral("--yes"), QStringLiteral("restore"), half});
    ASSERT_TRUE(process.waitForStarted());
    // Standard input stays open all the while.
    const bool ended = process.waitForFinished(60000);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the restore waited for input";
    EXPECT_EQ(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("neúplný nebo poškozený"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("Press return"))) << err.toStdString();
    EXPECT_EQ(entries(m_dataFolder), before);
    // The database in place is the one before (each session writes its header, so no checksum).
    EXPECT_EQ(run(args({"info"})).code, 0);
}

} // namespace orvina::clitest
