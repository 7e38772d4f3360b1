#pragma once
#include <QString>
#include <functional>

namespace orvina {

// Hook point of the crash reporter: an uncaught exception or a fatal signal writes a short report to
// the report file and calls the installed report hook (the exception log hangs itself in here).
struct CrashReportHooks {
    std::function<QString()> stateLine; // the last start-up step or action
    std::function<void(const QString& report)> onReport;
};

void installCrashHandler(const QString& reportFile, CrashReportHooks hooks);
QString crashReportFile();

} // namespace orvina
