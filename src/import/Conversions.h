#pragma once
// Conversions shared by the imports: personal number, employment relation, dates, numbers and the
// split of a street into street and house number.
#include <QDate>
#include <QString>
#include <optional>
#include <stdexcept>

namespace orvina::conv {

// A value that cannot be converted; the text says why (without the field, which the caller knows).
class ConversionError : public std::runtime_error {
public:
    ConversionError(const QString& value, const QString& reason);
    const QString& value() const { return m_value; }
    const QString& reason() const { return m_reason; }

private:
    QString m_value;
    QString m_reason;
};

// Whole number of a text; none when the text is not a number. Blanks around are ignored, a
// decimal part of zeros is accepted ("12.00"), other decimals raise (no silent rounding).
std::optional<qint64> wholeNumber(const QString& text);
// The same with 0 for what is not a number.
qint64 wholeNumberOrZero(const QString& text);
// A number with decimals ("12.5", "12,5"); none when empty or not a number.
std::optional<double> decimalNumber(const QString& text);

// "%.5d" of the number, 0 when not numeric.
QString personalNumber(const QString& text);
// "%.3d/%.2d" of the two numbers.
QString employmentRelation(const QString& ppv, const QString& ppvpor);

// A date field gives "yyyyMMdd", a text field "d.M.yyyy" (a time after a blank is dropped). None
// when empty; raises ConversionError when the text is not a date.
std::optional<QDate> date(const QString& text, bool dateField);
// "yyyy-mm-dd" of the documents; raises when not a date.
QDate isoDate(const QString& text);
// "dd.mm." of a day and month.
QString dayMonth(const QDate& date);

struct StreetAndNumber {
    QString street;
    QString number; // at most 15 characters
    bool operator==(const StreetAndNumber&) const = default;
};
// Split at the last blank: the last part is the house number when it holds a digit.
StreetAndNumber splitStreet(const QString& text);

} // namespace orvina::conv
