/*
 * Computes each step of the animation: ticks within the minimum gap are dropped, the dots bounce
 * from 1 to 10 and back without reaching 0, and the sending code alternates except while aborting.
 */
#include "portal/TicTac.h"

#include "portal/ReqList.h"
#include "portal/Texts.h"

namespace orvina::portal {

std::optional<TTicTac::Step> TTicTac::tick(qint64 nowMs, bool aborting)
{
    if (m_last >= 0 && nowMs - m_last < kMinGapMs)
        return std::nullopt;
    m_last = nowMs;
    if (m_dots + m_step > kMaxDots || m_dots + m_step < 1)
        m_step = -m_step;
    m_dots += m_step;
    const QString dots(m_dots, QLatin1Char('.'));
    if (aborting)
        return Step{ProgressBroken, texts::kListClosing.arg(dots)};
    m_alternate = !m_alternate;
    return Step{m_alternate ? ProgressSending : ProgressSendingAlt, texts::kListSending.arg(dots)};
}

void TTicTac::reset()
{
    *this = TTicTac();
}

} // namespace orvina::portal
