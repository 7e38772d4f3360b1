/*
 * Moves the folder that holds the embedded database. It refuses while a sending session runs or
 * when the target is a network folder, and asks before acting. The connection is closed, the
 * database file is copied (or one already in the new folder is used or replaced) and tested for
 * writing. The setting then points to the new folder, and the start-up opening runs again through
 * the reopen hook. The network test walks up to the nearest existing folder and judges its file
 * system type from statfs.
 */
#include "db/AppStoreLogic.h"

#include "core/Text.h"
#include "db/DbConnect.h"
#include "db/Texts.h"
#include "platform/AppFolders.h"
#include "platform/Interaction.h"
#include "platform/Kelvora.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <memory>
#include <sys/file.h>
#include <sys/vfs.h>

namespace orvina::db {

namespace {
// Trims, normalises separators and drops trailing slashes but keeps a lone root; " /data/store/ "
// becomes "/data/store".
QString withoutSlash(QString folder)
{
    folder = QDir::cleanPath(QDir::fromNativeSeparators(kvTrim(folder)));
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// The copy is opened for writing once, with others kept from writing, as a test.
bool writeTest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // The lock is non-blocking, so a file that another process holds locked fails at once instead
    // of hanging. It is released straight away.
    const bool locked = ::flock(file.handle(), LOCK_EX | LOCK_NB) == 0;
    if (locked)
        ::flock(file.handle(), LOCK_UN);
    return locked;
}
} // namespace

bool isNetworkFileSystemType(long type)
{
    // The mask keeps the low 32 bits, so a magic number that arrives sign-extended in a 64-bit
    // long still matches its case.
    switch (static_cast<unsigned long>(type) & 0xffffffffUL) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
        return true;
    default:
        return false;
    }
}

bool isNetworkFolder(const QString& folder)
{
    const QString trimmed = kvTrim(folder);
    // The first literal is two backslashes, the UNC form.
    if (trimmed.startsWith(QStringLiteral("\\\\")) || trimmed.startsWith(QStringLiteral("//")))
        return true;
    // The folder may not exist yet: its nearest existing parent decides.
    QFileInfo info(trimmed);
    QString probe = info.absoluteFilePath();
    while (!probe.isEmpty() && !QFileInfo::exists(probe)) {
        const QString parent = QFileInfo(probe).absolutePath();
        // At the root the parent equals the path itself, which ends the walk.
        if (parent == probe)
            break;
        probe = parent;
    }
    struct statfs fs {};
    // A folder whose file system cannot be queried counts as local.
    if (::statfs(QFile::encodeName(probe).constData(), &fs) != 0)
        return false;
    return isNetworkFileSystemType(static_cast<long>(fs.f_type));
}

AppStoreLogic::AppStoreLogic(TDbConnection& connection, Hooks hooks)
    : m_connection(connection), m_hooks(std::move(hooks))
{
}

QString AppStoreLogic::currentFolder() const
{
    std::unique_ptr<QSettings> s(newAppSettings());
    return QDir::toNativeSeparators(withoutSlash(AppFolders::dataFolder(*s)));
}

QString AppStoreLogic::defaultFolder()
{
    return QDir::toNativeSeparators(withoutSlash(AppFolders::defaultDataFolder()));
}

AppStoreLogic::Result AppStoreLogic::apply(const QString& folderText)
{
    const QString folder = withoutSlash(folderText);
    const QString current = withoutSlash(currentFolder());
    // The comparison ignores case, so a folder differing from the current one only in letter case
    // counts as unchanged.
    if (folder.isEmpty() || folder.compare(current, Qt::CaseInsensitive) == 0)
        return Result::Unchanged;
    Interaction& ui = interaction();
    if (m_hooks.sendingRunning && m_hooks.sendingRunning()) {
        ui.information(texts::kStoreSending);
        return Result::Refused;
    }
    if (isNetworkFolder(folderText)) {
        ui.information(formatText(texts::kStoreNetwork, {QDir::toNativeSeparators(folder)}));
        return Result::Refused;
    }
    // The question defaults to No. Nothing has been closed yet, so refusing or cancelling up to
    // here needs no reopen.
    if (!ui.confirm(texts::kStoreConfirm, {}, Answer::No))
        return Result::Cancelled;

    m_connection.Close();
    const QString fileName = TKelvora::instance().embeddedDatabaseFileName();
    const QString source = AppFolders::withSlash(current) + fileName;
    const QString target = AppFolders::withSlash(folder) + fileName;
    bool ok = QDir().mkpath(folder);
    bool copied = false;
    bool useExisting = false;
    if (ok && QFileInfo::exists(source) && QFileInfo::exists(target)) {
        // The new folder already holds a database: use it, replace it (kept under a dated
        // name), or leave everything as it was.
        const Answer answer =
            ui.message({MessageKind::Confirmation,
                        formatText(texts::kStoreTargetExists, {QDir::toNativeSeparators(folder), fileName}),
                        {},
                        Buttons::YesNoCancel,
                        Answer::Cancel});
        // The connection is already closed here, so cancelling must run the reopen hook before
        // returning.
        if (answer == Answer::Cancel) {
            if (m_hooks.reopen)
                m_hooks.reopen();
            return Result::Cancelled;
        }
        useExisting = answer == Answer::Yes;
        if (!useExisting) {
            try {
                TDbConnection::keepExistingFile(target);
            } catch (const std::exception&) {
                ok = false;
            }
        }
    }
    // When the current folder holds no database, nothing is copied. The move still succeeds if the
    // new folder could be created, leaving the new folder without a database until the start-up
    // opening runs.
    if (ok && !useExisting && QFileInfo::exists(source)) {
        ok = QFile::copy(source, target);
        copied = ok;
    }
    if (ok && QFileInfo::exists(target))
        ok = writeTest(target);
    // Only a file this call copied is removed on failure; an existing database that was chosen for
    // use stays.
    if (!ok && copied)
        QFile::remove(target);
    if (!ok)
        ok = false;

    Result result;
    if (ok) {
        // The setting is saved with the trailing slash, while comparisons use the form without it.
        settings::setValue(settings::kDatabasePath, AppFolders::withSlash(folder));
        ui.information(formatText(texts::kStoreChanged, {QDir::toNativeSeparators(folder)}));
        QFile::remove(AppFolders::withSlash(folder) + QStringLiteral("response.xml"));
        QFile::remove(AppFolders::withSlash(folder) + QStringLiteral("response.html"));
        // The old file goes only when it was copied; a database already in the new folder
        // leaves the old one where it was.
        if (copied)
            QFile::remove(source);
        // Rereads the settings so the connection's cached name and mode follow the new folder
        // before the reopen.
        m_connection.DatabaseName();
        result = Result::Moved;
    } else {
        ui.error(texts::kStoreFailed);
        result = Result::Failed;
    }
    // Runs for both success and failure, since the connection was closed in either case.
    if (m_hooks.reopen)
        m_hooks.reopen();
    return result;
}

} // namespace orvina::db
