/*
 * Holds an optional fixed moment under a mutex. now() returns that moment while it is valid, and
 * the system's current local time otherwise.
 */
#include "core/Clock.h"

#include <atomic>
#include <mutex>

namespace orvina {

namespace {
std::mutex g_mutex;
QDateTime g_fixed;
} // namespace

QDateTime Clock::now()
{
    std::lock_guard lock(g_mutex);
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime& moment)
{
    std::lock_guard lock(g_mutex);
    g_fixed = moment;
}

} // namespace orvina
