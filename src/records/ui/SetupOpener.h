#pragma once
// The settings dialog sits above the windows that open it on one of their pages (the print dialog,
// the information feed): the program installs the opener here, and they call it.
#include <QString>
#include <functional>

class QWidget;

namespace orvina {

// Opens the dialog on the page of that name with a printer for the print pages; true when saved.
using SetupOpener = std::function<bool(QWidget* parent, const QString& pageName, const QString& printerName)>;

inline SetupOpener& setupOpener()
{
    static SetupOpener opener;
    return opener;
}

// The print dialog's "Nastavení": the print page of the agenda with its printer preselected.
inline bool OpenPrintSetup(QWidget* parent, int agenda, const QString& printerName)
{
    const SetupOpener& open = setupOpener();
    return open && open(parent, agenda == 2 ? QStringLiteral("FormNem") : QStringLiteral("FormDuch"), printerName);
}

// The information feed window's "Nastavení": the page of the web checks.
inline bool OpenFeedSetup(QWidget* parent)
{
    const SetupOpener& open = setupOpener();
    return open && open(parent, QStringLiteral("Direct"), {});
}

} // namespace orvina
