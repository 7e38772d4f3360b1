#pragma once
#include <QDateTime>

namespace orvina {

// Every "now" and "today" of the program comes from here, so tests can set the day.
class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    // A fixed moment for tests; an invalid value returns to the system clock.
    static void setFixed(const QDateTime& moment);
};

} // namespace orvina
