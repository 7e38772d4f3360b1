#pragma once
// Items made on one thread and used on another, in order, with a bound on how many wait between
// them. The making side ends with finish() (an error it met goes over to the using side, after the
// items made before it); the using side may give up with abandon(), which the making side sees at
// its next put().
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace orvina {

template <typename T> class Handover {
public:
    explicit Handover(std::size_t capacity) : m_capacity(capacity) {}

    // Waits while the bound is reached; false when the using side gave up (the item is dropped).
    bool put(T&& item)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_abandoned || m_items.size() < m_capacity; });
        if (m_abandoned)
            return false;
        m_items.push_back(std::move(item));
        m_changed.notify_all();
        return true;
    }

    void finish(std::exception_ptr error = {})
    {
        const std::lock_guard lock(m_mutex);
        m_finished = true;
        m_error = std::move(error);
        m_changed.notify_all();
    }

    // The next item; nothing once the making side finished and everything was taken. The error the
    // making side finished with is raised here instead of the end.
    std::optional<T> take()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_finished || !m_items.empty(); });
        if (!m_items.empty()) {
            std::optional<T> item(std::move(m_items.front()));
            m_items.pop_front();
            m_changed.notify_all();
            return item;
        }
        if (m_error)
            std::rethrow_exception(std::exchange(m_error, nullptr));
        return std::nullopt;
    }

    void abandon()
    {
        const std::lock_guard lock(m_mutex);
        m_abandoned = true;
        m_items.clear();
        m_changed.notify_all();
    }

private:
    const std::size_t m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<T> m_items;
    bool m_finished = false;
    bool m_abandoned = false;
    std::exception_ptr m_error;
};

} // namespace orvina
