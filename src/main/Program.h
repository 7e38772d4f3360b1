#pragma once

namespace orvina {

struct ApplicationParts;

// Connects every subsystem's windows to the main window and fills the start-up's parts: the program
// as it runs, for main() and for the tests that walk through the assembled program.
void assembleProgram(ApplicationParts& parts);

} // namespace orvina
