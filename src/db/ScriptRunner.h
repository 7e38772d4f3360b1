#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace orvina::db {

class Attachment;
class Transaction;

// One statement of an SQL script and the line it starts on.
struct ScriptStatement {
    enum class Kind { Definition, Data, Commit, Rollback };
    QString sql;
    int line = 0;
    Kind kind = Kind::Data;
};

class ScriptError : public std::runtime_error {
public:
    ScriptError(const QString& message, int line);
    int line() const { return m_line; }
    const QString& message() const { return m_message; }

private:
    QString m_message;
    int m_line;
};

// Splits a script in Firebird's script form: ";" ends a statement unless "SET TERM" changed the
// terminator (for procedure and trigger bodies); comments and string literals are respected.
// Commands of the interactive tool that are no statements ("SET AUTODDL", "SET NAMES", ...) are
// left out; "COMMIT" and "ROLLBACK" become commit and rollback steps.
QList<ScriptStatement> parseScript(const QString& script);

// The statements that take back what a definition created ("drop table t" for "create table t",
// "alter table t drop c" for "alter table t add c ..."), in the order to run them; empty for a
// definition that cannot be taken back or may have replaced an object that existed before
// ("recreate", "create or alter").
QStringList undoOfDefinition(const QString& sql);

// Runs a script on an attachment. Consecutive definitions run in one transaction; because Firebird
// makes a new table usable only once its definition is committed, the work so far is committed
// where data statements follow definitions, and at the end. An error rolls the open part back,
// drops what the script's committed definitions created (newest first), so that the corrected or
// repeated script starts from where the database was before, and raises ScriptError with the
// statement's line.
class ScriptRunner {
public:
    using Progress = std::function<void(int executed, int total)>;

    explicit ScriptRunner(Attachment& attachment) : m_attachment(attachment) {}
    // With a data transaction, the data statements run in it and the caller commits it (so that
    // the data of a script and the schema version it reaches are committed together); the
    // definitions still run in the runner's own transaction.
    void run(const QString& script, const Progress& progress = {}, Transaction* dataTransaction = nullptr);

private:
    // Runs the undo statements, each in its own transaction; returns what could not be undone.
    QStringList undo(const QStringList& statements);
    Attachment& m_attachment;
};

} // namespace orvina::db
