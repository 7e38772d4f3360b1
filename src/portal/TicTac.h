#pragma once
// The progress animation of a post in the list window: a row of dots growing to ten and shrinking
// back, alternating icons, and a tick for the sound. The window calls it from a timer on its own
// thread; it only computes what to show.
#include <QString>
#include <optional>

namespace orvina::portal {

class TTicTac {
public:
    static constexpr int kIntervalMs = 300; // of the window's timer
    static constexpr int kMinGapMs = 222;   // ticks closer than this do nothing
    static constexpr int kMaxDots = 10;

    struct Step {
        int code = 0; // ProgressSending / ProgressSendingAlt, or ProgressBroken while aborting
        QString text;
    };

    // A tick at the moment `nowMs` (of any monotonic clock); none when too soon after the last one.
    std::optional<Step> tick(qint64 nowMs, bool aborting);
    void reset();

private:
    qint64 m_last = -1;
    int m_dots = 0;
    int m_step = 1;
    bool m_alternate = false;
};

} // namespace orvina::portal
