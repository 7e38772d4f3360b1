#pragma once
// Writes of a loaded row that never overwrite another workstation's change unseen: only the
// columns that changed are written, and only while they still hold the values that were loaded.
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <stdexcept>

namespace orvina {

namespace db {
class Attachment;
class Query;
class Transaction;
} // namespace db

// Another workstation changed or deleted the row since it was loaded.
class ConcurrentChangeError : public std::runtime_error {
public:
    ConcurrentChangeError();
};

// Runs a data statement; the database's own update conflict (a concurrent transaction changed the
// row first) becomes a ConcurrentChangeError.
void executeGuarded(db::Query& query);
// Raises ConcurrentChangeError unless the last execute of the data statement touched a row.
void requireRow(const db::Query& query);

// The column values of a row as loaded, by lower-case column name.
class RowSnapshot {
public:
    // `held`: the columns as the record held them after loading; `stored`: the row's own values.
    void take(const QVariantMap& held, const QVariantMap& stored);
    // The stored values of `columns` from a result row (upper-case names).
    static QVariantMap storedOf(const QVariantMap& row, const QStringList& columns);
    bool isTaken() const { return !m_held.isEmpty(); }

    // The columns of `held` whose value differs from the loaded one.
    QStringList changed(const QVariantMap& held) const;
    // Updates the changed columns of the row `id` of `table`, with the loaded values of those
    // columns (or the new ones, already stored by another workstation) in the condition; with no change it checks that
    // the row still exists. Raises ConcurrentChangeError when the row no longer matches. Returns the written columns.
    QStringList write(db::Transaction& transaction, const QString& table, int id, const QVariantMap& held) const;
    // After the commit: the written values are the loaded ones now.
    void accept(const QVariantMap& held, const QStringList& written);

    // Inserts a new row by `insertSql` with the held values and the id, in the caller's transaction.
    static void insertRow(db::Transaction& transaction, const QString& insertSql, int id, const QVariantMap& held);

    // Whether the row `id` of `table` is stored (a row deleted by another workstation is not).
    static bool exists(db::Attachment& database, const QString& table, int id);

    // Reads the note of the row `id` of `table` and keeps it: a later save writes a changed note
    // only while the stored one is still this text. Raises on database errors.
    QString loadNote(db::Attachment& database, const QString& table, int id);

    // Runs in the save's transaction before anything is written (a rule about another row, such as
    // the file's state, checked where the write happens).
    using Guard = std::function<void(db::Transaction&)>;
    // The save of a record, in one transaction: a new row (`id` 0) takes its id from GR_ID and is
    // inserted by `insertSql` with the held values; a loaded one is written as by write(); then
    // the note (trimmed) when given, conditioned on the note as loaded when loadNote() read it.
    // Returns the row's id.
    int save(db::Attachment& database, const QString& table, int id, const QString& insertSql, const QVariantMap& held,
             const std::optional<QString>& note, const Guard& guard = {});

private:
    QVariantMap m_held;
    QVariantMap m_stored;
    std::optional<QString> m_note; // as loadNote() read it (NULL reads as empty)
};

} // namespace orvina
