// "update-check" against a local HTTPS server with a test CA: reads, never installs.
#include "common/TestSupport.h"
#include "internet/StaticHttpsServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs the built command-line program twice against the same served file: first trusting the
// server's own CA, where the printed JSON is checked field by field, then with a different CA
// file, where only the exit code 1 is checked.
TEST(UpdateCheckVerbTest, ReportsThePublishedVersionAndRefusesAnUntrustedServer)
{
    orvina::test::StaticHttpsServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    // The served section names a version, a package URL and size, an SHA256 of 64 'b' characters
    // that the JSON answer must echo, and a Signature of base64 text.
    server.put(QStringLiteral("orvina.inf"),
               "[Orvina]\nVersion=99.1.0\nURL=https://h/orvina_99.1.0_amd64.deb\nSize=1234\nSHA256=" +
                   QByteArray(64, 'b') + "\nSignature=" + QByteArray(64, 's').toBase64() + "\n");
    const auto run = [](const QStringList& arguments) {
        QProcess process;
        process.start(orvina::test::buildDir() + QStringLiteral("/bin/orvina-cli"), arguments);
        // Waits up to 60 s; the exit code and standard output are read whatever the outcome, so a
        // hang shows up as a failed comparison.
        process.waitForFinished(60000);
        return std::pair{process.exitCode(), process.readAllStandardOutput()};
    };
    const auto [code, out] =
        run({QStringLiteral("--json"), QStringLiteral("update-check"), QStringLiteral("--url"),
             server.url(QStringLiteral("orvina.inf")), QStringLiteral("--ca-file"), server.caFile()});
    ASSERT_EQ(code, 0) << out.toStdString();
    const QJsonObject answer = QJsonDocument::fromJson(out).object();
    EXPECT_EQ(answer.value(QStringLiteral("version")).toString(), QStringLiteral("99.1.0"));
    EXPECT_TRUE(answer.value(QStringLiteral("newer")).toBool());
    EXPECT_EQ(answer.value(QStringLiteral("sha256")).toString(), QString(64, QLatin1Char('b')));
    EXPECT_TRUE(answer.value(QStringLiteral("signed")).toBool());

    // This run has no --json, so its output is not parsed and is left unused.
    const auto [untrusted, nothing] =
        run({QStringLiteral("update-check"), QStringLiteral("--url"), server.url(QStringLiteral("orvina.inf")),
             QStringLiteral("--ca-file"), server.otherCaFile()});
    EXPECT_EQ(untrusted, 1);
}

} // namespace
