// The program's application object: an exception from an event handler becomes the error box and
// the program goes on; Qt's own texts and the widgets' formats are Czech on any machine.
#include "platform/ScriptedInteraction.h"
#include "platform/ui/GuiApplication.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>

using namespace orvina;

TEST(EventGuardTest, AThrowingSlotShowsTheErrorBoxAndTheWindowStaysUsable)
{
    // The scripted interaction collects message boxes as records the test reads back through
    // messages() and lastMessageText().
    ScopedScriptedInteraction script;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* failing = new QPushButton(QStringLiteral("Upravit"), &window);
    auto* strange = new QPushButton(QStringLiteral("Jinak"), &window);
    auto* working = new QPushButton(QStringLiteral("Funguje"), &window);
    for (QPushButton* button : {failing, strange, working})
        layout->addWidget(button);
    QObject::connect(failing, &QPushButton::clicked, &window,
                     [] { throw std::runtime_error("Uživatel s ID=7 neexistuje."); });
    // An exception that is not a std::exception has no text of its own, so the box shows the
    // generic "Neznámá chyba." instead.
    QObject::connect(strange, &QPushButton::clicked, &window, [] { throw 42; });
    int worked = 0;
    QObject::connect(working, &QPushButton::clicked, &window, [&worked] { ++worked; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The failing button appears twice to show that a handler which has already thrown can throw
    // again and still yield exactly one box.
    const struct {
        QPushButton* button;
        QString text;
    } cases[] = {{failing, QStringLiteral("Uživatel s ID=7 neexistuje.")},
                 {strange, QStringLiteral("Neznámá chyba.")},
                 {failing, QStringLiteral("Uživatel s ID=7 neexistuje.")}};
    for (const auto& c : cases) {
        // Cleared per case so the size check of 1 counts only the boxes from this click.
        script.clear();
        QTest::mouseClick(c.button, Qt::LeftButton);
        ASSERT_EQ(script.messages().size(), 1) << c.text.toStdString();
        EXPECT_EQ(script.messages().first().kind, MessageKind::Error);
        EXPECT_EQ(script.lastMessageText(), c.text);
        EXPECT_TRUE(window.isVisible());
        // A normal handler still runs after each error; three cases give worked == 3 below.
        QTest::mouseClick(working, Qt::LeftButton);
    }
    EXPECT_EQ(worked, 3);

    // From the event loop itself (a timer), the loop goes on with the next event.
    script.clear();
    bool later = false;
    // The throw comes from a timer, not a click, so the guard must also sit around events
    // delivered by the loop itself.
    QTimer::singleShot(0, &window, [] { throw std::runtime_error("Chyba časovače"); });
    // The later timer fires only if the loop survived the exception; qWaitFor waits for it up to
    // 2000 ms.
    QTimer::singleShot(10, &window, [&later] { later = true; });
    EXPECT_TRUE(QTest::qWaitFor([&later] { return later; }, 2000));
    EXPECT_EQ(script.lastMessageText(), QStringLiteral("Chyba časovače"));
}

// While its box is open, the failing handler runs again (a box repaints the window below it).
class ReenteringInteraction : public ScriptedInteraction {
public:
    // Run once while a box is shown, to imitate an event that arrives during the box.
    std::function<void()> whileShown;
    Answer message(const MessageRequest& request) override
    {
        const Answer answer = ScriptedInteraction::message(request);
        if (whileShown)
            std::exchange(whileShown, {})();
        return answer;
    }
};

TEST(EventGuardTest, RepeatsWhileABoxIsOpenAndErrorsOfOtherThreadsComeAsOneBoxOnTheMainThread)
{
    ReenteringInteraction script;
    setInteraction(&script);
    QPushButton failing(QStringLiteral("Upravit"));
    QObject::connect(&failing, &QPushButton::clicked, &failing, [] { throw std::runtime_error("Znovu"); });
    failing.show();
    script.whileShown = [&failing] { QTest::mouseClick(&failing, Qt::LeftButton); };
    // The click inside the open box throws again, yet only one message is recorded: a repeat while
    // a box is open adds no second box.
    QTest::mouseClick(&failing, Qt::LeftButton);
    EXPECT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.lastMessageText(), QStringLiteral("Znovu"));

    script.clear();
    QThread worker;
    QObject job;
    // The queued lambda runs on the worker thread because job now lives there.
    job.moveToThread(&worker);
    worker.start();
    QMetaObject::invokeMethod(
        &job, [] { throw std::runtime_error("Chyba ve vlákně"); }, Qt::QueuedConnection);
    // Up to 5000 ms for the error to be carried to the main thread and shown there.
    EXPECT_TRUE(QTest::qWaitFor([&script] { return !script.messages().isEmpty(); }, 5000));
    EXPECT_EQ(script.lastMessageText(), QStringLiteral("Chyba ve vlákně"));
    worker.quit();
    worker.wait();
    // The worker has stopped, so job is handed back to this thread before both objects leave
    // scope.
    job.moveToThread(QThread::currentThread());
    // Unregisters the local script before it is destroyed at the end of the test.
    setInteraction(nullptr);
}

TEST(CzechTest, QtTextsAndCalendarAreCzechWhateverTheMachinesLocale)
{
    // The test binary must run under the program's own application object, or the remaining checks
    // would test plain Qt.
    auto* app = qobject_cast<GuiApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->qtTranslationsLoaded());

    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Close | QDialogButtonBox::Yes);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Zrušit"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Close)->text(), QStringLiteral("Zavřít"));
    // The ampersand is removed because the Yes text may carry a mnemonic marker.
    EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Ano"));

    QCalendarWidget calendar;
    // February 2026 is chosen so that the month button has a known Czech name to compare.
    calendar.setCurrentPage(2026, 2);
    calendar.show();
    EXPECT_EQ(calendar.firstDayOfWeek(), Qt::Monday);
    const auto* month = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("únor"));
    EXPECT_EQ(calendar.locale().dayName(1, QLocale::ShortFormat), QStringLiteral("po"));

    // Qt appends a display name to every caption; the program's captions stand as they are.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
}
