/*
 * Works out the program's folders as paths with forward slashes and a trailing slash. The data
 * folder comes from the settings or a per-product default. migrateDataFolder prefers a legacy
 * folder that still holds the embedded database and records its choice when the setting is empty.
 * The runtime folder falls back to a user-owned folder under the temporary folder.
 */
#include "platform/AppFolders.h"

#include "core/Text.h"
#include "platform/Kelvora.h"
#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <unistd.h>

namespace orvina::AppFolders {

QString withSlash(const QString& folder)
{
    // An empty path stays empty rather than becoming "/".
    if (folder.isEmpty())
        return folder;
    // For example "/home/x" becomes "/home/x/", and "/home/x/" stays as it is.
    QString result = QDir::fromNativeSeparators(folder);
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

QString programFolder()
{
    return withSlash(QCoreApplication::applicationDirPath());
}

namespace {
QString genericData()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}
} // namespace

QString defaultDataFolder()
{
    return genericData() + QStringLiteral("Kelvora/") + TKelvora::instance().productKey() + QLatin1Char('/');
}

QString legacyDataFolder()
{
    return genericData() + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QLatin1Char('/');
}

QString dataFolder(QSettings& settings)
{
    QString folder = kvTrim(settings.value(QStringLiteral("Settings/DatabasePath")).toString());
    folder = withSlash(folder.isEmpty() ? defaultDataFolder() : folder);
    PrivateFiles::makeFolder(folder);
    return folder;
}

QString migrateDataFolder(QSettings& settings)
{
    const QString legacy = legacyDataFolder();
    QString folder;
    // The legacy folder wins only when it still holds the embedded database file; otherwise the
    // configured or default folder is used and created.
    if (QFileInfo::exists(legacy + TKelvora::instance().embeddedDatabaseFileName())) {
        folder = legacy;
    } else {
        folder = dataFolder(settings);
    }
    // Made or left by an older build, the folder and its files become the user's alone.
    PrivateFiles::restrictFolderAndFiles(folder);
    // A path the user has set is never overwritten; only an empty setting is filled, and it is
    // written out at once.
    if (kvTrim(settings.value(QStringLiteral("Settings/DatabasePath")).toString()).isEmpty()) {
        settings.setValue(QStringLiteral("Settings/DatabasePath"), folder);
        settings.sync();
    }
    return folder;
}

QString privateRuntimeFolder()
{
    return privateRuntimeFolder(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
}

QString privateRuntimeFolder(const QString& runtimeCandidate)
{
    const QFileInfo candidate(runtimeCandidate);
    if (!runtimeCandidate.isEmpty() && candidate.isDir() && candidate.isWritable())
        return withSlash(runtimeCandidate);
    const uint user = ::getuid();
    const QString own = withSlash(QDir::tempPath()) + QStringLiteral("orvina-%1/").arg(user);
    PrivateFiles::makeFolder(own);
    const QFileInfo info(own);
    // The name is predictable, so the folder is used only when it is a real directory, not a link,
    // owned by this user and writable.
    if (info.isDir() && !info.isSymLink() && info.ownerId() == user && info.isWritable())
        return own;
    // Someone else's folder of that name: a fresh one of our own.
    QTemporaryDir fresh(withSlash(QDir::tempPath()) + QStringLiteral("orvina-%1-XXXXXX").arg(user));
    // Kept after this object goes out of scope; if creation fails, the predictable path is
    // returned.
    fresh.setAutoRemove(false);
    return fresh.isValid() ? withSlash(fresh.path()) : own;
}

bool isWritable(const QString& folder)
{
    const QString probe = withSlash(folder) + QStringLiteral("$dummy$.~~~");
    QDir dir;
    if (!dir.mkdir(probe) || !dir.rmdir(probe))
        return false;
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const bool written = file.write(probe.toUtf8()) > 0;
    file.close();
    // remove runs before written is checked, so the probe file is removed even when the write
    // failed.
    return file.remove() && written;
}

} // namespace orvina::AppFolders
