/*
 * Edits one file record (TSoubor) held by reference, over three tabs: general data, submission
 * state and a note. The constructor builds the tabs and calls load, which fills them from the
 * record; showState derives the state texts and the lock, unlock and protocol buttons from the
 * record's state through soubedit helpers and runs again after each lock or unlock. The note is
 * read from the database only when its tab is first shown. accept collects the boxes into a
 * SouborForm and saves it; the record is put back as it was when the save throws.
 */
#include "forms/ui/FormSoubEdit.h"

#include "core/Text.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "forms/Texts.h"
#include "forms/ui/EditorSupport.h"
#include "platform/ErrorReport.h"
#include "platform/Interaction.h"
#include "records/Soubor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvina {

// One static hook shared by every such dialog; the protocol button does nothing while it is empty.
std::function<void(QWidget*, TSoubor&)>& TFormSoubEdit::printProtocol()
{
    static std::function<void(QWidget*, TSoubor&)> hook;
    return hook;
}

TFormSoubEdit::TFormSoubEdit(TDM& dm, TSoubor& soubor, QWidget* parent) : QDialog(parent), m_dm(dm), m_soubor(soubor)
{
    setObjectName(QStringLiteral("FormSoubEdit"));
    setWindowTitle(texts::kSoubCaption);
    Tabs = new QTabWidget(this);

    auto* general = new QWidget;
    auto* generalForm = new QFormLayout(general);
    EditNazev = new QLineEdit(general);
    EditNazev->setMaxLength(50);
    EditRok = new QSpinBox(general);
    // The year box accepts 2004 to 2099 only.
    EditRok->setRange(2004, 2099);
    CheckSber = new QCheckBox(texts::kSoubSber, general);
    ComboFormat = new QComboBox(general);
    // Each item holds its PensionFormat as an int, which load finds again with findData.
    ComboFormat->addItem(texts::kSoubFormatReldp, static_cast<int>(PensionFormat::Reldp));
    ComboFormat->addItem(texts::kSoubFormatEldp09, static_cast<int>(PensionFormat::Eldp09));
    generalForm->addRow(texts::kSoubNazev, EditNazev);
    generalForm->addRow(texts::kSoubRok, EditRok);
    generalForm->addRow(texts::kSoubFormat, ComboFormat);
    generalForm->addRow(CheckSber);
    Tabs->addTab(general, texts::kSoubTabGeneral);

    auto* podani = new QWidget;
    auto* podaniForm = new QFormLayout(podani);
    EditCorrID = new QLineEdit(podani);
    EditCorrID->setReadOnly(true);
    EditStav = new QLineEdit(podani);
    EditStav->setReadOnly(true);
    ButtonLock = new QPushButton(texts::kSoubLock, podani);
    ButtonUnlock = new QPushButton(texts::kSoubUnlock, podani);
    ButtonProtokol = new QPushButton(texts::kSoubProtokolAdd, podani);
    podaniForm->addRow(texts::kSoubCorrId, EditCorrID);
    podaniForm->addRow(texts::kSoubStav, EditStav);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonLock);
    buttons->addWidget(ButtonUnlock);
    buttons->addStretch();
    buttons->addWidget(ButtonProtokol);
    podaniForm->addRow(buttons);
    Tabs->addTab(podani, texts::kSoubTabPodani);
    connect(ButtonLock, &QPushButton::clicked, this, &TFormSoubEdit::lock);
    connect(ButtonUnlock, &QPushButton::clicked, this, &TFormSoubEdit::unlock);
    connect(ButtonProtokol, &QPushButton::clicked, this, [this] {
        if (printProtocol())
            printProtocol()(this, m_soubor);
    });

    // Created without a parent; addTab gives it one.
    Memo1 = new QPlainTextEdit;
    Memo1->installEventFilter(this);
    // Any change sets the flag, including the database load in tabShown, which is why that load
    // clears it afterwards.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { m_noteModified = true; });
    Tabs->addTab(Memo1, texts::kSoubTabNote);

    QDialogButtonBox* box = okCancelButtons(this);
    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);
    layout->addWidget(box);
    layout->addWidget(StatusBar);

    addTabKeys(this, Tabs);
    // Connected before the tab is chosen, and load may switch to the note tab, so a busy record's
    // note is read at once.
    connect(Tabs, &QTabWidget::currentChanged, this, &TFormSoubEdit::tabShown);
    Tabs->setCurrentIndex(TabGeneral);
    load();
    resize(460, 300);
}

