#pragma once
// The values of --set checked as the window that owns each column would take them.
#include <QString>
#include <QVariant>

namespace orvina {
class ColumnRules;
} // namespace orvina

namespace orvina::cli {

// The value as the column takes it; a UsageError that names the field and the column otherwise
// (nothing is stored then). `year`: the file's year, for day-and-month columns.
QVariant checkedValue(const ColumnRules& rules, const QString& column, const QString& value, int year = 0);

} // namespace orvina::cli
