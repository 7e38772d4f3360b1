#pragma once
#include <condition_variable>
#include <mutex>

namespace orvina {

// Counts the running web workers (version check, feed, download); shutdown waits, bounded, until
// none runs.
class WebWorkers {
public:
    void started();
    void finished();
    int running() const;
    // True when none runs any more within the time.
    bool waitIdle(int milliseconds);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_running = 0;
};

} // namespace orvina
