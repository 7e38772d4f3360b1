/*
 * Builds the PRODHL form window on the shared sheet window, with a ProdhlForm over the
 * connection's database. It adds its own two kinds of boxes: radio action marks, where marking one
 * makes the form state rewrite the others, and decimal boxes. A decimal box is stripped to digits
 * and the separator on entry and reformatted through ProdhlForm on leaving, keeping its modified
 * flag both times. When a bulk-collection file is set, the marks give way to a coloured label.
 * Mandatory boxes get a status hint.
 */
#include "forms/ui/FormPRODHL.h"

#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "forms/Texts.h"
#include "forms/ui/FormFieldEdits.h"
#include "platform/Help.h"
#include "records/Soubor.h"

#include <QLabel>

namespace orvina {

namespace {

// The colour of the bulk collection's label (a BGR value 1052922 of the old palette).
const QColor kBulkColour = QColor(0xFA, 0x10, 0x10);

} // namespace

TFormPRODHL::TFormPRODHL(TDM& dm, QWidget* parent)
    : TFormSheetWindow(dm, std::make_unique<ProdhlForm>(dm.connection().database()),
                       {texts::kProdhlCaption, texts::kProdhlCaptionReadOnly, texts::kProdhlActPrint,
                        texts::kProdhlChanged, QStringLiteral("PRODHL_FORM"), 15000, help::kProdhlForm},
                       parent)
{
    setObjectName(QString::fromLatin1(kFormName));
    // The label is looked up only after build() has run.
    build();
    // The slash between the working-time figures, as it is printed.
    auto* slash = static_cast<QLabel*>(m_widgets.value(QStringLiteral("LabelUv")));
    slash->setText(QStringLiteral("/"));
    slash->show();
}

TFormEdit* TFormPRODHL::createOwnField(const FormField& f, QWidget* page)
{
    if (f.kind == FieldKind::RadioMark) {
        // The capture copies the field, so the slot still has it after the table loop that created
        // the box.
        auto* mark = new TSwitchEdit(f.letter, page);
        mark->setRadio(true);
        connect(mark, &TSwitchEdit::toggled, this, [this, f] { markAction(f); });
        return mark;
    }
    if (f.kind == FieldKind::Decimal) {
        auto* edit = new TFormEdit(page);
        // The form's separator is both what "," and "." are typed as and the only non-digit the
        // box takes.
        const QChar separator = ProdhlForm::decimalSeparator();
        edit->setDecimalSeparator(separator);
        edit->setAccepts([separator](QChar c) { return accepts::digit(c) || c == separator; });
        // The box's width in digits keeps the number inside its column.
        edit->setMaxDigits(f.maxLength);
        return edit;
    }
    // Every other field kind gets null from here.
    return nullptr;
}

void TFormPRODHL::markAction(const FormField& f)
{
    // The form updates its mark state for this tag, then the other radio marks are reread from
    // that state.
    Form().markAction(f.tag);
    for (const FormField& other : fieldTable().fields)
        if (other.kind == FieldKind::RadioMark && other.name != f.name) {
            auto* edit = static_cast<TFormEdit*>(m_widgets.value(other.name));
            // Signals are blocked while each text is rewritten, so the rewrite is not taken as
            // typing.
            const QSignalBlocker blocker(edit);
            edit->setText(Form().text(other.name));
        }
    setChanged(true);
}

void TFormPRODHL::fieldEntered(const FormField& f, TFormEdit* edit)
{
    if (f.kind != FieldKind::Decimal)
        return;
    const QChar separator = ProdhlForm::decimalSeparator();
    QString plain;
    // Keeps only digits and the separator. With "," as separator, "1 234,50" becomes "1234,50".
    for (QChar c : edit->text())
        if (accepts::digit(c) || c == separator)
            plain.append(c);
    if (plain != edit->text()) {
        // setText clears the modified flag, so it is saved and put back. Merely entering a box
        // then does not count as an edit.
        const bool modified = edit->isModified();
        edit->setText(plain);
        edit->setModified(modified);
    }
    // The whole number is selected, so typing replaces it.
    edit->selectAll();
}

void TFormPRODHL::fieldLeft(const FormField& f, TFormEdit* edit)
{
    if (f.kind != FieldKind::Decimal)
        return;
    // Parses the text and formats it back, so the box shows the number as the form writes it.
    const QString shown =
        ProdhlForm::formatDecimal(ProdhlForm::decimalValue(edit->text()), ProdhlForm::decimalSeparator());
    if (shown != edit->text()) {
        const bool modified = edit->isModified();
        // The modified flag is kept here too, for the same reason as on entry.
        edit->setText(shown);
        edit->setModified(modified);
    }
}

void TFormPRODHL::fileSet(const TSoubor& file)
{
    auto* label = static_cast<QLabel*>(m_widgets.value(QStringLiteral("LabelSber")));
    label->setText(texts::kProdhlBulk);
    // A style sheet, since the page's own style would override a palette.
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: white; }").arg(kBulkColour.name()));
    // A bulk-collection file shows the label and hides every radio mark. Any other file does the
    // reverse.
    label->setVisible(file.sber);
    for (const FormField& f : fieldTable().fields)
        if (f.kind == FieldKind::RadioMark)
            m_widgets.value(f.name)->setVisible(!file.sber);
}

QString TFormPRODHL::statusHint(const FormField& f) const
{
    // Only fields with a positive tag can be mandatory. For all others the hint is empty.
    return f.tag > 0 && sheet().isRequired(f.tag) ? texts::kProdhlMandatory : QString();
}

} // namespace orvina
