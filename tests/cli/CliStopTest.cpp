// A run stopped by SIGTERM (a service or the system stopping it) or SIGINT (Ctrl+C) in the middle of
// its database work: it stops at its next database call, rolls back, says so in the user's language
// and ends by the signal; nothing of the stopped work is stored and the next run works as before.
#include "CliFixture.h"

#include "../submission/CertTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <csignal>

namespace orvina::clitest {
namespace {

// The round's payroll table with its first record repeated `rows` times under running personal
// numbers: an import that runs long enough to be stopped in the middle.
QString largeTable(const QString& folder, int rows)
{
    QFile source(test::sourceDir() + QStringLiteral("/tests/fixtures/dbf/pension_round.dbf"));
    EXPECT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray table = source.readAll();
    const auto word = [&](int at) { return int(uchar(table.at(at))) | int(uchar(table.at(at + 1))) << 8; };
    const int headerLength = word(8);
    const int recordLength = word(10);
    QByteArray large = table.left(headerLength);
    for (int i = 0; i < 4; ++i)
        large[4 + i] = char((rows >> (8 * i)) & 0xff);
    const QByteArray record = table.mid(headerLength, recordLength);
    large.reserve(large.size() + qsizetype(rows) * recordLength + 1);
    for (int i = 0; i < rows; ++i) {
        QByteArray copy = record;
        copy.replace(4, 5, QByteArray::number(i % 100000).rightJustified(5, ' ')); // CISPRAC N(5)
        large += copy;
    }
    large += '\x1a';
    return test::writeFile(folder, QStringLiteral("velka.dbf"), large);
}

struct StopCase {
    const char* name;
    int signal;
    const char* language;
    const char* told;
};

TEST_F(CliTest, ASignalStopsAnImportMidwayWithNothingStored)
{
    runSteps(pensionFileSteps(sets({{"nazev", QStringLiteral("Firma")},
                                    {"nazevorg", QStringLiteral("Firma s.r.o.")},
                                    {"ico", QStringLiteral("12345678")}})));
    const QString table = largeTable(m_home, 40000);
    const StopCase cases[] = {
        {"SIGTERM", SIGTERM, "C.UTF-8",
         "Stopped by SIGTERM before the command finished; its unfinished work was not stored."},
        {"Ctrl+C in Czech", SIGINT, "cs_CZ.UTF-8", "Zastaveno signálem SIGINT"},
    };
    for (const StopCase& stop : cases) {
        SCOPED_TRACE(stop.name);
        QProcess process;
        start(process,
              QStringList{QStringLiteral("--json"), QStringLiteral("import"), QStringLiteral("--file"),
                          QStringLiteral("{file}"), table},
              {{QStringLiteral("LANG"), QString::fromLatin1(stop.language)}});
        // The import tells its progress while it stores the rows.
        QByteArray err;
        QElapsedTimer waited;
        waited.start();
        while (err.isEmpty() && process.state() != QProcess::NotRunning && waited.elapsed() < 60000) {
            process.waitForReadyRead(50);
            err += process.readAllStandardError();
        }
        ASSERT_FALSE(err.isEmpty()) << "the import told no progress";
        ASSERT_EQ(::kill(pid_t(process.processId()), stop.signal), 0);
        ASSERT_TRUE(process.waitForFinished(30000));
        err += process.readAllStandardError();
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(process.exitCode(), stop.signal) << "ended by another signal";
        EXPECT_TRUE(QString::fromUtf8(err).contains(QString::fromUtf8(stop.told))) << err.toStdString();
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty()) << "no answer of an import that was not stored";
    }
    // Nothing of either import is stored; the database and its lock are free for the next run.
    const Result persons = run(args({"--json", "person", "list", "--file", "{file}"}));
    EXPECT_EQ(persons.code, 0) << persons.err.toStdString();
    const QJsonDocument list = QJsonDocument::fromJson(persons.out.toUtf8());
    EXPECT_TRUE(list.isArray() && list.array().isEmpty()) << persons.out.toStdString();
    const Result imported =
        run(args({"--json", "import", "--file", "{file}", "{fixture}"})
                .replaceInStrings(QStringLiteral("{fixture}"),
                                  test::sourceDir() + QStringLiteral("/tests/fixtures/dbf/pension_round.dbf")));
    EXPECT_EQ(imported.code, 0) << imported.err.toStdString();
}

// The run keeps SIGTERM and SIGINT for its own watcher thread; a program it starts (here the print
// queue's lp, a stand-in that writes down its blocked signals) has them as usual: Qt's start of a
// process clears the mask in the child, and nothing else of the command line starts programs.
TEST_F(CliTest, ProgramsTheRunStartsCanBeStoppedBySignals)
{
    runSteps(pensionFileSteps(sets({{"nazev", QStringLiteral("Firma")},
                                    {"nazevorg", QStringLiteral("Firma s.r.o.")},
                                    {"ico", QStringLiteral("12345678")}})));
    m_vars.insert(QStringLiteral("dbf"), test::sourceDir() + QStringLiteral("/tests/fixtures/dbf/pension_round.dbf"));
    runSteps({{"persons", args({"import", "--file", "{file}", "{dbf}"}), 0}});
    const QString bin = m_home + QStringLiteral("/bin");
    QDir().mkpath(bin);
    const QString blocked = m_home + QStringLiteral("/lp-blocked.txt");
    const QString lp =
        test::writeFile(bin, QStringLiteral("lp"),
                        QStringLiteral("#!/bin/sh\nsed -n 's/^SigBlk:[[:space:]]*//p' /proc/self/status > '%1'\n")
                            .arg(blocked)
                            .toUtf8());
    QFile::setPermissions(lp, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const Result printed = run(args({"print", "--file", "{file}", "--printer", "Kancelar"}),
                               {{QStringLiteral("PATH"), bin + QLatin1Char(':') + qEnvironmentVariable("PATH")}});
    ASSERT_EQ(printed.code, 0) << printed.err.toStdString();
    QFile written(blocked);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    bool parsed = false;
    const qulonglong mask = written.readAll().trimmed().toULongLong(&parsed, 16);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(mask & ((1ULL << (SIGTERM - 1)) | (1ULL << (SIGINT - 1))), 0ULL) << "blocked: " << std::hex << mask;
}

} // namespace
} // namespace orvina::clitest
