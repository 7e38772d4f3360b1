#pragma once
// The edit boxes laid over an agency form: each knows which keys it takes, tells when it is entered
// and left, and can be marked red while its text is wrong. Shared by the ELDP and PRODHL windows.
#include <QLineEdit>
#include <functional>

class QToolButton;

namespace orvina {

class TFormEdit : public QLineEdit {
    Q_OBJECT
public:
    // Whether a typed character is taken (after the mapping below).
    using Accepts = std::function<bool(QChar)>;

    explicit TFormEdit(QWidget* parent = nullptr);

    void setAccepts(Accepts accepts) { m_accepts = std::move(accepts); }
    // "," "-" and "/" are typed as "." (date fields).
    void setDateSeparators(bool on) { m_dateSeparators = on; }
    // "," and "." are typed as this separator (decimal numbers).
    void setDecimalSeparator(QChar separator) { m_decimalSeparator = separator; }
    void setUpperCase(bool on) { m_upperCase = on; }
    // At most this many digits (a number shown with group blanks is longer than its digits).
    void setMaxDigits(int digits) { m_maxDigits = digits; }
    // Enter moves to the next box.
    void setEnterMovesOn(bool on) { m_enterMovesOn = on; }
    // A blank runs this instead of being typed (calendar, code picker).
    void setBlankAction(std::function<void()> action) { m_blankAction = std::move(action); }
    // A narrow drop-down button at the right end that runs the action (the boxes are small).
    QToolButton* addButton(const QString& toolTip, std::function<void()> action);

    // Red with white bold text while the text is wrong.
    void setMarked(bool marked);
    bool isMarked() const { return m_marked; }

signals:
    void entered();
    void left();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QChar mapped(QChar c) const;
    QString filtered(const QString& text) const;

    QToolButton* m_button = nullptr;
    Accepts m_accepts;
    std::function<void()> m_blankAction;
    bool m_dateSeparators = false;
    QChar m_decimalSeparator;
    bool m_upperCase = false;
    bool m_enterMovesOn = false;
    bool m_marked = false;
    int m_maxDigits = 0;
};

// A mark box: a click or any printable key switches between empty and its letter. A radio mark
// only marks: once marked it stays so until its window clears it for another box of its group.
class TSwitchEdit : public TFormEdit {
    Q_OBJECT
public:
    TSwitchEdit(QChar letter, QWidget* parent = nullptr);
    void setRadio(bool radio) { m_radio = radio; }
    void toggle();

signals:
    void toggled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The boxes are narrower than a line edit's margins: the letter is drawn centred.
    void paintEvent(QPaintEvent* event) override;

private:
    QChar m_letter;
    bool m_radio = false;
};

// Applies the live-mark colours to any box (combo boxes included).
void setLiveMark(QWidget* widget, bool marked);

// Character sets of the agency forms' boxes.
namespace accepts {
bool digit(QChar c);
bool date(QChar c); // digits and "."
bool activityCode(QChar c);
bool periodKind(QChar c);
} // namespace accepts

} // namespace orvina
