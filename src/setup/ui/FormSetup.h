#pragma once
// "Nastavení": the program's settings dialog with its pages, and the ways other windows open it.
#include "setup/ui/KvSetupForm.h"

namespace orvina {

class TDM;

// What the program lends the dialog: the help window and the data folder dialog.
struct SetupHooks {
    std::function<void(const QString& topic)> showHelp;
    std::function<void(QWidget* parent)> openDataFolder;
};
SetupHooks& setupHooks();

class TFormSetup : public TKvSetupForm {
    Q_OBJECT
public:
    explicit TFormSetup(TDM& dm, QWidget* parent = nullptr);

    // The printer that the print-position pages preselect (the print dialog passes its own).
    void SetPrinterName(const QString& name) { m_printerName = name; }
    const QString& printerName() const { return m_printerName; }

    // The pages in tree order; the dialog shows each one on first selection.
    QList<SetupPageEntry> pageList();

private:
    TDM& m_dm;
    QString m_printerName;
};

// Opens the dialog on a page (empty: the first) with a printer for the print pages; true when it
// was closed with saving. The print dialog and the feed window reach it through setupOpener().
bool OpenSetup(TDM& dm, QWidget* parent, const QString& pageName = {}, const QString& printerName = {});
// The same from the main window: the dialog's result (QDialog::Accepted, Rejected, or
// TKvSetupForm::kDiscarded when changes were answered No).
int RunSetup(TDM& dm, QWidget* parent);

} // namespace orvina
