#pragma once
// The values of one row kept for a RowInserter: filled where the row is read, written into the
// inserter where the rows are stored. The setters are the inserter's, so one binding serves both.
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
    void writeTo(db::RowInserter& row) const
    {
        for (const Value& value : m_values) {
            switch (value.kind) {
            case Kind::Null:
                row.setNull(value.column);
                break;
            case Kind::Text:
                row.setText(value.column, value.text);
                break;
            case Kind::Integer:
                row.setInteger(value.column, value.integer);
                break;
            case Kind::Date:
                row.setDate(value.column, value.date);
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
