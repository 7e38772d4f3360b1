#include "records/PersonRows.h"

#include "db/Fb.h"
#include "records/Agenda.h"
#include "records/Soubor.h"
#include "records/Texts.h"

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

} // namespace persons
} // namespace orvina
