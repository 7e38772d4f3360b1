#include "cli/StopOnSignal.h"

#include "db/Fb.h"
#include "platform/TerminationSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>

namespace orvina::cli {

namespace {

// The handler's only work is a byte into this pipe; the watcher thread does the rest. A byte 0
// tells the watcher that the run has ended.
int g_pipe[2] = {-1, -1};
std::atomic<int> g_signal{0};

// The handling of the two signals before the run.
struct {
    struct sigaction term;
    struct sigaction interrupt;
    sigset_t mask;
} g_before{};

// The own stop of the work that runs, if any.
std::mutex g_ownStopLock;
std::function<void()> g_ownStop;
std::chrono::milliseconds g_ownStopLimit{0};

void onSignal(int number)
{
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const auto written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

void say(const char* text)
{
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, text, std::strlen(text));
}

// Waits for a byte of the pipe for at most `milliseconds` (-1: for good); -1 when none came.
int nextByte(int milliseconds)
{
    pollfd watched{g_pipe[0], POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&watched, 1, milliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return -1;
        char byte = 0;
        const auto got = ::read(g_pipe[0], &byte, 1);
        if (got == 1)
            return static_cast<unsigned char>(byte);
        if (got < 0 && errno == EINTR)
            continue;
        return -1;
    }
}

} // namespace

StopOnSignal::StopOnSignal()
{
    if (::pipe2(g_pipe, O_CLOEXEC) != 0)
        return; // the signals keep their default: they end the run at once
    db::leaveSignalShutdownToTheProgram();
    sigaction(SIGTERM, nullptr, &g_before.term);
    sigaction(SIGINT, nullptr, &g_before.interrupt);
    pthread_sigmask(SIG_SETMASK, nullptr, &g_before.mask);
    unblockTerminationSignals();
    m_watcher = std::thread([this] { watch(); });
    installTerminationHandler(onSignal);
    // A signal that the caller ignores (SIGINT of a job a script started in the background) stays
    // ignored.
    if (g_before.term.sa_handler == SIG_IGN)
        std::signal(SIGTERM, SIG_IGN);
    if (g_before.interrupt.sa_handler == SIG_IGN)
        std::signal(SIGINT, SIG_IGN);
    // Only the watcher takes the signals: every thread made from here on (the engine's, the
    // network's) inherits the main thread's mask. A signal that interrupted one of them inside the
    // engine's work was seen to leave the engine spinning in the detach.
    blockTerminationSignals();
}

StopOnSignal::~StopOnSignal()
{
    if (!m_watcher.joinable())
        return;
    endWatcher();
    // What the process had before the run, for whatever follows it.
    sigaction(SIGTERM, &g_before.term, nullptr);
    sigaction(SIGINT, &g_before.interrupt, nullptr);
    pthread_sigmask(SIG_SETMASK, &g_before.mask, nullptr);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

int StopOnSignal::signalNumber()
{
    return g_signal.load();
}

void StopOnSignal::watch()
{
    const int first = nextByte(-1);
    if (first <= 0)
        return;
    std::chrono::milliseconds limit = kStopLimit;
    {
        const std::lock_guard guard(g_ownStopLock);
        g_signal.store(first);
        if (g_ownStop) {
            g_ownStop();
            limit = g_ownStopLimit;
        } else {
            db::requestStop();
        }
    }
    const int next = nextByte(int(limit.count()));
    if (next == 0)
        return; // the run ended by itself and ends the process
    say(next < 0 ? "orvina-cli: the run did not stop in time after the signal and was ended.\n"
                 : "orvina-cli: ended at once on a second signal.\n");
    ::_exit(128 + first);
}

StopOnSignal::OwnStop::OwnStop(std::function<void()> stop, std::chrono::milliseconds limit)
{
    const std::lock_guard guard(g_ownStopLock);
    g_ownStop = std::move(stop);
    g_ownStopLimit = limit;
    if (g_signal.load())
        g_ownStop(); // the signal came before the work began
}

StopOnSignal::OwnStop::~OwnStop()
{
    const std::lock_guard guard(g_ownStopLock);
    g_ownStop = nullptr;
    if (g_signal.load())
        db::requestStop();
}

void StopOnSignal::endWatcher()
{
    const char end = 0;
    [[maybe_unused]] const auto written = ::write(g_pipe[1], &end, 1);
    m_watcher.join();
}

void StopOnSignal::endBySignal()
{
    const int number = signalNumber();
    if (m_watcher.joinable())
        endWatcher();
    std::fflush(nullptr);
    // The engine put a handler of its own in front when it started; the default goes back for
    // both, so that the signal ends the process the way the caller asked for.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(number, &standard, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, number);
    pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
    ::raise(number);
    ::_exit(128 + number);
}

} // namespace orvina::cli
