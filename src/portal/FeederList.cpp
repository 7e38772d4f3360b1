/*
 * Keeps the process's transfer threads alive in a list that owns them. Add takes a thread before
 * it starts and hands back a plain pointer for connecting and starting it. Lookups scan the list
 * in order, and Remove ends ownership only after the thread has finished.
 */
#include "portal/FeederList.h"

#include <QThread>
#include <algorithm>

namespace orvina::portal {

TFeederList& TFeederList::instance()
{
    static TFeederList list;
    return list;
}

TFeeder* TFeederList::Add(std::unique_ptr<TFeeder> feeder)
{
    m_feeders.push_back(std::move(feeder));
    return m_feeders.back().get();
}

void TFeederList::Remove(TFeeder* feeder)
{
    const auto it = std::find_if(m_feeders.begin(), m_feeders.end(),
                                 [feeder](const std::unique_ptr<TFeeder>& item) { return item.get() == feeder; });
    if (it == m_feeders.end())
        return;
    // Taken out of the list before the wait, so lookups made meanwhile no longer see it; the
    // thread is freed when owned goes out of scope.
    std::unique_ptr<TFeeder> owned = std::move(*it);
    m_feeders.erase(it);
    owned->wait();
}

TFeeder* TFeederList::Find(quint64 sessionId) const
{
    for (const auto& feeder : m_feeders) {
        if (feeder->SessionId() == sessionId)
            return feeder.get();
    }
    return nullptr;
}

bool TFeederList::IsFileRunning(int fileId) const
{
    return RunningFor(fileId) != nullptr;
}

TFeeder* TFeederList::RunningFor(int fileId) const
{
    for (const auto& feeder : m_feeders) {
        const int status = feeder->LastStatus();
        // Statuses 1 to 7 count; a thread still at 0 (nothing reported yet) or at a final status
        // does not.
        if (feeder->File().id == fileId && status >= StatusStarted && status <= StatusWaiting)
            return feeder.get();
    }
    return nullptr;
}

bool TFeederList::StopAll(const std::function<void()>& processEvents)
{
    for (const auto& feeder : m_feeders)
        feeder->Stop();
    for (int wait = 0; wait < kStopWaits && Any(); ++wait) {
        if (processEvents)
            processEvents();
        if (!Any())
            break;
        QThread::msleep(kStopWaitMs);
    }
    if (processEvents)
        processEvents();
    return !Any();
}

} // namespace orvina::portal
