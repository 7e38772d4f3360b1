// The fixture of the command-line tests: orvina-cli run as a user's script runs it, a separate process
// with its own home and data folder.
#pragma once

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>
#include <vector>

namespace orvina::clitest {

struct Result {
    int code = -1;
    QString out;
    QString err;
};

// The "id" of a JSON answer.
QString jsonId(const Result& result);

struct Step {
    const char* name;
    QStringList args;
    int code;
    QString out;       // stdout contains this (empty: not checked)
    QString err;       // stderr contains this
    QString capture{}; // the "id" of the JSON answer becomes {capture}
    QMap<QString, QString> env{};
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = test::processHome() + QStringLiteral("/cli-") +
                 QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const char* sub : {"config", "data", "runtime", "cache"})
            QDir().mkpath(m_home + QLatin1Char('/') + QLatin1String(sub));
        QFile::setPermissions(m_home + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_dataFolder = m_home + QStringLiteral("/Účetní data");
        // The gateway simulator speaks plain http: the explicit switch of a test set-up.
        setTuning(QStringLiteral("PlainHttpPortal"), true);
    }

    // A value of the "Settings" group of the user's settings file, as an administrator would set it.
    void setTuning(const QString& key, const QVariant& value)
    {
        QSettings settings(m_home + QStringLiteral("/config/Kelvora/Orvina.conf"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Settings/") + key, value);
        settings.sync();
    }

    // Runs the program with the data folder of the test unless the arguments name a database.
    Result run(QStringList arguments, const QMap<QString, QString>& environment = {})
    {
        QProcess process;
        start(process, arguments, environment);
        EXPECT_TRUE(process.waitForFinished(120000)) << arguments.join(QLatin1Char(' ')).toStdString();
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    void start(QProcess& process, QStringList arguments, const QMap<QString, QString>& environment = {})
    {
        for (QString& argument : arguments)
            for (auto it = m_vars.begin(); it != m_vars.end(); ++it)
                argument.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
        if (!arguments.contains(QStringLiteral("--database")))
            arguments = QStringList{QStringLiteral("--data-folder"), m_dataFolder} + arguments;
        process.setProcessEnvironment(processEnvironment(environment));
        process.start(test::buildDir() + QStringLiteral("/bin/orvina-cli"), arguments);
    }

    // The user's environment of the test: its own home, settings and runtime folders.
    QProcessEnvironment processEnvironment(const QMap<QString, QString>& environment = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home);
        for (const char* sub : {"config", "data", "runtime", "cache"})
            env.insert(QStringLiteral("XDG_%1_HOME").arg(QString::fromLatin1(sub).toUpper()),
                       m_home + QLatin1Char('/') + QLatin1String(sub));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + QStringLiteral("/runtime"));
        // The program speaks English unless a test asks for the user's language.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        for (auto it = environment.begin(); it != environment.end(); ++it)
            env.insert(it.key(), it.value());
        return env;
    }

    void runSteps(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            const Result result = run(step.args, step.env);
            EXPECT_EQ(result.code, step.code) << result.err.toStdString();
            if (!step.out.isEmpty()) {
                EXPECT_TRUE(result.out.contains(step.out)) << result.out.toStdString();
            }
            if (!step.err.isEmpty()) {
                EXPECT_TRUE(result.err.contains(step.err)) << result.err.toStdString();
            }
            // A password is never shown.
            EXPECT_FALSE((result.out + result.err).contains(QStringLiteral("Tajné-heslo1")));
            EXPECT_FALSE((result.out + result.err).contains(QStringLiteral("Heslo-p12")));
            if (step.args.contains(QStringLiteral("--json")) && result.code == 0) {
                QJsonParseError error;
                const QJsonDocument json = QJsonDocument::fromJson(result.out.toUtf8(), &error);
                EXPECT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
                // The id of a record, or the file an import went into.
                const QJsonObject answer = json.object();
                const QString key =
                    answer.contains(QStringLiteral("id")) ? QStringLiteral("id") : QStringLiteral("file");
                if (!step.capture.isEmpty())
                    m_vars.insert(step.capture, QString::number(answer.value(key).toInt()));
            }
        }
    }

    // A database of the program made on the test server as the connection wizard makes it, named
    // "127.0.0.1:/…/<stem>-<pid>.fdb"; empty with the reason in *why when there is no test server.
    static QString createServerDatabase(const QString& stem, QString* why);
    static void dropServerDatabase(const QString& name);

    // A new database with an organisation made of the --set arguments ({org}) and its pension file of
    // 2026 ({file}).
    std::vector<Step> pensionFileSteps(const QStringList& organisation);

    // An organisation with one person in a pension file, the signing and the agency certificates: a
    // file whose submission can be built ({org}, {file}; the key's passphrase in $P12).
    std::vector<Step> sendableFileSteps();

    // Ids taken from earlier JSON answers, put into later arguments as {name}.
    QMap<QString, QString> m_vars;
    QString m_home;
    QString m_dataFolder;
};

// Columns as --set arguments.
QStringList sets(const QList<std::pair<const char*, QString>>& values);
// Columns of the document tests as --set arguments (dates as yyyy-mm-dd).
QStringList setArgs(const QVariantMap& columns);
QStringList operator+(const char* first, const QStringList& rest);
QStringList operator+(const QString& first, const QStringList& rest);
QStringList args(std::initializer_list<const char*> items);

} // namespace orvina::clitest
