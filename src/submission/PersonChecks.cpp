/*
 * Reads person values from database rows, builds the column names of the numbered report lines and
 * exclusion periods, and converts stored values to dates. Every column lookup goes through
 * PersonColumn, which upper-cases the name before the map lookup. ColumnDate and ParseShortDate
 * tell a value that is empty (an invalid QDate) apart from one that cannot be a date (nullopt).
 * CheckReldpPerson walks one row's date columns in a fixed order through a ReldpChecker, which
 * throws DocumentDataError naming the value and the person at the first column that fails.
 */
#include "submission/PersonChecks.h"

#include "core/Text.h"
#include "submission/DocumentTexts.h"

#include <QStringList>

namespace orvina {

DocumentDataError::DocumentDataError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

// QMap::value returns an invalid QVariant for a missing key, such as a column the query did not
// select.
QVariant PersonColumn(const QVariantMap& row, const QString& column)
{
    return row.value(column.toUpper());
}

QString TrimmedColumn(const QVariantMap& row, const QString& column)
{
    return kvTrim(PersonColumn(row, column).toString());
}

const ReldpLineColumns& ReldpLineColumnNames(int line)
{
    static const std::array<ReldpLineColumns, 3> lines = [] {
        std::array<ReldpLineColumns, 3> made;
        for (int n = 1; n <= 3; ++n) {
            const QString prefix = QStringLiteral("X%1").arg(n);
            ReldpLineColumns& columns = made[size_t(n - 1)];
            columns.kod = prefix + QStringLiteral("KOD");
            columns.od = prefix + QStringLiteral("OD");
            columns.to = prefix + QStringLiteral("DO");
            columns.dny = prefix + QStringLiteral("DNY");
            columns.vymzak = prefix + QStringLiteral("VYMZAK");
            columns.vdoby = prefix + QStringLiteral("VDOBY");
            columns.dobyod = prefix + QStringLiteral("DOBYOD");
            columns.sre = prefix + QStringLiteral("SRE");
            for (int month = 1; month <= 13; ++month)
                columns.months[size_t(month - 1)] = prefix + QStringLiteral("M%1").arg(month, 2, 10, QLatin1Char('0'));
        }
        return made;
    }();
    return lines.at(size_t(line - 1));
}

// The two periods follow the same pattern: period 1 gives VYN1DRUH, VYN1OD and VYN1DO, and any
// period other than 1 or 2 makes at() throw.
const ReldpExclusionColumns& ReldpExclusionColumnNames(int period)
{
    static const std::array<ReldpExclusionColumns, 2> periods = [] {
        std::array<ReldpExclusionColumns, 2> made;
        for (int n = 1; n <= 2; ++n) {
            const QString prefix = QStringLiteral("VYN%1").arg(n);
            made[size_t(n - 1)] = {prefix + QStringLiteral("DRUH"), prefix + QStringLiteral("OD"),
                                   prefix + QStringLiteral("DO")};
        }
        return made;
    }();
    return periods.at(size_t(period - 1));
}

// The format's first d, m and y set the order of the parts: "dd.MM.yyyy" gives "dmy", so
// "1.2.2024" with separator "." is 1 February 2024. The year is taken as written, with no century
// added.
std::optional<QDate> ParseShortDate(const QString& text, const FormatSettings& settings)
{
    // The order of day, month and year follows the format; the parts are numbers between separators.
    QString order;
    for (const QChar c : settings.shortDateFormat.toLower()) {
        if ((c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y')) && !order.contains(c))
            order.append(c);
    }
    const QStringList parts = text.split(settings.dateSeparator);
    // A format missing one of d, m or y, or text with other than three parts, gives no date.
    if (order.size() != 3 || parts.size() != 3)
        return std::nullopt;
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString part = kvTrim(parts[i]);
        // Each part must be one to four digits after trimming, which rules out signs and inner
        // spaces and keeps toInt in range.
        bool ok = !part.isEmpty() && part.size() <= 4;
        for (const QChar c : part)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!ok)
            return std::nullopt;
        const int number = part.toInt();
        (order[i] == QLatin1Char('d') ? day : order[i] == QLatin1Char('m') ? month : year) = number;
    }
    const QDate date(year, month, day);
    if (year < 1 || !date.isValid())
        return std::nullopt;
    return date;
}

// The year is appended straight after the trimmed text, so the text must end with the separator:
// with a dd.MM.yyyy format, "15.3." and 2024 give "15.3.2024", while "15.3" gives two parts and no
// date.
std::optional<QDate> DayMonthDate(const QString& dayMonth, int year)
{
    return ParseShortDate(kvTrim(dayMonth) + QString::number(year));
}

// There are three outcomes: a valid date; an invalid QDate for a null or blank value, meaning no
// date was given; and nullopt for an invalid date value, unparseable text or any other type, such
// as a number.
std::optional<QDate> ColumnDate(const QVariant& value)
{
    if (value.isNull())
        return QDate();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().isValid() ? std::optional<QDate>(value.toDate()) : std::nullopt;
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? std::optional<QDate>(value.toDateTime().date()) : std::nullopt;
    case QMetaType::QString:
        if (kvTrim(value.toString()).isEmpty())
            return QDate();
        return ParseShortDate(value.toString());
    default:
        return std::nullopt;
    }
}

