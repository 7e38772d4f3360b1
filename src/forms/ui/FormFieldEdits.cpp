/*
 * Provides the line edits of form fields. TFormEdit filters typed keys one at a time and re-checks
 * each user edit as a whole; both go through mapped, the optional accepts rule and the digit
 * limit. It can carry an arrow button at its right, run an action on space, move focus on Enter
 * and report focus in and out as entered and left. TSwitchEdit is a one-character mark that typing
 * or clicking toggles between its letter and empty. setLiveMark paints a widget red and bold, and
 * the accepts functions are the character rules used for fields.
 */
#include "forms/ui/FormFieldEdits.h"

#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

namespace orvina {

namespace {
constexpr int kButtonWidth = 13;
}

TFormEdit::TFormEdit(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    // Pasted or dropped text passes the same rules as typed keys.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& edited) {
        const QString kept = filtered(edited);
        if (kept == edited)
            return;
        const int cursor = std::min(cursorPosition(), int(kept.size()));
        setText(kept);
        // setText clears the modified flag, so it is set again for the user's edit.
        setModified(true);
        setCursorPosition(cursor);
    });
}

QChar TFormEdit::mapped(QChar c) const
{
    // Date separators become a dot first; a decimal separator then catches both comma and dot, so
    // with both set each of , - / and . ends as the decimal separator.
    if (m_dateSeparators && (c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('/')))
        c = QLatin1Char('.');
    if (!m_decimalSeparator.isNull() && (c == QLatin1Char(',') || c == QLatin1Char('.')))
        c = m_decimalSeparator;
    return m_upperCase ? c.toUpper() : c;
}

QString TFormEdit::filtered(const QString& text) const
{
    QString kept;
    int digits = 0;
    for (QChar c : text) {
        c = mapped(c);
        if (m_accepts && !m_accepts(c))
            continue;
        // Digits beyond the limit are dropped wherever they are, and other kept characters stay:
        // with a limit of 3, "12a345" gives "12a3".
        if (c.isDigit() && m_maxDigits > 0 && ++digits > m_maxDigits)
            continue;
        kept.append(c);
    }
    return kept;
}

QToolButton* TFormEdit::addButton(const QString& toolTip, std::function<void()> action)
{
    m_button = new QToolButton(this);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setToolTip(toolTip);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    connect(m_button, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
    // The right margin keeps text from running under the button, which resizeEvent places.
    setTextMargins(0, 0, kButtonWidth, 0);
    return m_button;
}

void TFormEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    // The button covers the full height at the right edge after each resize.
    if (m_button)
        m_button->setGeometry(width() - kButtonWidth, 0, kButtonWidth, height());
}

void TFormEdit::setMarked(bool marked)
{
    // Returns early when the state is unchanged, so the palette and font are not set again.
    if (marked == m_marked)
        return;
    m_marked = marked;
    setLiveMark(this, marked);
}

void TFormEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_enterMovesOn && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        focusNextChild();
        return;
    }
    const QString typed = event->text();
    // Read-only edits, non-printing keys, multi-character input and Ctrl shortcuts go to QLineEdit
    // unchanged, so moving, copying and deleting keep working.
    if (isReadOnly() || typed.size() != 1 || !typed.at(0).isPrint() || (event->modifiers() & Qt::ControlModifier)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar c = typed.at(0);
    // Space runs the blank action before mapping and filtering, so no space is inserted while an
    // action is set.
    if (c == QLatin1Char(' ') && m_blankAction) {
        m_blankAction();
        return;
    }
    c = mapped(c);
    if (m_accepts && !m_accepts(c))
        return;
    if (m_maxDigits > 0 && c.isDigit()) {
        // Counts the digits left once the selection is replaced: with a limit of 3, text "123" and
        // "2" selected leaves "13", so one digit may be typed. With no selection nothing is
        // removed.
        const QString kept = text().remove(selectionStart() < 0 ? 0 : selectionStart(), selectedText().size());
        if (std::count_if(kept.begin(), kept.end(), [](QChar k) { return k.isDigit(); }) >= m_maxDigits)
            return;
    }
    // insert replaces any selection, like a normal key.
    insert(QString(c));
}

void TFormEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Emitted after the base handling, so listeners see the edit already focused.
    emit entered();
}

void TFormEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit left();
}

TSwitchEdit::TSwitchEdit(QChar letter, QWidget* parent) : TFormEdit(parent), m_letter(letter)
{
    setMaxLength(1);
    setAlignment(Qt::AlignCenter);
    setTextMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
}

void TSwitchEdit::toggle()
{
    // When m_radio is set, a filled mark is not cleared by toggling; only an empty one is filled.
    if (m_radio && !text().isEmpty())
        return;
    // Fills an empty mark with its letter and empties a filled one, then marks the edit modified,
    // because setText clears that flag.
    setText(text().isEmpty() ? QString(m_letter) : QString());
    setModified(true);
    setCursorPosition(0);
    emit toggled();
}

void TSwitchEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Any printable key toggles, whatever the character, so the mark never holds typed text.
    if (!isReadOnly() && typed.size() == 1 && typed.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
        toggle();
        return;
    }
    // Deleting would leave a state the mark does not know; Tab and arrows still move.
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return;
    TFormEdit::keyPressEvent(event);
}

void TSwitchEdit::mousePressEvent(QMouseEvent* event)
{
    TFormEdit::mousePressEvent(event);
    // A click toggles after the base handling, and only when the mark is enabled and editable.
    if (isEnabled() && !isReadOnly())
        toggle();
}

void TSwitchEdit::paintEvent(QPaintEvent*)
{
    // Paints the box itself instead of calling QLineEdit's paintEvent: base colour, a highlight
    // frame while focused, and the text centred.
    QPainter painter(this);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Normal : QPalette::Disabled;
    painter.fillRect(rect(), palette().color(group, QPalette::Base));
    if (hasFocus()) {
        painter.setPen(palette().color(QPalette::Highlight));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    painter.setPen(palette().color(group, QPalette::Text));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void setLiveMark(QWidget* widget, bool marked)
{
    // Starts from the parent's palette, so unmarking restores the inherited colours instead of
    // keeping the red.
    QPalette palette = widget->parentWidget() ? widget->parentWidget()->palette() : QPalette();
    if (marked) {
        palette.setColor(QPalette::Base, Qt::red);
        palette.setColor(QPalette::Button, Qt::red);
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::ButtonText, Qt::white);
    }
    widget->setPalette(palette);
    QFont font = widget->font();
    font.setBold(marked);
    widget->setFont(font);
}

namespace accepts {

bool digit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool date(QChar c)
{
    return digit(c) || c == QLatin1Char('.');
}

bool activityCode(QChar c)
{
    static const QString allowed = QStringLiteral("+ABCDEFMNPRS");
    // Letters are compared in upper case, so lower-case input passes even without setUpperCase.
    return digit(c) || allowed.contains(c.toUpper());
}

bool periodKind(QChar c)
{
    // A space passes this rule, but a typed space runs the blank action first when the edit has
    // one.
    static const QString allowed = QStringLiteral(" 23456789CMV");
    return allowed.contains(c.toUpper());
}

} // namespace accepts

} // namespace orvina
