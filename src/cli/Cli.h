#pragma once

namespace orvina {
// The headless program: batch work for payroll offices that automate.
int runCli(int argc, char** argv);
} // namespace orvina
