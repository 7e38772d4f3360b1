#include "forms/ui/FormELDP.h"

#include "core/Clock.h"
#include "core/LenientDate.h"
#include "core/Text.h"
#include "datamodule/DataModule.h"
#include "datamodule/Texts.h"
#include "db/DbConnect.h"
#include "forms/Texts.h"
#include "forms/ui/Cis4ComboBox.h"
#include "forms/ui/FormCalendarForCombo.h"
#include "forms/ui/FormCisEldp.h"
#include "forms/ui/FormErrorsList.h"
#include "forms/ui/FormFieldEdits.h"
#include "forms/ui/FormMechanics.h"
#include "platform/Interaction.h"
#include "platform/ResourceLibrary.h"
#include "records/Soubor.h"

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

const FormLayout& fieldTable()
{
    return eldpLayout();
}

const QString kDateFormat = QStringLiteral("d.M.yyyy");

bool isPersonField(const FormField& f)
{
    return f.part() == 1;
}

bool isRecordField(const FormField& f)
{
    return f.part() == 2 && f.isInput();
}

} // namespace

TFormELDP::TFormELDP(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm), m_form(dm.connection().database())
{
    setObjectName(QString::fromLatin1(kFormName));
    setWindowTitle(texts::kEldpCaption);
    setSizeGripEnabled(true);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto* toolbar = new QToolBar(this);
    box->addWidget(toolbar);
    m_scroll = new TFormScrollArea(this);
    box->addWidget(m_scroll, 1);
    m_status = new QStatusBar(this);
    m_indicator = new TChangedIndicator(m_status);
    m_status->addWidget(m_indicator);
    box->addWidget(m_status);

    // Step 1: the error list and the picture (a missing picture leaves a plain page).
    m_errors = new TFormErrorsList(&m_dm.cfg(), this);
    m_scroll->setPicture(ResourceLibrary::instance().formPicture(QStringLiteral("ELDP_FORM")),
                         fieldTable().pictureSize);
    createActions();
    for (QAction* action : actions())
        toolbar->addAction(action);
    createFields();
    m_scroll->setWheelBlocked([this] { return m_typ && m_typ->view()->isVisible(); });
    QApplication::instance()->installEventFilter(m_scroll);
    m_typ->installEventFilter(this);
    connect(m_errors, &TFormErrorsList::windowHidden, this, [this] { actErrors->setChecked(false); });

    // Step 2: the remembered place, inside the work area; the form's origin in view.
    const QSize wanted(fieldTable().pictureSize.width() + 40, fieldTable().pictureSize.height() + 100);
    placement::restore(this, m_dm.cfg(), objectName(), QRect(QPoint(40, 40), wanted));
    try {
        FillCodeBox(m_typ, CodeListKind::EldpTyp, true);
    } catch (const std::exception& e) {
        interaction().error(QString::fromUtf8(e.what()));
    }
    // Step 4 to 6: empty boxes, today's drawing-up date, the mandatory-field table.
    m_form.clearRecord();
    pushTexts();
    try {
        m_form.loadMandatoryTable();
    } catch (const std::exception& e) {
        interaction().error(QString::fromUtf8(e.what()));
    }
    enableRecordPart(false);
}

TFormELDP::~TFormELDP()
{
    // Hiding moves the focus out of a box; nothing may reach this half-destroyed window then.
    for (QWidget* widget : std::as_const(m_widgets))
        widget->disconnect(this);
    m_errors->disconnect(this);
    QApplication::instance()->removeEventFilter(m_scroll);
    placement::store(this, m_dm.cfg(), objectName());
}

