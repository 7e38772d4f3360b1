/*
 * Reads single files by id and counts table rows, with each call opening its own read-only
 * transaction on the given attachment.
 */
#include "records/RecordLookup.h"

#include "db/Fb.h"
#include "records/Soubor.h"

namespace orvina::records {

namespace {
int count(db::Transaction& transaction, const QString& sql)
{
    db::Query query(transaction, sql);
    query.execute();
    // No result row counts as zero.
    return query.next() ? query.value(0).toInt() : 0;
}
} // namespace

std::unique_ptr<TSoubor> FindSoubor(int id, db::Attachment& database)
{
    std::unique_ptr<TSoubor> file;
    {
        // The enclosing block ends this transaction before CountPersons opens its own.
        db::Transaction transaction(database, db::TransactionKind::ReadOnly);
        db::Query query(transaction, TSoubor::SelectSql() + QStringLiteral("where (s.id = :id) and (s.del <> 1)"));
        query.setParam(QStringLiteral("id"), id);
        query.execute();
        if (!query.next())
            return nullptr;
        file = std::make_unique<TSoubor>();
        file->LoadFromRow(query.row());
    }
    // The count is read in a separate transaction, after the file row.
    file->personCount = TSoubor::CountPersons(file->id, file->typ, database);
    return file;
}

RecordCounts CountRecords(db::Attachment& database)
{
    // All five counts are read in this one transaction; firmy and soubory skip rows with del 1,
    // and the three other tables are counted whole.
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    RecordCounts counts;
    counts.firmy = count(transaction, QStringLiteral("select count(*) from firmy where (del <> 1)"));
    counts.soubory = count(transaction, QStringLiteral("select count(*) from soubory where (del <> 1)"));
    counts.personsPension = count(transaction, QStringLiteral("select count(*) from p_eldp"));
    counts.personsSickness = count(transaction, QStringLiteral("select count(*) from p_prodhl"));
    counts.users = count(transaction, QStringLiteral("select count(*) from uziv"));
    return counts;
}

} // namespace orvina::records