namespace {

// The value as the user knows it, for the messages.
QString ShownValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return formatDate(defaultFormatSettings().shortDateFormat, value.toDate());
    return value.toString();
}

// Holds a reference to the row, so it must not outlive it; the trimmed surname and first name are
// read once for every message.
class ReldpChecker {
public:
    explicit ReldpChecker(const QVariantMap& row)
        : m_row(row), m_surname(TrimmedColumn(row, QStringLiteral("PRIJMENI"))),
          m_name(TrimmedColumn(row, QStringLiteral("JMENO")))
    {
    }

    // A date column that must be convertible; NULL is fine unless it is required.
    QDate Date(const QString& column, const QString& message, bool required = false) const
    {
        const QVariant value = PersonColumn(m_row, column);
        const std::optional<QDate> date = ColumnDate(value);
        // An unconvertible value always fails, and an empty value fails only when required. The
        // message receives the shown value, then the surname and first name.
        if (!date || (required && !date->isValid()))
            throw DocumentDataError(message.arg(ShownValue(value), m_surname, m_name));
        return *date;
    }

    // A day and month of the file's year; empty leaves the date unset unless it is required.
    QDate DayMonth(const QString& column, int year, const QString& message, const QString& side, bool required) const
    {
        const QString value = PersonColumn(m_row, column).toString();
        // When required, an empty value is still parsed: "" plus 2024 is a single part, so the
        // check throws.
        if (!required && kvTrim(value).isEmpty())
            return {};
        const std::optional<QDate> date = DayMonthDate(value, year);
        if (!date)
            throw DocumentDataError(message.arg(side, value, m_surname, m_name));
        return *date;
    }

private:
    const QVariantMap& m_row;
    QString m_surname, m_name;
};

} // namespace

// The birth date is required. A line's from and to dates are checked only when its code is filled
// and may stay empty, while an exclusion period with a kind needs both dates. The first failing
// column in this order is the one reported, and unchecked dates stay invalid QDates.
ReldpDates CheckReldpPerson(const QVariantMap& row, int year)
{
    const ReldpChecker check(row);
    ReldpDates dates;
    dates.birth = check.Date(QStringLiteral("DATUMNAR"), texts::kBadBirthDate, true);
    for (int line = 1; line <= 3; ++line) {
        const ReldpLineColumns& columns = ReldpLineColumnNames(line);
        if (TrimmedColumn(row, columns.kod).isEmpty())
            continue;
        dates.lineFrom[line - 1] = check.DayMonth(columns.od, year, texts::kBadPeriodDate, texts::kPeriodFrom, false);
        dates.lineTo[line - 1] = check.DayMonth(columns.to, year, texts::kBadPeriodDate, texts::kPeriodTo, false);
    }
    for (int period = 1; period <= 2; ++period) {
        const ReldpExclusionColumns& columns = ReldpExclusionColumnNames(period);
        if (TrimmedColumn(row, columns.druh).isEmpty())
            continue;
        dates.exclusionFrom[period - 1] =
            check.DayMonth(columns.od, year, texts::kBadExclusionDate, texts::kPeriodFrom, true);
        dates.exclusionTo[period - 1] =
            check.DayMonth(columns.to, year, texts::kBadExclusionDate, texts::kPeriodTo, true);
    }
    dates.completion = check.Date(QStringLiteral("DATUMVYHOT"), texts::kBadCompletionDate);
    dates.activityStart = check.Date(QStringLiteral("VCINOD"), texts::kBadActivityDate);
    dates.correction = check.Date(QStringLiteral("OPRAVAZEDNE"), texts::kBadCorrectionDate);
    return dates;
}

} // namespace orvina