void TFormELDP::createActions()
{
    auto make = [this](const QString& text, const QKeySequence& keys, QStyle::StandardPixmap icon) {
        auto* action = new QAction(style()->standardIcon(icon), text, this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        return action;
    };
    actSave = make(texts::kEldpActSave, QKeySequence(Qt::CTRL | Qt::Key_S), QStyle::SP_DialogSaveButton);
    actPrint = make(texts::kEldpActPrint, QKeySequence(Qt::CTRL | Qt::Key_P), QStyle::SP_FileDialogDetailedView);
    actLock = make(texts::kEldpActLock, QKeySequence(Qt::CTRL | Qt::Key_L), QStyle::SP_DialogNoButton);
    actPerson = make(texts::kEldpActPerson, QKeySequence(Qt::Key_F2), QStyle::SP_FileDialogInfoView);
    actErrors = make(texts::kEldpActErrors, QKeySequence(Qt::CTRL | Qt::Key_E), QStyle::SP_MessageBoxWarning);
    actHelp = make(texts::kEldpActHelp, QKeySequence(Qt::Key_F1), QStyle::SP_DialogHelpButton);
    actClose = make(texts::kEldpActClose, QKeySequence(), QStyle::SP_DialogCloseButton);
    actLock->setCheckable(true);
    actLock->setChecked(true);
    actErrors->setCheckable(true);
    actErrors->setEnabled(false);
    // Printing, the person editor and the help window come with their own windows.
    for (QAction* pending : {actPrint, actPerson, actHelp}) {
        pending->setEnabled(false);
        pending->setToolTip(texts::kPending.arg(QString(pending->text()).remove(QLatin1Char('&'))));
    }
    connect(actSave, &QAction::triggered, this, [this] { SaveRecord(); });
    connect(actLock, &QAction::toggled, this, [this](bool locked) {
        for (const FormField& f : fieldTable().fields)
            if (isPersonField(f))
                m_widgets.value(f.name)->setEnabled(!locked);
    });
    connect(actErrors, &QAction::toggled, this, [this](bool shown) {
        if (shown && m_errors->count() > 0)
            m_errors->show();
        else if (!shown)
            m_errors->hide();
    });
    connect(actClose, &QAction::triggered, this, &TFormELDP::reject);
}

void TFormELDP::createFields()
{
    QWidget* page = m_scroll->page();
    QFont font = page->font();
    font.setPixelSize(12);
    page->setFont(font);
    for (const FormField& f : fieldTable().fields) {
        QWidget* widget = createField(f, page);
        widget->setObjectName(f.name);
        widget->setGeometry(f.rect);
        if (f.tag > 0) {
            widget->setProperty("helpContext", f.tag + 14000);
            const QString hint = ResourceLibrary::instance().hint(f.tag + 14000);
            if (!hint.isEmpty())
                widget->setToolTip(displayText(hint));
        }
        m_widgets.insert(f.name, widget);
    }
}

QWidget* TFormELDP::createField(const FormField& f, QWidget* page)
{
    if (f.kind == FieldKind::Label) {
        auto* label = new QLabel(page);
        label->setAlignment(f.printAlign);
        label->hide();
        return label;
    }
    if (f.kind == FieldKind::CodeCombo) {
        m_typ = new TCis4ComboBox(page);
        m_typ->OnlyKey = true;
        m_typ->DropWidth = 320;
        m_typ->SpaceKeyDropDown = true;
        m_typ->SearchByKey = true;
        // Every change of the selection, by the list, the arrows or typed codes.
        connect(m_typ, &TCis4ComboBox::codeChanged, this, [this, f] {
            m_form.setText(f.name, SelectedCode(m_typ));
            updateMark(f);
            setChanged(true);
        });
        return m_typ;
    }
    TFormEdit* edit = f.kind == FieldKind::Switch ? new TSwitchEdit(f.letter, page) : new TFormEdit(page);
    edit->setAlignment(f.printAlign & Qt::AlignHorizontal_Mask);
    if (f.maxLength > 0 && f.kind != FieldKind::Amount && f.kind != FieldKind::Switch)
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
    case FieldKind::Amount:
        edit->setAccepts(accepts::digit);
        edit->setMaxDigits(f.maxLength);
        break;
    case FieldKind::ActivityCode:
    case FieldKind::PeriodKind:
        edit->setAccepts(f.kind == FieldKind::ActivityCode ? accepts::activityCode : accepts::periodKind);
        edit->setUpperCase(true);
        edit->setEnterMovesOn(f.kind == FieldKind::ActivityCode);
        edit->setBlankAction([this, f, edit] { openPicker(f, edit); });
        edit->addButton({}, [this, f, edit] { openPicker(f, edit); });
        break;
    default:
        break;
    }
    connectEdit(f, edit);
    return edit;
}

void TFormELDP::connectEdit(const FormField& f, TFormEdit* edit)
{
    connect(edit, &QLineEdit::textChanged, this, [this, f, edit] {
        m_form.setText(f.name, edit->text());
        updateMark(f);
    });
    connect(edit, &TFormEdit::left, this, [this, f, edit] { onLeft(f, edit); });
    connect(edit, &TFormEdit::entered, this, [this, f, edit] { onEntered(f, edit); });
    if (auto* mark = qobject_cast<TSwitchEdit*>(edit))
        connect(mark, &TSwitchEdit::toggled, this, [this, f] {
            setChanged(true);
            if (f.letter == QLatin1Char('Z'))
                updateTotals();
        });
}

