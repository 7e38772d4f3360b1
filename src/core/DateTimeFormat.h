#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

namespace orvina {

// The program's regional settings: they are fixed, whatever the system says, so that the same data
// look the same on every machine.
struct FormatSettings {
    QString shortDateFormat = QStringLiteral("d.m.yyyy");
    QString longDateFormat = QStringLiteral("d. mmmm yyyy");
    QString shortTimeFormat = QStringLiteral("h:nn");
    QString longTimeFormat = QStringLiteral("h:nn:ss");
    QChar dateSeparator = QLatin1Char('.');
    QChar timeSeparator = QLatin1Char(':');
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char(' ');
};

const FormatSettings& defaultFormatSettings();

// Formats a date and time in the notation the program's formats are written in:
// d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after an hour), yy yyyy, h hh, n nn,
// s ss, z zzz, t tt, c, am/pm, a/p, "/" and ":" as separators, "..." and '...' as literal text.
QString formatDateTime(const QString& format, const QDateTime& value,
                       const FormatSettings& settings = defaultFormatSettings());
QString formatDate(const QString& format, const QDate& value, const FormatSettings& settings = defaultFormatSettings());

// "%.<decimals>n": thousands grouped with the thousand separator, the decimal separator between;
// width > 0 right-aligns the result in that many characters ("%*.2n").
QString formatNumber(double value, int decimals, int width = 0,
                     const FormatSettings& settings = defaultFormatSettings());

} // namespace orvina
