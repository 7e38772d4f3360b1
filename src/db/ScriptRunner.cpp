/*
 * Splits a Firebird script into statements by scanning it character by character, skipping
 * comments and literals and following SET TERM, and sorts each statement by its leading words.
 * ScriptRunner::run executes the statements in order in its own transaction and commits before
 * data that follows definitions. For each definition, undoOfDefinition() derives the drops that
 * take it back; they wait in pendingUndo until a commit moves them to committedUndo, newest first.
 * On an FbError both transactions roll back, undo() runs the committed drops, and ScriptError
 * carries the message and the failing line.
 */
#include "db/ScriptRunner.h"

#include "db/FbApi.h"
#include "db/Texts.h"

#include <QRegularExpression>
#include <memory>

namespace orvina::db {

ScriptError::ScriptError(const QString& message, int line)
    : std::runtime_error(message.toStdString()), m_message(message), m_line(line)
{
}

namespace {

QString firstWords(const QString& sql, int count)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // simplified() collapses every run of blanks to one space, so "  create\n  table T" with count
    // 2 gives "CREATE TABLE"; with fewer words than count, all of them are returned.
    return sql.simplified().section(blanks, 0, count - 1).toUpper();
}

ScriptStatement::Kind classify(const QString& sql)
{
    // Only the first word decides, so "COMMIT WORK" is still a commit step.
    const QString head = firstWords(sql, 1);
    if (head == QStringLiteral("COMMIT"))
        return ScriptStatement::Kind::Commit;
    if (head == QStringLiteral("ROLLBACK"))
        return ScriptStatement::Kind::Rollback;
    static const QStringList definitions = {
        QStringLiteral("CREATE"),  QStringLiteral("ALTER"), QStringLiteral("DROP"),   QStringLiteral("RECREATE"),
        QStringLiteral("COMMENT"), QStringLiteral("GRANT"), QStringLiteral("REVOKE"), QStringLiteral("DECLARE")};
    if (definitions.contains(head))
        return ScriptStatement::Kind::Definition;
    // These two SET forms change the schema, unlike the SET commands that isToolCommand() drops
    // before classify() is reached.
    if (firstWords(sql, 2) == QStringLiteral("SET GENERATOR") || firstWords(sql, 2) == QStringLiteral("SET STATISTICS"))
        return ScriptStatement::Kind::Definition;
    return ScriptStatement::Kind::Data;
}

// Commands of the interactive tool that carry no statement for the database.
bool isToolCommand(const QString& sql)
{
    const QString two = firstWords(sql, 2);
    static const QStringList commands = {
        QStringLiteral("SET AUTODDL"),  QStringLiteral("SET NAMES"),   QStringLiteral("SET SQL"),
        QStringLiteral("SET ECHO"),     QStringLiteral("SET BAIL"),    QStringLiteral("SET LIST"),
        QStringLiteral("SET WARNINGS"), QStringLiteral("SET HEADING"), QStringLiteral("SET STATS"),
        QStringLiteral("SET COUNT"),    QStringLiteral("SET PLAN"),    QStringLiteral("SET TIME")};
    // CONNECT and CREATE DATABASE are dropped as well: the statements run on the runner's existing
    // attachment.
    return commands.contains(two) || firstWords(sql, 1) == QStringLiteral("CONNECT") ||
           two == QStringLiteral("CREATE DATABASE");
}

// Executes a statement as written: procedure bodies use ":name" for their own variables, so the
// text must not go through the parameter parser of Query.
void executeAsWritten(Transaction& transaction, const QString& sql)
{
    const QByteArray text = sql.toUtf8();
    fb::checked([&](auto* st) {
        // Length 0 makes the engine read the text up to its terminating zero, and 3 is the SQL
        // dialect; the null metadata and buffers mean no parameters and no output row.
        transaction.attachment().handle()->execute(st, transaction.handle(), 0, text.constData(), 3, nullptr, nullptr,
                                                   nullptr, nullptr);
    });
}

} // namespace

