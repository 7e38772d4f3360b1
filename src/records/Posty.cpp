/*
 * Looks up a post-office name by postal code, after reducing the code to its digits.
 */
#include "records/Posty.h"

#include "core/Text.h"
#include "db/Fb.h"

namespace orvina {

QString PostaByPsc(const QString& psc, db::Attachment& database)
{
    if (kvTrim(psc).isEmpty())
        return {};
    // Every non-digit is dropped, so "123 45" is looked up as "12345".
    QString digits;
    for (const QChar c : psc) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    try {
        db::Transaction transaction(database, db::TransactionKind::ReadOnly);
        db::Query query(transaction, QStringLiteral("select posta from posty where psc = :psc"));
        query.setParam(QStringLiteral("psc"), digits);
        query.execute();
        const QString posta = query.next() ? query.value(0).toString() : QString();
        transaction.commit();
        return posta;
    } catch (const std::exception&) {
        // Any failure, a database one included, reads as no post office.
        return {};
    }
}

} // namespace orvina
