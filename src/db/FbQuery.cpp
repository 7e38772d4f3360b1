/*
 * Prepares and runs SQL with named parameters on a transaction, and reads its results by column
 * name or index. parseNamedParameters turns each :name outside strings, quoted names and comments
 * into a ? and records the names in order; the constructor prepares the result and reads the
 * output column names, and execute() binds the stored values by name before either opening a
 * cursor for a select or executing the statement once. next() fetches rows from the cursor and
 * closes it after the last one, and row() and fillRow() give the current row as a map keyed by
 * column name. Impl holds the statement, cursor and messages, and frees them through the engine
 * only while the transaction and attachment that own them still exist.
 */
#include "db/FbValues.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

using namespace Firebird;

namespace orvina::db {

using namespace fb;

// For example "select :id, ':x' from t where a = :Id -- :y" gives "select ?, ':x' from t where a =
// ? -- :y" with the names ID and ID.
ParsedSql parseNamedParameters(const QString& sql)
{
    ParsedSql result;
    result.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    auto isNameStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A string or a quoted name; a doubled quote is part of it.
            qsizetype j = i + 1;
            // An unclosed quote runs to the end of the text, which is copied as it stands.
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            result.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // A line comment is copied up to its newline, which the next pass copies as an
            // ordinary character.
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            result.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed block comment takes the rest of the text.
            j = j < 0 ? n : j + 2;
            result.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            // Names are upper-cased, so :id and :ID are the same parameter; a repeated name is
            // listed again, once for each ? it stands for.
            result.names << sql.mid(i + 1, j - i - 1).toUpper();
            result.sql += QLatin1Char('?');
            i = j;
        } else {
            result.sql += c;
            ++i;
        }
    }
    return result;
}

// ---------------------------------------------------------------------------------------------

struct Query::Impl {
    explicit Impl(Transaction& transaction) : transaction(transaction) {}
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // The cursor belongs to the transaction that opened it, the statement to the attachment:
    // once those have ended, the engine no longer knows them and they are only let go.
    bool cursorKnown() const
    {
        // All three must hold: a cursor was opened, the transaction still has the very handle it
        // was opened under, and the attachment is still attached.
        return cursorTransaction && transaction.handle() == cursorTransaction && transaction.attachment().isAttached();
    }
    void dropCursor() noexcept;
    void closeCursor();

    Transaction& transaction;
    ParsedSql parsed;
    Owned<IStatement> statement;
    Owned<IResultSet> cursor;
    // The transaction handle the cursor was opened under; a differing current handle shows that
    // transaction has ended or been started again.
    ITransaction* cursorTransaction = nullptr;
    // The statement type from getType, which decides in execute() between opening a cursor and a
    // single execution.
    unsigned type = 0;
    QHash<QString, QVariant> params;
    Message input;
    Message output;
    QStringList columns; // upper-case aliases
    // Each upper-case name maps to its first column, so value() finds a name used twice at its
    // first position.
    QHash<QString, int> columnIndex;
    // The columns in name order (the last of equal names), made on the first whole row: a row as a
    // map is then filled by appending instead of a search per column.
    std::vector<int> rowOrder;
    const std::vector<int>& rowColumns();
    QVariantList values;
    quint64 rowsAffected = 0;
};

Query::Impl::~Impl()
{
    dropCursor();
    // With the attachment gone the statement is only released, not freed through the engine.
    if (!transaction.attachment().isAttached())
        statement.reset();
    finishQuietly(statement, [](IStatement* prepared, auto* st) { prepared->free(st); });
}

void Query::Impl::dropCursor() noexcept
{
    // When the cursor's transaction or attachment is gone, reset() releases it here and
    // finishQuietly then finds nothing to close.
    if (!cursorKnown())
        cursor.reset();
    finishQuietly(cursor, [](IResultSet* open, auto* st) { open->close(st); });
    cursorTransaction = nullptr;
}

