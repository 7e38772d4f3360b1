/*
 * Keeps each protocol row as a list of values parallel to the field list, so a value's index in a
 * row is its field's index. The constructor creates the three standard fields, addField keeps the
 * existing rows the same length as the field list, and appendRow converts texts by the field's
 * kind.
 */
#include "portal/ProtocolTable.h"

#include "portal/Texts.h"

#include <stdexcept>

namespace orvina::portal {

TProtocolTable::TProtocolTable()
{
    addField(QStringLiteral("col1"), FieldKind::String, kTextSize);
    addField(QStringLiteral("result"), FieldKind::String, kTextSize);
    addField(QStringLiteral("errMsg"), FieldKind::Memo);
}

void TProtocolTable::addField(const QString& name, FieldKind kind, int size)
{
    // A second field of the same name is ignored and keeps the first one's kind and size.
    if (hasField(name))
        return;
    m_fields.append(Field{name, kind, size});
    // Pads every existing row so that each row stays as long as the field list.
    for (auto& row : m_rows)
        row.append(QVariant());
}

int TProtocolTable::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name == name)
            return i;
    }
    return -1;
}

void TProtocolTable::appendRow(const QList<std::pair<QString, QString>>& values)
{
    // The row starts as null values. Names that are not in the table, and empty texts, are skipped
    // and leave their field null.
    QList<QVariant> row(m_fields.size());
    for (const auto& [name, text] : values) {
        const int index = fieldIndex(name);
        if (index < 0 || text.isEmpty())
            continue;
        const Field& field = m_fields.at(index);
        switch (field.kind) {
        case FieldKind::String:
            // A String is cut to its size, so a 25-character text in "col1" keeps its first 20
            // characters.
            row[index] = text.left(field.size);
            break;
        case FieldKind::Memo:
            row[index] = text;
            break;
        case FieldKind::Integer: {
            bool ok = false;
            // The text is trimmed first, so " 42 " reads as 42. A throw leaves the rows unchanged,
            // because the row is appended only after the loop.
            const int number = text.trimmed().toInt(&ok);
            if (!ok)
                throw std::invalid_argument(texts::kProtocolFieldNotNumber.arg(name, text).toStdString());
            row[index] = number;
            break;
        }
        }
    }
    m_rows.append(row);
}

QVariant TProtocolTable::value(int row, const QString& field) const
{
    const int index = fieldIndex(field);
    // A row out of range or an unknown field gives a null value rather than an index error.
    if (row < 0 || row >= m_rows.size() || index < 0)
        return {};
    return m_rows.at(row).at(index);
}

} // namespace orvina::portal
