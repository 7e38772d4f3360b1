#include "platform/CrashHandler.h"

#include <QFile>
#include <csignal>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace orvina {

namespace {
QString g_reportFile;
// Opened when the handler is installed: a crash may come when no descriptor is left to open one,
// and a signal handler may only write to what is already open.
int g_reportDescriptor = -1;
CrashReportHooks g_hooks;

void writeAll(const char* data, size_t size)
{
    while (g_reportDescriptor >= 0 && size > 0) {
        const ssize_t written = ::write(g_reportDescriptor, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= size_t(written);
    }
}

void writeReport(const QString& reason)
{
    QString report = reason;
    if (g_hooks.stateLine)
        report += QStringLiteral("\nDM_state: ") + g_hooks.stateLine();
    const QByteArray line = report.toUtf8() + '\n';
    writeAll(line.constData(), size_t(line.size()));
    if (g_hooks.onReport)
        g_hooks.onReport(report);
}

void onTerminate()
{
    QString reason = QStringLiteral("Unhandled exception");
    try {
        if (auto current = std::current_exception())
            std::rethrow_exception(current);
    } catch (const std::exception& e) {
        reason += QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
    }
    writeReport(reason);
    std::abort();
}

void onSignal(int signalNumber)
{
    // Only async-signal-safe calls: write on the open descriptor, then the default action again
    // (the handler was installed to reset itself).
    static const char line[] = "Fatal signal\n";
    writeAll(line, sizeof(line) - 1);
    ::raise(signalNumber);
}
} // namespace

void installCrashHandler(const QString& reportFile, CrashReportHooks hooks)
{
    if (g_reportDescriptor >= 0)
        ::close(g_reportDescriptor);
    g_reportFile = reportFile;
    g_reportDescriptor =
        ::open(QFile::encodeName(reportFile).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    g_hooks = std::move(hooks);
    std::set_terminate(onTerminate);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        ::sigaction(s, &action, nullptr);
}

QString crashReportFile()
{
    return g_reportFile;
}

} // namespace orvina
