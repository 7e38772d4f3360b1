#pragma once
// The periodic maintenance of an embedded database (a backup and a restore that rebuild the file)
// and the decision when it is due; for a server only the warning about old record versions.
#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>
#include <stdexcept>

namespace orvina::db {

class Attachment;
class TDbConnection;

// Values in the application key of the pre-database settings.
namespace maintenance {
inline const QString kMaintenanceDate = QStringLiteral("DatabaseMaintenanceDate");
inline const QString kSweepWarning = QStringLiteral("Settings/SweepWarning");
inline const QString kUpdateBackup = QStringLiteral("DbUpdateBackup");
} // namespace maintenance

// "DatabaseMaintenanceDate" = now; the sweep warning is shown again.
void StoreMaintenanceDate();
QDateTime maintenanceDate(); // invalid when missing or unreadable
bool sweepWarningOn();
void setSweepWarningOn(bool on);

// The oldest active minus the oldest interesting transaction, and the sweep interval.
struct TransactionGap {
    qint64 gap = 0;
    qint64 sweepInterval = 0;
};
TransactionGap readTransactionGap(Attachment& attachment);

struct MaintenanceSituation {
    bool embedded = true;
    bool forced = false;
    bool sendingRuns = false;
    bool connected = true; // after the wait for the connection
    TransactionGap gap;
    QDateTime lastMaintenance; // invalid: never
    QDateTime now;
    int maintenanceDays = 100;
    bool sweepWarningOn = true;
};
enum class MaintenanceDecision { Nothing, Ask, Run, SweepWarning };
MaintenanceDecision decideMaintenance(const MaintenanceSituation& situation);

class EDbMaintenance : public std::runtime_error {
public:
    EDbMaintenance(int step, const QString& message);
    int step() const { return m_step; }
    QString text() const; // "Chyba údržby databáze v kroku %d  \r%s"

private:
    int m_step;
    QString m_message;
};

// The four steps: backup into name + ".~fbk"; the database kept as name + ".~fdb"; restore into a
// file beside it that replaces the database in one rename once it opens; clean-up. Killed at any
// moment, the database name holds a whole database, the old one or the new one.
class TMaintenance {
public:
    static constexpr int kSteps = 4;
    struct Observer {
        std::function<void(int step, const QString& status)> stepStarted;
        std::function<void(const QString& stage)> stage; // as Progress::stage
        std::function<void()> line;                      // a line of the services' output
    };

    TMaintenance(TDbConnection& connection, Observer observer);
    // Runs the steps; raises EDbMaintenance with the failing step.
    void run();
    void requestStop() { m_stop = true; }
    int step() const { return m_step; }
    QString backupFile() const { return m_backup; }
    QString previousFile() const { return m_previous; }
    void setSleep(std::function<void(int ms)> sleep) { m_sleep = std::move(sleep); }

private:
    void backup();
    void keep();
    void restore();
    void cleanUp();

    TDbConnection& m_connection;
    Observer m_observer;
    QString m_database;
    QString m_backup;
    QString m_previous;
    std::atomic<int> m_step{0};
    std::atomic<bool> m_stop{false};
    std::function<void(int)> m_sleep;
};

} // namespace orvina::db
