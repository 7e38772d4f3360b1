/*
 * Parses dates typed loosely into date fields. Both public parsers turn ',', '-' and '/' into '.',
 * split the text on dots through numberParts into parts of one to four ASCII digits, and accept
 * only real calendar dates. parseLenientDate also requires a year of two or four digits and moves
 * a two-digit year into a century window.
 */
#include "core/LenientDate.h"

#include <QStringList>

namespace orvina {

namespace {

// The parts between the separators, each of digits only; nothing when a part is empty or not a number.
std::optional<QList<int>> numberParts(const QString& text, int minParts, int maxParts, QList<int>* digitCounts)
{
    // A single trailing dot is dropped, so "1.1." splits into two parts rather than three with an
    // empty last one.
    QString normalised = normaliseDateSeparators(text).trimmed();
    if (normalised.endsWith(QLatin1Char('.')))
        normalised.chop(1);
    const QStringList parts = normalised.split(QLatin1Char('.'));
    if (parts.size() < minParts || parts.size() > maxParts)
        return std::nullopt;
    QList<int> numbers;
    for (const QString& raw : parts) {
        const QString part = raw.trimmed();
        // At most four digits per part, so toInt() cannot fail or overflow.
        if (part.isEmpty() || part.size() > 4)
            return std::nullopt;
        for (QChar c : part)
            if (!c.isDigit() || c.unicode() > '9')
                return std::nullopt;
        numbers.append(part.toInt());
        if (digitCounts)
            digitCounts->append(int(part.size()));
    }
    return numbers;
}

} // namespace

QString normaliseDateSeparators(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('/'))
            c = QLatin1Char('.');
    return text;
}

std::optional<QDate> parseLenientDate(const QString& text, const QDate& today)
{
    // A trailing "." after the year is a typing slip, but "1.1." alone has no year.
    QString normalised = normaliseDateSeparators(text).trimmed();
    // "1.1.2007." passes here with three dots and then splits into three parts, because
    // numberParts drops the last dot.
    if (normalised.count(QLatin1Char('.')) < 2)
        return std::nullopt;
    QList<int> digits;
    const auto parts = numberParts(normalised, 3, 3, &digits);
    if (!parts)
        return std::nullopt;
    int year = (*parts)[2];
    // Example: with today's year 2030 the window ends at 2050, so "07" becomes 2007 and "55"
    // becomes 2055, which exceeds 2050 and becomes 1955.
    if (digits[2] == 2) {
        const int windowEnd = today.year() + 20;
        year += (windowEnd / 100) * 100;
        if (year > windowEnd)
            year -= 100;
    } else if (digits[2] != 4) {
        return std::nullopt;
    }
    const QDate date(year, (*parts)[1], (*parts)[0]);
    // Day and month may have at most two digits, so "001.1.2007" is rejected even though the date
    // itself is valid.
    if (!date.isValid() || digits[0] > 2 || digits[1] > 2)
        return std::nullopt;
    return date;
}

std::optional<QDate> parseDayMonth(const QString& text, int year)
{
    QList<int> digits;
    const auto parts = numberParts(text, 2, 2, &digits);
    // The same part-length rules as parseLenientDate; "31.2" gives no date because the day does
    // not exist in that month.
    if (!parts || digits[0] > 2 || digits[1] > 2)
        return std::nullopt;
    const QDate date(year, (*parts)[1], (*parts)[0]);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace orvina
