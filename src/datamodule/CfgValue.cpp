/*
 * Converts typed settings values to and from the text the settings tree stores: booleans as
 * "1"/"0", integers and floats through Qt's locale-independent conversions, floats in a fixed
 * scientific form, date-times as day serials counted from 30 December 1899, and string lists as CR
 * LF lines or as comma-delimited text with quotes. Each parser returns an empty optional rather
 * than a fallback, so the caller picks the default. The date functions build on the float ones:
 * dateTimeText writes the serial with floatText, and dateTimeFrom reads it back through floatFrom,
 * ignoring the readable part after the first blank.
 */
#include "datamodule/CfgValue.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace orvina::cfg {

QString boolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}
bool boolFrom(const QString& text)
{
    // Only the exact text "1" is true, so "true", " 1" or "2" all read as false.
    return text == QStringLiteral("1");
}

std::optional<int> intFrom(const QString& text)
{
    bool ok = false;
    // Blanks around the number are trimmed first; a value outside the int range makes ok false and
    // yields nothing.
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<qint64> int64From(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QString floatText(double value)
{
    // 1.5 gives "1.50000000000000E+00" here; the exponent is then rebuilt with four digits,
    // "E+0000", and a blank is put in front, giving " 1.50000000000000E+0000"; 1e-300 gets
    // "E-0300".
    QString text = QString::number(value, 'e', 14).toUpper(); // "1.50000000000000E+00"
    const qsizetype e = text.indexOf(QLatin1Char('E'));
    if (e >= 0) {
        const QChar sign = text.at(e + 1);
        const int exponent = text.mid(e + 2).toInt();
        text = text.left(e + 1) + sign + QStringLiteral("%1").arg(exponent, 4, 10, QLatin1Char('0'));
    }
    return value >= 0 || std::isnan(value) ? QLatin1Char(' ') + text : text;
}

std::optional<double> floatFrom(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok); // C locale: "." only
    // Text that parses to infinity or NaN is rejected as well, so only finite values come back.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

namespace {
const QDateTime& epoch()
{
    static const QDateTime value(QDate(1899, 12, 30), QTime(0, 0));
    return value;
}
} // namespace

double dateTimeToSerial(const QDateTime& value)
{
    const qint64 days = epoch().date().daysTo(value.date());
    const double fraction = value.time().msecsSinceStartOfDay() / 86400000.0;
    // For a time before the epoch the fraction is subtracted: 29 December 1899 06:00 gives days -1
    // and fraction 0.25, so the serial is -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime serialToDateTime(double serial)
{
    // The serials of 1 January 0001 and of the day after 31 December 9999; beyond them (or NaN) the
    // whole days would not even fit an integer.
    constexpr double kFirstSerial = -693593.0;
    constexpr double kEndSerial = 2958466.0;
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    if (!(serial >= kFirstSerial && serial < kEndSerial))
        return {};
    const double whole = std::trunc(serial);
    // The fraction is taken as an absolute value, matching dateTimeToSerial: -1.25 gives whole -1
    // and 21600000 ms, so 29 December 1899 06:00.
    const qint64 msecs = std::llround(std::fabs(serial - whole) * 86400000.0);
    QDateTime result(epoch().date().addDays(qint64(whole)), QTime(0, 0));
    return result.addMSecs(msecs);
}

QString dateTimeText(const QDateTime& value)
{
    // The leading blank that floatText adds to a positive serial is trimmed; otherwise the first
    // blank would be at position 0 and dateTimeFrom would find no number.
    return floatText(dateTimeToSerial(value)).trimmed() + QStringLiteral(" (") +
           value.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz")) + QLatin1Char(')');
}

std::optional<QDateTime> dateTimeFrom(const QString& text)
{
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    // Only the serial before the first blank counts; the readable part in brackets is ignored on
    // reading.
    const auto serial = floatFrom(blank < 0 ? trimmed : trimmed.left(blank));
    if (!serial)
        return std::nullopt;
    const QDateTime result = serialToDateTime(*serial);
    return result.isValid() ? std::optional<QDateTime>(result) : std::nullopt;
}

QString joinLines(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

QStringList splitLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // Only one empty line is removed: "a\r\nb\r\n" gives a and b, but "a\n\n" gives a and an empty
    // line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // a trailing line break ends the last line
    return lines;
}

QString joinDelimited(const QStringList& items)
{
    QStringList quoted;
    for (const QString& item : items) {
        // Blanks and control characters are quoted too: the tree trims every value it stores, and
        // a list starting or ending with a tab would otherwise come back changed.
        const bool needsQuotes = item.isEmpty() || std::any_of(item.begin(), item.end(), [](QChar c) {
                                     return c.unicode() <= ' ' || c == QLatin1Char(',') || c == QLatin1Char('"');
                                 });
        quoted << (needsQuotes
                       ? QLatin1Char('"') + QString(item).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
                             QLatin1Char('"')
                       : item);
    }
    return quoted.join(QLatin1Char(','));
}

QStringList splitDelimited(const QString& text)
{
    QStringList items;
    QString current;
    bool quoted = false;
    // Records whether any character was seen, so that an empty text yields no items rather than
    // one empty item.
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        any = true;
        if (quoted) {
            // Inside quotes a doubled quote stands for one literal quote and both characters are
            // consumed; a single quote closes the quoted part.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                current += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            // A quote also opens a quoted part in the middle of an item, and the quote itself is
            // never kept.
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            items << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (any)
        items << current;
    return items;
}

} // namespace orvina::cfg
