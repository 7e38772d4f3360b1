// The exception log: trimming, unreadable entries, the entry of an uncaught C++ exception, and the
// masking of secrets in what a report carries.
#include "platform/ExLog.h"
#include "internet/ExLogReport.h"
#include "platform/CrashHandler.h"
#include "platform/SecretMasking.h"
#include "platform/StartupLog.h"
#include "platform/TuningSettings.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace orvina {
namespace {

CrashDetails crash(const QString& message)
{
    return CrashDetails{message, QStringLiteral("std::runtime_error"), 0x1234, QStringLiteral("report ") + message, {}};
}

// The messages of the readable entries, comma-separated.
QString messages(const TExLog& log)
{
    QStringList result;
    for (const ExLogEntry& entry : log.entries())
        result.append(entry.exMsg);
    return result.join(QLatin1Char(','));
}

TEST(ExLogTest, KeepsTheNewestEntriesRenumbered)
{
    QTemporaryDir dir;
    TExLog log(dir.filePath(QStringLiteral("orvina")), QStringLiteral("7.0.1.2"));
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(log.AddReport(crash(QString::number(i)), 5, false, false), QString());
    EXPECT_EQ(messages(log), QStringLiteral("2,3,4,5,6"));
    QSettings ini(log.fileName(), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("Exceptions/Count")).toInt(), 5);
    EXPECT_EQ(ini.value(QStringLiteral("Exception_1/ExMsg")).toString(), QStringLiteral("2"));
    EXPECT_FALSE(ini.contains(QStringLiteral("Exception_6/ExMsg")));
    const ExLogEntry last = log.entries().last();
    EXPECT_EQ(last.ver, QStringLiteral("7.0.1.2"));
    EXPECT_EQ(last.exAddr, QStringLiteral("0000000000001234"));
    EXPECT_EQ(last.reportText(), QStringLiteral("report 6\r\n"));
    // A smaller limit trims the file when the next report comes.
    log.AddReport(crash(QStringLiteral("7")), 2, false, false);
    EXPECT_EQ(messages(log), QStringLiteral("6,7"));
}

TEST(ExLogTest, UnreadableEntriesAreDroppedWhenTheFileIsRewritten)
{
    QTemporaryDir dir;
    TExLog log(dir.filePath(QStringLiteral("orvina")), QStringLiteral("7.0"));
    log.AddReport(crash(QStringLiteral("a")), 5, false, false);
    log.AddReport(crash(QStringLiteral("b")), 5, false, false);
    log.AddReport(crash(QStringLiteral("c")), 5, false, false);
    {
        QSettings ini(log.fileName(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Exception_1/ExAddr"), QString());
        ini.setValue(QStringLiteral("Exception_2/ExDate"), QStringLiteral("2026-13-45 99:00:00"));
        ini.setValue(QStringLiteral("Exceptions/Count"), 4); // one entry more than there is
    }
    EXPECT_EQ(messages(log), QStringLiteral("c"));
    log.AddReport(crash(QStringLiteral("d")), 5, false, false);
    EXPECT_EQ(messages(log), QStringLiteral("c,d"));
    // A report without a class is not logged, but the file is still tidied.
    log.AddReport(CrashDetails{QStringLiteral("x"), {}, 1, {}, {}}, 1, false, false);
    EXPECT_EQ(messages(log), QStringLiteral("d"));
}

TEST(ExLogTest, StartupLogGoesIntoTheArchiveOnlyWithTheSwitch)
{
    QTemporaryDir dir;
    TExLog log(dir.filePath(QStringLiteral("orvina")), QStringLiteral("7.0"));
    StartupLog::instance().setActive(true);
    logEntry(QStringLiteral("OpenDatabase"), QStringLiteral("step"));
    log.AddReport(crash(QStringLiteral("without")), 5, false, false);
    log.AddReport(crash(QStringLiteral("with")), 5, true, false);
    const QList<ExLogEntry> entries = log.entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_FALSE(entries.at(0).reportText().contains(QStringLiteral("log file:")));
    EXPECT_TRUE(entries.at(1).reportText().contains(QStringLiteral("\r\nlog file:\r\n")));
    EXPECT_TRUE(entries.at(1).reportText().contains(QStringLiteral("OpenDatabase")));
}

TEST(ExLogTest, MovesIntoTheDataFolder)
{
    QTemporaryDir program;
    QTemporaryDir data;
    TExLog log(program.filePath(QStringLiteral("orvina.bin")), QStringLiteral("7.0"));
    EXPECT_EQ(log.fileName(), program.filePath(QStringLiteral("orvina_ex.log")));
    log.AddReport(crash(QStringLiteral("early")), 5, false, false);
    log.SetFolder(data.path());
    EXPECT_EQ(log.fileName(), data.filePath(QStringLiteral("orvina_ex.log")));
    EXPECT_FALSE(QFile::exists(program.filePath(QStringLiteral("orvina_ex.log"))));
    EXPECT_EQ(messages(log), QStringLiteral("early"));
}

[[noreturn]] void throwLost()
{
    throw std::runtime_error("token=abc123 lost");
}

// noexcept: the exception ends in std::terminate, as one that nobody catches.
void throwUncaught() noexcept
{
    throwLost();
}

TEST(ExLogTest, UncaughtCppExceptionKeepsItsEntry)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("bugreport.log"));
    TExLog log(dir.filePath(QStringLiteral("orvina")), QStringLiteral("7.0"));
    const auto die = [&] {
        qputenv("ORVINA_TEST_SECRET_PASSWORD", "hunter2");
        qputenv("http_proxy", "http://jan:tajne@proxy.firma.cz:3128");
        TuningSettings::current().exEnv = true;
        installCrashHandler(report, {});
        TExLog::install(&log);
        throwUncaught();
    };
    EXPECT_DEATH(die(), "");
    const QList<ExLogEntry> entries = log.entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().exClass, QStringLiteral("std::runtime_error"));
    EXPECT_EQ(entries.first().exMsg, QStringLiteral("token=********"));
    EXPECT_EQ(entries.first().exAddr.size(), qsizetype(sizeof(void*) * 2));
    EXPECT_NE(entries.first().exAddr, QString(qsizetype(sizeof(void*) * 2), QLatin1Char('0')));
    const QString text = entries.first().reportText();
    EXPECT_TRUE(text.contains(QStringLiteral("ORVINA_TEST_SECRET_PASSWORD=********"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("http_proxy=http://********@proxy.firma.cz:3128")));
    EXPECT_FALSE(text.contains(QStringLiteral("hunter2")));
    EXPECT_FALSE(text.contains(QStringLiteral("tajne")));
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("hunter2"));
}

