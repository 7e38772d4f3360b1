#pragma once
// The running transfer threads of the process. Used from the main thread only.
#include "portal/Feeder.h"

#include <functional>
#include <memory>
#include <vector>

namespace orvina::portal {

class TFeederList {
public:
    static constexpr int kStopWaits = 15;
    static constexpr int kStopWaitMs = 200;

    static TFeederList& instance();

    // Takes the thread before it is started.
    TFeeder* Add(std::unique_ptr<TFeeder> feeder);
    // Waits for the thread to end and frees it; after its final report has been handled.
    void Remove(TFeeder* feeder);
    TFeeder* Find(quint64 sessionId) const;
    // A thread carries a copy of the file and has not reported a final status.
    bool IsFileRunning(int fileId) const;
    // That thread; null when none.
    TFeeder* RunningFor(int fileId) const;
    bool Any() const { return !m_feeders.empty(); }
    int Count() const { return static_cast<int>(m_feeders.size()); }

    // At shutdown and before a backup or restore: stops every thread, then waits while the list is not
    // empty, at most 15 times 200 ms, letting the handlers of the final reports (which remove the
    // threads) run between the waits. True when the list became empty.
    bool StopAll(const std::function<void()>& processEvents);

private:
    std::vector<std::unique_ptr<TFeeder>> m_feeders;
};

} // namespace orvina::portal
