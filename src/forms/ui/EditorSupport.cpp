/*
 * Small factories for editor dialogs; each widget they create is parented to the given dialog or
 * widget, so Qt deletes it with that parent.
 */
#include "forms/ui/EditorSupport.h"

#include "forms/Texts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTabWidget>

namespace orvina {

QDialogButtonBox* okCancelButtons(QDialog* dialog)
{
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->button(QDialogButtonBox::Cancel)->setText(texts::kCancel);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

QLineEdit* lineEdit(QWidget* parent, int maxLength, bool digitsOnly)
{
    auto* line = new QLineEdit(parent);
    line->setMaxLength(maxLength);
    // The pattern also accepts empty text, and the validator is owned by the line edit.
    if (digitsOnly)
        line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
    return line;
}

void addTabKeys(QDialog* dialog, QTabWidget* tabs)
{
    // Adding count keeps the sum non-negative before the modulo: with 3 tabs at index 0, step(-1)
    // gives (0 + 3 - 1) % 3 = 2, the last tab.
    auto step = [tabs](int by) { tabs->setCurrentIndex((tabs->currentIndex() + tabs->count() + by) % tabs->count()); };
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), dialog);
    QObject::connect(next, &QShortcut::activated, tabs, [step] { step(1); });
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), dialog);
    QObject::connect(previous, &QShortcut::activated, tabs, [step] { step(-1); });
}

} // namespace orvina
