#pragma once
// A date as clerks type it, outside the agency forms too (the person editor): the same keys, calendar
// and rewriting as the forms' full-date boxes.
#include "forms/ui/FormFieldEdits.h"

#include <QDate>

namespace orvina {

// Opens the calendar under the box at the date it holds (a box without a date warns and starts at
// today) and writes the chosen date as "d.M.yyyy". True when a date was chosen; otherwise the box keeps
// its text.
bool chooseDateInCalendar(QLineEdit* edit, QWidget* parent);

// The date box: digits and ".", with "," "-" and "/" typed as "."; a blank or the button opens the
// calendar; Enter moves on; leaving rewrites a date as "d.M.yyyy" and marks a text that is no date.
class TDateEntry : public TFormEdit {
    Q_OBJECT
public:
    explicit TDateEntry(QWidget* parent = nullptr);

    // Null: empty.
    void setDate(const QDate& date);
    // Null when empty or when the text is no date.
    QDate date() const;
    // Empty, or a date.
    bool isValidOrEmpty() const;
};

} // namespace orvina
