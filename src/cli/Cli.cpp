/*
 * Runs the command-line program: runCli prepares the process (private new files, SIGXFSZ ignored,
 * a signal stop, a filter for Qt's messages, an application object chosen by the verb,
 * translation), then run parses the global options, finds the verb's group in the registry and
 * hands it the remaining arguments through a Session. Failures travel as exceptions to runCli,
 * where tellFailure writes the message to stderr and failureCode maps UsageError to kExitUsage and
 * any other exception to kExitFailure. When a signal stopped the run, its message is replaced by a
 * note naming the signal.
 */
#include "cli/Cli.h"

#include "cli/CliErrors.h"
#include "cli/HandOver.h"
#include "cli/Language.h"
#include "cli/Session.h"
#include "cli/StopOnSignal.h"
#include "cli/Texts.h"
#include "cli/Verb.h"
#include "core/BuildInfo.h"
#include "db/Fb.h"
#include "platform/FileNameEncoding.h"
#include "platform/Kelvora.h"
#include "platform/PrivateFiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <memory>

namespace orvina {

namespace {

// The first line of helpText is its usage line; everything from the first newline on is kept, then
// each registered verb follows with its name padded to 10 columns.
QString programHelp(const QCommandLineParser& parser)
{
    QString help = parser.helpText();
    // The parser names the program by the path it was started with.
    help = QStringLiteral("Usage: orvina-cli [global options] <command> [options]") +
           help.mid(help.indexOf(QLatin1Char('\n')));
    help += QStringLiteral("\nCommands:\n");
    for (const cli::VerbGroup::Verb& verb : cli::verbRegistry().verbs())
        help +=
            QStringLiteral("  ") + verb.name.leftJustified(10) + QLatin1Char(' ') + verb.summary + QLatin1Char('\n');
    help += QStringLiteral("\nEach command has its own --help.\n");
    return help;
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QCommandLineParser parser;
    // The help is English in every language, like the help of each command.
    parser.setApplicationDescription(
        QStringLiteral("Orvina without windows: organisations, submission files, insured persons, checks and "
                       "documents for scripts.\nExit codes: 0 success, 1 the work failed (message on stderr), 2 "
                       "wrong usage."));
    // Everything after the verb counts as positional, so in "orvina-cli cert list --json" the
    // --json goes to the verb, not to the global options.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Shows the program's version."));
    const QCommandLineOption dataFolder(QStringLiteral("data-folder"),
                                        QStringLiteral("The data folder instead of the one of the settings."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("HOST:PATH of a database on a server, or the embedded database file DIR/Orvina.fdb, instead "
                       "of the settings."),
        QStringLiteral("PATH"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Log in as this user (name or id)."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption passwordEnv(
        QStringLiteral("password-env"),
        QStringLiteral("The environment variable that holds the login password (never on the command line)."),
        QStringLiteral("VAR"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("One JSON document on stdout."));
    const QCommandLineOption yes(QStringLiteral("yes"),
                                 QStringLiteral("Answer yes where the program would ask (otherwise it takes the "
                                                "question's default and says so)."));
    parser.addOptions({help, version, dataFolder, database, user, passwordEnv, json, yes});
    parser.addPositionalArgument(QStringLiteral("verb"), QStringLiteral("The command and its own arguments."));

    // An unknown global option or a missing option value becomes a usage error, exit code 2.
    if (!parser.parse(arguments))
        throw cli::UsageError(parser.errorText());
    // --version wins over --help; both return 0 before any session is opened.
    if (parser.isSet(version)) {
        out << "orvina-cli " << build::kVersion << Qt::endl;
        return cli::kExitOk;
    }
    const QStringList rest = parser.positionalArguments();
    // "help" given as the verb also prints the program's help.
    if (parser.isSet(help) || rest.value(0) == QStringLiteral("help")) {
        out << programHelp(parser);
        return cli::kExitOk;
    }
    if (rest.isEmpty())
        throw cli::UsageError(cli::texts::kMissingVerb);
    // An unknown verb is a usage error before any option is applied or session made.
    cli::VerbGroup* group = cli::verbRegistry().find(rest.first());
    if (!group)
        throw cli::UsageError(cli::texts::kUnknownVerb.arg(rest.first()));

    cli::GlobalOptions options;
    options.dataFolder = parser.value(dataFolder);
    options.database = parser.value(database);
    options.user = parser.value(user);
    options.passwordEnv = parser.value(passwordEnv);
    options.json = parser.isSet(json);
    options.yes = parser.isSet(yes);
    options.libraryTest = group->usesCryptoOrXml();
    // The verbs' own help shows "--yes" after them ("file lock ID --yes"): taken there too, up to a "--".
    QStringList verbArguments = rest.mid(1);
    // i advances only when nothing was removed. Example: "lock 7 --yes -- --yes" sets yes and
    // leaves "lock 7 -- --yes" for the verb.
    for (qsizetype i = 0; i < verbArguments.size() && verbArguments.at(i) != QLatin1String("--");) {
        if (verbArguments.at(i) == QLatin1String("--yes")) {
            options.yes = true;
            verbArguments.removeAt(i);
        } else {
            ++i;
        }
    }
    cli::Session session(options, out, err);
    return group->run(session, rest.first(), verbArguments);
}

// The application exists before the arguments are parsed, so the verb is taken straight from argv;
// a missing or unknown verb gets a plain QCoreApplication, and run reports the error later.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv)
{
    const cli::VerbGroup* group = cli::verbRegistry().find(cli::verbOf(argc, argv));
    return group ? group->makeApplication(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
}

// stderr carries the program's messages only; Qt's own chatter (an audio probe without a sound
// server, ...) is shown when ORVINA_CLI_QT_MESSAGES is set.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Fatal and critical messages are always written; the rest only when the variable is set,
    // whatever its value.
    if (type == QtFatalMsg || type == QtCriticalMsg || qEnvironmentVariableIsSet("ORVINA_CLI_QT_MESSAGES"))
        fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// The message of a failure that ended the run, as the user reads it.
void tellFailure(const std::exception& failure, QTextStream& err)
{
    // A Failure with an empty message writes nothing; a database lock timeout gets the fixed
    // record-held text and any other database error shows its SQL and GDS codes.
    if (const auto* error = dynamic_cast<const cli::Failure*>(&failure)) {
        if (*error->what())
            err << QString::fromUtf8(error->what()) << Qt::endl;
    } else if (const auto* error = dynamic_cast<const db::FbError*>(&failure)) {
        if (error->isLockTimeout())
            err << cli::texts::kRecordHeld << Qt::endl;
        else
            err << QStringLiteral("[SQLCode=%1, GDSCode=%2] %3")
                       .arg(error->sqlCode())
                       .arg(error->gdsCode())
                       .arg(error->message())
                << Qt::endl;
    } else if (dynamic_cast<const cli::UsageError*>(&failure)) {
        // Usage errors are written as they are; any other exception's text goes through plain
        // first.
        err << QString::fromUtf8(failure.what()) << Qt::endl;
    } else {
        err << cli::CliInteraction::plain(QString::fromUtf8(failure.what())) << Qt::endl;
    }
}

int failureCode(const std::exception& failure)
{
    // Only a UsageError gives exit code 2; every other exception gives 1.
    return dynamic_cast<const cli::UsageError*>(&failure) ? cli::kExitUsage : cli::kExitFailure;
}

} // namespace

int runCli(int argc, char** argv)
{
    // What the program writes holds personal data, as in the window program; a file-size limit
    // makes a write fail (and its partial file go) instead of ending the process.
    PrivateFiles::restrictNewFiles();
    // With SIGXFSZ ignored, a write past the file-size limit fails with an error instead of ending
    // the process.
    std::signal(SIGXFSZ, SIG_IGN);
    cli::StopOnSignal stop;
    qInstallMessageHandler(quietQtMessages);
    // QCoreApplication::arguments below needs the application object, so it is made first.
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    useUtf8FileNames();
    cli::installTranslation();
    QCoreApplication::setApplicationName(QStringLiteral("orvina-cli"));
    TKelvora::instance().setProductKey(QStringLiteral("Orvina"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The code stays a failure unless run returns.
    int code = cli::kExitFailure;
    try {
        code = run(QCoreApplication::arguments(), out, err);
    } catch (const std::exception& error) {
        // A signal's stop makes the verb fail at its next database call: the stop is what is told.
        if (!cli::StopOnSignal::signalNumber())
            tellFailure(error, err);
        // The message is held back under a signal, but the exit code still follows the exception's
        // kind.
        code = failureCode(error);
    }
    // The signal note is written only for a non-zero code; any signal number other than SIGINT is
    // named SIGTERM.
    if (code != 0 && cli::StopOnSignal::signalNumber()) {
        const int number = cli::StopOnSignal::signalNumber();
        err << cli::texts::kStoppedBySignal.arg(QString::fromLatin1(number == SIGINT ? "SIGINT" : "SIGTERM"))
            << Qt::endl;
        // Both streams are flushed before endBySignal, so the note and earlier output are written
        // out first.
        out.flush();
        err.flush();
        stop.endBySignal();
    }
    out.flush();
    err.flush();
    return code;
}

} // namespace orvina
