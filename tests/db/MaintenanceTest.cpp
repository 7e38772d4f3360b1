// The maintenance: when it is due, the four steps on a real embedded database, and a failing
// restore step that leaves the database as it was.
#include "DbTestSupport.h"
#include "core/Clock.h"
#include "db/DbMaintenance.h"
#include "db/Fb.h"

#include <QDir>
#include <QFile>

using namespace orvina;
using namespace orvina::db;

namespace {

// Each case fills a MaintenanceSituation and checks decideMaintenance; the rows pin down the
// rules: a sending session or no connection gives Nothing even when forced, and a server database
// can at most get SweepWarning.
TEST(MaintenanceDecision, Table)
{
    const QDateTime now(QDate(2026, 12, 12), QTime(10, 0));
    struct Case {
        const char* name;
        bool embedded, forced, sending, connected;
        qint64 gap, sweep;
        // The age of the last maintenance in days; a case with 101 against an interval of 100
        // asks, one with 100 does not.
        int daysAgo; // -1: never
        int days;
        bool warningOn;
        MaintenanceDecision expected;
    };
    using D = MaintenanceDecision;
    const Case cases[] = {
        {"recent, few versions", true, false, false, true, 10, 20000, 5, 100, true, D::Nothing},
        {"exactly the interval", true, false, false, true, 10, 20000, 100, 100, true, D::Nothing},
        {"one day over", true, false, false, true, 10, 20000, 101, 100, true, D::Ask},
        {"never maintained", true, false, false, true, 10, 20000, -1, 100, true, D::Ask},
        {"many versions", true, false, false, true, 10001, 20000, 1, 100, true, D::Ask},
        {"half the interval is not many", true, false, false, true, 10000, 20000, 1, 100, true, D::Nothing},
        {"forced", true, true, false, true, 0, 20000, 1, 100, true, D::Run},
        {"never connected", true, false, false, false, 0, 20000, -1, 100, true, D::Nothing},
        {"sending session", true, true, true, true, 99999, 20000, -1, 100, true, D::Nothing},
        {"server, many versions", false, false, false, true, 10001, 20000, -1, 100, true, D::SweepWarning},
        {"server, warning off", false, false, false, true, 10001, 20000, -1, 100, false, D::Nothing},
        {"server, few versions", false, false, false, true, 5, 20000, -1, 100, true, D::Nothing},
        {"server, forced is only the warning", false, true, false, true, 5, 20000, -1, 100, true, D::Nothing},
    };
    for (const Case& c : cases) {
        MaintenanceSituation s;
        s.embedded = c.embedded;
        s.forced = c.forced;
        s.sendingRuns = c.sending;
        s.connected = c.connected;
        // The gap is paired with the sweep interval: the cases count 10001 of 20000 as many
        // versions and exactly 10000, half of it, as not.
        s.gap = {c.gap, c.sweep};
        // The date is an hour after the whole days back, so a case of 100 days lies just under 100
        // full days before now.
        s.lastMaintenance = c.daysAgo < 0 ? QDateTime() : now.addDays(-c.daysAgo).addSecs(3600);
        s.now = now;
        s.maintenanceDays = c.days;
        s.sweepWarningOn = c.warningOn;
        EXPECT_EQ(decideMaintenance(s), c.expected) << c.name;
    }
}

// Unlike the kill test's fixture, SetUp leaves the connection open with its 50 rows.
class MaintenanceTest : public test::EmbeddedDbTest {
protected:
    void SetUp() override
    {
        test::EmbeddedDbTest::SetUp();
        createAndOpen();
        test::exec(m_connection.database(), QStringLiteral("create table t_rows (name varchar(40))"));
        for (int i = 0; i < 50; ++i)
            test::exec(m_connection.database(), QStringLiteral("insert into t_rows values ('row %1')").arg(i));
    }
    QString rowCount()
    {
        return test::readText(m_connection.database(), QStringLiteral("select count(*) from t_rows"));
    }
    // Staging files the maintenance names with ".~" in the data folder; none should stay after a
    // run that ends, failing or not.
    QStringList leftovers() const
    {
        return QDir(m_data.path()).entryList({QStringLiteral("Orvina.~*"), QStringLiteral("*.~new")}, QDir::Files);
    }
};

TEST_F(MaintenanceTest, FourStepsRebuildTheDatabase)
{
    // A fixed clock lets the stored maintenance date be compared to the second below; it is
    // cleared right after the run.
    Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5)));
    // Turned off first, so that the check of sweepWarningOn below shows the maintenance turning it
    // on again.
    test::setSetting(maintenance::kSweepWarning, false);
    QList<int> steps;
    QStringList statuses;
    // The first member is the progress callback, called with the step number and its status text;
    // every step's call is recorded for the checks.
    TMaintenance run(m_connection, {[&](int step, const QString& status) {
                                        steps << step;
                                        statuses << status;
                                    },
                                    {}});
    run.run();
    Clock::setFixed({});
    EXPECT_EQ(steps, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(statuses.first(), QStringLiteral("Krok 1 z 4"));
    // After a finished run the current step reads 0 again.
    EXPECT_EQ(run.step(), 0);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(maintenanceDate(), QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5)));
    EXPECT_TRUE(sweepWarningOn()); // shown again after a maintenance
    // The row count is read through a connection opened anew after the rebuild.
    ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
    EXPECT_EQ(rowCount(), QStringLiteral("50"));
}

TEST_F(MaintenanceTest, FailingRestoreStepKeepsTheDatabase)
{
    const QString name = m_connection.DatabaseName();
    // Another attachment holds the database when the restore wants to replace it.
    Attachment other;
    // The callback attaches a second connection as step 3 begins, so that step's replacement of
    // the database finds it still held.
    TMaintenance run(m_connection, {[&](int step, const QString&) {
                                        if (step == 3)
                                            other.attach(m_connection.connectParams());
                                    },
                                    {}});
    try {
        run.run();
        FAIL() << "the maintenance should fail";
    } catch (const EDbMaintenance& error) {
        EXPECT_EQ(error.step(), 3);
        // Only the start of the text is fixed: the step message, two spaces and a carriage return;
        // what follows is not checked.
        EXPECT_TRUE(error.text().startsWith(QStringLiteral("Chyba údržby databáze v kroku 3  \r"))) << error.what();
    }
    // Closed before reopening, so the check that the 50 rows survived does not depend on the
    // second attachment.
    other.close();
    EXPECT_FALSE(QFile::exists(name + QStringLiteral(".~new")));
    ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
    EXPECT_EQ(rowCount(), QStringLiteral("50"));
}

} // namespace
