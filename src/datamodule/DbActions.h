#pragma once
// The user's backup and restore, the automatic maintenance decision and the restore of a backup
// left by an automatic reinstall: the dialogs and messages around the connection's services.
#include <QString>
#include <functional>

class QSettings;

namespace orvina {

class TDM;
namespace db {
class TDbConnection;
}

class DbActions {
public:
    struct Hooks {
        std::function<bool()> sendingRuns;     // a sending session runs: no maintenance
        std::function<void()> showMaintenance; // the modal maintenance window
        std::function<bool()> terminating;     // the application is ending
        std::function<void(int ms)> sleep;     // between the checks for the connection
    };
    enum class RestoreOutcome { Cancelled, Restored, Failed, Terminate };

    DbActions(TDM& dm, Hooks hooks);

    // "&Zálohování...": the save dialog, the overwrite question, BackupTo, the result message.
    void UserBackup();
    // "&Obnova...": the open dialog, RestoreFrom, the messages; afterwards the database step of
    // the start-up runs again (its result decides whether a user is still logged in).
    RestoreOutcome UserRestore();
    // The idle handler's automatic maintenance, or the one the user asked for (forced).
    void CheckMaintenance(bool forced);

    // Start-up: a backup made before an automatic reinstall is restored only when the user
    // agrees; the value is deleted on every path.
    static void RestorePendingUpdateBackup(QSettings& settings, db::TDbConnection& connection);

private:
    QString backupFolder();
    TDM& m_dm;
    Hooks m_hooks;
};

} // namespace orvina