void TFormELDP::onEntered(const FormField& f, TFormEdit* edit)
{
    if (f.kind == FieldKind::Amount) {
        const qint64 value = EldpForm::digitsValue(edit->text());
        edit->setText(value == 0 ? QString() : QString::number(value));
        edit->selectAll();
    } else if (f.kind == FieldKind::ActivityCode) {
        edit->setText(kvTrim(edit->text()));
    } else if (f.row > 0 && f.tag % 10 == 4 && f.kind == FieldKind::Digits && !m_readOnly) {
        const QString days = m_form.countedDays(f.row);
        if (days != edit->text()) {
            edit->setText(days);
            edit->setModified(true);
            setChanged(true);
        }
    }
}

void TFormELDP::onLeft(const FormField& f, TFormEdit* edit)
{
    if (f.kind == FieldKind::FullDate && !kvTrim(edit->text()).isEmpty()) {
        const auto date = parseLenientDate(edit->text(), Clock::today());
        const QString text = date ? date->toString(kDateFormat) : QString();
        if (text != edit->text()) {
            const bool modified = edit->isModified();
            edit->setText(text);
            edit->setModified(modified || !date);
        }
    }
    if (f.kind == FieldKind::Amount)
        edit->setText(EldpForm::formatAmount(EldpForm::digitsValue(edit->text())));
    if (f.kind == FieldKind::Digits || f.kind == FieldKind::Amount)
        updateTotals();
    if (edit->isModified() && (isRecordField(f) || isPersonField(f)))
        setChanged(true);
}

void TFormELDP::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_form.setReadOnly(readOnly);
    setWindowTitle(readOnly ? texts::kEldpCaptionReadOnly : texts::kEldpCaption);
    actSave->setEnabled(!readOnly);
    actLock->setEnabled(!readOnly);
    enableRecordPart(m_form.recordLoaded());
}

void TFormELDP::SetFirma(const TFirma* firma)
{
    m_form.setFirma(firma);
    pushTexts();
}

void TFormELDP::SetSoubor(const TSoubor& file)
{
    m_form.setFile(file);
    SetReadOnly(m_readOnly || file.readOnly());
}

bool TFormELDP::LoadPerson(int personId)
{
    if (!actLock->isChecked())
        actLock->trigger();
    const bool loaded = m_form.load(personId);
    pushTexts();
    enableRecordPart(loaded && personId != 0);
    const QString printed = m_form.printedText();
    auto* label1 = static_cast<QLabel*>(m_widgets.value(QStringLiteral("LabelPrint1")));
    auto* label2 = static_cast<QLabel*>(m_widgets.value(QStringLiteral("LabelPrint2")));
    label1->setText(texts::kEldpPrinted);
    label2->setText(printed);
    label1->setVisible(!printed.isEmpty());
    label2->setVisible(!printed.isEmpty());
    refreshErrors();
    updateTotals();
    clearModified();
    setChanged(false);
    return loaded;
}

void TFormELDP::refreshErrors()
{
    const QStringList messages = m_form.agencyErrors();
    m_errors->setMessages(messages);
    actErrors->setEnabled(!messages.isEmpty());
    actErrors->setChecked(!messages.isEmpty());
}

void TFormELDP::enableRecordPart(bool enabled)
{
    const bool editable = enabled && !m_readOnly;
    for (const FormField& f : fieldTable().fields)
        if (isRecordField(f))
            m_widgets.value(f.name)->setEnabled(editable);
}

bool TFormELDP::isEnabledField(const FormField& f) const
{
    const QWidget* widget = m_widgets.value(f.name);
    return widget && widget->isEnabled();
}

void TFormELDP::pushTexts()
{
    for (const FormField& f : fieldTable().fields) {
        QWidget* widget = m_widgets.value(f.name);
        if (f.kind == FieldKind::CodeCombo) {
            selectType(m_form.text(f.name));
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            const QSignalBlocker blocker(edit);
            edit->setText(m_form.text(f.name));
            edit->setCursorPosition(0);
        }
        updateMark(f);
    }
}

void TFormELDP::selectType(const QString& code)
{
    const QSignalBlocker blocker(m_typ);
    SelectCode(m_typ, code);
    if (!code.isEmpty() && SelectedCode(m_typ) != code) {
        // A code the list lacks stays in the box, marked, so that saving keeps it.
        m_typ->addItem(QStringLiteral("?"), PackCode(code));
        m_typ->setCurrentIndex(m_typ->count() - 1);
    }
}

void TFormELDP::pullTexts()
{
    for (const FormField& f : fieldTable().fields) {
        QWidget* widget = m_widgets.value(f.name);
        if (f.kind == FieldKind::CodeCombo)
            m_form.setText(f.name, SelectedCode(m_typ));
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            m_form.setText(f.name, edit->text());
    }
}

