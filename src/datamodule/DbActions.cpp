/*
 * Wraps the connection's backup, restore and maintenance services in the user's dialogs and
 * messages. UserBackup and UserRestore remember the chosen folder in the settings tree under one
 * key, and a restore ends by running the start-up database step of the data module again.
 * CheckMaintenance gathers a situation record and lets db::decideMaintenance choose between
 * nothing, a question, the maintenance window or the sweep warning. RestorePendingUpdateBackup is
 * static and runs at start-up with only the settings file and a connection.
 */
#include "datamodule/DbActions.h"

#include "core/Clock.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "db/DbMaintenance.h"
#include "db/Texts.h"
#include "platform/Interaction.h"
#include "platform/Kelvora.h"
#include "platform/StartupLog.h"
#include "platform/TuningSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QThread>

namespace orvina {

using db::formatText;
namespace texts = db::texts;

namespace {
const QString kZalDir = QStringLiteral("Settings\\ZalDir");
}

// An empty sleep hook is replaced by a real thread sleep, so CheckMaintenance can call it without
// a check; a caller may pass its own.
DbActions::DbActions(TDM& dm, Hooks hooks) : m_dm(dm), m_hooks(std::move(hooks))
{
    if (!m_hooks.sleep)
        m_hooks.sleep = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
}

QString DbActions::backupFolder()
{
    // The tree is read only while connected; when there is no connection or no stored value, the
    // data folder is offered.
    const QString folder = m_dm.isConnected() ? m_dm.cfg().ReadString(kZalDir, QString()) : QString();
    return folder.isEmpty() ? m_dm.dataFolder() : folder;
}

void DbActions::UserBackup()
{
    const QString file =
        interaction().chooseSaveFile({texts::kBackupProcess, backupFolder(), texts::kBackupSaveFilter, QString()});
    if (file.isEmpty())
        return;
    // The folder is stored before the overwrite question, so it is remembered even when the user
    // then declines.
    m_dm.cfg().WriteString(kZalDir, QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
    if (QFileInfo::exists(file) &&
        interaction().message({MessageKind::Confirmation, formatText(texts::kBackupOverwrite, {file}),
                               texts::kBackupProcess, Buttons::YesNo, Answer::Yes}) != Answer::Yes)
        return;
    const QString result = m_dm.connection().BackupTo(file);
    // The connection answers "OK:" followed by the text to show; only that remainder goes into the
    // message. Any other answer is shown whole as the failure.
    if (result.startsWith(QLatin1String("OK:")))
        interaction().information(formatText(texts::kBackupDone, {result.mid(3)}), texts::kBackupProcess);
    else
        interaction().error(formatText(texts::kBackupFailed, {result}), texts::kBackupProcess);
}

DbActions::RestoreOutcome DbActions::UserRestore()
{
    const QString file =
        interaction().chooseOpenFile({texts::kRestoreProcess, backupFolder(), texts::kBackupFilter, QString()});
    // Cancelling, or a file that has vanished, returns before the connection is closed, so the
    // open database stays as it was.
    if (file.isEmpty())
        return RestoreOutcome::Cancelled;
    if (!QFileInfo::exists(file)) {
        interaction().error(formatText(texts::kRestoreFileMissing, {file}), texts::kRestoreProcess);
        return RestoreOutcome::Cancelled;
    }
    db::TDbConnection& connection = m_dm.connection();
    // The connection is closed before RestoreFrom and is opened again further down through
    // OpenDatabase, whatever the result.
    connection.Close();
    // The database in place is replaced only by a restored one that opens and is ours (it then
    // stays under a dated name): a failure leaves it as it was, so there is nothing to put back.
    const QString result = connection.RestoreFrom(file);
    RestoreOutcome outcome = RestoreOutcome::Restored;
    if (result == QLatin1String("OK")) {
        db::StoreMaintenanceDate();
        QString text = texts::kRestoreDone;
        if (!connection.previousKeptAs().isEmpty())
            text += QStringLiteral("\r") +
                    formatText(texts::kPreviousKept, {QDir::toNativeSeparators(connection.previousKeptAs())});
        interaction().information(text, texts::kRestoreProcess);
    } else if (result.startsWith(db::TDbConnection::kRestoredBut)) {
        db::StoreMaintenanceDate();
        interaction().error(result.mid(db::TDbConnection::kRestoredBut.size()), texts::kRestoreProcess);
    } else {
        outcome = RestoreOutcome::Failed;
        // An "InUse:" answer gets the fixed in-use text instead of the raw result.
        interaction().error(result.startsWith(QLatin1String("InUse:")) ? texts::kRestoreInUse
                                                                       : formatText(texts::kRestoreFailed, {result}),
                            texts::kRestoreProcess);
        // An embedded connection whose database file is gone has nothing left to reopen, so the
        // caller is told to terminate instead.
        if (connection.IsEmbedded() && !QFileInfo::exists(connection.DatabaseName())) {
            // Only possible when there was no database before the restore.
            interaction().error(texts::kRestoreCritical);
            return RestoreOutcome::Terminate;
        }
    }
    // A failed reopen leaves user -1, meaning no one is logged in.
    if (!m_dm.OpenDatabase())
        m_dm.setUserId(-1);
    // Written into the database that is open now (the restored one would not have it).
    if (m_dm.isConnected())
        m_dm.cfg().WriteString(kZalDir, QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
    return outcome;
}

void DbActions::CheckMaintenance(bool forced)
{
    db::MaintenanceSituation situation;
    // An empty sendingRuns hook counts as no sending session.
    situation.sendingRuns = m_hooks.sendingRuns && m_hooks.sendingRuns();
    if (situation.sendingRuns)
        return;
    situation.embedded = m_dm.isEmbedded();
    situation.forced = forced;
    // A forced run on an embedded database skips both the wait for the connection and the reading
    // of the transaction gap. Otherwise the loop waits up to 30 checks of 1000 ms, about 30
    // seconds, and gives up at once when the application is ending.
    if (!forced || !situation.embedded) {
        for (int check = 0; check < 30 && !m_dm.isConnected(); ++check) {
            if (m_hooks.terminating && m_hooks.terminating())
                return;
            m_hooks.sleep(1000);
        }
        situation.connected = m_dm.isConnected();
        if (!situation.connected)
            return;
        situation.gap = db::readTransactionGap(m_dm.connection().database());
    }
    situation.lastMaintenance = db::maintenanceDate();
    situation.now = Clock::now();
    situation.maintenanceDays = TuningSettings::current().databaseMaintenanceDays;
    situation.sweepWarningOn = db::sweepWarningOn();
    switch (db::decideMaintenance(situation)) {
    case db::MaintenanceDecision::Nothing:
        return;
    // A Yes falls through to the Run case and opens the maintenance window; any other answer ends
    // here.
    case db::MaintenanceDecision::Ask:
        if (interaction().message({MessageKind::Confirmation, texts::kMaintenanceQuestion, texts::kMaintenanceCaption,
                                   Buttons::YesNo, Answer::Yes}) != Answer::Yes)
            return;
        [[fallthrough]];
    case db::MaintenanceDecision::Run:
        if (m_hooks.showMaintenance)
            m_hooks.showMaintenance();
        return;
    case db::MaintenanceDecision::SweepWarning: {
        // The message sets dontShow through the pointer in the request when the user ticks the
        // box; a ticked box turns the sweep warning off for later runs.
        bool dontShow = false;
        MessageRequest request{MessageKind::Warning,
                               formatText(texts::kSweepWarning, {QString::number(situation.gap.gap)}),
                               QString(),
                               Buttons::Ok,
                               Answer::Ok,
                               texts::kSweepWarningCheck,
                               &dontShow};
        interaction().message(request);
        if (dontShow)
            db::setSweepWarningOn(false);
        return;
    }
    }
}

void DbActions::RestorePendingUpdateBackup(QSettings& settings, db::TDbConnection& connection)
{
    // The value is read first and the key is then tested on its own, because an empty value and a
    // missing key lead to different paths.
    const QString pending = settings.value(db::maintenance::kUpdateBackup).toString();
    if (!settings.contains(db::maintenance::kUpdateBackup))
        return;
    // The key is removed and written out at once, before any question or restore, so a crash
    // during the restore cannot bring the same question back on the next start.
    settings.remove(db::maintenance::kUpdateBackup);
    settings.sync();
    const QFileInfo backup(pending);
    if (pending.isEmpty() || !backup.exists())
        return;
    // The value stays behind when the download after the backup failed; restoring it then would
    // silently throw away everything done since.
    const QString question =
        formatText(texts::kUpdateBackupQuestion, {QDir::toNativeSeparators(pending),
                                                  backup.lastModified().toString(QStringLiteral("d.M.yyyy H:mm"))});
    // No is the default answer, so confirming the message without a choice keeps the current
    // database.
    if (interaction().message({MessageKind::Confirmation, question, texts::kUpdateBackupCaption, Buttons::YesNo,
                               Answer::No}) != Answer::Yes) {
        logEntry(QStringLiteral("DbUpdateBackup"), QStringLiteral("declined"));
        return;
    }
    const QString result = connection.RestoreFrom(pending);
    // As in UserRestore, a result with the kRestoredBut prefix counts as restored; any result
    // other than exactly "OK" is shown, either the text after the prefix or the whole failure.
    const bool restored = result == QLatin1String("OK") || result.startsWith(db::TDbConnection::kRestoredBut);
    if (restored)
        db::StoreMaintenanceDate();
    if (result != QLatin1String("OK"))
        interaction().message({MessageKind::Error,
                               restored ? result.mid(db::TDbConnection::kRestoredBut.size()) : result,
                               TKelvora::instance().title(), Buttons::Ok, Answer::Ok});
}

} // namespace orvina