void TFormSoubEdit::load()
{
    // A busy record allows only the note tab.
    Tabs->setTabEnabled(TabGeneral, !m_soubor.busy());
    Tabs->setTabEnabled(TabPodani, !m_soubor.busy());
    if (m_soubor.busy())
        Tabs->setCurrentIndex(TabNote);
    EditNazev->setText(m_soubor.nazev());
    // Type 2 hides the year and format rows and shows the collection box instead.
    const bool pension = m_soubor.typ != 2;
    EditRok->setVisible(pension);
    if (auto* form = qobject_cast<QFormLayout*>(EditRok->parentWidget()->layout()))
        form->setRowVisible(EditRok, pension);
    EditRok->setValue(m_soubor.rok());
    if (auto* form = qobject_cast<QFormLayout*>(ComboFormat->parentWidget()->layout()))
        form->setRowVisible(ComboFormat, pension);
    ComboFormat->setCurrentIndex(ComboFormat->findData(static_cast<int>(m_soubor.format)));
    // The format can be chosen only for a new record (id 0).
    ComboFormat->setEnabled(m_soubor.id == 0);
    CheckSber->setVisible(!pension);
    // The collection box is only shown, never changed.
    CheckSber->setEnabled(false);
    CheckSber->setChecked(m_soubor.sber);
    showState();
}

void TFormSoubEdit::showState()
{
    const auto [corrid, corridEnabled] = soubedit::CorrIdText(m_soubor);
    EditCorrID->setText(corrid);
    EditCorrID->setEnabled(corridEnabled);
    const auto [state, stateEnabled] = soubedit::StateText(m_soubor);
    EditStav->setText(state);
    EditStav->setEnabled(stateEnabled);
    StatusBar->showMessage(soubedit::StatusText(m_soubor));
    // The year of a file that left editing is fixed.
    const bool readOnly = m_soubor.readOnly();
    EditRok->setReadOnly(readOnly);
    // A read-only year loses its arrows and takes a button-coloured background.
    EditRok->setButtonSymbols(readOnly ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
    EditRok->setBackgroundRole(readOnly ? QPalette::Button : QPalette::Base);
    const int stav = m_soubor.stav();
    ButtonLock->setEnabled(soubedit::LockAvailable(stav));
    ButtonUnlock->setEnabled(soubedit::UnlockAvailable(stav));
    ButtonProtokol->setEnabled(m_soubor.ProtocolAvailable());
    ButtonProtokol->setText(soubedit::ProtocolCaption(stav));
    ButtonProtokol->setProperty("helpContext", soubedit::ProtocolHelpContext(stav));
}

void TFormSoubEdit::tabShown(int index)
{
    // The note is read at most once per dialog.
    if (index != TabNote || m_noteLoaded)
        return;
    m_noteLoaded = true;
    Memo1->setPlainText(soubedit::LoadNote(m_soubor, m_dm.connection().database()));
    m_noteModified = false;
}

void TFormSoubEdit::lock()
{
    changeState(true);
}
void TFormSoubEdit::unlock()
{
    changeState(false);
}

void TFormSoubEdit::changeState(bool lock)
{
    db::Attachment& database = m_dm.connection().database();
    try {
        // A false answer changes nothing on screen.
        if (!(lock ? soubedit::Lock(m_soubor, database) : soubedit::Unlock(m_soubor, database)))
            return;
    } catch (const std::exception& error) {
        // After an error the state is read again from the database and still shown as changed.
        reportError(error);
        soubedit::RereadState(m_soubor, database);
    }
    m_stateChanged = true;
    showState();
}

bool TFormSoubEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Escape in the note closes the dialog instead of going to the text box.
    if (watched == Memo1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormSoubEdit::accept()
{
    SouborForm form;
    form.nazev = EditNazev->text();
    form.rok = EditRok->value();
    form.sber = CheckSber->isChecked();
    form.format = PensionFormatFromColumn(ComboFormat->currentData().toInt());
    const bool isNew = m_soubor.id == 0;
    // A new record sends a non-empty note; an existing one only an edited note, cut to 10000
    // characters.
    if (isNew ? !Memo1->toPlainText().isEmpty() : m_noteModified)
        form.poznamka = Memo1->toPlainText().left(10000);
    QList<FieldError> errors;
    // A copy of the record, for putting it back when the save throws.
    TSoubor before;
    before.Copy(m_soubor);
    try {
        errors = soubedit::Save(form, m_soubor, m_dm.connection().database());
    } catch (const std::exception& error) {
        // Nothing was written: the record goes back to what it was, the window stays open with what
        // was typed.
        m_soubor.Copy(before);
        reportError(error);
        return;
    }
    if (errors.isEmpty()) {
        done(QDialog::Accepted);
        return;
    }
    // Any field error returns to the general tab with the focus on the name, whichever field
    // failed; only the first error is shown, and only when it has text.
    Tabs->setCurrentIndex(TabGeneral);
    EditNazev->setFocus();
    if (!errors.first().text.isEmpty())
        interaction().error(errors.first().text, errors.first().caption);
}

} // namespace orvina
