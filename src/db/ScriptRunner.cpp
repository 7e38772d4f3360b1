#include "db/ScriptRunner.h"

#include "db/Fb.h"

#include <QRegularExpression>
#include <firebird/Interface.h>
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
    return sql.simplified().section(blanks, 0, count - 1).toUpper();
}

ScriptStatement::Kind classify(const QString& sql)
{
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
    return commands.contains(two) || firstWords(sql, 1) == QStringLiteral("CONNECT") ||
           two == QStringLiteral("CREATE DATABASE");
}

// Executes a statement as written: procedure bodies use ":name" for their own variables, so the
// text must not go through the parameter parser of Query.
void executeAsWritten(Transaction& transaction, const QString& sql)
{
    Firebird::IMaster* master = Firebird::fb_get_master_interface();
    Firebird::IStatus* status = master->getStatus();
    Firebird::CheckStatusWrapper wrapper(status);
    const QByteArray text = sql.toUtf8();
    transaction.attachment().handle()->execute(&wrapper, transaction.handle(), 0, text.constData(), 3, nullptr, nullptr,
                                               nullptr, nullptr);
    if (wrapper.getState() & Firebird::IStatus::STATE_ERRORS) {
        FbError error = FbError::fromStatus(&wrapper);
        status->dispose();
        throw error;
    }
    status->dispose();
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
    auto finish = [&] {
        const QString sql = current.trimmed();
        current.clear();
        if (sql.isEmpty())
            return;
        static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                                QRegularExpression::CaseInsensitiveOption);
        const auto match = setTerm.match(sql);
        if (match.hasMatch()) {
            terminator = match.captured(1);
            return;
        }
        if (isToolCommand(sql))
            return;
        statements.append({sql, startLine, classify(sql)});
    };
    while (i < n) {
        const QChar c = script.at(i);
        if (current.trimmed().isEmpty() && !c.isSpace())
            startLine = line;
        if (c == QLatin1Char('\n'))
            ++line;
        // Comments.
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            // A comment between statements is not kept; inside one it stays with its text.
            const bool keep = !current.trimmed().isEmpty();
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
                    if (j + 1 < n && script.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const QString literal = script.mid(i, j - i + 1);
            line += int(literal.count(QLatin1Char('\n')));
            current += literal;
            i = j + 1;
            continue;
        }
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

void ScriptRunner::run(const QString& script, const Progress& progress, Transaction* dataTransaction)
{
    const QList<ScriptStatement> statements = parseScript(script);
    const int total = int(statements.size());
    auto transaction = std::make_unique<Transaction>(m_attachment, TransactionKind::ReadWrite);
    bool definitionsPending = false;
    int executed = 0;
    for (const ScriptStatement& statement : statements) {
        try {
            switch (statement.kind) {
            case ScriptStatement::Kind::Commit:
                transaction->commit();
                transaction->start();
                definitionsPending = false;
                break;
            case ScriptStatement::Kind::Rollback:
                transaction->rollback();
                transaction->start();
                definitionsPending = false;
                break;
            case ScriptStatement::Kind::Definition: {
                executeAsWritten(*transaction, statement.sql);
                definitionsPending = true;
                break;
            }
            case ScriptStatement::Kind::Data: {
                if (definitionsPending) {
                    transaction->commit();
                    transaction->start();
                    definitionsPending = false;
                }
                executeAsWritten(dataTransaction ? *dataTransaction : *transaction, statement.sql);
                break;
            }
            }
        } catch (const FbError& error) {
            transaction->rollback();
            if (dataTransaction && dataTransaction->isActive())
                dataTransaction->rollback();
            throw ScriptError(QStringLiteral("%1\r\n[SQLCode=%2, GDSCode=%3] (řádek %4)")
                                  .arg(error.message())
                                  .arg(error.sqlCode())
                                  .arg(error.gdsCode())
                                  .arg(statement.line),
                              statement.line);
        }
        ++executed;
        if (progress)
            progress(executed, total);
    }
    transaction->commit();
}

} // namespace orvina::db