QList<ScriptStatement> parseScript(const QString& script)
{
    QList<ScriptStatement> statements;
    QString terminator = QStringLiteral(";");
    QString current;
    int line = 1;
    int startLine = 1;
    const qsizetype n = script.size();
    qsizetype i = 0;
    // Ends the statement collected so far. It is called at each terminator and once after the
    // loop, so a last statement without a terminator is kept too.
    auto finish = [&] {
        const QString sql = current.trimmed();
        current.clear();
        if (sql.isEmpty())
            return;
        static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                                QRegularExpression::CaseInsensitiveOption);
        const auto match = setTerm.match(sql);
        if (match.hasMatch()) {
            // The SET TERM line itself ends with the old terminator: "SET TERM ^ ;" switches to
            // "^", and a later "SET TERM ; ^" ends at "^" and switches back.
            terminator = match.captured(1);
            return;
        }
        if (isToolCommand(sql))
            return;
        statements.append({sql, startLine, classify(sql)});
    };
    while (i < n) {
        const QChar c = script.at(i);
        // startLine follows the first non-blank character of a statement. A leading comment sets
        // it too, but the next real character sets it again while current is still blank.
        if (current.trimmed().isEmpty() && !c.isSpace())
            startLine = line;
        if (c == QLatin1Char('\n'))
            ++line;
        // Comments.
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            // A comment between statements is not kept; inside one it stays with its text.
            const bool keep = !current.trimmed().isEmpty();
            // Stops before the newline, which the next pass counts and adds as ordinary text.
            while (i < n && script.at(i) != QLatin1Char('\n')) {
                if (keep)
                    current += script.at(i);
                ++i;
            }
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            const QString comment = script.mid(i, stop - i);
            line += int(comment.count(QLatin1Char('\n')));
            // A comment alone between statements is not kept.
            if (!current.trimmed().isEmpty())
                current += comment;
            i = stop;
            continue;
        }
        // String literals and quoted names.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (script.at(j) == c) {
                    // A doubled quote stands for one quote and does not close the literal, so
                    // 'it''s' is read as one literal.
                    if (j + 1 < n && script.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed literal reaches the end of the script: mid() stops there and i passes n,
            // which ends the loop.
            const QString literal = script.mid(i, j - i + 1);
            line += int(literal.count(QLatin1Char('\n')));
            current += literal;
            i = j + 1;
            continue;
        }
        // Terminators are found only outside comments and literals, because the branches above
        // consume those first; the match ignores case.
        if (script.mid(i, terminator.size()).compare(terminator, Qt::CaseInsensitive) == 0) {
            finish();
            i += terminator.size();
            continue;
        }
        current += c;
        ++i;
    }
    finish();
    return statements;
}

namespace {

// Matches a quoted name, which may contain doubled quotes, or a plain one. The capture keeps the
// quotes as written, so the DROP uses the same case rules.
const QString kName = QStringLiteral("(\"(?:[^\"]|\"\")+\"|[A-Za-z][A-Za-z0-9_$]*)");

// The clauses of "alter table" split at the commas outside parentheses and literals.
QStringList topLevelClauses(const QString& text)
{
    QStringList clauses;
    QString current;
    int depth = 0;
    QChar quote;
    // A doubled quote inside a literal closes it and reopens it at once, which leaves the state
    // right; commas inside parentheses, as in numeric(15, 2), stay in their clause.
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            clauses << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    clauses << current.trimmed();
    return clauses;
}

} // namespace

QStringList undoOfDefinition(const QString& sql)
{
    using RE = QRegularExpression;
    // The pattern is anchored at CREATE, followed only by optional qualifiers and the kind, so
    // "CREATE OR ALTER" and "RECREATE" find no match and get no undo.
    static const RE create(
        QStringLiteral("^CREATE\\s+(?:GLOBAL\\s+TEMPORARY\\s+)?(?:UNIQUE\\s+)?(?:(?:ASC|ASCENDING|DESC|"
                       "DESCENDING)\\s+)?(TABLE|INDEX|GENERATOR|SEQUENCE|PROCEDURE|FUNCTION|"
                       "TRIGGER|VIEW|DOMAIN|EXCEPTION)\\s+") +
            kName,
        RE::CaseInsensitiveOption);
    static const RE alterTable(QStringLiteral("^ALTER\\s+TABLE\\s+") + kName + QStringLiteral("\\s+(.*)$"),
                               RE::CaseInsensitiveOption | RE::DotMatchesEverythingOption);
    static const RE addConstraint(QStringLiteral("^ADD\\s+CONSTRAINT\\s+") + kName, RE::CaseInsensitiveOption);
    // The lookahead gives no undo to constraints added without a name, such as ADD PRIMARY KEY
    // (ID), since there is no name to drop.
    static const RE addColumn(QStringLiteral("^ADD\\s+(?!(?:CONSTRAINT|PRIMARY|UNIQUE|FOREIGN|CHECK)\\b)") + kName,
                              RE::CaseInsensitiveOption);
    const QString text = sql.trimmed();
    if (const auto match = create.match(text); match.hasMatch()) {
        QString kind = match.captured(1).toUpper();
        if (kind == QStringLiteral("GENERATOR"))
            kind = QStringLiteral("SEQUENCE");
        // "create unique index IX on T (A)" gives "DROP INDEX IX"; a generator is dropped as a
        // sequence.
        return {QStringLiteral("DROP %1 %2").arg(kind, match.captured(2))};
    }
    QStringList undo;
    if (const auto match = alterTable.match(text); match.hasMatch()) {
        const QString table = match.captured(1);
        // Each clause's undo is prepended, so "alter table T add A int, add constraint PK primary
        // key (A)" gives the constraint's drop before the column's.
        for (const QString& clause : topLevelClauses(match.captured(2))) {
            if (const auto constraint = addConstraint.match(clause); constraint.hasMatch())
                undo.prepend(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(table, constraint.captured(1)));
            else if (const auto column = addColumn.match(clause); column.hasMatch())
                undo.prepend(QStringLiteral("ALTER TABLE %1 DROP %2").arg(table, column.captured(1)));
        }
    }
    return undo;
}

