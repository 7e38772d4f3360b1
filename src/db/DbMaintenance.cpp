/*
 * Keeps the maintenance date and the sweep-warning flag in the application settings, reads the
 * transaction gap from the monitoring table, and decides from them whether maintenance is skipped,
 * offered, run or replaced by a warning. TMaintenance::run drives four steps in a fixed order
 * (backup, keep, restore, clean-up) through the connection, and turns any failure into
 * EDbMaintenance carrying the step's number. The observer receives step starts, and a relay passes
 * it the connection's progress ticks and stages. Pauses go through a replaceable sleep function.
 */
#include "db/DbMaintenance.h"

#include "core/Clock.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "db/SafeFiles.h"
#include "db/Texts.h"
#include "platform/AppFolders.h"
#include "platform/Kelvora.h"
#include "platform/StartupLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QThread>
#include <memory>

namespace orvina::db {

namespace {
// Writing and reading share this format. A stored text in any other form reads back as an invalid
// date, which decideMaintenance treats as never maintained.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
}

void StoreMaintenanceDate()
{
    std::unique_ptr<QSettings> s(newAppSettings());
    s->setValue(maintenance::kMaintenanceDate, Clock::now().toString(kDateFormat));
    // With the key gone, sweepWarningOn() falls back to its default of true.
    s->remove(maintenance::kSweepWarning);
    s->sync();
}

QDateTime maintenanceDate()
{
    std::unique_ptr<QSettings> s(newAppSettings());
    return QDateTime::fromString(s->value(maintenance::kMaintenanceDate).toString(), kDateFormat);
}

bool sweepWarningOn()
{
    std::unique_ptr<QSettings> s(newAppSettings());
    return s->value(maintenance::kSweepWarning, true).toBool();
}

void setSweepWarningOn(bool on)
{
    std::unique_ptr<QSettings> s(newAppSettings());
    s->setValue(maintenance::kSweepWarning, on);
    s->sync();
}

TransactionGap readTransactionGap(Attachment& attachment)
{
    Transaction transaction(attachment, TransactionKind::ReadOnly);
    Query query(transaction, QStringLiteral("select mon$oldest_active - mon$oldest_transaction as gap, "
                                            "mon$sweep_interval as sweep from mon$database"));
    query.execute();
    TransactionGap result;
    // With no row both values stay 0, and decideMaintenance then sees no excess of versions (0 < 0
    // is false).
    if (query.next()) {
        result.gap = query.value(QStringLiteral("gap")).toLongLong();
        result.sweepInterval = query.value(QStringLiteral("sweep")).toLongLong();
    }
    return result;
}

MaintenanceDecision decideMaintenance(const MaintenanceSituation& s)
{
    // The checks are ordered. Sending blocks everything, a server can only get the warning, and a
    // forced run ignores the connection state.
    if (s.sendingRuns)
        return MaintenanceDecision::Nothing;
    // Example: a sweep interval of 20000 with a gap of 10001 counts as many versions. With an
    // interval of 0, any positive gap counts.
    const bool manyVersions = s.gap.sweepInterval / 2 < s.gap.gap;
    if (!s.embedded)
        return manyVersions && s.sweepWarningOn ? MaintenanceDecision::SweepWarning : MaintenanceDecision::Nothing;
    if (s.forced)
        return MaintenanceDecision::Run;
    if (!s.connected)
        return MaintenanceDecision::Nothing;
    // Counted in calendar days and strictly greater. With the default 100, a gap of 100 days is
    // not overdue and 101 days is.
    const bool overdue =
        !s.lastMaintenance.isValid() || s.lastMaintenance.date().daysTo(s.now.date()) > qint64(s.maintenanceDays);
    return manyVersions || overdue ? MaintenanceDecision::Ask : MaintenanceDecision::Nothing;
}

EDbMaintenance::EDbMaintenance(int step, const QString& message)
    : std::runtime_error(formatText(texts::kMaintenanceError, {QString::number(step), message}).toStdString()),
      m_step(step), m_message(message)
{
}

QString EDbMaintenance::text() const
{
    return formatText(texts::kMaintenanceError, {QString::number(m_step), m_message});
}

TMaintenance::TMaintenance(TDbConnection& connection, Observer observer)
    : m_connection(connection), m_observer(std::move(observer)),
      m_sleep([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); })
{
    // For "d/data.fdb" the names become "d/data.~fbk" and "d/data.~fdb".
    m_database = m_connection.DatabaseName();
    const QFileInfo info(m_database);
    const QString base = info.dir().filePath(info.completeBaseName());
    m_backup = base + QStringLiteral(".~fbk");
    m_previous = base + QStringLiteral(".~fdb");
}

