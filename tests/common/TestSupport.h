#pragma once
#include <QString>
#include <QTemporaryDir>

namespace orvina::test {

// The build folder (where bin/ovres.rcc and the template live) and the source folder.
QString buildDir();
QString sourceDir();
// build/screenshots/, created on first use.
QString screenshotDir();
// A private folder for this test process; settings and data of the program live below it.
QString processHome();

// Whether the process's peak memory says what a piece of code took: AddressSanitizer keeps freed
// memory in quarantine, so under it the peak grows with every allocation.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPeakMemoryTellsUse = false;
#else
inline constexpr bool kPeakMemoryTellsUse = true;
#endif

} // namespace orvina::test