void ScriptRunner::run(const QString& script, const Progress& progress, Transaction* dataTransaction)
{
    const QList<ScriptStatement> statements = parseScript(script);
    const int total = int(statements.size());
    auto transaction = std::make_unique<Transaction>(m_attachment, TransactionKind::ReadWrite);
    bool definitionsPending = false;
    QStringList pendingUndo;   // definitions of the open transaction: its rollback takes them back
    QStringList committedUndo; // newest first
    auto commit = [&] {
        transaction->commit();
        // Definitions of the newer transaction go in front, which keeps committedUndo newest
        // first. If commit() raises, they stay pending and are not undone.
        committedUndo = pendingUndo + committedUndo;
        pendingUndo.clear();
        definitionsPending = false;
    };
    int executed = 0;
    int line = 0;
    try {
        for (const ScriptStatement& statement : statements) {
            line = statement.line;
            switch (statement.kind) {
            case ScriptStatement::Kind::Commit:
                commit();
                // Each commit or rollback step reopens the transaction at once, so the statements
                // that follow have one to run in.
                transaction->start();
                break;
            case ScriptStatement::Kind::Rollback:
                transaction->rollback();
                transaction->start();
                pendingUndo.clear();
                definitionsPending = false;
                break;
            case ScriptStatement::Kind::Definition:
                executeAsWritten(*transaction, statement.sql);
                // Prepended: the undo statements of one definition keep their order and run before
                // those of older definitions.
                pendingUndo = undoOfDefinition(statement.sql) + pendingUndo;
                definitionsPending = true;
                break;
            case ScriptStatement::Kind::Data:
                // A run of data statements after definitions commits only once, before its first
                // statement.
                if (definitionsPending) {
                    commit();
                    transaction->start();
                }
                executeAsWritten(dataTransaction ? *dataTransaction : *transaction, statement.sql);
                break;
            }
            ++executed;
            if (progress)
                progress(executed, total);
        }
        // If this final commit fails, the error is reported with the last statement's line.
        commit();
    } catch (const FbError& error) {
        // The data goes first: a table that the data transaction used cannot be dropped.
        for (Transaction* open : {dataTransaction, transaction.get()}) {
            try {
                if (open && open->isActive())
                    open->rollback();
            } catch (const FbError&) {
                // the destructor lets the transaction go
            }
        }
        // The runner's transaction is destroyed before undo() opens its own transactions for the
        // drops.
        transaction.reset();
        QString message = QStringLiteral("%1\r\n[SQLCode=%2, GDSCode=%3] (řádek %4)")
                              .arg(error.message())
                              .arg(error.sqlCode())
                              .arg(error.gdsCode())
                              .arg(line);
        const QStringList left = undo(committedUndo);
        if (!left.isEmpty())
            message += QStringLiteral("\r\n") + texts::kScriptUndoFailed.arg(left.join(QStringLiteral("\r\n")));
        throw ScriptError(message, line);
    }
}

QStringList ScriptRunner::undo(const QStringList& statements)
{
    QStringList left;
    for (const QString& sql : statements) {
        try {
            // One transaction per statement, so a failing drop does not stop the ones after it;
            // each failure is reported with its statement and its error.
            Transaction transaction(m_attachment, TransactionKind::ReadWrite);
            executeAsWritten(transaction, sql);
            transaction.commit();
        } catch (const FbError& error) {
            left << QStringLiteral("%1: %2").arg(sql, error.message());
        }
    }
    return left;
}

} // namespace orvina::db
