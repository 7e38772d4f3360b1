#include "records/PersonRows.h"

#include "db/Fb.h"
#include "records/Agenda.h"
#include "records/RowSnapshot.h"
#include "records/Soubor.h"
#include "records/Texts.h"

#include <algorithm>

namespace orvina {

UnknownColumnError::UnknownColumnError(const QString& column)
    : std::runtime_error(texts::kUnknownColumn.arg(column).toStdString()), m_column(column)
{
}

ReadOnlyFileError::ReadOnlyFileError(const TSoubor& file)
    : std::runtime_error(
          texts::kFileReadOnly.arg(file.nazev(), file.busy() ? texts::kStatePortal : file.StateText()).toStdString())
{
}

int PersonRow::id() const
{
    return row.value(QStringLiteral("ID")).toInt();
}

int PersonRow::fileId() const
{
    return row.value(QStringLiteral("SOUBOR")).toInt();
}

namespace persons {

void RequireEditableFile(db::Transaction& transaction, int fileId)
{
    // A write to the file's own row while it is still being edited: it holds the row until this
    // transaction ends, so that no other workstation sends, locks or moves the file under the persons
    // written now (its write waits, then fails), and a state changed and committed meanwhile is seen.
    // Another workstation's person write that held the row and committed is no change of the file:
    // the statement is asked again and then sees the committed row.
    for (int attempt = 1;; ++attempt) {
        db::Query claim(transaction,
                        QStringLiteral("update soubory set stav = stav where id = :id and coalesce(stav, 0) = 0"));
        claim.setParam(QStringLiteral("id"), fileId);
        try {
            executeGuarded(claim);
        } catch (const ConcurrentChangeError&) {
            if (attempt < 3)
                continue;
            throw;
        }
        if (claim.rowsAffected() == 1)
            return;
        break;
    }
    db::Query query(transaction, QStringLiteral("select id, firma, nazev, typ, rok, stav, sber, corrid, odeslano "
                                                "from soubory where id = :id"));
    query.setParam(QStringLiteral("id"), fileId);
    query.execute();
    if (!query.next())
        throw ConcurrentChangeError();
    TSoubor stored;
    stored.LoadFromRow(query.row());
    throw ReadOnlyFileError(stored);
}

QStringList WritableColumns(int agenda, db::Attachment& database)
{
    // The catalogue names the table in upper case and pads the names.
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields where "
                                                "rdb$relation_name = :t order by rdb$field_position"));
    query.setParam(QStringLiteral("t"), Agenda::personTable(agenda).trimmed().toUpper());
    query.execute();
    QStringList names;
    while (query.next()) {
        const QString name = query.value(0).toString().toLower();
        if (name != QLatin1String("id") && name != QLatin1String("soubor"))
            names << name;
    }
    return names;
}

QList<QVariantMap> LoadRows(int fileId, int agenda, db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, QStringLiteral("select * from") + Agenda::personTable(agenda) +
                                     QStringLiteral("where soubor = :f order by id"));
    query.setParam(QStringLiteral("f"), fileId);
    query.execute();
    QList<QVariantMap> rows;
    while (query.next())
        rows << query.row();
    return rows;
}

std::optional<PersonRow> Find(int personId, db::Attachment& database)
{
    // Ids come from one generator, so a person id names one row of one of the two tables.
    for (const int agenda : {Agenda::Pension, Agenda::Sickness}) {
        db::Transaction transaction(database, db::TransactionKind::ReadOnly);
        db::Query query(transaction, QStringLiteral("select * from") + Agenda::personTable(agenda) +
                                         QStringLiteral("where id = :id"));
        query.setParam(QStringLiteral("id"), personId);
        query.execute();
        if (query.next())
            return PersonRow{agenda, query.row()};
    }
    return std::nullopt;
}

