#pragma once
// What the editor windows share: the OK/Storno buttons and the keys that switch tabs.
class QDialog;
class QDialogButtonBox;
class QTabWidget;

namespace orvina {

// OK and "Storno" wired to the dialog's accept and reject.
QDialogButtonBox* okCancelButtons(QDialog* dialog);
// Ctrl+PgDn and Ctrl+PgUp switch to the next and previous tab.
void addTabKeys(QDialog* dialog, QTabWidget* tabs);

} // namespace orvina
