/*
 * Turns the agency's answer into database changes and texts for the user. ApplyProtocol works
 * inside the caller's transaction. It first resets the file's marks and messages, then uses
 * personsByDigits to index the file's persons by the digits of their birth numbers, so each
 * protocol row in error is matched whatever separators either side wrote. LookupErrorText opens
 * its own read-only transaction and turns any std::exception into an empty text.
 */
#include "portal/ErrorProtocol.h"

#include "portal/ProtocolTable.h"
#include "portal/ResponseInfo.h"
#include "portal/Texts.h"
#include "records/Agenda.h"

#include <QHash>
#include <QRegularExpression>

namespace orvina::portal {

namespace {

QString padded(const QString& birthNumber)
{
    // Pads with spaces on the right only, e.g. "70010112" becomes "70010112  ". A text of 10 or
    // more characters stays as it is.
    return birthNumber.leftJustified(10, QLatin1Char(' '));
}

struct Person {
    int id = 0;
    QString rodcis;
};

// Several records may share the same digits, so each key holds a list. A record whose rodcis has
// no digits is left out, so it can never be matched.
QHash<QString, QList<Person>> personsByDigits(db::Transaction& transaction, const QString& table, int fileId)
{
    QHash<QString, QList<Person>> persons;
    db::Query query(transaction, QStringLiteral("select id, rodcis from %1 where soubor = :s").arg(table));
    query.setParam(QStringLiteral("s"), fileId);
    query.execute();
    while (query.next()) {
        const QString rodcis = query.value(1).toString();
        const QString digits = BirthNumberDigits(rodcis);
        if (!digits.isEmpty())
            persons[digits].append({query.value(0).toInt(), rodcis.trimmed()});
    }
    return persons;
}

} // namespace

QString LookupErrorText(db::Attachment& database, int number)
{
    try {
        db::Transaction transaction(database, db::TransactionKind::ReadOnly);
        db::Query query(transaction, QStringLiteral("select text from pvs_err where id = :id"));
        query.setParam(QStringLiteral("id"), number);
        query.execute();
        // A missing row gives empty text, the same result as a failed query.
        const QString text = query.next() ? query.value(0).toString() : QString();
        transaction.commit();
        return text;
    } catch (const std::exception&) {
        return {};
    }
}

QString PortalErrorText(const QString& listed, const QList<TPVSError>& errors, int number)
{
    // Example: with listed "" and no errors, number 5 gives kUnknownPortalError with 5 filled in.
    if (!listed.isEmpty())
        return listed;
    if (!errors.isEmpty())
        return errors.constFirst().Text;
    return texts::kUnknownPortalError.arg(number);
}

QString BirthNumberDigits(const QString& text)
{
    // Keeps only ASCII 0–9, so "700101/1234" and "700101 1234" both give "7001011234".
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    return digits;
}

void ApplyProtocol(db::Transaction& transaction, const TResponseInfo& info, int fileId, int agenda)
{
    const QString table = Agenda::personTable(agenda);
    {
        // The reset runs before the check for a missing table, so an answer without a protocol
        // still clears the file's earlier marks and messages.
        db::Query clear(transaction,
                        QStringLiteral("update %1 set modif = 0 where (soubor = :s) and (modif = 2)").arg(table));
        clear.setParam(QStringLiteral("s"), fileId);
        clear.execute();
        db::Query remove(transaction, QStringLiteral("delete from p_errors where soubor = :s"));
        remove.setParam(QStringLiteral("s"), fileId);
        remove.execute();
    }
    if (!info.Rows)
        return;
    const TProtocolTable& rows = *info.Rows;
    const QHash<QString, QList<Person>> persons = personsByDigits(transaction, table, fileId);
    // These queries are prepared once and run again for each row with new parameters.
    db::Query mark(transaction, QStringLiteral("update %1 set modif = 2 where id = :id").arg(table));
    db::Query insert(transaction,
                     QStringLiteral("insert into p_errors (soubor, rodcis, errmsg) values (:s, :rc, :errmsg)"));
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]+"));
    for (int row = 0; row < rows.rowCount(); ++row) {
        // Only the exact text "OK" counts as success; any other result, including an empty one, is
        // treated as an error row.
        if (rows.text(row, QStringLiteral("result")) == QLatin1String("OK"))
            continue;
        const QString written = rows.text(row, QStringLiteral("col1"));
        const QString digits = BirthNumberDigits(written);
        QStringList keys;
        for (const Person& person : persons.value(digits)) {
            mark.setParam(QStringLiteral("id"), person.id);
            mark.execute();
            // Two records with the same trimmed birth number get a single set of messages.
            if (!keys.contains(padded(person.rodcis)))
                keys.append(padded(person.rodcis));
        }
        if (keys.isEmpty())
            keys.append(padded(written));
        const QStringList lines = rows.text(row, QStringLiteral("errMsg")).split(lineBreak, Qt::SkipEmptyParts);
        for (const QString& key : std::as_const(keys)) {
            for (const QString& line : lines) {
                // Lines made only of spaces are skipped, because the split drops empty parts but
                // not blank ones.
                if (line.trimmed().isEmpty())
                    continue;
                insert.setParam(QStringLiteral("s"), fileId);
                insert.setParam(QStringLiteral("rc"), key);
                insert.setParam(QStringLiteral("errmsg"), line.left(kErrMsgLength));
                insert.execute();
            }
        }
    }
}

} // namespace orvina::portal
