/*
 * Counts the web workers that are running, under a mutex, and lets shutdown wait, for a bounded
 * time, until none runs.
 */
#include "datamodule/WebWorkers.h"

#include <chrono>

namespace orvina {

void WebWorkers::started()
{
    std::lock_guard lock(m_mutex);
    ++m_running;
}

void WebWorkers::finished()
{
    std::lock_guard lock(m_mutex);
    // A finish with nothing running leaves the count at zero. Waiters are woken only when the last
    // worker ends.
    if (m_running > 0 && --m_running == 0)
        m_idle.notify_all();
}

int WebWorkers::running() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

bool WebWorkers::waitIdle(int milliseconds)
{
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_running == 0; });
}

} // namespace orvina
