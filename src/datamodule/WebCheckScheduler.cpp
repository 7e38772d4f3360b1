#include "datamodule/WebCheckScheduler.h"

#include "core/Clock.h"

namespace orvina {

bool WebCheckScheduler::checkWeb(bool force, bool byRas)
{
    if (freq <= 0)
        return false;
    const bool doneToday = last.isValid() && last.date() == Clock::today();
    bool run = force || !doneToday || freq == 2 || byRas;
    if (byRas && !force && doneToday && freq == 1)
        run = false;
    if (!run)
        return false;
    if (m_last == Check::Version) {
        m_last = Check::Feed;
        if (startFeed)
            startFeed();
    } else {
        m_last = Check::Version;
        if (startVersionCheck)
            startVersionCheck();
    }
    return true;
}

IdleJobs::Job IdleJobs::take(bool applicationActive, bool mainWindowActive, bool maintenanceRunning)
{
    if (!applicationActive || !mainWindowActive || maintenanceRunning)
        return Job::None;
    if (versionChecked) {
        versionChecked = false;
        return Job::VersionChecked;
    }
    if (feedArrived) {
        feedArrived = false;
        return Job::FeedArrived;
    }
    if (rasConnected) {
        rasConnected = false;
        return Job::RasConnected;
    }
    if (maintenanceRequested && !m_maintenanceDone) {
        m_maintenanceDone = true;
        return Job::Maintenance;
    }
    return Job::None;
}

} // namespace orvina
