// Build tool: makes the empty database of the current schema that new installations restore.
// An empty WIN1250 database is created, the first schema script is run with isql, the later
// versions' scripts beside it are installed by the program's own upgrade (as a user's database gets
// them), the database is backed up through the services manager and the backup is zipped.
//
//   orvina-dbtemplate --isql <isql> --script <sql> --version <n> --work <folder> --output <zip>
#include "db/DbConnect.h"
#include "db/DbUpgrade.h"
#include "db/ScriptRunner.h"
#include "db/ZipArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace orvina::db;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString isql, script, work, output;
    int version = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--isql"))
            isql = args[i + 1];
        else if (args[i] == QLatin1String("--script"))
            script = args[i + 1];
        else if (args[i] == QLatin1String("--version"))
            version = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--work"))
            work = args[i + 1];
        else if (args[i] == QLatin1String("--output"))
            output = args[i + 1];
    }
    if (isql.isEmpty() || script.isEmpty() || work.isEmpty() || output.isEmpty() || version <= 0) {
        std::fprintf(stderr, "usage: orvina-dbtemplate --isql <isql> --script <sql> --version <n> --work <folder> "
                             "--output <zip>\n");
        return 2;
    }
    QDir().mkpath(work);
    // A private folder: two builds in one build tree must not share the files on the way.
    QTemporaryDir scratch(QDir(work).filePath(QStringLiteral("run-XXXXXX")));
    if (!scratch.isValid()) {
        std::fprintf(stderr, "%s: cannot create a work folder\n", qPrintable(work));
        return 1;
    }
    const QString database = scratch.filePath(QStringLiteral("Orvina.fdb"));
    const QString backup = scratch.filePath(QStringLiteral("Orvina.fbk"));
    try {
        ConnectParams params{database, QStringLiteral("SA"), {}, QStringLiteral("UTF8"), 3};
        Attachment attachment;
        attachment.create(params, 4096, QStringLiteral("WIN1250"));
        attachment.detach();

        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(isql, {QStringLiteral("-b"), QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                             QStringLiteral("-user"), QStringLiteral("SA"), QStringLiteral("-i"), script, database});
        if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            std::fprintf(stderr, "%s: the schema script failed:\n%s\n", qPrintable(script),
                         process.readAll().constData());
            return 1;
        }

        {
            const QDir scripts = QFileInfo(script).absoluteDir();
            Attachment upgraded;
            upgraded.attach(params);
            TDbUpgrade upgrade(upgraded, version, [&scripts](const QString& name) {
                QFile file(scripts.filePath(name + QStringLiteral(".sql")));
                return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
            });
            upgrade.Upgrade();
            upgraded.detach();
        }

        Service service({QString(), QStringLiteral("SA"), {}});
        service.backup(database, backup, [](const QString&) {});
    } catch (const FbError& error) {
        std::fprintf(stderr, "Firebird error [SQLCode=%d, GDSCode=%lld] %s\n", error.sqlCode(),
                     static_cast<long long>(error.gdsCode()), qPrintable(error.message()));
        return 1;
    } catch (const ScriptError& error) {
        std::fprintf(stderr, "upgrade script, line %d: %s\n", error.line(), qPrintable(error.message()));
        return 1;
    }
    const QString partial = scratch.filePath(QStringLiteral("OrvinaFBK.zip"));
    const QString zipError = writeZip(partial, backup);
    if (!zipError.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(output), qPrintable(zipError));
        return 1;
    }
    QFile::remove(output);
    if (!QFile::rename(partial, output)) {
        std::fprintf(stderr, "%s: cannot write the file\n", qPrintable(output));
        return 1;
    }
    return 0;
}
