/*
 * Turns text fields of the import sources into numbers, dates and formatted identifiers. Functions
 * returning an optional give none for empty or non-numeric text. Text that has the shape of a
 * value but is not a valid one raises ConversionError, which carries the text and a reason. The
 * OrZero and formatting helpers fold none into 0.
 */
#include "import/Conversions.h"

#include "import/Texts.h"

#include <cmath>

namespace orvina::conv {

ConversionError::ConversionError(const QString& value, const QString& reason)
    : std::runtime_error(reason.toStdString()), m_value(value), m_reason(reason)
{
}

std::optional<double> decimalNumber(const QString& text)
{
    QString trimmed = text.trimmed();
    // A decimal comma becomes a point before parsing, so "12,5" gives 12.5. A text with both a
    // comma and a point, such as "1.234,5", ends up with two points and is not a number.
    trimmed.replace(QLatin1Char(','), QLatin1Char('.'));
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // A non-finite result is refused as well, so a returned value is always finite.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> wholeNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (ok)
        return value;
    // Only text that is not a plain integer reaches this path. "12.00" gives 12, "12.5" raises,
    // and a magnitude above 1e15 raises rather than being cast.
    const auto number = decimalNumber(trimmed);
    if (!number)
        return std::nullopt;
    if (std::trunc(*number) != *number || std::fabs(*number) > 1e15)
        throw ConversionError(text, texts::import::kNotAWholeNumber);
    return static_cast<qint64>(*number);
}

qint64 wholeNumberOrZero(const QString& text)
{
    return wholeNumber(text).value_or(0);
}

QString personalNumber(const QString& text)
{
    // For example, "42" gives "00042" and non-numeric text gives "00000". The width is a minimum,
    // so a number with more than five digits is not cut.
    return QStringLiteral("%1").arg(wholeNumberOrZero(text), 5, 10, QLatin1Char('0'));
}

QString employmentRelation(const QString& ppv, const QString& ppvpor)
{
    // For example, ppv "7" and ppvpor "3" give "007/03".
    return QStringLiteral("%1/%2")
        .arg(wholeNumberOrZero(ppv), 3, 10, QLatin1Char('0'))
        .arg(wholeNumberOrZero(ppvpor), 2, 10, QLatin1Char('0'));
}

namespace {

std::optional<int> digits(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // An explicit sign is refused even though toInt accepts it, so "-1" or "+5" cannot be a date
    // part.
    if (!ok || text.isEmpty() || text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+'))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QDate> date(const QString& text, bool dateField)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QDate result;
    if (dateField) {
        if (trimmed.size() == 8)
            result = QDate::fromString(trimmed, QStringLiteral("yyyyMMdd"));
    } else {
        // Only the first blank-separated word is read, so "1.2.2020 10:00" gives the date. The
        // year must have four characters; day and month may have one or two.
        const QStringList parts = trimmed.section(QLatin1Char(' '), 0, 0).split(QLatin1Char('.'));
        if (parts.size() == 3 && parts[2].size() == 4) {
            const auto day = digits(parts[0]), month = digits(parts[1]), year = digits(parts[2]);
            if (day && month && year)
                result = QDate(*year, *month, *day);
        }
    }
    // An 8-character date field that does not parse, a date field of another length, and a text
    // field of the wrong shape all raise rather than return none.
    if (!result.isValid())
        throw ConversionError(text, texts::import::kNotADate);
    return result;
}

QDate isoDate(const QString& text)
{
    const QDate result = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (!result.isValid() || text.trimmed().size() != 10)
        throw ConversionError(text, texts::import::kNotADate);
    return result;
}

QString dayMonth(const QDate& date)
{
    return QStringLiteral("%1.%2.").arg(date.day(), 2, 10, QLatin1Char('0')).arg(date.month(), 2, 10, QLatin1Char('0'));
}

StreetAndNumber splitStreet(const QString& text)
{
    const QString trimmed = text.trimmed();
    const auto hasDigit = [](const QString& part) {
        return std::any_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); });
    };
    // For example, "Dlouhá 12/5" gives street "Dlouhá" and number "12/5". "Náměstí" stays whole as
    // the street. A single word with a digit, such as "12", gives an empty street and number "12".
    const qsizetype blank = trimmed.lastIndexOf(QLatin1Char(' '));
    const QString last = blank < 0 ? trimmed : trimmed.mid(blank + 1);
    if (!hasDigit(last))
        return {trimmed, QString()};
    return {blank < 0 ? QString() : trimmed.left(blank).trimmed(), last.left(15)};
}

} // namespace orvina::conv
