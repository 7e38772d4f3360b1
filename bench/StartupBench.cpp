// The start-up of a simple verb: "orvina-cli org list" on an empty embedded database against isql
// running the same select on the same file, each started as a process, in alternating rounds
// (`build/bench/startup_bench [rounds]`).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Times are kept in nanoseconds. Both helpers need at least one run, which the minimum of one
// round guarantees.
struct Timing {
    QList<qint64> runs;
    qint64 best() const { return *std::min_element(runs.begin(), runs.end()); }
    qint64 median() const
    {
        QList<qint64> sorted = runs;
        std::sort(sorted.begin(), sorted.end());
        // Takes element size / 2 of the sorted runs: the eighth smallest of 15, or the third
        // smallest of 4.
        return sorted.at(sorted.size() / 2);
    }
};

// Wall time of one run; -1 when the program failed.
qint64 timeRun(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    // The timer starts before the process does, so process launch and library loading count in the
    // time.
    timer.start();
    process.start(program, arguments);
    // A run that has not finished within 60 seconds, crashes or exits non-zero counts as failed,
    // and its standard error is printed.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return -1;
    }
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Guarantees at least one round, since 0 or text that is not a number becomes 1.
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 15;
    QTemporaryDir home;
    const QString data = home.path() + QStringLiteral("/data");
    QDir().mkpath(data);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Every started program gets this private home and its own XDG folders, so none reads the
    // user's settings.
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));

    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/orvina-cli");
    // init with an explicit data folder creates the empty database that both programs read. Its
    // time is not kept.
    if (timeRun(cli, {QStringLiteral("--data-folder"), data, QStringLiteral("init")}, environment) < 0)
        return 1;
    {
        // The data folder in the user's settings, as an installed workstation has it.
        QSettings settings(home.path() + QStringLiteral("/config/Kelvora/Orvina.conf"), QSettings::IniFormat);
        // The org list runs get no --data-folder, so they find the database through this setting
        // alone.
        settings.setValue(QStringLiteral("Settings/DatabasePath"), data);
    }
    const QString script = home.path() + QStringLiteral("/list.sql");
    {
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("select id, nazev, nazevorg, ulice, cislo, obec, psc, ico, vs, vs_jes, certifikat, uziv, stat, "
                   "statico, ossz, okres from firmy where (del <> 1) order by nazev;\n");
    }
    // isql runs the script quietly as SYSDBA with a UTF8 connection charset, against the
    // Orvina.fdb that init made in the data folder.
    const QStringList isqlArguments{QStringLiteral("-q"),
                                    QStringLiteral("-u"),
                                    QStringLiteral("SYSDBA"),
                                    QStringLiteral("-ch"),
                                    QStringLiteral("UTF8"),
                                    QStringLiteral("-i"),
                                    script,
                                    data + QStringLiteral("/Orvina.fdb")};
    const QStringList cliArguments{QStringLiteral("org"), QStringLiteral("list")};

    Timing isql, orvina;
    // The two programs alternate within each round, so changes in machine load fall on both alike.
    // Any failed run ends the benchmark.
    for (int round = 0; round < rounds; ++round) {
        const qint64 floor = timeRun(QStringLiteral(ORVINA_ISQL), isqlArguments, environment);
        const qint64 program = timeRun(cli, cliArguments, environment);
        if (floor < 0 || program < 0)
            return 1;
        isql.runs << floor;
        orvina.runs << program;
    }
    std::printf("%d rounds, best / median: isql %.1f / %.1f ms, orvina-cli org list %.1f / %.1f ms\n", rounds,
                isql.best() / 1e6, isql.median() / 1e6, orvina.best() / 1e6, orvina.median() / 1e6);
    // isql's time over the program's: 1 is as quick as isql, 0.67 takes 1.5 times as long.
    std::printf("ratio=%.2f\n", double(isql.best()) / double(orvina.best()));
    return 0;
}
