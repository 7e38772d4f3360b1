#pragma once
// The rows of the agency's protocol: a small in-memory table of named fields. Every table has
// "col1" and "result" (texts of 20 characters) and "errMsg" (a memo); a report may add fields of its
// own, which the protocol reader then fills from the attributes of the same name.
#include <QList>
#include <QString>
#include <QVariant>

namespace orvina::portal {

class TProtocolTable {
public:
    enum class FieldKind { String, Memo, Integer };
    struct Field {
        QString name;
        FieldKind kind = FieldKind::String;
        int size = 0; // characters of a String field
    };

    static constexpr int kTextSize = 20;

    TProtocolTable();

    // Adds a field; rows already held get an empty value for it.
    void addField(const QString& name, FieldKind kind, int size = 0);
    const QList<Field>& fields() const { return m_fields; }
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // Appends a row from texts keyed by field name: a String is cut to its size, an Integer must be
    // a number (else nothing is appended and the exception says which field), a missing value leaves
    // the field empty.
    void appendRow(const QList<std::pair<QString, QString>>& values);
    void clear() { m_rows.clear(); }

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // Null for a field that is not in the table or was left empty.
    QVariant value(int row, const QString& field) const;
    QString text(int row, const QString& field) const { return value(row, field).toString(); }

private:
    int fieldIndex(const QString& name) const;
    QList<Field> m_fields;
    QList<QList<QVariant>> m_rows;
};

} // namespace orvina::portal
