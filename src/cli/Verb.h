#pragma once
// The verbs of the program: each group of verbs is one class; the registry finds the group of a
// verb. A later subsystem adds its group with one line in FrontVerbs.cpp when its verbs need neither
// printing nor the network, else in Verbs.cpp.
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class QCoreApplication;
class QTextStream;

namespace orvina::cli {

class Session;

class VerbGroup {
public:
    struct Verb {
        QString name;
        QString summary; // one line for the program's help
    };
    virtual ~VerbGroup() = default;
    virtual QList<Verb> verbs() const = 0;
    // The application object the verbs run in: a plain one, which starts quicker; verbs that lay
    // out text with fonts (reports, printed forms) need a GUI one (makeTextLayoutApplication).
    virtual std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) const;
    // Whether the verbs sign, encrypt, read certificates or XML: the start-up then checks the
    // libraries for it first, as the window program does; the others start without that check.
    virtual bool usesCryptoOrXml() const { return true; }
    // The arguments after the verb; returns the exit code or throws UsageError / Failure.
    virtual int run(Session& session, const QString& verb, const QStringList& arguments) = 0;
};

class VerbRegistry {
public:
    void add(std::unique_ptr<VerbGroup> group);
    VerbGroup* find(const QString& verb) const;
    QList<VerbGroup::Verb> verbs() const;

private:
    std::vector<std::unique_ptr<VerbGroup>> m_groups;
};

// Every group of verbs of this program: orvina-cli has those that need neither printing nor the
// network, and hands the others over to orvina-cli-full, which has them all (HandOver.h).
VerbRegistry& verbRegistry();

// The parser of one verb's arguments: "--help", the verb's options, errors as usage errors.
class VerbArguments {
public:
    // `usage` follows "orvina-cli [global options] ": e.g. "org show ID".
    VerbArguments(const QString& verb, const QString& usage, const QString& description);
    void addOption(const QCommandLineOption& option) { m_parser.addOption(option); }
    // --set COLUMN=VALUE, repeatable.
    void addSetOption();
    // False when help was asked for (and printed).
    bool parse(const QStringList& arguments, QTextStream& out);

    QStringList positional() const { return m_parser.positionalArguments(); }
    // The n-th positional argument; a usage error names `what` when it is missing.
    QString required(int index, const QString& what) const;
    int requiredId(int index, const QString& what) const;
    // All positional arguments from `index` on as ids (at least one).
    QList<int> idsFrom(int index, const QString& what) const;
    void noMoreThan(int count) const;
    bool isSet(const QString& name) const { return m_parser.isSet(name); }
    QString value(const QString& name) const { return m_parser.value(name); }
    QStringList values(const QString& name) const { return m_parser.values(name); }
    int idValue(const QString& name) const;
    // The --set pairs in the order given (later ones win); names lower case.
    QList<std::pair<QString, QString>> sets() const;
    // The value of the environment variable named by an option; none when the option is absent,
    // a failure when the variable is unset.
    std::optional<QString> environmentValue(const QString& option) const;

    static int parseId(const QString& text);

private:
    QString m_verb;
    QString m_usage;
    QCommandLineParser m_parser;
};

// The verbs made of actions ("org list", "org show ID", ...): the action named first, or none when
// the verb's help was asked for (and printed).
struct ActionInfo {
    QString name;
    QString usage; // e.g. "show ID"
    QString summary;
};
std::optional<QString> takeAction(const QString& verb, const QString& summary, const QList<ActionInfo>& actions,
                                  const QStringList& arguments, QTextStream& out);
// The usage line of an action for its own --help.
QString actionUsage(const QString& verb, const QList<ActionInfo>& actions, const QString& action);
QString actionSummary(const QList<ActionInfo>& actions, const QString& action);

} // namespace orvina::cli
