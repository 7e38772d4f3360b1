#include "platform/CrashHandler.h"

#include <QFile>
#include <csignal>
#include <cstdio>
#include <exception>
#include <unistd.h>

namespace orvina {

namespace {
QString g_reportFile;
QByteArray g_reportFileNative;
CrashReportHooks g_hooks;

void writeReport(const char* reason)
{
    QString report = QString::fromUtf8(reason);
    if (g_hooks.stateLine)
        report += QStringLiteral("\nDM_state: ") + g_hooks.stateLine();
    QFile file(g_reportFile);
    if (file.open(QIODevice::Append))
        file.write(report.toUtf8() + '\n');
    if (g_hooks.onReport)
        g_hooks.onReport(report);
}

void onTerminate()
{
    const char* reason = "Unhandled exception";
    try {
        if (auto current = std::current_exception())
            std::rethrow_exception(current);
    } catch (const std::exception& e) {
        writeReport((QByteArray("Unhandled exception: ") + e.what()).constData());
        std::abort();
    } catch (...) {
    }
    writeReport(reason);
    std::abort();
}

void onSignal(int signalNumber)
{
    // Only async-signal-safe work here: one write of a fixed line.
    static const char line[] = "Fatal signal\n";
    if (!g_reportFileNative.isEmpty()) {
        if (FILE* f = std::fopen(g_reportFileNative.constData(), "a")) {
            std::fputs(line, f);
            std::fclose(f);
        }
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}
} // namespace

void installCrashHandler(const QString& reportFile, CrashReportHooks hooks)
{
    g_reportFile = reportFile;
    g_reportFileNative = QFile::encodeName(reportFile);
    g_hooks = std::move(hooks);
    std::set_terminate(onTerminate);
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(s, onSignal);
}

QString crashReportFile()
{
    return g_reportFile;
}

} // namespace orvina
