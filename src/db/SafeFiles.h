#pragma once
// File moves that leave the user's database and backups whole at every instant, even when the
// process is killed between two steps: new content is written under a temporary name beside the
// target and replaces the target by one atomic rename.
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace orvina::db::SafeFiles {

// Flushes a file's content (and, for a folder, its entries) to the disk.
bool sync(const QString& path);
// Replaces `target` by `fresh` in one step: at every instant `target` is either the old or the new
// file. Both must be in the same folder. Raises with the message on failure.
void replace(const QString& fresh, const QString& target);
// A second name `keptAs` for `target` (a hard link, a copy where the file system has none); an
// older `keptAs` is removed first. Returns `keptAs`, or an empty text when `target` does not exist.
// Raises when it cannot be made.
QString keep(const QString& target, const QString& keptAs);
// As replace(), and the previous `target` stays as `keptAs` (a hard link to it, a copy where the
// file system has none). An older `keptAs` is removed first. Returns `keptAs` when a previous file
// existed, else an empty text. `kept` runs between keeping and replacing.
QString replaceKeeping(const QString& fresh, const QString& target, const QString& keptAs,
                       const std::function<void()>& kept = {});

// An owner-only folder of this process in `parent` for the files of one operation
// (".orvina-<kind>-<pid>-XXXXXX"): whatever is written in it is private from its first byte, and
// it goes with everything in it when the operation ends.
class WorkFolder {
public:
    WorkFolder(const QString& parent, const QString& kind);
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // The folder stays (it holds the only copy of something the user needs).
    void keep() { m_dir.setAutoRemove(false); }

private:
    QTemporaryDir m_dir;
};

// Removes the work folders in `parent` whose process is no longer running (a killed backup,
// restore or creation). Folders of running processes and everything else in `parent` stay.
// Returns the names removed.
QStringList removeLeftovers(const QString& parent);

// Whether another attachment (of this or another process) has the embedded database file open:
// the engine holds an exclusive lock on it while attached.
bool inUse(const QString& databaseFile);

// Holds the same lock as the engine for its lifetime, so that nobody attaches in between.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const QString& databaseFile);
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    // False when someone else holds the file; true also when the file does not exist.
    bool acquired() const { return m_acquired; }

private:
    int m_fd = -1;
    bool m_acquired = false;
};

} // namespace orvina::db::SafeFiles