namespace {
// Forwards the output lines and stages of the connection's work to the observer.
class ObserverRelay : public Progress {
public:
    explicit ObserverRelay(const TMaintenance::Observer& observer) : m_observer(observer) {}
    void tick() override
    {
        if (m_observer.line)
            m_observer.line();
    }
    void stage(const QString& name) override
    {
        if (m_observer.stage)
            m_observer.stage(name);
    }

private:
    // Holds a reference, so a relay must not outlive the observer. The steps only create relays as
    // locals.
    const TMaintenance::Observer& m_observer;
};
} // namespace

void TMaintenance::run()
{
    // Plain functions rather than member pointers: g++'s bounds check misreads an array of member
    // pointers and stops the sanitizer run.
    using Step = void (*)(TMaintenance&);
    // Step i runs steps[i - 1], so the array order is the order of steps 1 to 4.
    static constexpr Step steps[kSteps] = {[](TMaintenance& m) { m.backup(); }, [](TMaintenance& m) { m.keep(); },
                                           [](TMaintenance& m) { m.restore(); }, [](TMaintenance& m) { m.cleanUp(); }};
    logEntry(QStringLiteral("Database maintenance"), m_database);
    for (int i = 1; i <= kSteps; ++i) {
        m_step = i;
        if (m_observer.stepStarted)
            m_observer.stepStarted(i,
                                   formatText(texts::kMaintenanceStep, {QString::number(i), QString::number(kSteps)}));
        try {
            steps[i - 1](*this);
        } catch (const EDbMaintenance&) {
            throw;
        } catch (const FbError& error) {
            throw EDbMaintenance(i, formatFbText(texts::kFirebirdError, {}, error));
        } catch (const std::exception& error) {
            throw EDbMaintenance(i, QString::fromUtf8(error.what()));
        }
    }
    m_step = 0;
}

void TMaintenance::backup()
{
    // Leftovers of an earlier run that was killed are no one's data any more: the database name
    // always holds the whole database.
    m_connection.Close();
    // The connection is closed first because removeLeftovers stops before the .~fbk and .~fdb
    // files while the database is in use.
    m_connection.removeLeftovers();
    QFile::remove(m_backup);
    QFile::remove(m_previous);
    ObserverRelay relay(m_observer);
    m_connection.BackupToFile(m_backup, &relay);
    QString error;
    // Waits up to ten times, 2 s apart, for the backup to become readable. The last error text
    // goes into the step 1 failure.
    for (int attempt = 0; attempt < 10; ++attempt) {
        QFile file(m_backup);
        if (file.open(QIODevice::ReadOnly))
            return;
        error = file.errorString();
        m_sleep(2000);
    }
    throw EDbMaintenance(1, error);
}

void TMaintenance::keep()
{
    // The database stays where it is; the previous file is a second name of it.
    m_connection.Close();
    try {
        // An empty name from SafeFiles::keep counts as a failure, just like an exception.
        if (SafeFiles::keep(m_database, m_previous).isEmpty())
            throw std::runtime_error("");
    } catch (const std::exception&) {
        throw EDbMaintenance(2, formatText(texts::kMaintenanceCannotCreate, {m_previous}));
    }
}

void TMaintenance::restore()
{
    ObserverRelay relay(m_observer);
    // The previous database ends up under m_previous. Removing the backup is retried up to 120
    // times, 500 ms apart, and a failure there is not an error, since cleanUp tries again.
    m_connection.RestoreReplacing(m_backup, m_previous, &relay);
    for (int attempt = 0; attempt < 120 && QFileInfo::exists(m_backup); ++attempt) {
        if (QFile::remove(m_backup))
            break;
        m_sleep(500);
    }
}

void TMaintenance::cleanUp()
{
    QFile::remove(m_backup);
    QFile::remove(m_previous);
    // The date is stored only after every earlier step has succeeded.
    StoreMaintenanceDate();
}

} // namespace orvina::db
