#pragma once
// The person rows of a file as whole rows of the agenda's table, for the headless program and the
// document builders: columns are addressed by their names in the table.
#include "records/Firma.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <stdexcept>

namespace orvina {

class TSoubor;

// A column name that the person table does not have (or one the program keeps for itself).
class UnknownColumnError : public std::runtime_error {
public:
    explicit UnknownColumnError(const QString& column);
    const QString& column() const { return m_column; }

private:
    QString m_column;
};

// A change refused because the file is read-only (sent, saved or in a sending session).
class ReadOnlyFileError : public std::runtime_error {
public:
    explicit ReadOnlyFileError(const TSoubor& file);
};

struct PersonRow {
    int agenda = 0;
    QVariantMap row; // upper-case column names, as db::Query::row() gives them
    int id() const;
    int fileId() const;
};

namespace db {
class Transaction;
}

namespace persons {

// Inside the transaction that adds, removes or moves persons: the file's stored row must still be
// editable (state 0). A state change in progress at another workstation is waited for (within the
// lock time-out). Raises ReadOnlyFileError with the stored state, ConcurrentChangeError when the
// file is gone.
void RequireEditableFile(db::Transaction& transaction, int fileId);

// The writable columns of the agenda's person table, lower case, in table order ("id" and "soubor"
// belong to the program).
QStringList WritableColumns(int agenda, db::Attachment& database = appDatabase());
// The rows of a file in the order of their ids (the order they were added).
QList<QVariantMap> LoadRows(int fileId, int agenda, db::Attachment& database = appDatabase());
// The person with that id in either agenda; none when no row exists.
std::optional<PersonRow> Find(int personId, db::Attachment& database = appDatabase());
// A new person in the file with the given column values (lower-case names; an empty text stores
// NULL). Refuses read-only files and unknown columns before anything is written, and a file that
// left editing meanwhile in the writing transaction; returns the id.
int Insert(const TSoubor& file, const QVariantMap& values, db::Attachment& database = appDatabase());
// Writes the given columns of a person as loaded (lower-case names; an empty text stores NULL):
// only those whose value differs from the loaded row, and only while the stored row still holds
// the loaded values of them, in a file that is still editable. A data change makes a passed check
// (modif 1) stale; the agency's mark (2) stays unless it is written itself. Raises
// UnknownColumnError, ReadOnlyFileError, or ConcurrentChangeError when another workstation changed
// the person meanwhile (nothing is written then). Returns the written columns.
QStringList Update(const PersonRow& loaded, const QVariantMap& values, db::Attachment& database = appDatabase());
// Stores the check mark `modif` of a person whose row was checked as `loaded`: only while the stored
// row still holds every value that was checked (the print time aside) and the file is still being
// edited, in the writing transaction. Raises ConcurrentChangeError when another workstation changed
// or deleted the person meanwhile, ReadOnlyFileError when the file left editing; nothing is written then.
void MarkChecked(const PersonRow& loaded, int modif, db::Attachment& database = appDatabase());

} // namespace persons
} // namespace orvina
