/*
 * Formats dates, times and numbers with fixed Czech settings. formatDateTime runs Formatter over a
 * format string written in the program's own notation. Runs of one letter are counted
 * case-insensitively and replaced by date or time parts, quoted text is copied as it is, and the
 * c, ddddd, dddddd, t and tt tokens expand into the settings' own formats one level deep.
 * formatDate formats a midnight time, and formatNumber groups thousands and uses the settings'
 * decimal separator.
 */
#include "core/DateTimeFormat.h"

#include <QStringList>
#include <cmath>

namespace orvina {

// Built once on the first call, from FormatSettings' default member values.
const FormatSettings& defaultFormatSettings()
{
    static const FormatSettings settings;
    return settings;
}

namespace {

// Index 0 is January; callers index with QDate::month() - 1.
const QStringList& czechMonthNames()
{
    static const QStringList names = {
        QStringLiteral("leden"),  QStringLiteral("únor"),   QStringLiteral("březen"),   QStringLiteral("duben"),
        QStringLiteral("květen"), QStringLiteral("červen"), QStringLiteral("červenec"), QStringLiteral("srpen"),
        QStringLiteral("září"),   QStringLiteral("říjen"),  QStringLiteral("listopad"), QStringLiteral("prosinec")};
    return names;
}

// Roman numerals serve as the short month names, so mmm of month 9 gives "IX".
const QStringList& czechMonthShortNames()
{
    static const QStringList names = {QStringLiteral("I"),   QStringLiteral("II"),   QStringLiteral("III"),
                                      QStringLiteral("IV"),  QStringLiteral("V"),    QStringLiteral("VI"),
                                      QStringLiteral("VII"), QStringLiteral("VIII"), QStringLiteral("IX"),
                                      QStringLiteral("X"),   QStringLiteral("XI"),   QStringLiteral("XII")};
    return names;
}

// Monday first, to match QDate::dayOfWeek() (1 = Monday to 7 = Sunday); callers index with
// dayOfWeek() - 1.
const QStringList& czechDayNames()
{
    static const QStringList names = {QStringLiteral("pondělí"), QStringLiteral("úterý"), QStringLiteral("středa"),
                                      QStringLiteral("čtvrtek"), QStringLiteral("pátek"), QStringLiteral("sobota"),
                                      QStringLiteral("neděle")};
    return names;
}

const QStringList& czechDayShortNames()
{
    static const QStringList names = {QStringLiteral("po"), QStringLiteral("út"), QStringLiteral("st"),
                                      QStringLiteral("čt"), QStringLiteral("pá"), QStringLiteral("so"),
                                      QStringLiteral("ne")};
    return names;
}

// Zero-pads to at least `width` digits and never cuts a longer number: pad(5, 2) gives "05",
// pad(2007, 2) gives "2007".
QString pad(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// One object serves a whole formatDateTime call, nested runs included, so m_lastWasHour carries
// across an expansion boundary.
class Formatter {
public:
    Formatter(const QDateTime& value, const FormatSettings& settings) : m_value(value), m_settings(settings) {}

    // At depth 1, c, t and tt are not expanded and print as plain characters; five or more d's
    // give the day padded to that many digits. Expansion therefore cannot recurse without end.
    QString run(const QString& format, int depth = 0)
    {
        QString out;
        const qsizetype n = format.size();
        qsizetype i = 0;
        // Length of the run of one letter, case-insensitive, starting at i: for "DDd.mm" at i = 0
        // it returns 3.
        auto count = [&](QChar c) {
            qsizetype k = i;
            while (k < n && format.at(k).toLower() == c)
                ++k;
            return int(k - i);
        };
        const QDate date = m_value.date();
        const QTime time = m_value.time();
        while (i < n) {
            const QChar ch = format.at(i);
            const QChar lower = ch.toLower();
            // Copies the text up to the matching quote; an unclosed quote copies the rest of the
            // format. For example, "'rok' yyyy" gives "rok 2007".
            if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
                const qsizetype end = format.indexOf(ch, i + 1);
                const qsizetype stop = end < 0 ? n : end;
                out += format.mid(i + 1, stop - i - 1);
                i = stop + 1;
                continue;
            }
            // With the defaults, "d/m/yyyy" gives "1.1.2007"; the separators do not reset the hour
            // flag.
            if (ch == QLatin1Char('/')) {
                out += m_settings.dateSeparator;
                ++i;
                continue;
            }
            if (ch == QLatin1Char(':')) {
                out += m_settings.timeSeparator;
                ++i;
                continue;
            }
            // An 'a' that starts neither am/pm nor a/p falls through and is copied as a plain
            // character.
            if (lower == QLatin1Char('a')) {
                const QString rest = format.mid(i, 5).toLower();
                const bool pm = time.hour() >= 12;
                if (rest == QStringLiteral("am/pm")) {
                    out += pm ? QStringLiteral("pm") : QStringLiteral("am");
                    i += 5;
                    continue;
                }
                if (rest.startsWith(QStringLiteral("a/p"))) {
                    out += pm ? QStringLiteral("p") : QStringLiteral("a");
                    i += 3;
                    continue;
                }
            }
            if (lower == QLatin1Char('c') && depth == 0) {
                out += run(m_settings.shortDateFormat, depth + 1);
                // The long time is appended only when the time is not midnight, so c through
                // formatDate always gives the date alone.
                if (time.isValid() && time != QTime(0, 0))
                    out += QLatin1Char(' ') + run(m_settings.longTimeFormat, depth + 1);
                ++i;
                m_lastWasHour = false;
                continue;
            }
            const int k = count(lower);
            if (lower == QLatin1Char('d')) {
                // Run length decides the output: 1 or 2 give the day number, 3 the short day name,
                // 4 the full day name, 5 the short date format and 6 or more the long date format.
                if (k >= 6 && depth == 0)
                    out += run(m_settings.longDateFormat, depth + 1);
                else if (k == 5 && depth == 0)
                    out += run(m_settings.shortDateFormat, depth + 1);
                else if (k == 4)
                    out += czechDayNames().value(date.dayOfWeek() - 1);
                else if (k == 3)
                    out += czechDayShortNames().value(date.dayOfWeek() - 1);
                else
                    out += pad(date.day(), k);
                i += k;
                m_lastWasHour = false;
                continue;
            }
            if (lower == QLatin1Char('m')) {
                // One or two m's right after an hour mean minutes. Plain characters and separators
                // keep the hour flag, so both "h:mm" and "hh mm" print minutes.
                if (m_lastWasHour && k <= 2)
                    out += pad(time.minute(), k);
                else if (k >= 4)
                    out += czechMonthNames().value(date.month() - 1);
                else if (k == 3)
                    out += czechMonthShortNames().value(date.month() - 1);
                else
                    out += pad(date.month(), k);
                i += k;
                m_lastWasHour = false;
                continue;
            }
            if (lower == QLatin1Char('y')) {
                // One or two y's give year % 100 padded to two digits (2007 gives "07"); three or
                // more give four digits.
                out += k <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
                i += k;
                m_lastWasHour = false;
                continue;
            }
            if (lower == QLatin1Char('h')) {
                // With an am/pm marker anywhere in the format the hours run 1 to 12.
                const bool twelve = format.contains(QStringLiteral("am/pm"), Qt::CaseInsensitive) ||
                                    format.contains(QStringLiteral("a/p"), Qt::CaseInsensitive);
                // For example, hour 0 gives 12, 12 stays 12 and 13 gives 1.
                const int hour = twelve ? (time.hour() % 12 == 0 ? 12 : time.hour() % 12) : time.hour();
                // Three or more h's still give at most two digits.
                out += pad(hour, std::min(k, 2));
                i += k;
                m_lastWasHour = true;
                continue;
            }
            if (lower == QLatin1Char('n')) {
                out += pad(time.minute(), std::min(k, 2));
                i += k;
                m_lastWasHour = false;
                continue;
            }
            if (lower == QLatin1Char('s')) {
                out += pad(time.second(), std::min(k, 2));
                i += k;
                continue;
            }
            if (lower == QLatin1Char('z')) {
                // Fewer than three z's print unpadded milliseconds: 5 ms gives "5" for z and "005"
                // for zzz.
                out += k >= 3 ? pad(time.msec(), 3) : QString::number(time.msec());
                i += k;
                continue;
            }
            if (lower == QLatin1Char('t') && depth == 0) {
                // t selects the short time format and tt the long one.
                out += run(k >= 2 ? m_settings.longTimeFormat : m_settings.shortTimeFormat, depth + 1);
                i += k;
                continue;
            }
            // Any other character, digits included, is copied as it is.
            out += ch;
            ++i;
        }
        return out;
    }

private:
    QDateTime m_value;
    // Held by reference; safe only because the Formatter lives just for one formatDateTime call.
    const FormatSettings& m_settings;
    bool m_lastWasHour = false;
};

} // namespace

QString formatDateTime(const QString& format, const QDateTime& value, const FormatSettings& settings)
{
    return Formatter(value, settings).run(format);
}

QString formatDate(const QString& format, const QDate& value, const FormatSettings& settings)
{
    return formatDateTime(format, QDateTime(value, QTime(0, 0)), settings);
}

// Example: -1234567.891 with 2 decimals gives digits "1234567.89", grouped "1 234 567" and result
// "-1 234 567,89".
QString formatNumber(double value, int decimals, int width, const FormatSettings& settings)
{
    const bool negative = value < 0;
    QString digits = QString::number(std::fabs(value), 'f', decimals);
    QString whole = digits;
    QString fraction;
    if (const qsizetype dot = digits.indexOf(QLatin1Char('.')); dot >= 0) {
        whole = digits.left(dot);
        fraction = digits.mid(dot + 1);
    }
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A separator goes before each digit whose count of remaining digits is a multiple of 3:
        // for seven digits, before positions 1 and 4.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += settings.thousandSeparator;
        grouped += whole.at(i);
    }
    // Drops the minus sign when the rounded text is all zeros: -0.001 with 2 decimals gives
    // "0,00", not "-0,00".
    const bool isZero =
        whole.count(QLatin1Char('0')) == whole.size() && fraction.count(QLatin1Char('0')) == fraction.size();
    QString result = (negative && !isZero ? QStringLiteral("-") : QString()) + grouped;
    if (!fraction.isEmpty())
        result += settings.decimalSeparator + fraction;
    // Left-pads with blanks; a result longer than width is not cut.
    if (width > result.size())
        result = QString(width - result.size(), QLatin1Char(' ')) + result;
    return result;
}

} // namespace orvina
