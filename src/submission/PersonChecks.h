#pragma once
#include "core/DateTimeFormat.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <optional>
#include <stdexcept>

namespace orvina {

// Data that cannot go into a document; the message names the person (or the organisation).
class DocumentDataError : public std::runtime_error {
public:
    explicit DocumentDataError(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A column of a person row (the keys are upper-case column names, as db::Query::row() gives them).
// An upper-case name is used as it is; any other is converted first.
QVariant PersonColumn(const QVariantMap& row, const QString& column);
QString TrimmedColumn(const QVariantMap& row, const QString& column);

// The upper-case names of the numbered column groups of a pension row, made once: a build asks
// for them for every person. Period line n: x<n>kod, x<n>od, x<n>do, x<n>dny, x<n>m01 to x<n>m13,
// x<n>vymzak, x<n>vdoby, x<n>dobyod, x<n>sre; excluded period n: vyn<n>druh, vyn<n>od, vyn<n>do.
struct ReldpLineColumns {
    QString kod, od, to /* x<n>do */, dny, vymzak, vdoby, dobyod, sre;
    std::array<QString, 13> months;
};
struct ReldpExclusionColumns {
    QString druh, od, to /* vyn<n>do */;
};
const ReldpLineColumns& ReldpLineColumnNames(int line);             // 1 to 3
const ReldpExclusionColumns& ReldpExclusionColumnNames(int period); // 1 to 2

// Text in the short date format of the settings ("d.m.yyyy"); none when it is not a date.
std::optional<QDate> ParseShortDate(const QString& text, const FormatSettings& settings = defaultFormatSettings());
// A day and month as typed on the forms ("1.1.", "31.12.") in the given year; none when it is not a day.
std::optional<QDate> DayMonthDate(const QString& dayMonth, int year);
// A date column: an invalid date for NULL or an empty text, none when the value is not a date.
std::optional<QDate> ColumnDate(const QVariant& value);

// The dates of a pension record sheet, converted and checked. Dates of lines and excluded periods
// that are not filled, and optional dates that are not set, stay invalid.
struct ReldpDates {
    QDate birth;
    std::array<QDate, 3> lineFrom, lineTo;
    std::array<QDate, 2> exclusionFrom, exclusionTo;
    QDate completion, activityStart, correction;
};

// The checks of a pension person before its sheet is written; the first failure raises
// DocumentDataError with the message for the user.
ReldpDates CheckReldpPerson(const QVariantMap& row, int year);

} // namespace orvina
