#pragma once
// Single records by id and the sizes of the tables, for callers that start from an id rather than
// from the main window's tree.
#include "records/Firma.h"

#include <memory>

namespace orvina {

class TSoubor;

namespace records {

// The file with that id (with its person count), or none when no row exists or it is deleted.
std::unique_ptr<TSoubor> FindSoubor(int id, db::Attachment& database = appDatabase());

struct RecordCounts {
    int firmy = 0;
    int soubory = 0;
    int personsPension = 0;
    int personsSickness = 0;
    int users = 0;
};
// Rows that are not deleted.
RecordCounts CountRecords(db::Attachment& database = appDatabase());

} // namespace records
} // namespace orvina