int Insert(const TSoubor& file, const QVariantMap& values, db::Attachment& database)
{
    if (file.readOnly())
        throw ReadOnlyFileError(file);
    const QStringList known = WritableColumns(file.typ, database);
    QStringList names{QStringLiteral("id"), QStringLiteral("soubor")};
    for (auto it = values.begin(); it != values.end(); ++it) {
        const qsizetype index = known.indexOf(it.key().toLower());
        if (index < 0)
            throw UnknownColumnError(it.key());
        // Only the catalogue's own names go into the statement.
        names << known.at(index);
    }
    QStringList params;
    for (const QString& name : names)
        params << QLatin1Char(':') + name;

    // The transaction rolls back unless committed.
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    RequireEditableFile(transaction, file.id);
    db::Query generator(transaction, QStringLiteral("select gen_id(GR_ID, 1) from rdb$database"));
    generator.execute();
    generator.next();
    const int id = generator.value(0).toInt();
    db::Query insert(transaction, QStringLiteral("insert into") + Agenda::personTable(file.typ) + QLatin1Char('(') +
                                      names.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                                      params.join(QStringLiteral(", ")) + QLatin1Char(')'));
    insert.setParam(QStringLiteral("id"), id);
    insert.setParam(QStringLiteral("soubor"), file.id);
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QString text = it.value().toString();
        insert.setParam(it.key().toLower(), text.isEmpty() ? QVariant() : it.value());
    }
    insert.execute();
    transaction.commit();
    return id;
}

QStringList Update(const PersonRow& loaded, const QVariantMap& values, db::Attachment& database)
{
    const QStringList known = WritableColumns(loaded.agenda, database);
    QVariantMap held, before;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const qsizetype index = known.indexOf(it.key().toLower());
        if (index < 0)
            throw UnknownColumnError(it.key());
        // Only the catalogue's own names go into the statement.
        const QString column = known.at(index);
        held.insert(column, it.value().toString().isEmpty() ? QVariant() : it.value());
        before.insert(column, loaded.row.value(column.toUpper()));
    }
    RowSnapshot snapshot;
    snapshot.take(before, RowSnapshot::storedOf(loaded.row, before.keys()));
    const QStringList changed = snapshot.changed(held);
    const QString modif = QStringLiteral("modif");
    const bool dataChanged = std::any_of(changed.begin(), changed.end(), [&](const QString& column) {
        return column != modif && column != QLatin1String("poznamka") && column != QLatin1String("printed");
    });
    if (dataChanged && !held.contains(modif) && loaded.row.value(modif.toUpper()).toInt() == 1) {
        held.insert(modif, 0);
        before.insert(modif, 1);
        snapshot.take(before, RowSnapshot::storedOf(loaded.row, before.keys()));
    }
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    RequireEditableFile(transaction, loaded.fileId());
    const QStringList written =
        snapshot.write(transaction, Agenda::personTable(loaded.agenda).trimmed(), loaded.id(), held);
    transaction.commit();
    return written;
}

void MarkChecked(const PersonRow& loaded, int modif, db::Attachment& database)
{
    QStringList conditions;
    QStringList columns;
    for (const QString& column : WritableColumns(loaded.agenda, database)) {
        // The print time is a note about paper, not something the check read.
        if (column == QLatin1String("printed"))
            continue;
        // Only the catalogue's own names go into the statement.
        columns << column;
        conditions << QStringLiteral("(%1 is not distinct from :old_%1)").arg(column);
    }
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    RequireEditableFile(transaction, loaded.fileId());
    db::Query update(transaction, QStringLiteral("update") + Agenda::personTable(loaded.agenda) +
                                      QStringLiteral("set modif = :modif where (id = :id) and ") +
                                      conditions.join(QStringLiteral(" and ")));
    update.setParam(QStringLiteral("modif"), modif);
    update.setParam(QStringLiteral("id"), loaded.id());
    for (const QString& column : columns)
        update.setParam(QStringLiteral("old_") + column, loaded.row.value(column.toUpper()));
    executeGuarded(update);
    requireRow(update);
    transaction.commit();
}

} // namespace persons
} // namespace orvina
