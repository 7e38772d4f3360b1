/*
 * Builds and runs the modal editor for one person of a file, with the identity fields on the first
 * tab and the note on the second. The widgets are filled from a PersonForm and collected back into
 * one, while the PersonRecord in m_record loads, saves and reports the person's id. The note is
 * read only when its tab first shows, and the flags m_noteLoaded and m_noteModified decide whether
 * collect passes it to Save. OK calls Save, which can refuse with a field error or throw. A
 * concurrent change can lead to reload, which refills the fields and resets both note flags.
 */
#include "forms/ui/FormZamEdit.h"

#include "core/Text.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "forms/Texts.h"
#include "forms/ui/DateEntry.h"
#include "forms/ui/EditorSupport.h"
#include "forms/ui/FormCis.h"
#include "platform/ErrorReport.h"
#include "platform/Interaction.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvina {

TFormZamEdit::TFormZamEdit(TDM& dm, int agenda, int fileId, int personId, bool readOnly, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_record(agenda, fileId, personId), m_readOnly(readOnly)
{
    setObjectName(QStringLiteral("FormZamEdit"));
    setWindowTitle(texts::kZamCaption);
    // Agenda 1 limits the post-code field to 5 characters and picks the pension label, while any
    // other agenda allows 11.
    const bool pension = agenda == 1;
    Tabs = new QTabWidget(this);

    auto* basic = new QWidget;
    auto* form = new QFormLayout(basic);
    EditCisprac = lineEdit(basic, 5, pension);
    EditPrijmeni = lineEdit(basic, 35);
    EditJmeno = lineEdit(basic, 25);
    EditTitul = lineEdit(basic, 15);
    // Ten digits, or eleven characters with the slash that clerks type after the sixth.
    EditRodcis = lineEdit(basic, 11);
    // The pattern accepts up to six digits, an optional slash and up to four digits. Both
    // 1234567890 and 123456/7890 fit, but an eleventh digit with no slash does not.
    EditRodcis->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}/?[0-9]{0,4}")), EditRodcis));
    EditDatumnar = new TDateEntry(basic);
    EditMistonar = lineEdit(basic, 50);
    EditRodprijm = lineEdit(basic, 35);
    EditPpv = lineEdit(basic, 6);
    EditUlice = lineEdit(basic, 50);
    EditCp = lineEdit(basic, 15);
    EditObec = lineEdit(basic, 50);
    EditPsc = lineEdit(basic, pension ? 5 : 11, pension);
    // A trailing button inside the post-code field opens pickPsc.
    QAction* pick =
        EditPsc->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("ActPickPsc"));
    pick->setToolTip(texts::kCisPostyHint);
    connect(pick, &QAction::triggered, this, &TFormZamEdit::pickPsc);
    // When editing ends, the text is replaced by the value personedit::StoredPsc returns for this
    // agenda and text, converted to a string.
    connect(EditPsc, &QLineEdit::editingFinished, this, [this, agenda] {
        const QVariant stored = personedit::StoredPsc(agenda, EditPsc->text());
        EditPsc->setText(stored.toString());
    });
    LabelPsc = new QLabel(pension ? texts::kZamPscPension : texts::kZamPscSickness, basic);
    form->addRow(texts::kZamCisprac, EditCisprac);
    form->addRow(texts::kZamPrijmeni, EditPrijmeni);
    form->addRow(texts::kZamJmeno, EditJmeno);
    form->addRow(texts::kZamTitul, EditTitul);
    form->addRow(texts::kZamRodcis, EditRodcis);
    form->addRow(texts::kZamDatumnar, EditDatumnar);
    form->addRow(texts::kZamMistonar, EditMistonar);
    form->addRow(texts::kZamRodprijm, EditRodprijm);
    form->addRow(texts::kZamPpv, EditPpv);
    form->addRow(texts::kZamUlice, EditUlice);
    form->addRow(texts::kZamCp, EditCp);
    form->addRow(texts::kZamObec, EditObec);
    form->addRow(LabelPsc, EditPsc);
    Tabs->addTab(basic, texts::kZamTabBasic);

    Memo = new QPlainTextEdit;
    Memo->installEventFilter(this);
    // textChanged also fires while loadNote fills the box, before m_noteLoaded turns true, so
    // loading does not count as a change. Any later edit marks the note as modified.
    connect(Memo, &QPlainTextEdit::textChanged, this, [this] { m_noteModified = m_noteLoaded; });
    Tabs->addTab(Memo, texts::kZamTabNote);
    // The note is read on the first showing of tab 1. Later showings return early inside loadNote.
    connect(Tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            loadNote();
    });

    LabelReadOnly = new QLabel(texts::kZamReadOnly, this);
    LabelReadOnly->setWordWrap(true);
    LabelReadOnly->setVisible(readOnly);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelReadOnly);
    layout->addWidget(Tabs);
    layout->addWidget(okCancelButtons(this));
    addTabKeys(this, Tabs);

    // The record is loaded only after every widget exists, because fill writes into each of them.
    fill(m_record.Load(dm.connection().database()));
    // The first value typed goes into the first field, not to the tab bar.
    if (readOnly) {
        basic->setEnabled(false);
        // Moving from tab 0 to tab 1 fires currentChanged, so a read-only person's note is loaded
        // at once.
        Tabs->setCurrentIndex(1);
        Memo->setFocus();
    } else {
        EditCisprac->setFocus();
    }
    resize(420, 480);
}

