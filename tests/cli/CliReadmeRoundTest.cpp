// The README's monthly round run as the README writes it: its commands are taken from the README's
// code block and run by the shell, with only the data folder, the payroll table and the ids that the
// README's own example answers show replaced by this run's; the portal is the gateway simulator.
#include "CliFixture.h"

#include "portal/GatewaySimulator.h"
#include "print/PdfText.h"

#include <QJsonArray>
#include <QRegularExpression>

using namespace orvina;
using namespace orvina::clitest;

namespace {

struct ReadmeLine {
    QString command;  // after "$ "
    QString expected; // the answer the README shows under it (empty: none)
};

// The commands of the first code block of the README's section "The command line".
QList<ReadmeLine> readmeRound()
{
    QFile file(test::sourceDir() + QStringLiteral("/README.md"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype section = text.indexOf(QStringLiteral("\n## The command line\n"));
    EXPECT_GE(section, 0);
    const qsizetype open = text.indexOf(QStringLiteral("\n```\n"), section);
    const qsizetype close = text.indexOf(QStringLiteral("\n```\n"), open + 5);
    EXPECT_GT(close, open);
    QList<ReadmeLine> lines;
    for (const QString& line : text.mid(open + 5, close - open - 5).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("$ ")))
            lines.append({line.mid(2), {}});
        else if (!lines.isEmpty() && !line.trimmed().isEmpty())
            lines.last().expected = line.trimmed();
    }
    return lines;
}

class ReadmeRound : public CliTest {
protected:
    // Runs one line of the README through the shell, with the variables of the README's first line.
    Result shell(const QString& variables, const QString& line, const QMap<QString, QString>& environment)
    {
        QProcess process;
        process.setProcessEnvironment(processEnvironment(environment));
        process.setWorkingDirectory(m_home);
        process.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), variables + QStringLiteral("\n") + line});
        EXPECT_TRUE(process.waitForFinished(180000)) << line.toStdString();
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }
};

TEST_F(ReadmeRound, TheMonthlyRoundRunsAsTheReadmeWritesIt)
{
    const QList<ReadmeLine> round = readmeRound();
    ASSERT_GE(round.size(), 7);
    // The README's first line names the program and the data folder.
    QString variables = round.first().command;
    ASSERT_TRUE(variables.contains(QStringLiteral("build/bin/orvina-cli"))) << variables.toStdString();
    const QRegularExpression folder(QStringLiteral("--data-folder=(\\S+)"));
    const QRegularExpressionMatch folderMatch = folder.match(variables);
    ASSERT_TRUE(folderMatch.hasMatch()) << variables.toStdString();
    // A folder without blanks, as the README's unquoted variable needs.
    m_dataFolder = m_home + QStringLiteral("/round-data");
    variables.replace(QStringLiteral("build/bin/orvina-cli"), test::buildDir() + QStringLiteral("/bin/orvina-cli"));
    variables.replace(folderMatch.captured(1), m_dataFolder);

    // What the README takes as given: a database with the organisation, its signing certificate,
    // the agency's certificate and the portal's address and login.
    test::GatewaySimulator sim(test::GatewaySimulator::Scheme::Http);
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    runSteps(sendableFileSteps());
    m_vars.insert(QStringLiteral("url"), sim.gatewayUrl());
    runSteps({{"portal address", args({"config", "set", "Settings\\PVS\\URL", "{url}"}), 0},
              {"portal login", args({"user", "edit", "0", "--set", "pvs_uid=sim:acks=1,poll=0"}), 0},
              // A real organisation's IČ has a right check digit; the forms' check looks at it.
              {"organisation's IČ", args({"org", "edit", "{org}", "--set", "ico=12345679"}), 0}});

    const QRegularExpression orgOption(QStringLiteral("--org (\\d+)"));
    const QRegularExpression fileOption(QStringLiteral("--file (\\d+)"));
    const QMap<QString, QString> environment{{QStringLiteral("SIGN_PASS"), QStringLiteral("Heslo-p12")}};
    QString readmeFile; // the file id of the README's example answer, and this run's
    QString fileId;
    for (qsizetype i = 1; i < round.size(); ++i) {
        QString line = round.at(i).command;
        SCOPED_TRACE(line.toStdString());
        if (const auto org = orgOption.match(line); org.hasMatch())
            line.replace(org.capturedStart(1), org.capturedLength(1), m_vars.value(QStringLiteral("org")));
        if (const auto file = fileOption.match(line); file.hasMatch()) {
            ASSERT_EQ(file.captured(1), readmeFile) << "the README's file id is the one its import answered";
            line.replace(file.capturedStart(1), file.capturedLength(1), fileId);
        }
        const qsizetype table = line.indexOf(QStringLiteral(".dbf"));
        if (table >= 0) {
            const qsizetype start = line.lastIndexOf(QLatin1Char(' '), table) + 1;
            line.replace(start, table + 4 - start,
                         test::sourceDir() + QStringLiteral("/tests/fixtures/dbf/pension_round.dbf"));
        }
        const Result result = shell(variables, line, environment);
        ASSERT_EQ(result.code, 0) << result.err.toStdString() << result.out.toStdString();
        const QString expected = round.at(i).expected;
        if (expected.isEmpty())
            continue;
        // The README's answer: the same keys, and the import's file id to follow.
        const QJsonObject shown = QJsonDocument::fromJson(expected.toUtf8()).object();
        const QJsonObject answered = QJsonDocument::fromJson(result.out.toUtf8()).object();
        EXPECT_EQ(shown.keys(), answered.keys()) << result.out.toStdString();
        if (shown.contains(QStringLiteral("file"))) {
            readmeFile = QString::number(shown.value(QStringLiteral("file")).toInt());
            fileId = QString::number(answered.value(QStringLiteral("file")).toInt());
            EXPECT_EQ(answered.value(QStringLiteral("imported")).toInt(), 2);
        }
    }
    // The round ended with the agency's answer stored and its protocol printed.
    m_vars.insert(QStringLiteral("round_file"), fileId);
    const Result shown = run(args({"--json", "file", "show", "{round_file}"}));
    EXPECT_EQ(QJsonDocument::fromJson(shown.out.toUtf8()).object().value(QStringLiteral("stav")).toInt(), 4)
        << shown.out.toStdString();
    const QString pdf = test::pdfText(m_home + QStringLiteral("/protocol.pdf"));
    EXPECT_FALSE(pdf.trimmed().isEmpty());
}

} // namespace
