#pragma once
// The version check: the version-information file fetched and read, and the process-wide record of
// the last version information received.
#include "internet/VersionFile.h"
#include "internet/WebFetch.h"

#include <optional>

namespace orvina::internet {

class TWebVer {
public:
    TWebVer(QString url, WebSettings settings, QString section);
    // 1 on success (the record is stored); minus the HTTP code; -1 when the file is not usable.
    int run(std::atomic<bool>* abort = nullptr);
    const VersionFileResult& parsed() const { return m_parsed; }
    const WebAnswer& answer() const { return m_answer; }

    // The last version information received, under a lock.
    static std::optional<TVersionInfo> received();
    static void store(const std::optional<TVersionInfo>& info);

private:
    QString m_url;
    WebSettings m_settings;
    QString m_section;
    WebAnswer m_answer;
    VersionFileResult m_parsed;
};

// What the offer does with received version information.
enum class OfferDecision { BadDescription, Offer, UpToDate };
OfferDecision decideOffer(const VersionFileResult& parsed, const QString& runningVersion,
                          const QString& disabledVersion);

} // namespace orvina::internet
