/*
 * Turns one --set value into what its column stores, using ColumnRules::check, or throws a
 * UsageError naming the value, the field or column, and the problem. problemText maps each
 * ValueProblem to its message and fills in the limit or the allowed values where that message
 * takes one.
 */
#include "cli/SetValues.h"

#include "cli/CliErrors.h"
#include "cli/Texts.h"
#include "forms/ColumnRules.h"

namespace orvina::cli {

namespace {

QString problemText(const ValueError& error)
{
    switch (error.problem) {
    case ValueProblem::TooLong:
        return texts::kValueTooLong.arg(error.limit);
    case ValueProblem::NotDigits:
        return texts::kValueNotDigits.arg(error.limit);
    case ValueProblem::NotNumber:
        return texts::kValueNotNumber.arg(error.limit);
    case ValueProblem::NotDecimal:
        return texts::kValueNotDecimal.arg(error.limit);
    case ValueProblem::NotDate:
        return texts::kValueNotDate;
    case ValueProblem::NotDayMonth:
        return texts::kValueNotDayMonth.arg(error.limit);
    case ValueProblem::NotMark:
        return texts::kValueNotMark;
    case ValueProblem::NotChoice:
        return texts::kValueNotChoice.arg(error.allowed);
    case ValueProblem::NotInCodeList:
        return texts::kValueNotInCodeList.arg(error.allowed);
    case ValueProblem::BadCharacters:
        return texts::kValueBadCharacters.arg(error.allowed);
    }
    // A problem value that matches no case gives an empty text.
    return {};
}

} // namespace

QVariant checkedValue(const ColumnRules& rules, const QString& column, const QString& value, int year)
{
    QVariant stored;
    // check fills `stored` only when it reports no error, so `stored` is returned only on that
    // path.
    const std::optional<ValueError> error = rules.check(column, value, year, &stored);
    if (!error)
        return stored;
    // When the error names no field, the message shows only the column; otherwise it shows both
    // the field and the column.
    const QString field = error->field.isEmpty() ? texts::kValueColumn.arg(error->column)
                                                 : texts::kValueField.arg(error->field, error->column);
    // A long value is shown by its start only.
    const QString shown = value.size() > 40 ? value.left(40) + QStringLiteral("…") : value;
    throw UsageError(texts::kValueRefused.arg(shown, field, problemText(*error)));
}

} // namespace orvina::cli
