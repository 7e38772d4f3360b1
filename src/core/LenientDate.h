#pragma once
// Dates as clerks type them: "1.1.", "1.1.2007", "01.01.07", with "," "-" or "/" instead of ".".
#include <QDate>
#include <QString>
#include <optional>

namespace orvina {

// "," "-" and "/" become ".", the separator the date fields show.
QString normaliseDateSeparators(QString text);

// A full date "d.m.yyyy" or "d.m.yy" (blanks around the parts allowed). A two-digit year lies in
// the century window that ends twenty years after `today`'s year. Anything else is no date.
std::optional<QDate> parseLenientDate(const QString& text, const QDate& today);

// A day and month "d.m." or "d.m" in the given year; nothing when it is not a day of that year.
std::optional<QDate> parseDayMonth(const QString& text, int year);

} // namespace orvina