// The note is not filled here; loadNote handles it separately.
void TFormZamEdit::fill(const PersonForm& form)
{
    EditCisprac->setText(form.cisprac);
    EditPrijmeni->setText(form.prijmeni);
    EditJmeno->setText(form.jmeno);
    EditTitul->setText(form.titul);
    EditRodcis->setText(form.rodcis);
    EditDatumnar->setDate(form.datumnar);
    EditMistonar->setText(form.mistonar);
    EditRodprijm->setText(form.rodprijm);
    EditPpv->setText(form.ppv);
    EditUlice->setText(form.ulice);
    EditCp->setText(form.cp);
    EditObec->setText(form.obec);
    EditPsc->setText(form.psc);
}

PersonForm TFormZamEdit::collect() const
{
    PersonForm form;
    form.cisprac = EditCisprac->text();
    form.prijmeni = EditPrijmeni->text();
    form.jmeno = EditJmeno->text();
    form.titul = EditTitul->text();
    form.rodcis = EditRodcis->text();
    form.datumnar = EditDatumnar->date();
    // An entry that TDateEntry can read neither as a date nor as empty is passed on as
    // datumnarUnreadable, so it is not lost in date().
    form.datumnarUnreadable = !EditDatumnar->isValidOrEmpty();
    form.mistonar = EditMistonar->text();
    form.rodprijm = EditRodprijm->text();
    form.ppv = EditPpv->text();
    form.ulice = EditUlice->text();
    form.cp = EditCp->text();
    form.obec = EditObec->text();
    form.psc = EditPsc->text();
    // A new person sends any non-empty note. A stored person sends it only when it was edited
    // after loading, so a note that was never shown stays out of the form.
    if (m_record.isNew() ? !Memo->toPlainText().isEmpty() : m_noteModified)
        form.poznamka = Memo->toPlainText();
    return form;
}

void TFormZamEdit::loadNote()
{
    // Runs once until reload clears m_noteLoaded. A new person has nothing stored, so its box
    // keeps whatever was typed.
    if (m_noteLoaded)
        return;
    if (!m_record.isNew())
        Memo->setPlainText(m_record.LoadNote(m_dm.connection().database()));
    m_noteLoaded = true;
    m_noteModified = false;
}

void TFormZamEdit::pickPsc()
{
    // PicksState chooses, from the agenda and the trimmed code, which picker opens first.
    // kSwitchResult from either picker flips state, and the loop opens a fresh picker of the other
    // kind preset with the same code. Any other non-OK result returns without a change.
    bool state = personedit::PicksState(m_record.agenda(), kvTrim(EditPsc->text()));
    for (;;) {
        std::unique_ptr<TOvFormCis> picker;
        if (state)
            picker = std::make_unique<TFormCisStaty>(m_dm, this);
        else
            picker = std::make_unique<TFormCisPosty>(m_dm, this);
        picker->PickerMode = true;
        picker->SetSwitchVisible(true);
        picker->SetPresetCode(kvTrim(EditPsc->text()));
        const int result = picker->exec();
        if (result == TOvFormCis::kSwitchResult) {
            state = !state;
            continue;
        }
        if (result != QDialog::Accepted)
            return;
        // A state pick writes the ID column into the post-code field. A post-office pick writes
        // PSC there and fills the town only when the town is blank, cutting the office name to the
        // town field's maxLength.
        if (state) {
            EditPsc->setText(picker->Picked(QStringLiteral("ID")));
        } else {
            EditPsc->setText(picker->Picked(QStringLiteral("PSC")));
            if (kvTrim(EditObec->text()).isEmpty())
                EditObec->setText(picker->Picked(QStringLiteral("POSTA")).left(EditObec->maxLength()));
        }
        return;
    }
}

void TFormZamEdit::accept()
{
    std::optional<FieldError> error;
    try {
        // Save returns nothing on success, and the dialog then closes.
        error = m_record.Save(collect(), m_readOnly, m_dm.connection().database());
    } catch (const ConcurrentChangeError& failure) {
        // Nothing was written; the user decides whether to see the stored values (a person deleted
        // meanwhile has none).
        if (!m_record.stillStored(m_dm.connection().database()))
            reportError(failure);
        else if (AskReloadAfterConflict(m_record.displayName()))
            reload();
        return;
    } catch (const std::exception& failure) {
        // Nothing was written; the window stays open with everything that was typed.
        reportError(failure);
        return;
    }
    if (!error) {
        QDialog::accept();
        return;
    }
    // A FieldError keeps the window open and shows the message on the first tab. Focus goes to the
    // date field when the error names Datumnar, and to the surname otherwise.
    Tabs->setCurrentIndex(0);
    interaction().error(error->text, error->caption);
    if (error->field == PersonForm::Datumnar)
        EditDatumnar->setFocus();
    else
        EditPrijmeni->setFocus();
}

void TFormZamEdit::reload()
{
    try {
        // If Load throws, the fields keep what was typed and the note state is left untouched.
        fill(m_record.Load(m_dm.connection().database()));
    } catch (const std::exception& failure) {
        reportError(failure);
        return;
    }
    // Signals from the note stay blocked until the method returns, so resetting the flags and
    // refilling the note cannot set m_noteModified. The note is read again now if its tab is
    // showing, otherwise on its next showing.
    const QSignalBlocker blocker(Memo);
    m_noteLoaded = false;
    m_noteModified = false;
    if (Tabs->currentIndex() == 1)
        loadNote();
}

bool TFormZamEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Escape typed in the note rejects the dialog as Cancel would, and the key goes no further.
    if (watched == Memo && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool editPerson(TDM& dm, int agenda, int fileId, int& personId, bool readOnly, QWidget* parent)
{
    TFormZamEdit editor(dm, agenda, fileId, personId, readOnly, parent);
    // personId is written only when the editor closes with OK. Cancel leaves it unchanged and
    // returns false.
    if (editor.exec() != QDialog::Accepted)
        return false;
    personId = editor.personId();
    return true;
}

} // namespace orvina
