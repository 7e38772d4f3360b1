// The watcher that stops a command-line run on SIGTERM or SIGINT, each case in a process of its own:
// the signal makes the database layer refuse new work, a run that does not come to its end is ended
// after the limit with 128 + the signal, a second signal ends it at once, and work with a stop of its
// own is stopped that way instead.
#include "cli/StopOnSignal.h"
#include "db/Fb.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace orvina;
using cli::StopOnSignal;
using namespace std::chrono_literals;

namespace {

// Waits up to 5 s for the condition; ends the process with `code` when it never holds.
template <typename Condition> void waitFor(Condition holds, int code)
{
    for (int i = 0; i < 500 && !holds(); ++i)
        std::this_thread::sleep_for(10ms);
    if (!holds())
        ::_exit(code);
}

// Sends the process the signal and waits until the watcher has asked the database layer to stop.
void signalAndAwaitTheStop(int signal)
{
    ::kill(::getpid(), signal);
    waitFor([] { return db::stopRequested(); }, 3);
}

class StopOnSignalDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(StopOnSignalDeathTest, ASecondSignalEndsTheRunAtOnce)
{
    EXPECT_EXIT(
        {
            StopOnSignal stop;
            signalAndAwaitTheStop(SIGTERM);
            ::kill(::getpid(), SIGTERM);
            std::this_thread::sleep_for(5s); // well inside the limit
            ::_exit(4);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "ended at once on a second signal");
}

TEST_F(StopOnSignalDeathTest, ARunThatDoesNotStopIsEndedAfterTheLimit)
{
    EXPECT_EXIT(
        {
            StopOnSignal stop;
            signalAndAwaitTheStop(SIGINT);
            std::this_thread::sleep_for(StopOnSignal::kStopLimit + 10s);
            ::_exit(4);
        },
        ::testing::ExitedWithCode(128 + SIGINT), "did not stop in time");
}

// A send stops its session itself and stores what the portal answered: the database is not cut
// while the session runs, only after it; the session's own limit holds.
TEST_F(StopOnSignalDeathTest, WorkWithAStopOfItsOwnIsStoppedThatWay)
{
    EXPECT_EXIT(
        {
            StopOnSignal stop;
            std::atomic<bool> stopped{false};
            {
                const StopOnSignal::OwnStop own([&stopped] { stopped = true; }, 1s);
                ::kill(::getpid(), SIGTERM);
                waitFor([&stopped] { return stopped.load(); }, 3);
                if (db::stopRequested())
                    ::_exit(5);
            }
            if (!db::stopRequested())
                ::_exit(6);
            std::this_thread::sleep_for(5s); // past the own limit of 1 s
            ::_exit(4);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "did not stop in time");
}

TEST_F(StopOnSignalDeathTest, AStoppedRunEndsByItsSignal)
{
    EXPECT_EXIT(
        {
            StopOnSignal stop;
            signalAndAwaitTheStop(SIGTERM);
            stop.endBySignal();
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

} // namespace
