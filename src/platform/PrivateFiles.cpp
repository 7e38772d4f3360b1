#include "platform/PrivateFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace orvina::PrivateFiles {

namespace {
constexpr QFileDevice::Permissions kFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kFolder = kFile | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
} // namespace

bool restrict(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink())
        return true;
    const QFileDevice::Permissions wanted = info.isDir() ? kFolder : kFile;
    // QFileInfo reports the owner's rights also as the "user" ones; only the owner's are compared.
    const QFileDevice::Permissions now = info.permissions() & (kFolder | kOthers);
    if (now == wanted)
        return true;
    return QFile::setPermissions(path, wanted);
}

bool makeFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    return restrict(folder);
}

void restrictFolderAndFiles(const QString& folder)
{
    if (!restrict(folder))
        return;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext())
        restrict(it.next());
}

void ensurePrivateFile(const QString& path)
{
    const QFileInfo info(path);
    makeFolder(info.absolutePath());
    if (!info.exists()) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kFile))
            file.close();
    }
    restrict(path);
}

void restrictNewFiles()
{
    ::umask(S_IRWXG | S_IRWXO);
}

} // namespace orvina::PrivateFiles
