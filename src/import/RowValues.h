#pragma once
// The values of one row kept for a RowInserter: filled where the row is read, written into an
// inserter where the rows are stored. Columns are numbered in a list of the caller's; `columnOf` maps
// them to the inserter's.
#include "db/RowInserter.h"

#include <QDate>
#include <QString>
#include <vector>

namespace orvina {

class RowValues {
public:
    void setNull(int column) { m_values.push_back({column, Kind::Null, {}, 0, {}}); }
    void setText(int column, const QString& text) { m_values.push_back({column, Kind::Text, text, 0, {}}); }
    void setInteger(int column, qint64 value) { m_values.push_back({column, Kind::Integer, {}, value, {}}); }
    void setDate(int column, QDate value) { m_values.push_back({column, Kind::Date, {}, 0, value}); }

    // A text that does not fit its column raises the inserter's error, as setting it there would.
    void writeTo(db::RowInserter& row, const std::vector<int>& columnOf) const
    {
        for (const Value& value : m_values) {
            const int column = columnOf.at(size_t(value.column));
            switch (value.kind) {
            case Kind::Null:
                row.setNull(column);
                break;
            case Kind::Text:
                row.setText(column, value.text);
                break;
            case Kind::Integer:
                row.setInteger(column, value.integer);
                break;
            case Kind::Date:
                row.setDate(column, value.date);
                break;
            }
        }
    }

private:
    enum class Kind { Null, Text, Integer, Date };
    struct Value {
        int column;
        Kind kind;
        QString text;
        qint64 integer;
        QDate date;
    };
    std::vector<Value> m_values;
};

} // namespace orvina
