/*
 * Guards the writes of a loaded row against another workstation's changes. RowSnapshot keeps two
 * maps by column: the value the record held after loading, which changed() compares edits with,
 * and the stored value, which write() puts into the update's condition. A save runs the guard,
 * then the insert or write, then the note, all in one transaction. Only after the commit does the
 * snapshot take the written values as loaded, so a failed save keeps the old comparison.
 */
#include "records/RowSnapshot.h"

#include "core/Text.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "records/Texts.h"

namespace orvina {

namespace {
// "deadlock" heads the status of an update conflict with a concurrent transaction.
constexpr qint64 kGdsUpdateConflict = 335544336;
} // namespace

ConcurrentChangeError::ConcurrentChangeError() : std::runtime_error(texts::kConcurrentChange.toStdString())
{
}

void executeGuarded(db::Query& query)
{
    try {
        query.execute();
    } catch (const db::FbError& error) {
        // A lock that outlived the wait is not a change: the caller tells the user the row is held.
        if (error.gdsCode() == kGdsUpdateConflict && !error.isLockTimeout())
            throw ConcurrentChangeError();
        // Any other database error, and a lock time-out, leaves as the original FbError.
        throw;
    }
}

void requireRow(const db::Query& query)
{
    // Zero rows means the id or the conditioned values no longer match the stored row.
    if (query.rowsAffected() == 0)
        throw ConcurrentChangeError();
}

void RowSnapshot::take(const QVariantMap& held, const QVariantMap& stored)
{
    m_held = held;
    m_stored = stored;
}

QVariantMap RowSnapshot::storedOf(const QVariantMap& row, const QStringList& columns)
{
    QVariantMap stored;
    // A column missing from the row is stored as a null variant.
    for (const QString& column : columns)
        stored.insert(column, row.value(column.toUpper()));
    return stored;
}

QStringList RowSnapshot::changed(const QVariantMap& held) const
{
    QStringList columns;
    // A column the snapshot never held counts as changed.
    for (auto it = held.begin(); it != held.end(); ++it)
        if (!m_held.contains(it.key()) || m_held.value(it.key()) != it.value())
            columns.append(it.key());
    return columns;
}

QStringList RowSnapshot::write(db::Transaction& transaction, const QString& table, int id,
                               const QVariantMap& held) const
{
    const QStringList columns = changed(held);
    // With nothing to write, the row must still exist, and a deleted row raises the same conflict
    // as a changed one.
    if (columns.isEmpty()) {
        db::Query probe(transaction, QStringLiteral("select id from %1 where id = :id").arg(table));
        probe.setParam(QStringLiteral("id"), id);
        probe.execute();
        if (!probe.next())
            throw ConcurrentChangeError();
        return {};
    }
    QStringList sets, conditions;
    for (const QString& column : columns) {
        sets.append(QStringLiteral("%1 = :%1").arg(column));
        // A column that already holds the new value (the other workstation typed the same) is no
        // conflict.
        conditions.append(
            QStringLiteral("((%1 is not distinct from :old_%1) or (%1 is not distinct from :%1))").arg(column));
    }
    // Example: nazev was loaded as "A" and edited to "B". The update matches while the stored
    // nazev is "A" or "B"; a stored "C" matches no row, so requireRow raises.
    db::Query update(transaction,
                     QStringLiteral("update %1 set %2 where (id = :id) and %3")
                         .arg(table, sets.join(QStringLiteral(", ")), conditions.join(QStringLiteral(" and "))));
    for (const QString& column : columns) {
        update.setParam(column, held.value(column));
        update.setParam(QStringLiteral("old_") + column, m_stored.value(column));
    }
    update.setParam(QStringLiteral("id"), id);
    executeGuarded(update);
    requireRow(update);
    return columns;
}

void RowSnapshot::accept(const QVariantMap& held, const QStringList& written)
{
    // Both maps take the value, so the next write compares against what is now stored and puts
    // that into its condition.
    for (const QString& column : written) {
        m_held.insert(column, held.value(column));
        m_stored.insert(column, held.value(column));
    }
}

void RowSnapshot::insertRow(db::Transaction& transaction, const QString& insertSql, int id, const QVariantMap& held)
{
    db::Query insert(transaction, insertSql);
    for (auto it = held.begin(); it != held.end(); ++it)
        insert.setParam(it.key(), it.value());
    // The id is bound after the held values, so it wins over an "id" key among them.
    insert.setParam(QStringLiteral("id"), id);
    insert.execute();
}

bool RowSnapshot::exists(db::Attachment& database, const QString& table, int id)
{
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, QStringLiteral("select id from %1 where id = :id").arg(table));
    query.setParam(QStringLiteral("id"), id);
    query.execute();
    return query.next();
}

QString RowSnapshot::loadNote(db::Attachment& database, const QString& table, int id)
{
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, QStringLiteral("select poznamka from %1 where id = :id").arg(table));
    query.setParam(QStringLiteral("id"), id);
    query.execute();
    const QString note = query.next() ? query.value(0).toString() : QString();
    transaction.commit();
    m_note = note;
    return note;
}

int RowSnapshot::save(db::Attachment& database, const QString& table, int id, const QString& insertSql,
                      const QVariantMap& held, const std::optional<QString>& note, const Guard& guard)
{
    const bool inserting = id == 0;
    // The id is drawn before the writing transaction starts; an id of 0 always means a new row.
    const int rowId = inserting ? int(db::GenId(database, QStringLiteral("GR_ID"))) : id;
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    // The guard runs before any write, so a refusal it raises leaves nothing written.
    if (guard)
        guard(transaction);
    QStringList written;
    if (inserting) {
        insertRow(transaction, insertSql, rowId, held);
    } else {
        written = write(transaction, table, rowId, held);
    }
    // A note typed over one that another workstation changed meanwhile is refused like any column.
    const bool noteChecked = note && !inserting && m_note;
    // The old note is checked only when a note is given, the row is not new and loadNote has run;
    // otherwise the note is written unconditionally.
    if (note) {
        db::Query noteQuery(transaction,
                            QStringLiteral("update %1 set poznamka = :p where id = :id").arg(table) +
                                (noteChecked ? QStringLiteral(" and coalesce(poznamka, '') = :old") : QString()));
        noteQuery.setParam(QStringLiteral("p"), kvTrim(*note));
        noteQuery.setParam(QStringLiteral("id"), rowId);
        if (noteChecked)
            noteQuery.setParam(QStringLiteral("old"), *m_note);
        executeGuarded(noteQuery);
        requireRow(noteQuery);
    }
    // The snapshot and the note are updated only after the commit, so an exception before it
    // leaves them as they were.
    transaction.commit();
    // A new row's held values serve as both the loaded and the stored ones.
    if (inserting)
        take(held, held);
    else
        accept(held, written);
    if (note)
        m_note = kvTrim(*note);
    return rowId;
}

} // namespace orvina
