#pragma once
// The version-information file on the maker's server: an ini file whose section named after the
// product gives the newest version, the package's address, size and SHA-256, the maker's Ed25519
// signature of the package (base64) and the release notes.
#include <QByteArray>
#include <QString>
#include <optional>

namespace orvina::internet {

struct TVersionInfo {
    QString Version;
    QString URL; // the package, https only
    qint64 Size = 0;
    QString Info;         // the release notes; may be empty
    QByteArray SHA256;    // 32 bytes
    QByteArray Signature; // 64 bytes; empty when the file carries none (nothing is then installed)
};

struct VersionFileResult {
    std::optional<TVersionInfo> info;
    QString error; // why the file cannot be used

    bool ok() const { return info.has_value(); }
};

// Raw bytes as fetched (or as a fuzzer hands them over): no network, no database.
VersionFileResult parseVersionFile(const QByteArray& bytes, const QString& section);

// One to four numbers up to 65535 separated by ".", nothing else.
bool isPlainVersion(const QString& text);

// Up to four numbers separated by "."; a missing or non-numeric part counts as 0.
int compareVersions(const QString& a, const QString& b);

// A file name for the downloaded package that cannot leave its folder or start an option: the
// last segment of the address's path reduced to letters, digits and ".-_+", ".deb" kept.
QString packageFileName(const QString& url);

// An absolute https address with a host.
bool isSecureUrl(const QString& url);

} // namespace orvina::internet
