#pragma once
// The import of a payroll program's DBF table into a submission file: one row of the agenda's
// person table per accepted record, all in one transaction.
#include "import/DbfTable.h"
#include "import/ImportProgress.h"

#include <memory>

namespace orvina {

namespace db {
class Attachment;
}
class TSoubor;

class TImport {
public:
    // Opens the table; raises DbfError when it cannot be read. `codePage` overrides the table's mark
    // (empty: the mark's code page).
    TImport(const TSoubor& file, const QString& path, const QString& codePage = QString());
    ~TImport();

    int total() const { return m_table.recordCount(); }
    // Walks the table and inserts on the given attachment; commits only when every record passed
    // and no stop was requested.
    ImportResult Run(db::Attachment& database, ImportProgress& progress);

    // The wizard's look at a sickness table: its last record has cisprac 0 and akce "4" (a bulk
    // collection of the employee list). Raises DbfError when the table cannot be read.
    static bool LastRecordIsCollection(const QString& path);

    class Rows; // the agenda's version bounds, statement and row routine

private:
    const TSoubor& m_file;
    QString m_path;
    DbfTable m_table;
    std::unique_ptr<Rows> m_rows;
};

} // namespace orvina
