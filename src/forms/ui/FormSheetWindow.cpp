/*
 * Lays one widget per field of the sheet's layout over the form picture in a scroll area and keeps
 * those widgets and the FormSheet in step. pushTexts copies the sheet's texts into the boxes with
 * their signals blocked, while typing, code changes and pullTexts copy them back. The constructor
 * builds only the frame and actions; the derived form's constructor then calls build, which
 * creates the boxes, fills the code lists and shows the empty record. Loading, saving and closing
 * go through showLoaded, saveSheet, SaveRecord and reject, which first count the focused box as
 * left. The changed flag lives in the sheet's rules and is mirrored by the status-bar indicator.
 */
#include "forms/ui/FormSheetWindow.h"

#include "core/Clock.h"
#include "core/LenientDate.h"
#include "core/Text.h"
#include "datamodule/DataModule.h"
#include "datamodule/Texts.h"
#include "db/DbConnect.h"
#include "forms/CodeLists.h"
#include "forms/Texts.h"
#include "forms/ui/Cis4ComboBox.h"
#include "forms/ui/DateEntry.h"
#include "forms/ui/FormCalendarForCombo.h"
#include "forms/ui/FormErrorsList.h"
#include "forms/ui/FormFieldEdits.h"
#include "forms/ui/FormMechanics.h"
#include "forms/ui/FormZamEdit.h"
#include "platform/Help.h"
#include "platform/Interaction.h"
#include "platform/ResourceLibrary.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvina {

namespace {
// Day and month without leading zeros, so day 5 of month 3 is written "5.3." followed by the
// four-digit year; full dates are rewritten to this form when their box is left.
const QString kDateFormat = QStringLiteral("d.M.yyyy");
} // namespace

