#pragma once

namespace orvina {

// Installs the persons panel in the main window's persons tab: its messages to the window, the
// persons menu, the drag of persons onto files and the copy/move targets from the tree.
void connectPersonsPage();

} // namespace orvina
