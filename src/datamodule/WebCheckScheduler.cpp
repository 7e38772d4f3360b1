#include "datamodule/WebCheckScheduler.h"

#include "core/Clock.h"

#include <QtGlobal>

namespace orvina {

bool WebCheckScheduler::checkWeb(bool force, bool byRas)
{
    // 1 is once a day: the forced check after the start, and the timer's or a dial-up connection's on a
    // day without a check; 2 is at every opportunity. A dial-up connection thus counts like the timer.
    Q_UNUSED(byRas);
    if (freq <= 0)
        return false;
    const bool doneToday = last.isValid() && last.date() == Clock::today();
    if (!force && doneToday && freq != 2)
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
