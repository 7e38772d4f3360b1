#include "datamodule/WebCheckScheduler.h"

#include <QtGlobal>

namespace orvina {

bool WebCheckScheduler::checkWeb(bool force, bool byRas)
{
    // 1 is the settings page's "at start only": the forced check after the start runs, the timer's
    // and the dial-up connection's do not. 2 adds those, whether or not a check ran today.
    Q_UNUSED(byRas);
    if (freq <= 0 || (freq == 1 && !force))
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
