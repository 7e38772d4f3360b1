// What orvina-cli does before a verb's work: it carries the verbs that need neither printing nor the
// network and hands every other command line over to orvina-cli-full (what a script sees is one
// program either way); it checks the crypto and XML libraries only for verbs that use them.
#include "CliFixture.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace orvina;
using namespace orvina::clitest;

namespace {

// The shared libraries the dynamic loader would load for a program, as ldd lists them.
QString loadedLibraries(const QString& program)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(program, {});
    EXPECT_TRUE(process.waitForFinished(30000));
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

TEST_F(CliTest, CommandLinesOfTheFullProgramAreHandedOverWithTheirStreamsAndExitCodes)
{
    runSteps({
        {"init", args({"init"}), 0, {}},
        {"version", args({"--version"}), 0, QStringLiteral("orvina-cli 7.")},
        {"program help lists every verb", args({"--help"}), 0, QStringLiteral("update-check")},
        {"help of a network verb", args({"send", "--help"}), 0,
         QStringLiteral("Usage: orvina-cli [global options] send")},
        {"usage error of a network verb", args({"status"}), 2, {}, QStringLiteral("--file-id")},
        {"unknown verb", args({"bogus"}), 2, {}, QStringLiteral("bogus")},
        {"in the user's language",
         args({"bogus"}),
         2,
         {},
         QStringLiteral("Neznámý příkaz"),
         {},
         {{QStringLiteral("LANG"), QStringLiteral("cs_CZ.UTF-8")}}},
        {"a verb of its own", args({"--json", "org", "list"}), 0, QStringLiteral("[")},
    });
}

TEST_F(CliTest, TheQuickProgramLoadsNeitherGuiNorNetworkLibraries)
{
    // What keeps a simple verb's start-up short: the quick program must not need Qt Gui, Qt Network
    // or libcurl, which a call from a verb of its own into printing or the gateway would bring back.
    const QString quick = loadedLibraries(test::buildDir() + QStringLiteral("/bin/orvina-cli"));
    ASSERT_TRUE(quick.contains(QStringLiteral("libQt6Core"))) << quick.toStdString();
    for (const char* library : {"libQt6Gui", "libQt6Network", "libcurl"})
        EXPECT_FALSE(quick.contains(QLatin1String(library))) << library;
    // The check itself sees them where they are.
    const QString full = loadedLibraries(test::buildDir() + QStringLiteral("/bin/orvina-cli-full"));
    EXPECT_TRUE(full.contains(QStringLiteral("libQt6Gui")) && full.contains(QStringLiteral("libcurl")))
        << full.toStdString();
}

TEST_F(CliTest, AMissingFullProgramIsToldAndFails)
{
    // An installation that lost orvina-cli-full: the command line fails with the path it looked for.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("orvina-cli"));
    ASSERT_TRUE(QFile::copy(test::buildDir() + QStringLiteral("/bin/orvina-cli"), copy));
    QProcess process;
    process.setProcessEnvironment(processEnvironment());
    process.start(copy, {QStringLiteral("print"), QStringLiteral("--help")});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(err.contains(QFileInfo(folder.path()).canonicalFilePath() + QStringLiteral("/orvina-cli-full")) &&
                err.contains(QStringLiteral("cannot be started")))
        << err.toStdString();
}

TEST_F(CliTest, OnlyVerbsThatUseCryptoOrXmlNeedItsLibraries)
{
    // A machine whose OpenSSL cannot load its legacy provider: the verbs that sign, encrypt or read
    // certificates say so before their work, the others work.
    const QMap<QString, QString> withoutLegacy{{QStringLiteral("OPENSSL_MODULES"), test::processHome()}};
    runSteps({
        {"init", args({"init"}), 0, {}, {}, {}, withoutLegacy},
        {"organisations", args({"org", "list"}), 0, QStringLiteral("nazev"), {}, {}, withoutLegacy},
        {"users", args({"user", "list"}), 0, {}, {}, {}, withoutLegacy},
        {"certificates", args({"cert", "list"}), 1, {}, QStringLiteral("legacy"), {}, withoutLegacy},
        {"certificates where the provider loads", args({"cert", "list"}), 0, {}},
    });
}
