#pragma once
// SIGTERM and SIGINT (a service stopping, Ctrl+C) stop a run of the command line at a point where
// nothing is half done, instead of ending the process in the middle of the database's work: the
// signal asks the database layer to start no more work (db::requestStop), the verb fails at its next
// database call, its error path rolls back what it had not committed and removes what it had begun
// to write, the session detaches, and the program then ends by the same signal (a shell sees
// 128 + its number: 143 for SIGTERM, 130 for SIGINT). The database engine's own shutdown on the
// signal, which would run on a thread of its own underneath the program, is refused.
//
// A run that has not come to its end kStopLimit after the signal (a long statement, a wait for the
// network) is ended there without clean-up; the database stays consistent as after a power cut,
// and the next run removes what was left in the temporary folder. A second signal ends it at once.
#include <chrono>
#include <functional>
#include <thread>

namespace orvina::cli {

class StopOnSignal {
public:
    static constexpr std::chrono::seconds kStopLimit{10};

    StopOnSignal();
    ~StopOnSignal();
    StopOnSignal(const StopOnSignal&) = delete;
    StopOnSignal& operator=(const StopOnSignal&) = delete;

    // The signal that asked the run to stop; 0 while none has.
    static int signalNumber();
    // Ends the process by the signal that stopped it; the run has cleaned up before.
    [[noreturn]] void endBySignal();

    // Work that stops in its own way: while one lives, a signal calls `stop` (from another thread)
    // instead of cutting the database work, and the run is given `limit` to come to its end. A
    // sending session stops so, as the user's Stop stops it, and still stores what the portal has
    // answered. Database work after its end is cut as usual.
    class OwnStop {
    public:
        OwnStop(std::function<void()> stop, std::chrono::milliseconds limit);
        ~OwnStop();
        OwnStop(const OwnStop&) = delete;
        OwnStop& operator=(const OwnStop&) = delete;
    };

private:
    void watch();
    void endWatcher();
    std::thread m_watcher;
};

} // namespace orvina::cli
