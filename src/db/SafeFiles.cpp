/*
 * Replacing a file survives a crash: the new file's content is synced, one rename() puts it in
 * place, and the folder is synced afterwards. The previous file can be kept first as a hard link,
 * or as a copy. Work folders carry the creating process id in their names, which removeLeftovers()
 * reads back to find folders of processes that have ended. ExclusiveLock takes a non-blocking
 * flock on the database file.
 */
#include "db/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace orvina::db::SafeFiles {

namespace {
[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}
} // namespace

bool sync(const QString& path)
{
    // Read-only is enough for fsync and also opens a folder, whose fsync makes a rename in it
    // durable; O_CLOEXEC keeps the descriptor from child processes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void replace(const QString& fresh, const QString& target)
{
    // The content reaches the disk before the rename, so after a crash the target never names a
    // file whose data was not yet written.
    if (!sync(fresh))
        fail(QStringLiteral("Soubor \"%1\" nelze uložit na disk.").arg(native(fresh)));
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(target).constData()) != 0)
        fail(QStringLiteral("Soubor \"%1\" nelze přejmenovat na \"%2\".").arg(native(fresh), native(target)));
    // The rename has already happened, so a failed folder sync is not reported.
    sync(QFileInfo(target).absolutePath());
}

QString keep(const QString& target, const QString& keptAs)
{
    if (!QFileInfo::exists(target))
        return {};
    // link() refuses an existing name, so the older kept file has to go first.
    QFile::remove(keptAs);
    if (::link(QFile::encodeName(target).constData(), QFile::encodeName(keptAs).constData()) != 0 &&
        !QFile::copy(target, keptAs))
        fail(QStringLiteral("Soubor \"%1\" nelze uschovat jako \"%2\".").arg(native(target), native(keptAs)));
    return keptAs;
}

QString replaceKeeping(const QString& fresh, const QString& target, const QString& keptAs,
                       const std::function<void()>& keptHook)
{
    const QString kept = keep(target, keptAs);
    if (keptHook)
        keptHook();
    replace(fresh, target);
    return kept;
}

namespace {
const QString kWorkPrefix = QStringLiteral(".orvina-");
} // namespace

WorkFolder::WorkFolder(const QString& parent, const QString& kind)
    : m_dir(QDir(parent).filePath(kWorkPrefix + kind + QLatin1Char('-') + QString::number(::getpid()) +
                                  QStringLiteral("-XXXXXX")))
{
}

QStringList removeLeftovers(const QString& parent)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.orvina-[a-z]+-(\\d+)-[A-Za-z0-9]{6}$"));
    QStringList removed;
    const QStringList names = QDir(parent).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        // The number after the kind is the creating process id. A folder goes only when kill(pid,
        // 0) fails with ESRCH, meaning no such process, and never for this process's own folders.
        const auto pid = static_cast<pid_t>(match.captured(1).toLongLong());
        // EPERM: a process of another user holds that number, so it is running.
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        QDir folder(QDir(parent).filePath(name));
        if (folder.removeRecursively())
            removed << name;
    }
    return removed;
}

ExclusiveLock::ExclusiveLock(const QString& databaseFile)
{
    m_fd = ::open(QFile::encodeName(databaseFile).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        // A missing file counts as acquired, since nothing can attach to it; any other failure to
        // open counts as held.
        m_acquired = errno == ENOENT;
        return;
    }
    m_acquired = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
}

ExclusiveLock::~ExclusiveLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

bool inUse(const QString& databaseFile)
{
    // The temporary lock is released at the end of this expression.
    return !ExclusiveLock(databaseFile).acquired();
}

} // namespace orvina::db::SafeFiles
