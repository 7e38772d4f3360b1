#pragma once
// What the editor windows share: the OK/Storno buttons and the keys that switch tabs.
class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QWidget;
class QTabWidget;

namespace orvina {

// OK and "Storno" wired to the dialog's accept and reject.
QDialogButtonBox* okCancelButtons(QDialog* dialog);
// A line edit with a length limit, optionally taking digits only.
QLineEdit* lineEdit(QWidget* parent, int maxLength, bool digitsOnly = false);
// Ctrl+PgDn and Ctrl+PgUp switch to the next and previous tab.
void addTabKeys(QDialog* dialog, QTabWidget* tabs);

} // namespace orvina
