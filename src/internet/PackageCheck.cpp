/*
 * Decides whether an update offer may be fetched and whether a downloaded package may be used.
 * offerRefusal looks only at the offer. packageRefusal repeats that check, verifies the signature,
 * then reads the control fields through readPackageFields, which runs dpkg-deb, and compares them
 * with the offer. Each step returns the first refusal text it finds, and an empty string means
 * every check passed.
 */
#include "internet/PackageCheck.h"

#include "db/DbConnect.h"
#include "internet/ReleaseKey.h"
#include "internet/Texts.h"

#include <QProcess>

namespace orvina::internet {

namespace {

// The same limit applies to starting, finishing and the wait after a kill.
constexpr int kDpkgTimeoutMs = 30000;

} // namespace

// error must not be null; it is set on every failure path.
std::optional<PackageFields> readPackageFields(const QString& path, QString* error)
{
    QProcess dpkg;
    dpkg.setProcessChannelMode(QProcess::SeparateChannels);
    // The arguments go to dpkg-deb as a list, so the path is never read by a shell.
    dpkg.start(QStringLiteral("dpkg-deb"),
               {QStringLiteral("--field"), path, QStringLiteral("Package"), QStringLiteral("Version")});
    if (!dpkg.waitForStarted(kDpkgTimeoutMs)) {
        *error = dpkg.errorString();
        return std::nullopt;
    }
    if (!dpkg.waitForFinished(kDpkgTimeoutMs)) {
        // The process is killed and then waited for so it does not outlive this function.
        dpkg.kill();
        dpkg.waitForFinished(kDpkgTimeoutMs);
        *error = QStringLiteral("dpkg-deb did not finish");
        return std::nullopt;
    }
    if (dpkg.exitStatus() != QProcess::NormalExit || dpkg.exitCode() != 0) {
        *error = QString::fromLocal8Bit(dpkg.readAllStandardError()).trimmed().right(500);
        return std::nullopt;
    }
    PackageFields fields;
    for (const QByteArray& line : dpkg.readAllStandardOutput().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        // 8 is the length of both "Package:" and "Version:"; a field absent from the output stays
        // empty and then fails the comparisons in packageRefusal.
        if (text.startsWith(QLatin1String("Package:")))
            fields.package = text.mid(8).trimmed();
        else if (text.startsWith(QLatin1String("Version:")))
            fields.version = text.mid(8).trimmed();
    }
    return fields;
}

// The epoch before the first ":" and everything from the last "-" on are removed; "7.9.0" comes
// back only trimmed, and "2.0-rc-1" gives "2.0-rc".
QString upstreamVersion(const QString& debianVersion)
{
    QString version = debianVersion.trimmed();
    const qsizetype colon = version.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        version = version.mid(colon + 1);
    const qsizetype dash = version.lastIndexOf(QLatin1Char('-'));
    if (dash >= 0)
        version.truncate(dash);
    return version;
}

QString offerRefusal(const TVersionInfo& info, const QString& runningVersion)
{
    const QString name = packageFileName(info.URL);
    // An unsigned offer is refused before its version is even looked at.
    if (info.Signature.isEmpty())
        return db::formatText(texts::kPackageUnsigned, {name});
    // An offer equal to the running version is refused as well as an older one.
    if (compareVersions(info.Version, runningVersion) <= 0)
        return db::formatText(texts::kPackageNotNewer, {info.Version, runningVersion});
    return {};
}

QString packageRefusal(const QString& path, const TVersionInfo& info, const QString& runningVersion,
                       const ReleaseVerifier& verifier)
{
    if (const QString refusal = offerRefusal(info, runningVersion); !refusal.isEmpty())
        return refusal;
    const QString name = packageFileName(info.URL);
    QString error;
    // The signature first: nothing else reads a file that the maker did not sign.
    if (!verifier.verifyFile(path, info.Signature, &error))
        return db::formatText(texts::kPackageBadSignature, {name});
    const std::optional<PackageFields> fields = readPackageFields(path, &error);
    if (!fields)
        return db::formatText(texts::kPackageUnreadable, {name, error});
    if (fields->package != kPackageName)
        return db::formatText(texts::kPackageWrongName, {name, fields->package, kPackageName});
    const QString upstream = upstreamVersion(fields->version);
    // Both conditions must hold: a version that is not plain is refused even if it compares equal.
    if (!isPlainVersion(upstream) || compareVersions(upstream, info.Version) != 0)
        return db::formatText(texts::kPackageWrongVersion, {name, fields->version, info.Version});
    return {};
}

} // namespace orvina::internet
