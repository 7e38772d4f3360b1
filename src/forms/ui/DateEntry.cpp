/*
 * Edits dates as "d.M.yyyy" text, parsed leniently against today. chooseDateInCalendar runs the
 * calendar dialog modally, and its callback writes each date the keys reach into the box, so a
 * cancel must put the old text back. TDateEntry opens the calendar from a blank or its button,
 * marks text that is no date, and normalizes the text on leaving.
 */
#include "forms/ui/DateEntry.h"

#include "core/Clock.h"
#include "core/LenientDate.h"
#include "core/Text.h"
#include "forms/Texts.h"
#include "forms/ui/FormCalendarForCombo.h"
#include "platform/Interaction.h"

namespace orvina {

namespace {
const QString kDateFormat = QStringLiteral("d.M.yyyy");
}

bool chooseDateInCalendar(QLineEdit* edit, QWidget* parent)
{
    const QString old = edit->text();
    auto date = parseLenientDate(old, Clock::today());
    if (!date) {
        interaction().warning(texts::kEldpDateOutOfRange);
        date = Clock::today();
    }
    TFormCalendarForCombo calendar(edit, parent);
    calendar.SetDate(*date);
    calendar.SetCallback([](TFormCalendarForCombo*, QWidget* control, const QDate& chosen) {
        static_cast<QLineEdit*>(control)->setText(chosen.toString(kDateFormat));
    });
    if (calendar.exec() != QDialog::Accepted) {
        edit->setText(old);
        return false;
    }
    edit->setText(calendar.Date().toString(kDateFormat));
    // setText clears the modified flag, so a chosen date is marked as an edit here.
    edit->setModified(true);
    return true;
}

TDateEntry::TDateEntry(QWidget* parent) : TFormEdit(parent)
{
    setFrame(true);
    setMaxLength(10);
    setAccepts(accepts::date);
    setDateSeparators(true);
    setEnterMovesOn(true);
    auto pick = [this] {
        // A disabled or read-only box does not open the calendar.
        if (isEnabled() && !isReadOnly())
            chooseDateInCalendar(this, window());
    };
    setBlankAction(pick);
    addButton(texts::kDateEntryCalendar, pick);
    connect(this, &QLineEdit::textChanged, this, [this] { setMarked(!isValidOrEmpty()); });
    connect(this, &TFormEdit::left, this, [this] {
        const QDate parsed = date();
        // Only a parsed date that reads differently is rewritten, and the modified flag is saved
        // first because setText would clear it.
        if (parsed.isValid() && parsed.toString(kDateFormat) != text()) {
            const bool modified = isModified();
            setText(parsed.toString(kDateFormat));
            setModified(modified);
        }
    });
}

void TDateEntry::setDate(const QDate& date)
{
    setText(date.isValid() ? date.toString(kDateFormat) : QString());
}

QDate TDateEntry::date() const
{
    return parseLenientDate(text(), Clock::today()).value_or(QDate());
}

bool TDateEntry::isValidOrEmpty() const
{
    return kvTrim(text()).isEmpty() || date().isValid();
}

} // namespace orvina
