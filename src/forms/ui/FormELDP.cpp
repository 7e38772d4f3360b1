/*
 * Specialises the shared sheet window for the ELDP sheet. createOwnField makes the edits for month
 * marks, amounts and the activity and period codes, and returns null for the other kinds.
 * fieldEntered and fieldLeft react as the user enters and leaves each field. The code fields open
 * a picker on space or through their arrow button. The three total boxes are filled from EldpForm
 * when a Z mark toggles, a digits or amount field is left, a person is loaded or the window is
 * activated.
 */
#include "forms/ui/FormELDP.h"

#include "core/Text.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "forms/Texts.h"
#include "forms/ui/FormCisEldp.h"
#include "forms/ui/FormFieldEdits.h"
#include "platform/Help.h"

#include <QLineEdit>

namespace orvina {

TFormELDP::TFormELDP(TDM& dm, QWidget* parent)
    : TFormSheetWindow(dm, std::make_unique<EldpForm>(dm.connection().database()),
                       {texts::kEldpCaption, texts::kEldpCaptionReadOnly, texts::kEldpActPrint, texts::kEldpChanged,
                        QStringLiteral("ELDP_FORM"), 14000, help::kEldpForm},
                       parent)
{
    setObjectName(QString::fromLatin1(kFormName));
    build();
}

TFormEdit* TFormELDP::createOwnField(const FormField& f, QWidget* page)
{
    if (f.kind == FieldKind::Switch) {
        auto* mark = new TSwitchEdit(f.letter, page);
        // f is captured by value so the lambda keeps its own copy. Every toggle marks the sheet
        // changed, and only a Z mark recomputes the totals.
        connect(mark, &TSwitchEdit::toggled, this, [this, f] {
            setChanged(true);
            if (f.letter == QLatin1Char('Z'))
                updateTotals();
        });
        return mark;
    }
    if (f.kind == FieldKind::Amount) {
        auto* edit = new TFormEdit(page);
        edit->setAccepts(accepts::digit);
        // Limits the digits both in typed keys and in pasted text.
        edit->setMaxDigits(f.maxLength);
        return edit;
    }
    if (f.kind == FieldKind::ActivityCode || f.kind == FieldKind::PeriodKind) {
        auto* edit = new TFormEdit(page);
        edit->setAccepts(f.kind == FieldKind::ActivityCode ? accepts::activityCode : accepts::periodKind);
        edit->setUpperCase(true);
        // Enter moves on only in an activity code; in a period kind it reaches the line edit as
        // usual.
        edit->setEnterMovesOn(f.kind == FieldKind::ActivityCode);
        // Space and the arrow button open the same picker, which one depending on the field's
        // kind.
        edit->setBlankAction([this, f, edit] { openPicker(f, edit); });
        edit->addButton({}, [this, f, edit] { openPicker(f, edit); });
        return edit;
    }
    return nullptr;
}

void TFormELDP::fieldEntered(const FormField& f, TFormEdit* edit)
{
    if (f.kind == FieldKind::Amount) {
        // On entry an amount is shown as its plain number, with an empty box for zero, and
        // selected so typing replaces it.
        const qint64 value = EldpForm::digitsValue(edit->text());
        edit->setText(value == 0 ? QString() : QString::number(value));
        edit->selectAll();
    } else if (f.kind == FieldKind::ActivityCode) {
        edit->setText(kvTrim(edit->text()));
    } else if (f.row > 0 && f.tag % 10 == 4 && f.kind == FieldKind::Digits && !readOnly()) {
        const QString days = Form().countedDays(f.row);
        if (days != edit->text()) {
            edit->setText(days);
            edit->setModified(true);
            setChanged(true);
        }
    }
}

void TFormELDP::fieldLeft(const FormField& f, TFormEdit* edit)
{
    // Leaving an amount reduces it to its value and shows it formatted by EldpForm; digits and
    // amount fields then refresh the totals.
    if (f.kind == FieldKind::Amount)
        edit->setText(EldpForm::formatAmount(EldpForm::digitsValue(edit->text())));
    if (f.kind == FieldKind::Digits || f.kind == FieldKind::Amount)
        updateTotals();
}

void TFormELDP::updateTotals()
{
    const EldpTotals totals = Form().totals();
    // Each of the three names must be in m_widgets as a line edit for these casts and calls to
    // work.
    static_cast<QLineEdit*>(m_widgets.value(QStringLiteral("Edit2SVylDoby")))->setText(totals.vylDoby);
    static_cast<QLineEdit*>(m_widgets.value(QStringLiteral("Edit2SVymZakl")))->setText(totals.vymZakl);
    static_cast<QLineEdit*>(m_widgets.value(QStringLiteral("Edit2SDobyOd")))->setText(totals.dobyOd);
}

void TFormELDP::openPicker(const FormField& f, TFormEdit* edit)
{
    // The arrow button still fires on a read-only edit, so this guard keeps the picker closed
    // there.
    if (!edit->isEnabled() || edit->isReadOnly())
        return;
    // The unique_ptr deletes the picker when this method returns, although it also has this window
    // as its parent.
    std::unique_ptr<TFormCisEldpBase> picker;
    if (f.kind == FieldKind::ActivityCode) {
        auto* kod = new TFormCisEldpKodCinnosti(this);
        kod->SetCode(edit->text());
        picker.reset(kod);
    } else {
        auto* doba = new TFormCisEldpDoba(this);
        doba->SetCode(edit->text());
        picker.reset(doba);
    }
    // Only OK writes the trimmed code back and marks the edit and the sheet as changed.
    if (picker->exec() == QDialog::Accepted) {
        edit->setText(kvTrim(picker->Code()));
        edit->setModified(true);
        setChanged(true);
    }
}

} // namespace orvina
