/*
 * Records a report when the process ends on an uncaught C++ exception or a fatal signal.
 * installCrashHandler opens the report file, stores the hooks and registers onTerminate and
 * onSignal, so it must run before any crash is to be reported. For an exception, onTerminate
 * gathers type, message and throw address, and writeReport sends the text from crashReportText to
 * the open descriptor, the onReport hook and the installed TExLog before aborting. For a signal,
 * only a fixed line is written before the default action runs.
 */
#include "platform/CrashHandler.h"

#include "platform/ExLog.h"
#include "platform/SecretMasking.h"
#include "platform/TuningSettings.h"

#include <QFile>
#include <QProcessEnvironment>
#include <csignal>
#include <cxxabi.h>
#include <dlfcn.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <typeinfo>
#include <unistd.h>

namespace orvina {

namespace {
QString g_reportFile;
// Opened when the handler is installed: a crash may come when no descriptor is left to open one,
// and a signal handler may only write to what is already open.
int g_reportDescriptor = -1;
CrashReportHooks g_hooks;

// Loops because write may take less than asked; it stops at the first error, or at once when no
// report file could be opened.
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

// __cxa_demangle returns a malloc'd buffer or null; when it fails, the raw mangled name is kept,
// and free on null does nothing.
QString demangled(const char* name)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString text = QString::fromLatin1(status == 0 && readable ? readable : name);
    std::free(readable);
    return text;
}

// The first frame of the stack that is neither this handler nor the C++ runtime that called it: for
// an exception nobody caught, the stack has not been unwound and this is where it was thrown.
quintptr throwingFrame()
{
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    Dl_info self{};
    ::dladdr(reinterpret_cast<void*>(&throwingFrame), &self);
    // Starts at 1 to skip this function's own frame; a frame that dladdr cannot place is returned
    // as it is.
    for (int i = 1; i < count; ++i) {
        Dl_info info{};
        if (::dladdr(frames[i], &info) && info.dli_fname) {
            const QByteArray module(info.dli_fname);
            if (module.contains("libstdc++") || module.contains("libgcc") || module.contains("libc.so"))
                continue;
            // Frames of this file: the handler itself.
            if (info.dli_fbase == self.dli_fbase && info.dli_saddr &&
                (info.dli_saddr == self.dli_saddr ||
                 QByteArray(info.dli_sname ? info.dli_sname : "").contains("onTerminate")))
                continue;
        }
        return reinterpret_cast<quintptr>(frames[i]);
    }
    // When every frame was skipped, the innermost frame is reported instead.
    return count > 0 ? reinterpret_cast<quintptr>(frames[0]) : 0;
}

void writeReport(CrashDetails& details)
{
    const TuningSettings& tuning = TuningSettings::current();
    // A missing stateLine hook gives a null string, which leaves the state line out; the
    // environment is added only when tuning.exEnv is set.
    details.report =
        crashReportText(details, g_hooks.stateLine ? g_hooks.stateLine() : QString(),
                        tuning.exEnv ? QProcessEnvironment::systemEnvironment().toStringList() : QStringList());
    const QByteArray text = details.report.toUtf8() + '\n';
    writeAll(text.constData(), size_t(text.size()));
    if (g_hooks.onReport)
        g_hooks.onReport(details.report);
    if (TExLog* log = TExLog::installed()) {
        const QString problem = log->AddReport(details, tuning.maxExLogCount, tuning.exLog, tuning.exScreenShot);
        if (!problem.isEmpty()) {
            const QByteArray line = "ExceptHandler\n" + problem.toUtf8() + '\n';
            writeAll(line.constData(), size_t(line.size()));
        }
    }
}

void onTerminate()
{
    CrashDetails details;
    details.address = throwingFrame();
    try {
        // With no exception in flight (terminate called directly), nothing is rethrown, className
        // stays empty and the exception log adds no entry.
        if (auto current = std::current_exception())
            std::rethrow_exception(current);
    } catch (const std::exception& e) {
        details.className = demangled(typeid(e).name());
        details.message = QString::fromUtf8(e.what());
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        details.className = type ? demangled(type->name()) : QStringLiteral("unknown");
    }
    writeReport(details);
    // A terminate handler must not return.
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

QString crashReportText(const CrashDetails& details, const QString& stateLine, const QStringList& environment)
{
    QString report = QStringLiteral("Unhandled exception");
    if (!details.message.isEmpty())
        report += QStringLiteral(": ") + details.message;
    if (!details.className.isEmpty())
        report += QStringLiteral("\nException class: ") + details.className + QStringLiteral("\nException address: ") +
                  TExLog::formatAddress(details.address);
    // Tested with isNull, not isEmpty: a hook that returns an empty string still writes an empty
    // "DM_state:" line, while no hook writes none.
    if (!stateLine.isNull())
        report += QStringLiteral("\nDM_state: ") + stateLine;
    if (!environment.isEmpty())
        report += QStringLiteral("\n\nenvironment:\n") + maskEnvironment(environment).join(QLatin1Char('\n'));
    return maskSecrets(report);
}

void installCrashHandler(const QString& reportFile, CrashReportHooks hooks)
{
    // A second install closes the earlier descriptor instead of leaking it.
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
