#pragma once
#include <QDateTime>
#include <functional>

namespace orvina {

// Decides when the web checks run: the version check and the information feed alternate within the
// process, starting with the version check.
class WebCheckScheduler {
public:
    enum class Check { None, Version, Feed };

    int freq = 2;   // 0 never, 1 once a day, 2 at every opportunity (timer, dial-up connection)
    QDateTime last; // the last check, shown to the user; invalid = never

    std::function<void()> startVersionCheck;
    std::function<void()> startFeed;

    // Returns whether a check was started.
    bool checkWeb(bool force, bool byRas);
    Check lastStarted() const { return m_last; }

private:
    Check m_last = Check::None;
};

// Which of the jobs that wait for an idle moment runs next: the finished version check (1220), new
// feed data (1219), a dial-up connection (1224), then the automatic maintenance once per process.
class IdleJobs {
public:
    enum class Job { None, VersionChecked, FeedArrived, RasConnected, Maintenance };

    bool versionChecked = false; // 1220 pending
    bool feedArrived = false;    // 1219 pending
    bool rasConnected = false;   // 1224 pending
    bool maintenanceRequested = false;

    // The job to run now (and cleared), or None while the application or the main window is not
    // active or a maintenance is running.
    Job take(bool applicationActive, bool mainWindowActive, bool maintenanceRunning);
    bool maintenanceDone() const { return m_maintenanceDone; }

private:
    bool m_maintenanceDone = false;
};

} // namespace orvina
