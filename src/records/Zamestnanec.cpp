/*
 * Runs the person-table operations of an agenda, each in its own transaction on the given
 * attachment. The table is picked per call with Agenda::personTable, so one set of methods serves
 * every agenda. DeletePersons and CopyOrMovePersons first collect, through filesOf, the files the
 * persons belong to now, and call persons::RequireEditableFile on each of them before any row is
 * changed. Only after that do they write, and they commit at the very end.
 */
#include "records/Zamestnanec.h"

#include "db/Fb.h"
#include "records/Agenda.h"
#include "records/PersonRows.h"
#include "records/Soubor.h"

namespace orvina {

QString TZamestnanec::FormatPsc(int psc)
{
    if (psc == 0)
        return {};
    // The width depends on whether there is a thousands digit: 12345 gives "12345", 1234 gives
    // "01234" and 42 gives "042".
    return QStringLiteral("%1").arg(psc, psc / 1000 != 0 ? 5 : 3, 10, QLatin1Char('0'));
}

QString TZamestnanec::DisplayName(int personId, int agenda, db::Attachment& database)
{
    try {
        // Only db::FbError is turned into an empty name; any other exception reaches the caller.
        db::Transaction transaction(database, db::TransactionKind::ReadOnly);
        db::Query query(transaction,
                        QStringLiteral("select (prijmeni || ' ' || coalesce(jmeno, '') || ' ' || coalesce(titul, '')) "
                                       "as jmeno from") +
                            Agenda::personTable(agenda) + QStringLiteral("where id = :id"));
        query.setParam(QStringLiteral("id"), personId);
        query.execute();
        // A missing row gives an empty string. A null first name or title still leaves its
        // separating space, so a surname with neither gives "Novák  ".
        return query.next() ? query.value(0).toString() : QString();
    } catch (const db::FbError&) {
        return {};
    }
}

namespace {

// The files that hold the persons, as stored now.
QList<int> filesOf(db::Transaction& transaction, const QList<int>& ids, int agenda)
{
    QList<int> files;
    // One prepared query is reused for every id, and it is closed after each row so the next
    // execute starts fresh.
    db::Query query(transaction, QStringLiteral("select soubor from") + Agenda::personTable(agenda) +
                                     QStringLiteral("where id = :id"));
    for (const int id : ids) {
        query.setParam(QStringLiteral("id"), id);
        query.execute();
        // An id with no row adds nothing, and a file shared by several persons is listed once, in
        // the order it is first met.
        if (query.next() && !files.contains(query.value(0).toInt()))
            files.append(query.value(0).toInt());
        query.close();
    }
    return files;
}

} // namespace

void TZamestnanec::DeletePersons(const QList<int>& ids, int agenda, db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    // Every file is checked before the first delete, so a refusal thrown here leaves no row
    // deleted and the commit unreached.
    for (const int file : filesOf(transaction, ids, agenda))
        persons::RequireEditableFile(transaction, file);
    db::Query query(transaction,
                    QStringLiteral("delete from") + Agenda::personTable(agenda) + QStringLiteral("where id = :id"));
    for (const int id : ids) {
        query.setParam(QStringLiteral("id"), id);
        query.execute();
    }
    // The commit comes only after all deletes, so the ids are deleted all together or, when a call
    // throws, the commit is never reached.
    transaction.commit();
}

void TZamestnanec::SetModif(int personId, int agenda, int value, db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    db::Query query(transaction, QStringLiteral("update") + Agenda::personTable(agenda) +
                                     QStringLiteral("set modif = :flag where id = :id"));
    query.setParam(QStringLiteral("flag"), value);
    query.setParam(QStringLiteral("id"), personId);
    query.execute();
    transaction.commit();
}

void TZamestnanec::CopyOrMovePersons(const QList<int>& ids, const TSoubor& target, bool copy, db::Attachment& database)
{
    // An empty list returns before a transaction is opened.
    if (ids.isEmpty())
        return;
    const QString procedure =
        (copy ? QStringLiteral("sp_copy_") : QStringLiteral("sp_move_")) + Agenda::personTable(target.typ).trimmed();
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    persons::RequireEditableFile(transaction, target.id);
    // A move takes the persons out of their files as well.
    if (!copy)
        for (const int file : filesOf(transaction, ids, target.typ))
            persons::RequireEditableFile(transaction, file);
    db::Query query(transaction,
                    QStringLiteral("execute procedure ") + procedure + QStringLiteral(" (:emplid, :fileid)"));
    // The target file is the same for every call, so it is bound once and only the person id
    // changes in the loop.
    query.setParam(QStringLiteral("fileid"), target.id);
    for (const int id : ids) {
        query.setParam(QStringLiteral("emplid"), id);
        query.execute();
    }
    transaction.commit();
}

} // namespace orvina
