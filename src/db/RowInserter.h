#pragma once
// Many rows into one table in a transaction, a batch of rows per execution: the values are written
// straight into the engine's message (text as UTF-8), without a value object or a new description
// per row. A batch that fails is undone by the engine as one statement and run again row by row, so
// that the error names the row that caused it.
#include "db/Fb.h"

#include <QDate>
#include <QStringView>
#include <memory>

namespace orvina::db {

// A row the database refused (or a value that does not fit its column): `tag` is what the caller
// gave the row, the rest is the database's error.
class RowError : public FbError {
public:
    RowError(const FbError& error, qint64 tag) : FbError(error), m_tag(tag) {}
    qint64 tag() const { return m_tag; }

private:
    qint64 m_tag;
};

class RowInserter {
public:
    // `columns` are filled by the setters, by their index in this list; `generated` is the column
    // that takes the next value of `generator` (empty: none). `batchRows` is the number of rows per
    // execution (1: one insert per row). `nullColumns` are NULL in every row: they are written into
    // the statement instead of being passed with each row, which the engine does at a fraction of
    // the cost of a parameter.
    RowInserter(Transaction& transaction, const QString& table, const QStringList& columns, const QString& generated,
                const QString& generator, int batchRows, const QStringList& nullColumns = {});
    ~RowInserter();
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

    // The index of a column; raises FbError for one not in the list.
    int column(const QString& name) const;

    // Values of the row being built; a column not set is NULL. A text that does not fit its column
    // raises FbError naming the column.
    void setNull(int column);
    void setText(int column, QStringView text);
    void setInteger(int column, qint64 value);
    void setDecimal(int column, double value);
    void setDate(int column, QDate value);

    // The row is complete; `tag` names it in a RowError. Runs the batch when it is full.
    void addRow(qint64 tag);
    // Runs the rows not yet sent.
    void flush();
    int batchRows() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace orvina::db
