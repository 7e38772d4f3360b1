#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace orvina {

// Hook point of the crash reporter: an uncaught exception or a fatal signal writes a short report to
// the report file and calls the installed report hook (the exception log hangs itself in here).
struct CrashReportHooks {
    std::function<QString()> stateLine; // the last start-up step or action
    std::function<void(const QString& report)> onReport;
};

// What the exception log keeps of one crash.
struct CrashDetails {
    QString message;
    QString className;    // empty: nothing to log
    quintptr address = 0; // the top frame of the backtrace outside the handler and the C++ runtime
    QString report;       // the report text as written to the report file
    QByteArray screenshot;
};

// The report text: the reason, the exception, the last state and, when `environment` is not empty,
// the environment with its secrets masked.
QString crashReportText(const CrashDetails& details, const QString& stateLine, const QStringList& environment);

void installCrashHandler(const QString& reportFile, CrashReportHooks hooks);
QString crashReportFile();

} // namespace orvina
