/*
 * Provides the registry that maps a verb to its group, the parser each verb uses for its
 * arguments, and the helpers for verbs made of actions. A group's run first hands the raw
 * arguments to takeAction, which either prints the verb's help or returns the action's name; it
 * then builds VerbArguments from actionUsage and actionSummary, adds its options and parses the
 * arguments after the action. The accessors then read positional arguments and options, throwing
 * UsageError or Failure on bad input instead of returning an error.
 */
#include "cli/Verb.h"

#include "cli/CliErrors.h"
#include "cli/Texts.h"

#include <QCoreApplication>
#include <QTextStream>

namespace orvina::cli {

// The default for groups that do no text layout; a group that does overrides it.
std::unique_ptr<QCoreApplication> VerbGroup::makeApplication(int& argc, char** argv) const
{
    return std::make_unique<QCoreApplication>(argc, argv);
}

void VerbRegistry::add(std::unique_ptr<VerbGroup> group)
{
    m_groups.push_back(std::move(group));
}

// Scans the groups in the order they were added and each group's verbs in its own order; a name
// listed by two groups goes to the earlier one, and an unknown verb gives nullptr.
VerbGroup* VerbRegistry::find(const QString& verb) const
{
    for (const auto& group : m_groups)
        for (const VerbGroup::Verb& entry : group->verbs())
            if (entry.name == verb)
                return group.get();
    return nullptr;
}

QList<VerbGroup::Verb> VerbRegistry::verbs() const
{
    QList<VerbGroup::Verb> all;
    for (const auto& group : m_groups)
        all += group->verbs();
    return all;
}

VerbArguments::VerbArguments(const QString& verb, const QString& usage, const QString& description)
    : m_verb(verb), m_usage(usage)
{
    m_parser.setApplicationDescription(description);
    m_parser.addOption(
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help.")));
    // Lets a single dash take a whole word, so "-set" is read as "--set" rather than as the
    // letters s, e and t.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
}

void VerbArguments::addSetOption()
{
    m_parser.addOption(QCommandLineOption(QStringLiteral("set"),
                                          QStringLiteral("A column of the table by its name and its value; repeat "
                                                         "it for more columns. An empty value stores nothing."),
                                          QStringLiteral("COLUMN=VALUE")));
}

bool VerbArguments::parse(const QStringList& arguments, QTextStream& out)
{
    // QCommandLineParser::parse takes the first element as the program name, so one is put in
    // front; without it the verb's first argument would be lost.
    if (!m_parser.parse(QStringList{QStringLiteral("orvina-cli")} + arguments))
        throw UsageError(m_parser.errorText());
    if (m_parser.isSet(QStringLiteral("help"))) {
        QString help = m_parser.helpText();
        // The parser knows only the program; the usage line names the verb as well.
        const qsizetype end = help.indexOf(QLatin1Char('\n'));
        help = QStringLiteral("Usage: orvina-cli [global options] ") + m_usage + help.mid(end);
        out << help;
        return false;
    }
    return true;
}

QString VerbArguments::required(int index, const QString& what) const
{
    const QStringList args = positional();
    if (index >= args.size())
        throw UsageError(texts::kMissingArgument.arg(what, m_verb));
    return args.at(index);
}

// Accepts only text that QString::toInt reads as an int and that is not negative: "0" and "17"
// pass, while "-3", "12a" and a value beyond the int range throw.
int VerbArguments::parseId(const QString& text)
{
    bool ok = false;
    const int id = text.toInt(&ok);
    if (!ok || id < 0)
        throw UsageError(texts::kBadId.arg(text));
    return id;
}

int VerbArguments::requiredId(int index, const QString& what) const
{
    return parseId(required(index, what));
}

QList<int> VerbArguments::idsFrom(int index, const QString& what) const
{
    // Called only for its check: it throws when not even the first id is there.
    required(index, what);
    QList<int> ids;
    const QStringList args = positional();
    for (qsizetype i = index; i < args.size(); ++i)
        ids << parseId(args.at(i));
    return ids;
}

// With count 1 and the positional arguments "5 6 7", the message lists "6 7".
void VerbArguments::noMoreThan(int count) const
{
    const QStringList args = positional();
    if (args.size() > count)
        throw UsageError(texts::kExtraArguments.arg(args.mid(count).join(QLatin1Char(' '))));
}

int VerbArguments::idValue(const QString& name) const
{
    if (!m_parser.isSet(name))
        throw UsageError(texts::kMissingArgument.arg(QStringLiteral("--") + name, m_verb));
    return parseId(m_parser.value(name));
}

QList<std::pair<QString, QString>> VerbArguments::sets() const
{
    QList<std::pair<QString, QString>> pairs;
    for (const QString& item : m_parser.values(QStringLiteral("set"))) {
        // The split is at the first "=": "nazev=a=b" gives ("nazev", "a=b"), " NAZEV =x" gives
        // ("nazev", "x") and "nazev=" an empty value; only the name is trimmed and lowered.
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals <= 0)
            throw UsageError(texts::kBadSet.arg(item));
        pairs.append({item.left(equals).trimmed().toLower(), item.mid(equals + 1)});
    }
    return pairs;
}

std::optional<QString> VerbArguments::environmentValue(const QString& option) const
{
    if (!m_parser.isSet(option))
        return std::nullopt;
    const QString name = m_parser.value(option);
    // An unset variable fails, but one set to an empty string is returned as empty.
    if (!qEnvironmentVariableIsSet(name.toLocal8Bit().constData()))
        throw Failure(texts::kEnvMissing.arg(name));
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

std::optional<QString> takeAction(const QString& verb, const QString& summary, const QList<ActionInfo>& actions,
                                  const QStringList& arguments, QTextStream& out)
{
    // value(0) yields an empty string when no arguments follow the verb, which is then reported as
    // a missing action.
    const QString first = arguments.value(0);
    if (first == QStringLiteral("--help") || first == QStringLiteral("-h") || first == QStringLiteral("help")) {
        out << "Usage: orvina-cli [global options] " << verb << " <action> [options]\n\n"
            << summary << "\n\nActions:\n";
        for (const ActionInfo& action : actions)
            out << "  " << (verb + QLatin1Char(' ') + action.usage) << "\n      " << action.summary << "\n";
        out << "\nEach action has its own --help.\n";
        return std::nullopt;
    }
    if (first.isEmpty())
        throw UsageError(texts::kMissingAction.arg(verb));
    for (const ActionInfo& action : actions)
        if (action.name == first)
            return first;
    throw UsageError(texts::kUnknownAction.arg(first, verb));
}

QString actionUsage(const QString& verb, const QList<ActionInfo>& actions, const QString& action)
{
    for (const ActionInfo& info : actions)
        if (info.name == action)
            return verb + QLatin1Char(' ') + info.usage;
    return verb;
}

QString actionSummary(const QList<ActionInfo>& actions, const QString& action)
{
    for (const ActionInfo& info : actions)
        if (info.name == action)
            return info.summary;
    return {};
}

} // namespace orvina::cli
