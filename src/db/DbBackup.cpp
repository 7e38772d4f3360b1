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
#include <QTemporaryDir>

namespace orvina::db {

void TDbConnection::BackupToFile(const QString& backupFile, Progress* window)
{
    DatabaseName();
    const auto tick = [window](const QString&) {
        if (window)
            window->tick();
    };
    if (IsEmbedded()) {
        Service service({QString(), UserName(), Password()});
        service.backup(m_name, backupFile, tick);
    } else {
        // The file is written on this machine, streamed through the server's services manager.
        Service service({ServerName(), UserName(), Password(), Role()});
        service.backup(ServerPath(), backupFile, tick, true);
    }
    PrivateFiles::restrict(backupFile);
}

QString TDbConnection::BackupTo(const QString& requested)
{
    logEntry(QStringLiteral("Backup Database"), requested);
    QString target = requested;
    QString suffix = QFileInfo(target).suffix().toLower();
    if (suffix.isEmpty()) {
        target += QStringLiteral(".zip");
        suffix = QStringLiteral("zip");
    }
    if (suffix != QLatin1String("fbk") && suffix != QLatin1String("zip"))
        return texts::kBackupExtension;

    const QString folder = QFileInfo(target).absolutePath();
    const QString fbk = QDir(folder).filePath(TKelvora::instance().backupFileName());
    const bool wasConnected = IsConnected();
    DatabaseName();
    QString result;
    {
        auto window = progress(texts::kBackupProcess);
        // Everything is written in a private folder beside the target first: an earlier backup is
        // replaced only by a complete one, and a failure leaves nothing behind.
        QTemporaryDir work(QDir(folder).filePath(QStringLiteral(".orvina-backup-XXXXXX")));
        if (!work.isValid()) {
            result = formatText(texts::kBackupFolderNotWritable, {QDir::toNativeSeparators(folder)});
        } else {
            const QString fresh = work.filePath(TKelvora::instance().backupFileName());
            Close();
            try {
                BackupToFile(fresh, window.get());
                if (suffix == QLatin1String("fbk")) {
                    SafeFiles::replace(fresh, fbk);
                    result = QStringLiteral("OK:") + fbk;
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
