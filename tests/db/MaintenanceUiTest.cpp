// The maintenance window on a real embedded database: it follows the steps from the worker
// thread, opens the database again and closes itself after the countdown.
#include "DbTestSupport.h"
#include "db/Fb.h"
#include "db/ui/FormDbMaintenance.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace orvina;
using namespace orvina::db;

namespace {

class MaintenanceUiTest : public test::EmbeddedDbTest {};

TEST_F(MaintenanceUiTest, RunsTheStepsAndClosesItself)
{
    createAndOpen();
    test::exec(m_connection.database(), QStringLiteral("create table t_rows (name varchar(40))"));
    test::exec(m_connection.database(), QStringLiteral("insert into t_rows values ('zůstane')"));
    TFormDbMaintenance window(m_connection);
    window.setCountdown(2);
    // Every step the bar shows, from its own signal: the last step is over in a moment, and a
    // timer looking now and then may not see it.
    QList<int> steps;
    QObject::connect(window.findChild<QProgressBar*>(QStringLiteral("ProgressBar")), &QProgressBar::valueChanged,
                     &window, [&steps](int value) {
                         if (value > 0 && (steps.isEmpty() || steps.last() != value))
                             steps << value;
                     });
    bool closedWhileRunning = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, &window, [&] {
        if (!window.finished()) {
            window.reject(); // refused while a step runs
            closedWhileRunning = closedWhileRunning || !window.isVisible();
        } else if (window.findChild<QPushButton*>(QStringLiteral("btnClose"))->text() == QStringLiteral("&Zavřít 1")) {
            window.grab().save(test::screenshotDir() + QStringLiteral("/FormDbMaintenance.png"));
        }
    });
    watch.start();
    window.exec();
    EXPECT_FALSE(closedWhileRunning);
    EXPECT_TRUE(window.finished());
    EXPECT_EQ(window.status(), QStringLiteral("Údržba dokončena."));
    EXPECT_EQ(steps, QList<int>({1, 2, 3, 4}));
    EXPECT_TRUE(m_script.messages().isEmpty()) << m_script.lastMessageText().toStdString();
    ASSERT_TRUE(m_connection.IsConnected());
    EXPECT_EQ(test::readText(m_connection.database(), QStringLiteral("select name from t_rows")),
              QStringLiteral("zůstane"));
}

} // namespace
