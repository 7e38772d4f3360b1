#pragma once
// What must hold before an update package is installed or handed to the user: the offer carries the
// maker's signature and a version newer than the running one; the downloaded file is signed with the
// release key and is the program's own package in exactly the offered version.
#include "internet/VersionFile.h"

#include <QString>
#include <optional>

namespace orvina::internet {

class ReleaseVerifier;

// The Debian package's name (packaging/CMakeLists.txt builds it under this name).
inline const QString kPackageName = QStringLiteral(ORVINA_PACKAGE_NAME);

struct PackageFields {
    QString package;
    QString version;
};

// The control fields as dpkg-deb reads them; nullopt with the reason when it cannot.
std::optional<PackageFields> readPackageFields(const QString& path, QString* error);

// "1:7.9.0-2" -> "7.9.0": the upstream part of a Debian version.
QString upstreamVersion(const QString& debianVersion);

// Empty when the offer may be fetched; else the message for the user.
QString offerRefusal(const TVersionInfo& info, const QString& runningVersion);
// Empty when the downloaded package may be installed or saved; else the message for the user.
QString packageRefusal(const QString& path, const TVersionInfo& info, const QString& runningVersion,
                       const ReleaseVerifier& verifier);

} // namespace orvina::internet
