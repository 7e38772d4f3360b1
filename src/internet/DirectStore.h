#pragma once
// The last fetched information feed in the settings tree, and its fetch.
#include "internet/DirectFeed.h"
#include "internet/WebFetch.h"

namespace orvina {
class TDataCfgTree;
}

namespace orvina::internet {

inline const QString kDirectPath = QStringLiteral("Settings\\Internet\\Direct");
inline const QString kDirectData = QStringLiteral("Settings\\Internet\\Direct\\Data");

// The stored feed text; the bundle's "orvina_dir" while nothing has been fetched.
QString storedFeedText(TDataCfgTree& tree);
// A fetched feed that reads as a feed and differs from the stored one is stored: true. An unchanged
// or unreadable one leaves the stored feed alone.
bool storeFeedIfChanged(TDataCfgTree& tree, const QByteArray& fetched);

class TWebDirect {
public:
    TWebDirect(QString url, WebSettings settings);
    // Fetches only (on any thread); the comparison and the store are the main thread's.
    WebAnswer fetch(std::atomic<bool>* abort = nullptr) const;

private:
    QString m_url;
    WebSettings m_settings;
};

} // namespace orvina::internet
