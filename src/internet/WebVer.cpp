/*
 * Fetches and parses the version file, and keeps the parsed result in one process-wide record
 * guarded by a mutex. decideOffer turns received information into an offer or a reason not to make
 * one.
 */
#include "internet/WebVer.h"

#include <mutex>

namespace orvina::internet {

namespace {
std::mutex g_lock;
std::optional<TVersionInfo> g_received;
} // namespace

TWebVer::TWebVer(QString url, WebSettings settings, QString section)
    : m_url(std::move(url)), m_settings(std::move(settings)), m_section(std::move(section))
{
}

int TWebVer::run(std::atomic<bool>* abort)
{
    // A failed fetch returns its code and leaves the shared record as it was. A file that is
    // fetched but unusable still stores an empty record, replacing earlier information, and the
    // method returns 1.
    m_answer = webGet(m_url, m_settings, abort);
    if (!m_answer.ok())
        return m_answer.result;
    m_parsed = parseVersionFile(m_answer.body, m_section);
    store(m_parsed.info);
    return 1;
}

std::optional<TVersionInfo> TWebVer::received()
{
    std::lock_guard lock(g_lock);
    return g_received;
}

void TWebVer::store(const std::optional<TVersionInfo>& info)
{
    std::lock_guard lock(g_lock);
    g_received = info;
}

OfferDecision decideOffer(const VersionFileResult& parsed, const QString& runningVersion,
                          const QString& disabledVersion)
{
    if (!parsed.ok())
        return OfferDecision::BadDescription;
    const QString& version = parsed.info->Version;
    // Information that is no newer than the running version, or that equals the version the user
    // disabled, counts as up to date. For example, 2.1 with 2.0.5 running and 2.1.0 disabled is
    // not offered.
    if (compareVersions(version, runningVersion) <= 0)
        return OfferDecision::UpToDate;
    if (!disabledVersion.isEmpty() && compareVersions(version, disabledVersion) == 0)
        return OfferDecision::UpToDate;
    return OfferDecision::Offer;
}

} // namespace orvina::internet
