/*
 * Reads the program's switches from the argument list: each named switch is found by a
 * case-insensitive match after a leading "/" or "-", and only "/srcexe" is matched exactly and
 * takes the next argument as its value.
 */
#include "datamodule/CommandLine.h"

namespace orvina {

bool CommandLine::hasSwitch(const QStringList& arguments, const QString& name)
{
    for (const QString& argument : arguments) {
        // Skips arguments that are empty or a bare prefix, so that front() is never taken on an
        // empty string and a lone "-" never matches.
        if (argument.size() < 2)
            continue;
        const QChar prefix = argument.front();
        if ((prefix == QLatin1Char('/') || prefix == QLatin1Char('-')) &&
            argument.mid(1).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine line;
    line.askForDeleteData = hasSwitch(arguments, QStringLiteral("AskForDeleteData"));
    line.reset = hasSwitch(arguments, QStringLiteral("Reset"));
    line.regSaveSettings = hasSwitch(arguments, QStringLiteral("RegSaveSettings"));
    line.log = hasSwitch(arguments, QStringLiteral("Log"));
    // Only the first "/srcexe" counts; when it is the last argument, srcExe stays empty.
    const qsizetype at = arguments.indexOf(QStringLiteral("/srcexe"));
    if (at >= 0 && at + 1 < arguments.size())
        line.srcExe = arguments.at(at + 1);
    return line;
}

} // namespace orvina
