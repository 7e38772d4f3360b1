#pragma once

namespace orvina {
// The desktop program from start to end.
int runApplication(int argc, char** argv);
} // namespace orvina
