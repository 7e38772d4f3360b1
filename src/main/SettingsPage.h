#pragma once

namespace orvina {

// Installs the settings dialog: the main window's "Nastavení", the opener of the print dialog and
// the feed window, and the help and the data folder dialog that its pages open.
void connectSettingsPage();

} // namespace orvina