TEST(ExLogTest, ReportForMailHoldsEveryEntry)
{
    QTemporaryDir dir;
    TExLog log(dir.filePath(QStringLiteral("orvina")), QStringLiteral("7.0.3"));
    log.AddReport(crash(QStringLiteral("first")), 5, false, false);
    log.AddReport(crash(QStringLiteral("second")), 5, false, false);
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    ASSERT_EQ(internet::saveExLogReport(log.entries(), path), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[Exception_2]\r\nVer=7.0.3")));
    EXPECT_TRUE(text.contains(QStringLiteral("ExMsg=first")));
    EXPECT_TRUE(text.contains(QStringLiteral("report second")));
}

TEST(SecretMaskingTest, ValuesOfSecretNamesAndUserInfoOfAddresses)
{
    const std::pair<const char*, const char*> cases[] = {
        {"DB_PASSWORD=Kv7rB", "DB_PASSWORD=********"},
        {"GITHUB_TOKEN=ghp_x", "GITHUB_TOKEN=********"},
        {"AWS_SECRET_ACCESS_KEY=abc", "AWS_SECRET_ACCESS_KEY=********"},
        {"Settings/DbPwd=x", "Settings/DbPwd=********"},
        {"http_proxy=user:pass@proxy:8080", "http_proxy=********@proxy:8080"},
        {"https_proxy=https://u:p%40ss@proxy.cz/", "https_proxy=https://********@proxy.cz/"},
        {"Fetching ftp://anna:heslo@ftp.cz/x failed", "Fetching ftp://********@ftp.cz/x failed"},
        {"PATH=/usr/bin:/bin", "PATH=/usr/bin:/bin"},
        {"MAIL=info@kelvora.cz", "MAIL=info@kelvora.cz"},
        {"HOME=/home/jan", "HOME=/home/jan"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(maskSecrets(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
    EXPECT_EQ(maskEnvironment({QStringLiteral("A=1"), QStringLiteral("API_KEY=2")}).join(QLatin1Char(',')),
              QStringLiteral("A=1,API_KEY=********"));
}

} // namespace
} // namespace orvina