void TFormELDP::updateMark(const FormField& f)
{
    QWidget* widget = m_widgets.value(f.name);
    if (!widget)
        return;
    const bool marked = m_form.recordLoaded() && m_form.isMarked(f, m_form.text(f.name));
    if (auto* edit = qobject_cast<TFormEdit*>(widget))
        edit->setMarked(marked);
    else if (widget->property("marked").toBool() != marked) {
        widget->setProperty("marked", marked);
        setLiveMark(widget, marked);
    }
}

void TFormELDP::updateTotals()
{
    const EldpTotals totals = m_form.totals();
    static_cast<QLineEdit*>(m_widgets.value(QStringLiteral("Edit2SVylDoby")))->setText(totals.vylDoby);
    static_cast<QLineEdit*>(m_widgets.value(QStringLiteral("Edit2SVymZakl")))->setText(totals.vymZakl);
    static_cast<QLineEdit*>(m_widgets.value(QStringLiteral("Edit2SDobyOd")))->setText(totals.dobyOd);
}

void TFormELDP::setChanged(bool changed)
{
    if (changed && !m_form.recordLoaded())
        return;
    m_form.rules().setChanged(changed);
    m_indicator->setChanged(changed);
}

void TFormELDP::clearModified()
{
    for (QWidget* widget : std::as_const(m_widgets))
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setModified(false);
}

void TFormELDP::focusTag(int tag)
{
    for (const FormField* f : fieldTable().byTag(tag)) {
        QWidget* widget = m_widgets.value(f->name);
        if (widget && widget->isEnabled()) {
            m_scroll->ensureWidgetVisible(widget);
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

bool TFormELDP::SaveRecord()
{
    if (m_readOnly || !m_form.recordLoaded())
        return false;
    commitFocusedBox();
    pullTexts();
    const CheckAnswer answer = m_form.check([this](const FormField& f) { return isEnabledField(f); });
    if (!answer.save) {
        focusTag(answer.focusTag);
        return false;
    }
    if (!m_form.save(EldpForm::SaveKind::User))
        return false;
    clearModified();
    setChanged(false);
    return true;
}

void TFormELDP::commitFocusedBox()
{
    // A box being typed in counts as left, so that closing or saving sees what it holds.
    auto* edit = qobject_cast<TFormEdit*>(focusWidget());
    if (!edit)
        return;
    for (const FormField& f : fieldTable().fields)
        if (m_widgets.value(f.name) == edit)
            onLeft(f, edit);
}

void TFormELDP::reject()
{
    commitFocusedBox();
    if (m_form.rules().changed() && !m_readOnly) {
        MessageRequest request;
        request.kind = MessageKind::Confirmation;
        request.caption = texts::kFormChangedCaption;
        request.text = texts::kEldpChanged;
        request.buttons = Buttons::YesNoCancel;
        request.defaultAnswer = Answer::Yes;
        const Answer answer = interaction().message(request);
        if (answer == Answer::Cancel || (answer == Answer::Yes && !SaveRecord()))
            return;
    }
    m_errors->hide();
    QDialog::reject();
}

bool TFormELDP::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel over the type box scrolls the form; it never changes the type of a box not being edited.
    if (watched == m_typ && event->type() == QEvent::Wheel && !m_typ->hasFocus()) {
        QApplication::sendEvent(m_scroll->viewport(), event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormELDP::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        updateTotals();
}

void TFormELDP::openCalendar(TFormEdit* edit)
{
    if (!edit->isEnabled() || edit->isReadOnly())
        return;
    const QString old = edit->text();
    auto date = parseLenientDate(old, Clock::today());
    if (!date) {
        interaction().warning(texts::kEldpDateOutOfRange);
        date = Clock::today();
    }
    TFormCalendarForCombo calendar(edit, this);
    calendar.SetDate(*date);
    calendar.SetCallback([](TFormCalendarForCombo*, QWidget* control, const QDate& chosen) {
        static_cast<QLineEdit*>(control)->setText(chosen.toString(kDateFormat));
    });
    if (calendar.exec() == QDialog::Accepted) {
        edit->setText(calendar.Date().toString(kDateFormat));
        edit->setModified(true);
        setChanged(true);
    } else {
        edit->setText(old);
    }
}

void TFormELDP::openPicker(const FormField& f, TFormEdit* edit)
{
    if (!edit->isEnabled() || edit->isReadOnly())
        return;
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
    if (picker->exec() == QDialog::Accepted) {
        edit->setText(kvTrim(picker->Code()));
        edit->setModified(true);
        setChanged(true);
    }
}

} // namespace orvina
