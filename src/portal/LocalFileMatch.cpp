/*
 * Links listed portal submissions to local submission files by correlation id, using the main
 * window's visibility filter. match runs one prepared query per item inside a single read-only
 * transaction and writes the file id, name, response code and organisation into each matched item.
 * firma caches organisations by id, so an organisation shared by many items is loaded once.
 */
#include "portal/LocalFileMatch.h"

#include "db/Fb.h"
#include "portal/ErrorProtocol.h"
#include "records/Firma.h"

namespace orvina::portal {

LocalFileMatcher::LocalFileMatcher(db::Attachment& database, int userId) : m_database(database), m_userId(userId)
{
}

QString LocalFileMatcher::match(QList<TPVSSoubRec>& items)
{
    // The filter of the main window's tree: a shared server holds other users' organisations.
    QString sql = QStringLiteral(
        "select s.id, s.firma, s.nazev, s.typ, ss.response_code from soubory s join firmy f on f.id = s.firma "
        "left join submissions ss on ss.soubor = s.id where (s.corrid = :corrid) and (s.del <> 1) and (f.del <> 1) ");
    // A user id of 0 adds no user filter, so every organisation on the server counts; any other id
    // limits the search to that user's organisations.
    if (m_userId != 0)
        sql += QStringLiteral("and (f.uziv = :uziv) ");
    sql += QStringLiteral("order by s.id");
    try {
        db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
        db::Query query(transaction, sql);
        for (TPVSSoubRec& item : items) {
            query.setParam(QStringLiteral("corrid"), item.corrid);
            if (m_userId != 0)
                query.setParam(QStringLiteral("uziv"), m_userId);
            query.execute();
            // Only the first row counts, which with "order by s.id" is the lowest matching file
            // id. No row, or an id of 0 or below, leaves the item untouched.
            if (query.next() && query.value(0).toInt() > 0) {
                item.fileId = query.value(0).toInt();
                item.fileName = query.value(2).toString();
                item.responseCode = query.value(4).toInt();
                item.firma = firma(query.value(1).toInt());
            }
            // Closing the cursor lets the same prepared query run again with the next item's
            // parameters.
            query.close();
        }
        transaction.commit();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

std::shared_ptr<TFirma> LocalFileMatcher::firma(int id)
{
    if (const auto known = m_firmy.constFind(id); known != m_firmy.constEnd())
        return *known;
    // A null result is cached as well, so an unknown id is looked up only once.
    std::shared_ptr<TFirma> loaded = TFirma::FindFirma(id, m_database);
    m_firmy.insert(id, loaded);
    return loaded;
}

QString LocalFileMatcher::errorText(int number)
{
    return LookupErrorText(m_database, number);
}

} // namespace orvina::portal