// Creates no boxes, because createField calls the virtual createOwnField, which would not reach a
// derived form's override while this base constructor runs; build does that later.
TFormSheetWindow::TFormSheetWindow(TDM& dm, std::unique_ptr<FormSheet> sheet, SheetWindowTexts texts, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_sheet(std::move(sheet)), m_texts(std::move(texts))
{
    setWindowTitle(m_texts.caption);
    setSizeGripEnabled(true);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto* toolbar = new QToolBar(this);
    box->addWidget(toolbar);
    m_scroll = new TFormScrollArea(this);
    // Stretch 1 gives the scroll area all the height that the toolbar and status bar leave.
    box->addWidget(m_scroll, 1);
    m_status = new QStatusBar(this);
    m_indicator = new TChangedIndicator(m_status);
    m_status->addWidget(m_indicator);
    m_hint = new QLabel(m_status);
    m_status->addWidget(m_hint, 1);
    box->addWidget(m_status);

    // Step 1: the error list and the picture (a missing picture leaves a plain page).
    m_errors = new TFormErrorsList(&m_dm.cfg(), this);
    // The picture's size comes from the field table, so the page matches the field rectangles even
    // when the picture resource is missing.
    m_scroll->setPicture(ResourceLibrary::instance().formPicture(m_texts.picture), fieldTable().pictureSize);
    // make has already added each action to the window itself; actions() returns them in creation
    // order, so the toolbar shows them in that order.
    createActions();
    for (QAction* action : actions())
        toolbar->addAction(action);
}

// createFields must run first: the wheel test, fillCombos and pushTexts all walk m_combos and
// m_widgets.
void TFormSheetWindow::build()
{
    createFields();
    // The scroll area gets a test that reports whether any code box's drop-down list is open.
    m_scroll->setWheelBlocked([this] {
        for (const TCis4ComboBox* combo : std::as_const(m_combos))
            if (combo->view()->isVisible())
                return true;
        return false;
    });
    // An application-wide filter; the destructor removes it again.
    QApplication::instance()->installEventFilter(m_scroll);
    // When the error list is closed by its own window, the toggle unchecks so that the next click
    // shows it again.
    connect(m_errors, &TFormErrorsList::windowHidden, this, [this] { actErrors->setChecked(false); });
    // A focus change anywhere in the application updates the hint; showHint empties it when the
    // new focus is not one of the boxes.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { showHint(now); });

    // Step 2: the remembered place, inside the work area; the form's origin in view.
    const QSize wanted(fieldTable().pictureSize.width() + 40, std::min(fieldTable().pictureSize.height() + 100, 800));
    // The default place is at (40,40); for a picture of 800×1100 the wanted size is 840 wide and
    // min(1200, 800) = 800 high.
    placement::restore(this, m_dm.cfg(), objectName(), QRect(QPoint(40, 40), wanted));
    // The lists are filled before the first pushTexts, so selectCode finds the stored codes among
    // their items.
    fillCombos();
    // Empty boxes, today's drawing-up date, the mandatory-field table.
    m_sheet->clearRecord();
    pushTexts();
    // A failure to read the mandatory-field table is only reported; the window is still built and
    // usable.
    try {
        m_sheet->loadMandatoryTable();
    } catch (const std::exception& e) {
        interaction().error(QString::fromUtf8(e.what()));
    }
    // The record part stays disabled until a person is loaded.
    enableRecordPart(false);
}

TFormSheetWindow::~TFormSheetWindow()
{
    // Hiding moves the focus out of a box; nothing may reach this half-destroyed window then.
    for (QWidget* widget : std::as_const(m_widgets))
        widget->disconnect(this);
    // The error list's windowHidden would otherwise reach actErrors.
    m_errors->disconnect(this);
    // Drops the focusChanged connection made in build.
    disconnect(qApp, nullptr, this, nullptr);
    QApplication::instance()->removeEventFilter(m_scroll);
    // Same key as the restore in build, so the next window opens where this one was.
    placement::store(this, m_dm.cfg(), objectName());
}

void TFormSheetWindow::createActions()
{
    // Each action is also added to the window with a window shortcut, so its keys work wherever
    // the focus is inside the window.
    auto make = [this](const QString& text, const QKeySequence& keys, QStyle::StandardPixmap icon) {
        auto* action = new QAction(style()->standardIcon(icon), text, this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        return action;
    };
    actSave = make(texts::kEldpActSave, QKeySequence(Qt::CTRL | Qt::Key_S), QStyle::SP_DialogSaveButton);
    actPrint = make(m_texts.printAction, QKeySequence(Qt::CTRL | Qt::Key_P), QStyle::SP_FileDialogDetailedView);
    actLock = make(texts::kEldpActLock, QKeySequence(Qt::CTRL | Qt::Key_L), QStyle::SP_DialogNoButton);
    actPerson = make(texts::kEldpActPerson, QKeySequence(Qt::Key_F2), QStyle::SP_FileDialogInfoView);
    actErrors = make(texts::kEldpActErrors, QKeySequence(Qt::CTRL | Qt::Key_E), QStyle::SP_MessageBoxWarning);
    actHelp = make(texts::kEldpActHelp, QKeySequence(Qt::Key_F1), QStyle::SP_DialogHelpButton);
    actClose = make(texts::kEldpActClose, QKeySequence(), QStyle::SP_DialogCloseButton);
    // Checked means locked; toggled is connected below, so setting the state here runs no handler.
    actLock->setCheckable(true);
    actLock->setChecked(true);
    actErrors->setCheckable(true);
    // Enabled only by refreshErrors when the agency check returns messages.
    actErrors->setEnabled(false);
    // Printing comes with its own window.
    if (!printHandler()) {
        actPrint->setEnabled(false);
        // The '&' mnemonic markers are removed from the action text before it goes into the
        // pending-feature tooltip.
        actPrint->setToolTip(texts::kPending.arg(QString(actPrint->text()).remove(QLatin1Char('&'))));
    }
    // The hook is tested again when triggered.
    connect(actPrint, &QAction::triggered, this, [this] {
        if (printHandler())
            printHandler()(*this);
    });
    connect(actSave, &QAction::triggered, this, [this] { SaveRecord(); });
    connect(actPerson, &QAction::triggered, this, &TFormSheetWindow::ChangePerson);
    connect(actHelp, &QAction::triggered, this, [this] { showHelp(m_texts.helpTopic); });
    // Unlocking enables the person part's boxes and locking disables them; every field has a
    // widget in m_widgets, as createFields inserts one for each.
    connect(actLock, &QAction::toggled, this, [this](bool locked) {
        for (const FormField& f : fieldTable().fields)
            if (isPersonField(f))
                m_widgets.value(f.name)->setEnabled(!locked);
    });
    // Checking the action with no messages leaves the list hidden.
    connect(actErrors, &QAction::toggled, this, [this](bool shown) {
        if (shown && m_errors->count() > 0)
            m_errors->show();
        else if (!shown)
            m_errors->hide();
    });
    // Close goes through reject, so it asks about unsaved changes like Esc does.
    connect(actClose, &QAction::triggered, this, &TFormSheetWindow::reject);
}

void TFormSheetWindow::createFields()
{
    QWidget* page = m_scroll->page();
    QFont font = page->font();
    // One fixed 12-pixel font for the page, inherited by every box on it.
    font.setPixelSize(12);
    page->setFont(font);
    for (const FormField& f : fieldTable().fields) {
        QWidget* widget = createField(f, page);
        widget->setObjectName(f.name);
        // Absolute positions taken from the field table, laid over the picture.
        widget->setGeometry(f.rect);
        // Help context and hint are looked up with the same number; tag 7 with helpBase 3000 gives
        // 3007.
        if (f.tag > 0) {
            widget->setProperty("helpContext", f.tag + m_texts.helpBase);
            const QString hint = ResourceLibrary::instance().hint(f.tag + m_texts.helpBase);
            if (!hint.isEmpty())
                widget->setToolTip(displayText(hint));
        }
        // Keyed by field name; a repeated name would replace the earlier widget in the map.
        m_widgets.insert(f.name, widget);
    }
}

QWidget* TFormSheetWindow::createField(const FormField& f, QWidget* page)
{
    if (f.kind == FieldKind::Label) {
        auto* label = new QLabel(page);
        label->setAlignment(f.printAlign);
        // Labels start hidden; showPrinted shows the two print labels when there is a print time.
        label->hide();
        return label;
    }
    if (f.kind == FieldKind::CodeCombo)
        return createCombo(f, page);
    // The derived form's own box kind comes first; a plain TFormEdit serves every shared kind.
    TFormEdit* edit = createOwnField(f, page);
    if (!edit)
        edit = new TFormEdit(page);
    // Only the horizontal part of the print alignment applies to a one-line box.
    edit->setAlignment(f.printAlign & Qt::AlignHorizontal_Mask);
    // Marks hold one letter; numbers shown with group blanks are longer than their digits. A box that is
    // only shown, never typed, shows its whole text, as it is printed.
    const bool shownOnly = (f.kind == FieldKind::Display || f.kind == FieldKind::Total) && f.part() != 1;
    if (f.maxLength > 0 && !shownOnly && f.kind != FieldKind::Amount && f.kind != FieldKind::Switch &&
        f.kind != FieldKind::RadioMark && f.kind != FieldKind::Decimal)
        edit->setMaxLength(f.maxLength);
    switch (f.kind) {
    case FieldKind::Display:
    case FieldKind::Total:
        // Only the person's boxes can be unlocked; the others are shown, never typed, and Tab skips them.
        edit->setReadOnly(f.part() != 1);
        edit->setEnabled(f.part() != 1);
        if (f.part() != 1)
            edit->setFocusPolicy(Qt::ClickFocus);
        break;
    // Enter moves to the next box in both date kinds; only a full date gets the calendar, from its
    // button or by the blank action.
    case FieldKind::DayMonth:
    case FieldKind::FullDate:
        edit->setAccepts(accepts::date);
        edit->setDateSeparators(true);
        edit->setEnterMovesOn(true);
        if (f.kind == FieldKind::FullDate) {
            edit->setBlankAction([this, edit] { openCalendar(edit); });
            edit->addButton({}, [this, edit] { openCalendar(edit); });
        }
        break;
    case FieldKind::Digits:
        edit->setAccepts(accepts::digit);
        break;
    default:
        break;
    }
    // Every edit, including the derived form's own, is tied to the sheet the same way.
    connectEdit(f, edit);
    return edit;
}

TCis4ComboBox* TFormSheetWindow::createCombo(const FormField& f, QWidget* page)
{
    auto* combo = new TCis4ComboBox(page);
    combo->OnlyKey = true;
    combo->DropWidth = 320;
    combo->SpaceKeyDropDown = true;
    combo->SearchByKey = true;
    combo->setProperty("codeList", f.codeList);
    // The window filters this box's events, so that eventFilter can redirect the wheel.
    combo->installEventFilter(this);
    // The employer's codes are shown, never chosen.
    if (f.part() == 3)
        combo->setEnabled(false);
    // Every change of the selection, by the list, the arrows or typed codes.
    connect(combo, &TCis4ComboBox::codeChanged, this, [this, f, combo] {
        // The lambda holds its own copy of the field; SelectedCode goes into the sheet, then the
        // mark is updated and the change counted, which setChanged ignores while no record is
        // loaded.
        m_sheet->setText(f.name, SelectedCode(combo));
        updateMark(f);
        setChanged(true);
    });
    // m_combos feeds the wheel test, fillCombos and eventFilter.
    m_combos.append(combo);
    return combo;
}

void TFormSheetWindow::fillCombos()
{
    for (TCis4ComboBox* combo : std::as_const(m_combos)) {
        // A box whose table names no known code list is left empty; one failing list is reported
        // and the others are still filled.
        const auto kind = codeListOfTable(combo->property("codeList").toString());
        if (!kind)
            continue;
        try {
            FillCodeBox(combo, *kind, true);
        } catch (const std::exception& e) {
            interaction().error(QString::fromUtf8(e.what()));
        }
    }
}

void TFormSheetWindow::connectEdit(const FormField& f, TFormEdit* edit)
{
    // Each keystroke goes into the sheet and refreshes the mark, but the changed flag is only set
    // on leaving the box (onLeft).
    connect(edit, &QLineEdit::textChanged, this, [this, f, edit] {
        m_sheet->setText(f.name, edit->text());
        updateMark(f);
    });
    connect(edit, &TFormEdit::left, this, [this, f, edit] { onLeft(f, edit); });
    connect(edit, &TFormEdit::entered, this, [this, f, edit] { fieldEntered(f, edit); });
}

void TFormSheetWindow::onLeft(const FormField& f, TFormEdit* edit)
{
    // An unparseable date becomes an empty box; a parsed one is rewritten in kDateFormat.
    if (f.kind == FieldKind::FullDate && !kvTrim(edit->text()).isEmpty()) {
        const auto date = parseLenientDate(edit->text(), Clock::today());
        const QString text = date ? date->toString(kDateFormat) : QString();
        if (text != edit->text()) {
            // QLineEdit::setText clears the modified flag, so it is restored here; a date that
            // could not be parsed counts as modified so that its loss is noticed.
            const bool modified = edit->isModified();
            edit->setText(text);
            edit->setModified(modified || !date);
        }
    }
    // The derived form's hook runs before the changed test below.
    fieldLeft(f, edit);
    // Only boxes of the person part and input boxes of the record part count as changes.
    if (edit->isModified() && (isRecordField(f) || isPersonField(f)))
        setChanged(true);
}

void TFormSheetWindow::SetReadOnly(bool readOnly)
{
    // Set first, since enableRecordPart reads m_readOnly.
    m_readOnly = readOnly;
    m_sheet->setReadOnly(readOnly);
    setWindowTitle(readOnly ? m_texts.captionReadOnly : m_texts.caption);
    actSave->setEnabled(!readOnly);
    actLock->setEnabled(!readOnly);
    enableRecordPart(m_sheet->recordLoaded());
}

void TFormSheetWindow::SetFirma(const TFirma* firma)
{
    m_sheet->setFirma(firma);
    // Pushed again so that the boxes show the firm's values the sheet now holds.
    pushTexts();
}

void TFormSheetWindow::SetSoubor(const TSoubor& file)
{
    m_sheet->setFile(file);
    fileSet(file);
    // Once read-only, the window stays read-only; the file can only add to it.
    SetReadOnly(m_readOnly || m_sheet->readOnly());
}

bool TFormSheetWindow::LoadPerson(int personId)
{
    // trigger on a checkable action checks it and runs the toggled handler, which disables the
    // person boxes again before the new person is shown.
    if (!actLock->isChecked())
        actLock->trigger();
    const bool loaded = m_sheet->load(personId);
    // Person 0 loads an empty form: the record part stays disabled even when load succeeded.
    showLoaded(loaded && personId != 0);
    return loaded;
}

void TFormSheetWindow::showLoaded(bool recordLoaded)
{
    // The boxes are filled with signals blocked first; the modified and changed flags are cleared
    // last, so loaded values never count as edits.
    pushTexts();
    enableRecordPart(recordLoaded);
    showPrinted();
    refreshErrors();
    personLoaded();
    clearModified();
    setChanged(false);
}

bool TFormSheetWindow::saveSheet(FormSheet::SaveKind kind)
{
    // When the sheet reloaded after a refused save, the boxes are refreshed from it; the save
    // still reports failure.
    if (m_sheet->save(kind))
        return true;
    // Another workstation's values, read again at the user's word after a refused save.
    if (m_sheet->takeReloaded())
        showLoaded(m_sheet->recordLoaded());
    return false;
}

void TFormSheetWindow::showPrinted()
{
    const QString printed = m_sheet->printedText();
    // The field table must contain these two label fields; the casts take them to be the labels
    // made by createField.
    auto* label1 = static_cast<QLabel*>(m_widgets.value(QStringLiteral("LabelPrint1")));
    auto* label2 = static_cast<QLabel*>(m_widgets.value(QStringLiteral("LabelPrint2")));
    label1->setText(texts::kEldpPrinted);
    label2->setText(printed);
    label1->setVisible(!printed.isEmpty());
    label2->setVisible(!printed.isEmpty());
}

std::function<void(TFormSheetWindow&)>& TFormSheetWindow::printHandler()
{
    // One handler shared by every window, empty until printing sets it.
    static std::function<void(TFormSheetWindow&)> handler;
    return handler;
}

bool TFormSheetWindow::SaveForPrint()
{
    // Read-only windows still pull the boxes' texts, so the print sees what is shown, but save
    // nothing.
    if (!m_readOnly)
        commitFocusedBox();
    pullTexts();
    // Nothing to save is a success for printing.
    if (m_readOnly || !m_sheet->recordLoaded())
        return true;
    if (!saveSheet(FormSheet::SaveKind::Print))
        return false;
    pushTexts();
    clearModified();
    setChanged(false);
    return true;
}

void TFormSheetWindow::StorePrintTime()
{
    m_sheet->storePrintTime(Clock::now());
    showPrinted();
}

void TFormSheetWindow::refreshErrors()
{
    // With messages the action is checked, and its toggled handler shows the list; with none it is
    // unchecked and hides it.
    const QStringList messages = m_sheet->agencyErrors();
    m_errors->setMessages(messages);
    actErrors->setEnabled(!messages.isEmpty());
    actErrors->setChecked(!messages.isEmpty());
}

void TFormSheetWindow::ChangePerson()
{
    int personId = m_sheet->personId();
    // Only with a loaded record of a real person in an editable window.
    if (m_readOnly || !m_sheet->recordLoaded() || personId == 0)
        return;
    commitFocusedBox();
    if (!editPerson(m_dm, m_sheet->agenda(), m_sheet->fileId(), personId, false, this))
        return;
    // Only the person part is read again: what was typed in the record part stays.
    pullTexts();
    // When reloading fails the boxes keep what they show.
    if (!m_sheet->reloadPerson())
        return;
    pushTexts();
    refreshErrors();
}

void TFormSheetWindow::enableRecordPart(bool enabled)
{
    // With no loaded record or in read-only mode the record part and the person action are both
    // disabled.
    const bool editable = enabled && !m_readOnly;
    actPerson->setEnabled(editable);
    for (const FormField& f : fieldTable().fields)
        if (isRecordField(f))
            m_widgets.value(f.name)->setEnabled(editable);
}

bool TFormSheetWindow::isEnabledField(const FormField& f) const
{
    const QWidget* widget = m_widgets.value(f.name);
    // A field without a widget counts as not enabled; isHidden tests the box's own flag, so the
    // answer does not depend on the window being shown yet.
    return widget && widget->isEnabled() && !widget->isHidden();
}

void TFormSheetWindow::pushTexts()
{
    for (const FormField& f : fieldTable().fields) {
        QWidget* widget = m_widgets.value(f.name);
        if (auto* combo = qobject_cast<TCis4ComboBox*>(widget)) {
            // selectCode blocks the box's signals itself.
            selectCode(combo, m_sheet->text(f.name));
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // Blocked so that filling does not write the same text back to the sheet through
            // textChanged.
            const QSignalBlocker blocker(edit);
            edit->setText(m_sheet->text(f.name));
            // Cursor at 0 so a long text shows its start.
            edit->setCursorPosition(0);
        }
        updateMark(f);
    }
}

void TFormSheetWindow::selectCode(TCis4ComboBox* combo, const QString& code)
{
    const QSignalBlocker blocker(combo);
    // A code the list lacks from an earlier load goes; the stored one is added afresh below.
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemText(i) == texts::kProdhlUnknownCode)
            combo->removeItem(i);
    SelectCode(combo, code);
    if (!code.isEmpty() && SelectedCode(combo) != code) {
        // A code the list lacks stays in the box, marked, so that saving keeps it.
        combo->addItem(texts::kProdhlUnknownCode, PackCode(code));
        // For a code not in the list, the added entry holds the packed code and is selected.
        combo->setCurrentIndex(combo->count() - 1);
    }
}

void TFormSheetWindow::pullTexts()
{
    for (const FormField& f : fieldTable().fields) {
        QWidget* widget = m_widgets.value(f.name);
        if (auto* combo = qobject_cast<TCis4ComboBox*>(widget))
            m_sheet->setText(f.name, SelectedCode(combo));
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            m_sheet->setText(f.name, edit->text());
    }
}

void TFormSheetWindow::updateMark(const FormField& f)
{
    QWidget* widget = m_widgets.value(f.name);
    if (!widget)
        return;
    // Nothing is marked while no record is loaded.
    const bool marked = m_sheet->recordLoaded() && m_sheet->isMarked(f, m_sheet->text(f.name));
    if (auto* edit = qobject_cast<TFormEdit*>(widget))
        edit->setMarked(marked);
    else if (widget->property("marked").toBool() != marked) {
        widget->setProperty("marked", marked);
        setLiveMark(widget, marked);
    }
}

void TFormSheetWindow::setChanged(bool changed)
{
    // Setting the flag is ignored with no record loaded; clearing always goes through.
    if (changed && !m_sheet->recordLoaded())
        return;
    m_sheet->rules().setChanged(changed);
    m_indicator->setChanged(changed);
}

void TFormSheetWindow::clearModified()
{
    for (QWidget* widget : std::as_const(m_widgets))
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setModified(false);
}

void TFormSheetWindow::focusTag(int tag)
{
    // The first enabled box with this tag is scrolled into view and focused; when none is enabled
    // the focus stays where it was.
    for (const FormField* f : fieldTable().byTag(tag)) {
        QWidget* widget = m_widgets.value(f->name);
        if (widget && widget->isEnabled()) {
            m_scroll->ensureWidgetVisible(widget);
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void TFormSheetWindow::showHint(QWidget* focused)
{
    QString hint;
    // A null focus or a widget that is not a box leaves the hint empty.
    for (const FormField& f : fieldTable().fields)
        if (focused && m_widgets.value(f.name) == focused)
            hint = statusHint(f);
    m_hint->setText(hint);
}

bool TFormSheetWindow::SaveRecord()
{
    // False without saving for read-only windows and windows with no record.
    if (m_readOnly || !m_sheet->recordLoaded())
        return false;
    commitFocusedBox();
    pullTexts();
    // Disabled and hidden boxes are left out of the check.
    const CheckAnswer answer = m_sheet->check([this](const FormField& f) { return isEnabledField(f); });
    // The check may fill boxes (the drawing-up date).
    pushTexts();
    if (!answer.save) {
        // A refused check puts the focus on the box it names.
        focusTag(answer.focusTag);
        return false;
    }
    if (!saveSheet(FormSheet::SaveKind::User))
        return false;
    clearModified();
    setChanged(false);
    return true;
}

// Only TFormEdit boxes are committed; a code box writes its code at each change.
void TFormSheetWindow::commitFocusedBox()
{
    // A box being typed in counts as left, so that closing or saving sees what it holds.
    auto* edit = qobject_cast<TFormEdit*>(focusWidget());
    if (!edit)
        return;
    for (const FormField& f : fieldTable().fields)
        if (m_widgets.value(f.name) == edit)
            onLeft(f, edit);
}

void TFormSheetWindow::reject()
{
    commitFocusedBox();
    if (m_sheet->rules().changed() && !m_readOnly) {
        MessageRequest request;
        request.kind = MessageKind::Confirmation;
        request.caption = texts::kFormChangedCaption;
        request.text = m_texts.changedQuestion;
        request.buttons = Buttons::YesNoCancel;
        request.defaultAnswer = Answer::Yes;
        const Answer answer = interaction().message(request);
        // Yes saves and a failed save keeps the window open; No closes without saving; Cancel
        // keeps the window.
        if (answer == Answer::Cancel || (answer == Answer::Yes && !SaveRecord()))
            return;
    }
    // The error list is a separate window and would otherwise stay on screen.
    m_errors->hide();
    QDialog::reject();
}

bool TFormSheetWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel over a code box scrolls the form; it never changes the code of a box not being edited.
    if (event->type() == QEvent::Wheel)
        for (TCis4ComboBox* combo : std::as_const(m_combos))
            if (watched == combo && !combo->hasFocus()) {
                // The scroll area gets the wheel and the code box never sees it.
                QApplication::sendEvent(m_scroll->viewport(), event);
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

void TFormSheetWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The hook runs each time the window becomes active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activated();
}

void TFormSheetWindow::openCalendar(TFormEdit* edit)
{
    if (!edit->isEnabled() || edit->isReadOnly())
        return;
    // The changed flag is set only when a date was chosen.
    if (chooseDateInCalendar(edit, this))
        setChanged(true);
}

} // namespace orvina