void Query::Impl::closeCursor()
{
    if (!cursorKnown()) {
        dropCursor();
        return;
    }
    // Unlike dropCursor, a close error is thrown; the cursor is moved out and cursorTransaction
    // cleared first, so both are empty even then, and finish() releases the object on failure.
    Owned<IResultSet> open = std::move(cursor);
    cursorTransaction = nullptr;
    finish(open, [](IResultSet* result, auto* st) { result->close(st); });
}

Query::Query(Transaction& transaction, const QString& sql)
    : d(std::make_unique<Impl>(transaction)), m_transaction(transaction)
{
    d->parsed = parseNamedParameters(sql);
    Attachment& attachment = transaction.attachment();
    if (!attachment.isAttached())
        throw FbError(0, 0, kNotConnected);
    // start() gives the transaction a handle to prepare with; an active transaction is left as it
    // is.
    transaction.start();
    const QByteArray text = d->parsed.sql.toUtf8();
    Status st;
    // Prepared with dialect 3 and the output metadata fetched along with the prepare; one Status
    // serves every call here, each checked before the next.
    d->statement.reset(st([&](auto* s) {
        return attachment.handle()->prepare(s, transaction.handle(), static_cast<unsigned>(text.size()),
                                            text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    }));
    d->type = st([&](auto* s) { return d->statement->getType(s); });
    // Text columns come in the connection's character set (UTF-8), everything else as declared.
    d->output.take(st([&](auto* s) { return d->statement->getOutputMetadata(s); }));
    IMessageMetadata* out = d->output.meta();
    for (unsigned i = 0; i < d->output.fields().size(); ++i) {
        // An empty alias falls back to the field name.
        QString alias = QString::fromUtf8(st([&](auto* s) { return out->getAlias(s, i); }));
        if (alias.isEmpty())
            alias = QString::fromUtf8(st([&](auto* s) { return out->getField(s, i); }));
        d->columns << alias.toUpper();
        // Only the first column with a given name enters the index.
        if (!d->columnIndex.contains(alias.toUpper()))
            d->columnIndex.insert(alias.toUpper(), static_cast<int>(i));
    }
}

Query::~Query() = default;

void Query::setParam(const QString& name, const QVariant& value)
{
    const QString key = name.toUpper();
    // Only names that appear in the SQL are accepted; a value stays set across executions until
    // clearParams or another setParam for that name.
    if (!d->parsed.names.contains(key))
        throw FbError(0, 0, QStringLiteral("Unknown parameter \"%1\"").arg(name));
    d->params.insert(key, value);
}

void Query::clearParams()
{
    d->params.clear();
}

QStringList Query::paramNames() const
{
    // The names list holds one entry per ?, so repeats are removed for the caller.
    QStringList names = d->parsed.names;
    names.removeDuplicates();
    return names;
}

void Query::execute()
{
    // A cursor from an earlier run is dropped quietly and the row, values and count are reset, so
    // a failure further on leaves no stale row behind.
    d->dropCursor();
    m_hasRow = false;
    d->values.clear();
    d->rowsAffected = 0;
    throwIfStopRequested();
    m_transaction.start();

    std::vector<QVariant> values;
    values.reserve(size_t(d->parsed.names.size()));
    // Values follow the ? order; a name used twice gets its value twice, and a name never set gets
    // the empty QVariant that QHash::value returns.
    for (const QString& name : d->parsed.names)
        values.push_back(d->params.value(name));
    {
        // The input metadata is fetched for each run and released when this block ends.
        Owned<IMessageMetadata> declared(checked([this](auto* st) { return d->statement->getInputMetadata(st); }));
        bindInput(d->input, declared.get(), values, m_transaction);
    }

    Status st;
    // Selects, including select for update, open a cursor tied to the current transaction handle;
    // no row is read until next().
    if (d->type == isc_info_sql_stmt_select || d->type == isc_info_sql_stmt_select_for_upd) {
        d->cursor.reset(st([&](auto* s) {
            return d->statement->openCursor(s, m_transaction.handle(), d->input.meta(), d->input.data(),
                                            d->output.meta(), 0);
        }));
        d->cursorTransaction = m_transaction.handle();
        return;
    }
    // Any other statement with output columns gives its single row at once, readable without
    // calling next().
    const bool outputs = d->output.meta() && !d->columns.isEmpty();
    st([&](auto* s) {
        d->statement->execute(s, m_transaction.handle(), d->input.meta(), d->input.data(),
                              outputs ? d->output.meta() : nullptr, outputs ? d->output.data() : nullptr);
    });
    d->rowsAffected = st([&](auto* s) { return d->statement->getAffectedRecords(s); });
    if (outputs) {
        fetchRow();
        m_hasRow = true;
    }
}

quint64 Query::rowsAffected() const
{
    return d->rowsAffected;
}

bool Query::next()
{
    if (!d->cursor)
        return false;
    throwIfStopRequested();
    const int rc = checked([this](auto* st) { return d->cursor->fetchNext(st, d->output.data()); });
    m_hasRow = false;
    // Any result other than RESULT_OK ends the rows: the cursor is closed, and later calls return
    // false because it is then empty.
    if (rc != IStatus::RESULT_OK) {
        d->closeCursor();
        return false;
    }
    fetchRow();
    m_hasRow = true;
    return true;
}

void Query::close()
{
    m_hasRow = false;
    d->closeCursor();
}

void Query::fetchRow()
{
    d->values = decodeRow(d->output, m_transaction, d->columns);
}

QStringList Query::columnNames() const
{
    return d->columns;
}

bool Query::hasColumn(const QString& name) const
{
    return d->columnIndex.contains(name.toUpper());
}

QVariant Query::value(const QString& column) const
{
    const auto it = d->columnIndex.constFind(column.toUpper());
    if (it == d->columnIndex.constEnd())
        throw FbError(0, 0, QStringLiteral("Unknown column \"%1\"").arg(column));
    return value(it.value());
}

QVariant Query::value(int index) const
{
    // Throws both before the first row and after the cursor has ended, as m_hasRow is false then.
    if (!m_hasRow || index < 0 || index >= d->values.size())
        throw FbError(0, 0, QStringLiteral("No current row"));
    return d->values[index];
}

const std::vector<int>& Query::Impl::rowColumns()
{
    // The map's key order: the column names sorted, each name once (a repeated name keeps its last column).
    if (rowOrder.empty() && !columns.isEmpty()) {
        std::vector<int> order(columns.size());
        std::iota(order.begin(), order.end(), 0);
        // For example columns B, A, B sort stably to 1, 0, 2; the first B (0) is skipped in favour
        // of the later one (2), so the keys are A from column 1 and B from column 2.
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return columns[a] < columns[b]; });
        for (size_t i = 0; i < order.size(); ++i) {
            if (i + 1 < order.size() && columns[order[i]] == columns[order[i + 1]])
                continue;
            rowOrder.push_back(order[i]);
        }
    }
    return rowOrder;
}

QVariantMap Query::row() const
{
    QVariantMap result;
    for (const int i : d->rowColumns()) {
        // Keys arrive sorted, so inserting at the end keeps QVariantMap's order without a search;
        // the index check skips columns when no row has been read.
        if (i < d->values.size())
            result.insert(result.cend(), d->columns[i], d->values[i]);
    }
    return result;
}

void Query::fillRow(QVariantMap& row) const
{
    const std::vector<int>& order = d->rowColumns();
    // The keys of a map this query filled share their text with the column names.
    bool same = row.size() == qsizetype(order.size()) && d->values.size() == d->columns.size();
    for (auto [it, k] = std::pair{row.cbegin(), size_t(0)}; same && it != row.cend(); ++it, ++k)
        same = it.key().constData() == d->columns[order[k]].constData();
    if (!same) {
        row = this->row();
        return;
    }
    size_t k = 0;
    // Only the values are overwritten, in key order, so the map's keys and their shared text stay
    // as they are.
    for (auto it = row.begin(); it != row.end(); ++it, ++k)
        it.value() = d->values[order[k]];
}

} // namespace orvina::db
