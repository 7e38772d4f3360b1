// Backups of the database: an uncompressed Firebird backup or a zip archive holding one.
#include "db/DbConnect.h"
#include "db/SafeFiles.h"
#include "db/Texts.h"
#include "db/ZipArchive.h"
#include "platform/Kelvora.h"
#include "platform/PrivateFiles.h"
#include "platform/StartupLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvina::db {

void TDbConnection::BackupToFile(const QString& backupFile, Progress* window)
{
    DatabaseName();
    const auto tick = [window](const QString&) {
        if (window)
            window->tick();
    };
    // The file is written by this process, streamed through the services manager.
    if (IsEmbedded()) {
        Service service({QString(), UserName(), Password()});
        service.backup(m_name, backupFile, tick);
    } else {
        Service service({ServerName(), UserName(), Password(), Role()});
        service.backup(ServerPath(), backupFile, tick);
    }
    PrivateFiles::restrict(backupFile);
}

QString TDbConnection::backupTarget(const QString& requested)
{
    QString target = requested;
    const QString suffix = QFileInfo(target).suffix().toLower();
    if (suffix.isEmpty())
        target += QStringLiteral(".zip");
    else if (suffix != QLatin1String("fbk") && suffix != QLatin1String("zip"))
        return {};
    return QFileInfo(target).absoluteFilePath();
}

QString TDbConnection::BackupTo(const QString& requested)
{
    logEntry(QStringLiteral("Backup Database"), requested);
    const QString target = backupTarget(requested);
    if (target.isEmpty())
        return texts::kBackupExtension;
    const QString suffix = QFileInfo(target).suffix().toLower();

    const QString folder = QFileInfo(target).absolutePath();
    const bool wasConnected = IsConnected();
    DatabaseName();
    QString result;
    {
        auto window = progress(texts::kBackupProcess);
        // Everything is written in a private folder beside the target first: an earlier backup is
        // replaced only by a complete one, and a failure leaves nothing behind (nor, at the next
        // backup into this folder, does a killed one).
        SafeFiles::removeLeftovers(folder);
        SafeFiles::WorkFolder work(folder, QStringLiteral("backup"));
        if (!work.isValid()) {
            result = formatText(texts::kBackupFolderNotWritable, {QDir::toNativeSeparators(folder)});
        } else {
            const QString fresh = work.filePath(TKelvora::instance().backupFileName());
            Close();
            try {
                BackupToFile(fresh, window.get());
                if (suffix == QLatin1String("fbk")) {
                    SafeFiles::replace(fresh, target);
                    result = QStringLiteral("OK:") + target;
                } else {
                    const QString archive = work.filePath(QStringLiteral("archive.zip"));
                    result = writeZip(archive, fresh);
                    if (result.isEmpty()) {
                        PrivateFiles::restrict(archive);
                        SafeFiles::replace(archive, target);
                        result = QStringLiteral("OK:") + target;
                    }
                }
            } catch (const FbError& error) {
                result = formatFbText(texts::kFirebirdError, {}, error);
            } catch (const std::exception& error) {
                result = QString::fromStdString(error.what());
            }
        }
    }
    if (wasConnected)
        Open();
    logEntry(result.startsWith(QLatin1String("OK:")) ? QStringLiteral("Backup OK") : QStringLiteral("Backup error"),
             result);
    return result;
}

} // namespace orvina::db
