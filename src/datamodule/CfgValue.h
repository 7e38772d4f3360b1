#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvina::cfg {

// The text forms of typed settings values, shared by the settings tree and its sections.

// Stands for "no value stored" in reads; never written.
inline const QString kAbsentMarker = QStringLiteral("{C4E72798-3CDD-4EB4-8EE5-C95F7BFCFFD1}");

QString boolText(bool value);
bool boolFrom(const QString& text); // "1" is true, anything else false

std::optional<int> intFrom(const QString& text);
std::optional<qint64> int64From(const QString& text);

// Scientific notation with 15 significant digits and four exponent digits; a positive number
// starts with a blank: " 1.50000000000000E+0000".
QString floatText(double value);
std::optional<double> floatFrom(const QString& text); // "." as decimal separator

// Days since 30 December 1899 with the time as fraction, in the float notation, followed by the
// readable form: "3.92955000000000E+0004 (2007.08.01 12:00:00.000)".
double dateTimeToSerial(const QDateTime& value);
QDateTime serialToDateTime(double serial); // invalid outside the years 1 to 9999
QString dateTimeText(const QDateTime& value);
std::optional<QDateTime> dateTimeFrom(const QString& text); // the text before the first blank

// String lists: as lines joined with CR LF, or as delimited text.
QString joinLines(const QStringList& lines);
QStringList splitLines(const QString& text);
QString joinDelimited(const QStringList& items);
QStringList splitDelimited(const QString& text);

} // namespace orvina::cfg
