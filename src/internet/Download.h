#pragma once
// The package download: into a private folder under a sanitised name, kept only when its length is
// the published "Size" and its SHA-256 the published "SHA256"; anything else is deleted.
#include "internet/VersionFile.h"
#include "internet/WebFetch.h"

#include <QString>
#include <atomic>
#include <functional>

namespace orvina::internet {

struct DownloadOutcome {
    enum class Kind { Ok, Aborted, HttpError, NetworkError, TlsError, SizeMismatch, HashMismatch, WriteError };
    Kind kind = Kind::NetworkError;
    long status = 0;
    qint64 received = 0;
    QString path;  // the verified package (Ok only)
    QString error; // curl's or the file system's text

    bool ok() const { return kind == Kind::Ok; }
    // The message for the user (empty for Ok).
    QString message(const TVersionInfo& info) const;
};

class TDownload {
public:
    TDownload(TVersionInfo info, WebSettings settings, QString folder);

    // Bytes received so far; called from the thread that runs the download.
    std::function<void(qint64 received)> onProgress;
    std::atomic<bool> abort{false};

    DownloadOutcome run();
    // Where the package lands once verified.
    QString targetPath() const;

private:
    TVersionInfo m_info;
    WebSettings m_settings;
    QString m_folder;
};

} // namespace orvina::internet
