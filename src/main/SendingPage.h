#pragma once

namespace orvina {

// Installs the file panel in the main window's file tab, the sending and state-query actions, the
// prints of the panel and the messages of the sending sessions to the window.
void connectSendingPage();

} // namespace orvina
