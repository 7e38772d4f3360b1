// The main window on the offscreen platform over a real embedded database made from the template.
#include "app/MainWindowState.h"
#include "app/WindowMessage.h"
#include "app/ui/FormMain_ORVINA.h"
#include "app/ui/MainTreeModel.h"
#include "app/ui/MainTreeView.h"
#include "app/ui/NodeIcons.h"
#include "common/DatabaseFixture.h"
#include "common/TestSupport.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"
#include "platform/ScriptedInteraction.h"
#include "records/Firma.h"
#include "records/Soubor.h"
#include "records/Texts.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orvina;

namespace {

// Fixture for the main window: it builds on the database fixture, keeps at most one window at a
// time and holds a scripted interaction that records every message box and answers it from a
// queue.
class MainWindowTest : public test::DatabaseFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first because it provides m_dm. User 0 is the one that sees every
        // organisation (see the first test), so each test starts unrestricted unless it changes
        // the user.
        DatabaseFixture::SetUp();
        m_dm->setUserId(0);
    }
    void TearDown() override
    {
        // The window was built on *m_dm, so it is destroyed before the base fixture tears the
        // database down.
        m_window.reset();
        DatabaseFixture::TearDown();
    }

    // stav < 0 stores NULL.
    int addFile(int firma, int agenda, const QString& name, int stav = 0, int persons = 1)
    {
        // The base helper only takes an int state, so a NULL state is made in two steps. For
        // example, addFile(f, 1, "B", -1) inserts with -1 and the update then sets stav to null.
        const int id = DatabaseFixture::addFile(firma, agenda, name, stav);
        if (stav < 0)
            exec(QStringLiteral("update soubory set stav = null where id = :id"), {{QStringLiteral("id"), id}});
        // Each file gets `persons` rows, one by default. Passing 0 gives an empty file, which the
        // status bar shows as "0 pojištěnců".
        for (int i = 0; i < persons; ++i)
            addPerson(id, agenda, QStringLiteral("Novák"));
        return id;
    }

    TFormMain_ORVINA& openWindow()
    {
        // Assigning a new window destroys the previous one after the new one is built. Reopening
        // is how a test makes the window reread the user, the organisations or the remembered
        // layout.
        m_window = std::make_unique<TFormMain_ORVINA>(*m_dm);
        m_window->show();
        return *m_window;
    }
    // Valid only after openWindow(); the model belongs to the window.
    MainTreeModel& model() { return *m_window->treeModel(); }
    // Top-level rows are organisations, in the order the model shows them, after its filtering by
    // user and deletion.
    QStringList firmaNames()
    {
        QStringList names;
        for (int row = 0; row < model().rowCount(); ++row)
            names.append(model().index(row, 0).data().toString());
        return names;
    }
    // Files are the children of the organisation's index. Only the current agenda's files appear,
    // and with actHideTaked only those that are not accepted.
    QStringList fileNames(int firmaId)
    {
        QStringList names;
        const QModelIndex parent = model().indexOfId(firmaId);
        for (int row = 0; row < model().rowCount(parent); ++row)
            names.append(model().index(row, 0, parent).data().toString());
        return names;
    }
    // IdRole holds the organisation id on a top-level node and the file id on a child, so tests
    // compare it with either kind of id.
    int currentId() { return m_window->treeView()->currentIndex().data(MainTreeModel::IdRole).toInt(); }
    void clickStatusIcon()
    {
        // The status icon is found by its object name and clicked in its centre, as a user would
        // click it.
        auto* icon = m_window->findChild<QLabel*>(QStringLiteral("StatusPanel0"));
        QTest::mouseClick(icon, Qt::LeftButton, {}, icon->rect().center());
    }
    void screenshot(const QString& name)
    {
        // Pending events are processed first so layout and painting have settled before the window
        // is grabbed into a PNG in the screenshot folder.
        QCoreApplication::processEvents();
        ASSERT_TRUE(m_window->grab().save(test::screenshotDir() + QStringLiteral("/") + name + QStringLiteral(".png")));
    }

    // Declared before m_window, so it outlives the window even without the explicit reset in
    // TearDown.
    ScopedScriptedInteraction m_script;
    std::unique_ptr<TFormMain_ORVINA> m_window;
};

} // namespace

TEST_F(MainWindowTest, UserZeroSeesEveryOrganisationOtherUsersOnlyTheirOwn)
{
    // Two users exist, so user 0's status bar also names the owner of an organisation.
    exec(QStringLiteral("insert into uziv (id, nazev) values (1, 'Eva')"));
    exec(QStringLiteral("insert into uziv (id, nazev) values (2, 'Petr')"));
    addFirma(QStringLiteral("Alfa"), 1);
    addFirma(QStringLiteral("Beta"), 2);
    // Owner 0 means the organisation belongs to no user; only user 0 sees it.
    addFirma(QStringLiteral("Gama"), 0);
    const int deleted = addFirma(QStringLiteral("Smazaná"), 1);
    // The del flag hides an organisation from every user, including its owner.
    exec(QStringLiteral("update firmy set del = 1 where id = %1").arg(deleted));

    // Each case pairs a user id with the names expected in the tree. User 7 has no row and owns
    // nothing, so the tree is empty.
    const std::pair<int, QStringList> cases[] = {
        {0, {QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Gama")}},
        {1, {QStringLiteral("Alfa")}},
        {2, {QStringLiteral("Beta")}},
        {7, {}},
    };
    for (const auto& [user, names] : cases) {
        m_dm->setUserId(user);
        // A fresh window per user, because the organisation list is read when the window is built.
        openWindow();
        EXPECT_EQ(firmaNames(), names) << user;
        // The organisations stay available by id for the other windows.
        for (const auto& node : model().nodes())
            EXPECT_EQ(TFirma::FirmaById(node.firma->id), node.firma);
    }
    // User 0 sees to whom an organisation belongs once there is more than one user.
    m_dm->setUserId(0);
    openWindow();
    // With user 0 the first node, Alfa, is selected on open, and Alfa belongs to user 1, Eva.
    EXPECT_EQ(m_window->statusText(1), QStringLiteral("Organizace přidělena uživateli Eva"));
    // For user 0 the nodes are Alfa, Beta and Gama, so position 2 is Gama, whose owner is 0.
    m_window->selectId(model().nodes().at(2).firma->id);
    EXPECT_EQ(m_window->statusText(1), QStringLiteral("Organizace není přidělena žádnému uživateli"));
}

TEST_F(MainWindowTest, HideTakedHidesAcceptedFilesButKeepsFilesWithoutState)
{
    const int firma = addFirma(QStringLiteral("Alfa"));
    // State 4 is the accepted state that actHideTaked hides; states 3 and NULL stay visible.
    addFile(firma, 1, QStringLiteral("A převzatý"), 4);
    addFile(firma, 1, QStringLiteral("B bez stavu"), -1);
    addFile(firma, 1, QStringLiteral("C odeslaný"), 3);
    openWindow();
    EXPECT_EQ(fileNames(firma).size(), 3);

    // Checking the action filters the tree at once, without reopening the window.
    m_window->action(QStringLiteral("actHideTaked"))->setChecked(true);
    EXPECT_EQ(fileNames(firma), (QStringList{QStringLiteral("B bez stavu"), QStringLiteral("C odeslaný")}));
    // A file without state reads as being edited.
    const TSoubor* noState = model().fileAt(model().index(0, 0, model().indexOfId(firma)));
    EXPECT_EQ(noState->stav(), 0);
    EXPECT_FALSE(noState->readOnly());

    m_window->action(QStringLiteral("actHideTaked"))->setChecked(false);
    EXPECT_EQ(fileNames(firma).size(), 3);
}

TEST_F(MainWindowTest, StatusBarShowsYearPersonsAndState)
{
    const int firma = addFirma(QStringLiteral("Alfa"));
    // One row per file: its person count, its state, and the texts expected in status panels 2 and
    // 4.
    struct Case {
        int persons;
        int stav;
        const char* personsText;
        const char* stateText;
    };
    // The person counts 1, 3, 5 and 0 cover the three Czech plural forms. State 0 shows an empty
    // state text.
    const Case cases[] = {
        {1, 0, "1 pojištěnec", ""},
        {3, 3, "3 pojištěnci", "odeslán a nepotvrzen"},
        {5, 5, "5 pojištěnců", "odeslán a odmítnut, chyba 2"},
        {0, 1, "0 pojištěnců", "uložen do souboru"},
    };
    QList<int> ids;
    for (const Case& c : cases) {
        ids.append(addFile(firma, 1, QStringLiteral("F%1").arg(c.persons), c.stav, c.persons));
        // Two error rows for the rejected file produce the count in "chyba 2"; the texts are not
        // read, only counted.
        if (c.stav == 5)
            for (int i = 0; i < 2; ++i)
                exec(QStringLiteral("insert into p_errors (soubor, rodcis, errmsg) values (%1, '1', 'x')")
                         .arg(ids.last()));
    }
    openWindow();
    for (int i = 0; i < ids.size(); ++i) {
        ASSERT_TRUE(m_window->selectId(ids[i]));
        // Panel 1 shows the same year text for every file of agenda 1.
        EXPECT_EQ(m_window->statusText(1), QStringLiteral("rok 2026"));
        EXPECT_EQ(m_window->statusText(2), QString::fromUtf8(cases[i].personsText));
        EXPECT_EQ(m_window->statusText(4), QString::fromUtf8(cases[i].stateText));
    }

    // Selecting the organisation clears the file panels.
    m_window->selectId(firma);
    // Panels 2 and 4 describe a file only, so selecting an organisation empties them.
    EXPECT_TRUE(m_window->statusText(2).isEmpty());
    EXPECT_TRUE(m_window->statusText(4).isEmpty());
}

TEST_F(MainWindowTest, AFileInASendingSessionIsItalicBusyAndLocked)
{
    const int firma = addFirma(QStringLiteral("Alfa"));
    // Two persons, so the file is not empty.
    const int file = addFile(firma, 1, QStringLiteral("F"), 0, 2);
    openWindow();
    m_window->selectId(file);
    // Before the message the file can still be deleted; this is the baseline that the checks below
    // contrast with.
    EXPECT_TRUE(m_window->action(QStringLiteral("actDelSoubor"))->isEnabled());

    // The message is queued and only takes effect once events are processed. Here it marks the
    // file as being in a sending session.
    QCoreApplication::postEvent(m_window.get(), new WindowMessage(msg::kPersonsChanged, 1, file));
    QCoreApplication::processEvents();
    const QModelIndex index = model().indexOfFile(file);
    // A busy file is drawn in italics, reads as read-only and shows the session text in panel 4.
    EXPECT_TRUE(index.data(Qt::FontRole).value<QFont>().italic());
    EXPECT_TRUE(model().fileAt(index)->readOnly());
    EXPECT_EQ(m_window->statusText(4), QStringLiteral("Komunikace s PVS"));
    for (const char* name : {"actDelSoubor", "actMoveSoubor", "actCopySoubor", "actPodaniUnlock"})
        EXPECT_FALSE(m_window->action(QString::fromLatin1(name))->isEnabled()) << name;
    // The copy/move drop is refused for it.
    std::unique_ptr<QMimeData> data(model().mimeData({index}));
    const int other = addFirma(QStringLiteral("Beta"));
    // A reload rebuilds the file nodes and takes the busy flag from the running sessions, so the
    // flag set by the message does not survive.
    m_window->ReloadTree(file);
    EXPECT_FALSE(model().fileById(file)->busy()); // a reload asks the sessions, and none runs

    // The file is marked busy again so the drop check below runs against a busy file.
    QCoreApplication::postEvent(m_window.get(), new WindowMessage(msg::kPersonsChanged, 1, file));
    QCoreApplication::processEvents();
    EXPECT_FALSE(model().canDropMimeData(data.get(), Qt::MoveAction, -1, -1, model().indexOfId(other)));
}

TEST_F(MainWindowTest, AgendaSwitchAndBackRestoresEachSelection)
{
    const int alfa = addFirma(QStringLiteral("Alfa"));
    const int beta = addFirma(QStringLiteral("Beta"));
    addFile(alfa, 1, QStringLiteral("D1"));
    const int pension = addFile(beta, 1, QStringLiteral("D2"));
    addFile(alfa, 2, QStringLiteral("N1"));
    const int sickness = addFile(beta, 2, QStringLiteral("N2"));
    openWindow();
    // A new window starts in agenda 1.
    EXPECT_EQ(m_window->agenda(), 1);
    ASSERT_TRUE(m_window->selectId(pension));

    // Triggering the sickness action switches to agenda 2, and the tree shows only agenda-2 files.
    m_window->action(QStringLiteral("actAgendaNem"))->trigger();
    EXPECT_EQ(m_window->agenda(), 2);
    EXPECT_EQ(fileNames(alfa), QStringList{QStringLiteral("N1")});
    ASSERT_TRUE(m_window->selectId(sickness));

    // Ctrl+Tab in the tree toggles the agenda.
    QTest::keyClick(m_window->treeView(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(m_window->agenda(), 1);
    // Each agenda keeps its own selection, so returning to agenda 1 lands on the pension file
    // chosen before the switch.
    EXPECT_EQ(currentId(), pension);
    // The checked agenda action follows the switch.
    EXPECT_TRUE(m_window->action(QStringLiteral("actAgendaDuch"))->isChecked());

    m_window->SetAgenda(2);
    EXPECT_EQ(currentId(), sickness);
    EXPECT_EQ(m_window->currentFirma()->id, beta);
    // Panel 1 is empty in agenda 2, while in agenda 1 it shows the year.
    EXPECT_EQ(m_window->statusText(1), QString()); // no year in the sickness agenda
}

TEST_F(MainWindowTest, LayoutIsRememberedAndADeletedIdSelectsTheFirstNode)
{
    const int alfa = addFirma(QStringLiteral("Alfa"));
    const int beta = addFirma(QStringLiteral("Beta"));
    addFile(alfa, 1, QStringLiteral("D1"));
    const int kept = addFile(beta, 1, QStringLiteral("D2"));
    const int sickness = addFile(beta, 2, QStringLiteral("N2"));
    openWindow();
    // In agenda 1 the layout is: the kept file selected and Alfa expanded. In agenda 2: the
    // sickness file selected, Beta collapsed and accepted files hidden.
    m_window->selectId(kept);
    m_window->treeView()->expand(model().indexOfId(alfa));
    m_window->SetAgenda(2);
    m_window->selectId(sickness);
    m_window->treeView()->collapse(model().indexOfId(beta));
    m_window->action(QStringLiteral("actHideTaked"))->setChecked(true);
    // The second window restores what this one had when it closed.
    m_window->close();

    // A new window comes back in the same agenda, on the same node, with the same expansion.
    openWindow();
    EXPECT_EQ(m_window->agenda(), 2);
    EXPECT_EQ(currentId(), sickness);
    EXPECT_TRUE(m_window->action(QStringLiteral("actHideTaked"))->isChecked());
    // The agenda-1 selection and expansion come back as well, not only those of the agenda the
    // window closed in.
    m_window->SetAgenda(1);
    EXPECT_EQ(currentId(), kept);
    EXPECT_TRUE(m_window->treeView()->isExpanded(model().indexOfId(alfa)));
    m_window->close();

    // The remembered agenda-1 node no longer exists, so the next window has to fall back.
    exec(QStringLiteral("delete from soubory where id = %1").arg(kept));
    openWindow();
    m_window->SetAgenda(1);
    // The fallback replaces the remembered id with the first node, the organisation Alfa at level
    // 0, row 0.
    EXPECT_EQ(m_window->lastId(1), alfa);
    EXPECT_EQ(currentId(), alfa);
    EXPECT_EQ(MainTreeModel::level(m_window->treeView()->currentIndex()), 0);
    EXPECT_EQ(m_window->treeView()->currentIndex().row(), 0);
}

TEST_F(MainWindowTest, DroppingAFileOnItsOwnOrganisationDoesNothingCtrlOnAnotherCopies)
{
    const int alfa = addFirma(QStringLiteral("Alfa"));
    const int beta = addFirma(QStringLiteral("Beta"));
    const int file = addFile(alfa, 1, QStringLiteral("Mzdy"), 4, 2);
    openWindow();
    // The tester checks the model's consistency through every later change and stops the test on
    // the first breach. Its parent is the window, so it is destroyed with it.
    new QAbstractItemModelTester(&model(), QAbstractItemModelTester::FailureReportingMode::Fatal, m_window.get());
    std::unique_ptr<QMimeData> data(model().mimeData({model().indexOfFile(file)}));
    ASSERT_TRUE(data);

    // Onto its own organisation: refused, and nothing is asked.
    EXPECT_FALSE(model().canDropMimeData(data.get(), Qt::MoveAction, -1, -1, model().indexOfId(alfa)));
    model().dropMimeData(data.get(), Qt::CopyAction, -1, -1, model().indexOfId(alfa));
    m_window->copyOrMoveFile(file, alfa, false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_script.messages().isEmpty());
    // Between nodes or onto a file it is no drop either.
    EXPECT_FALSE(model().canDropMimeData(data.get(), Qt::MoveAction, 0, 0, model().indexOfId(beta)));
    EXPECT_FALSE(model().canDropMimeData(data.get(), Qt::MoveAction, -1, -1, model().indexOfFile(file)));

    // With Ctrl onto another organisation: the copy question, then a copy in state 0.
    m_script.pushAnswer(Answer::Yes);
    // The drop returns false even though a copy follows: the copy happens only after events are
    // processed.
    EXPECT_FALSE(model().dropMimeData(data.get(), Qt::CopyAction, -1, -1, model().indexOfId(beta)));
    QCoreApplication::processEvents();
    ASSERT_EQ(m_script.messages().size(), 1);
    EXPECT_EQ(m_script.messages()[0].text, QStringLiteral("Opravdu zkopírovat \"Mzdy\" do \"Beta\"? "));
    EXPECT_EQ(m_script.messages()[0].caption, QStringLiteral("Zkopírovat"));
    EXPECT_EQ(fileNames(alfa), QStringList{QStringLiteral("Mzdy")});
    EXPECT_EQ(fileNames(beta), QStringList{QStringLiteral("Mzdy")});
    // After the copy the selection is on the new file.
    const TSoubor* copy = m_window->currentSoubor();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->id, file);
    EXPECT_EQ(copy->firma, beta);
    // The copy is reset from state 4 to 0 and carries both persons of the original.
    EXPECT_EQ(copy->stav(), 0);
    EXPECT_EQ(copy->personCount, 2);

    // Without Ctrl it moves; answered No nothing changes.
    m_script.clear();
    m_script.pushAnswer(Answer::No);
    data.reset(model().mimeData({model().indexOfFile(file)}));
    // A Move drop asks the move question. Answering No leaves the file under Alfa in the database.
    model().dropMimeData(data.get(), Qt::MoveAction, -1, -1, model().indexOfId(beta));
    QCoreApplication::processEvents();
    ASSERT_EQ(m_script.messages().size(), 1);
    EXPECT_EQ(m_script.messages()[0].text, QStringLiteral("Opravdu přesunout \"Mzdy\" do \"Beta\"? "));
    EXPECT_EQ(scalar(QStringLiteral("select firma from soubory where id = %1").arg(file)).toInt(), alfa);
}

TEST_F(MainWindowTest, PersonsDropGoesOnlyIntoAnotherEditableFile)
{
    const int firma = addFirma(QStringLiteral("Alfa"));
    const int source = addFile(firma, 1, QStringLiteral("A"));
    const int editable = addFile(firma, 1, QStringLiteral("B"));
    const int sent = addFile(firma, 1, QStringLiteral("C"), 3);
    QList<int> dropped;
    bool copied = false;
    // The hook is static, so it is cleared at the end of the test. It records the source file, the
    // target and the person ids as one flat list, plus the copy flag.
    TFormMain_ORVINA::setPersonsDrop([&](int from, const QList<int>& ids, TSoubor& target, bool copy) {
        dropped = QList<int>{from, target.id} + ids;
        copied = copy;
    });
    openWindow();
    // The numbers 41 and 42 are person ids that are only passed through to the hook.
    std::unique_ptr<QMimeData> data(MainTreeModel::personsMimeData(source, {41, 42}));
    // Refused targets: the source file itself, a sent file in state 3 (even for a copy), and an
    // organisation node.
    EXPECT_FALSE(model().canDropMimeData(data.get(), Qt::MoveAction, -1, -1, model().indexOfFile(source)));
    EXPECT_FALSE(model().canDropMimeData(data.get(), Qt::CopyAction, -1, -1, model().indexOfFile(sent)));
    EXPECT_FALSE(model().canDropMimeData(data.get(), Qt::MoveAction, -1, -1, model().indexOfId(firma)));
    // A CopyAction drop reaches the hook with copy set to true.
    model().dropMimeData(data.get(), Qt::CopyAction, -1, -1, model().indexOfFile(editable));
    QCoreApplication::processEvents();
    EXPECT_EQ(dropped, (QList<int>{source, editable, 41, 42}));
    EXPECT_TRUE(copied);

    // Moving out of a read-only file is refused, copying out of it is allowed.
    data.reset(MainTreeModel::personsMimeData(sent, {43}));
    // The source is now the read-only file: a move would take persons out of it, a copy would not.
    EXPECT_FALSE(model().canDropMimeData(data.get(), Qt::MoveAction, -1, -1, model().indexOfFile(editable)));
    EXPECT_TRUE(model().canDropMimeData(data.get(), Qt::CopyAction, -1, -1, model().indexOfFile(editable)));
    TFormMain_ORVINA::setPersonsDrop({});
}

TEST_F(MainWindowTest, DeletingAnOrganisationAsksAndReloads)
{
    const int alfa = addFirma(QStringLiteral("Alfa"));
    addFirma(QStringLiteral("Beta"));
    addFile(alfa, 1, QStringLiteral("F"));
    openWindow();
    m_window->selectId(alfa);

    // Answering No keeps both organisations.
    m_script.pushAnswer(Answer::No);
    m_window->action(QStringLiteral("actDelFirma"))->trigger();
    EXPECT_EQ(firmaNames().size(), 2);

    m_script.pushAnswer(Answer::Yes);
    m_window->action(QStringLiteral("actDelFirma"))->trigger();
    // The question uses CRLF line breaks and warns that all files go too.
    EXPECT_EQ(m_script.lastMessageText(),
              QStringLiteral("Opravdu organizaci Alfa \r\ntrvale odstranit?\r\n(Včetně všech souborů.)"));
    EXPECT_EQ(firmaNames(), QStringList{QStringLiteral("Beta")});
    // The only file belonged to Alfa, so no files remain at all.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from soubory")).toInt(), 0);
    // The deleted organisation is also gone from the by-id lookup that other windows use.
    EXPECT_EQ(TFirma::FirmaById(alfa), nullptr);
}

TEST_F(MainWindowTest, TwoFinishedSessionsAreVisitedByTwoClicksOnTheStatusIcon)
{
    const int firma = addFirma(QStringLiteral("Alfa"));
    const int pension = addFile(firma, 1, QStringLiteral("D"), 4);
    const int sickness = addFile(firma, 2, QStringLiteral("N"), 5);
    openWindow();
    m_window->selectId(firma);
    // No session has finished yet, so no icon.
    EXPECT_FALSE(m_window->statusIconShown());

    // The user works in another window: no question, each session is listed once.
    QWidget other;
    other.show();
    other.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_NE(QApplication::activeWindow(), m_window.get());
    QCoreApplication::postEvent(m_window.get(), new WindowMessage(msg::kPodaniDone, 1, pension));
    QCoreApplication::postEvent(m_window.get(), new WindowMessage(msg::kPodaniDone, 2, sickness));
    // The same session is posted twice but listed once, so the list holds two entries.
    QCoreApplication::postEvent(m_window.get(), new WindowMessage(msg::kPodaniDone, 2, sickness));
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_script.messages().isEmpty());
    EXPECT_EQ(m_window->finishedSessions().size(), 2);
    EXPECT_TRUE(m_window->statusIconShown());

    // The first click goes to the first listed session, the agenda-1 file, and the icon stays
    // while one entry remains.
    clickStatusIcon();
    EXPECT_EQ(m_window->agenda(), 1);
    EXPECT_EQ(currentId(), pension);
    EXPECT_TRUE(m_window->statusIconShown());

    // The second click switches to agenda 2 for the other file and empties the list, which hides
    // the icon.
    clickStatusIcon();
    EXPECT_EQ(m_window->agenda(), 2);
    EXPECT_EQ(currentId(), sickness);
    EXPECT_FALSE(m_window->statusIconShown());
    EXPECT_TRUE(m_window->finishedSessions().isEmpty());
}

TEST_F(MainWindowTest, NumberedMessagesRunTaggedActionsAndReloadSelecting)
{
    const int alfa = addFirma(QStringLiteral("Alfa"));
    addFirma(QStringLiteral("Beta"));
    openWindow();
    m_window->selectId(alfa);
    // The file is added behind the window's back, so it is not in the tree until a message asks
    // for a reload.
    const int file = addFile(alfa, 1, QStringLiteral("Nový"));

    // 1215/21: reload and select.
    QCoreApplication::postEvent(m_window.get(), new WindowMessage(msg::kFirmaChanged, 21, file));
    QCoreApplication::processEvents();
    EXPECT_EQ(currentId(), file);

    // 1215 with a tag runs that action, but only when it names this window.
    m_window->selectId(alfa);
    // Tag 13 with 0 as the window argument does not name this window, so nothing runs and nothing
    // is asked.
    QCoreApplication::postEvent(m_window.get(), new WindowMessage(msg::kFirmaChanged, 13, 0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_script.messages().isEmpty());
    m_script.pushAnswer(Answer::No);
    // The window's own address in the argument makes it run the tagged action. That action asks
    // the organisation deletion question, and the queued No keeps Alfa.
    QCoreApplication::postEvent(m_window.get(),
                                new WindowMessage(msg::kFirmaChanged, 13, reinterpret_cast<qintptr>(m_window.get())));
    QCoreApplication::processEvents();
    ASSERT_EQ(m_script.messages().size(), 1);
    EXPECT_TRUE(m_script.lastMessageText().startsWith(QStringLiteral("Opravdu organizaci Alfa")));

    // 1214/5: the file row is read again.
    m_window->selectId(file);
    // The state is changed directly in the database; only the message makes the window read the
    // row again.
    exec(QStringLiteral("update soubory set stav = 1 where id = %1").arg(file));
    QCoreApplication::postEvent(m_window.get(), new WindowMessage(msg::kFileChanged, 5, file));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_window->statusText(4), QStringLiteral("uložen do souboru"));
    // In state 1 the file can be unlocked back to editing.
    EXPECT_TRUE(m_window->action(QStringLiteral("actPodaniUnlock"))->isEnabled());
}

TEST_F(MainWindowTest, AFailingFirstShowReportsWhatFailed)
{
    addFirma(QStringLiteral("Alfa"));
    // The organisation panel reads from the database when it is first shown, and that read fails.
    TFormMain_ORVINA::contentFrame(TFormMain_ORVINA::Frame::Firma) = {
        [](QWidget* parent) { return new QLabel(parent); },
        [this](QWidget*, const std::shared_ptr<TFirma>&, const std::shared_ptr<TSoubor>&, int) {
            scalar(QStringLiteral("select nothing from panel_missing"));
        }};
    // This test reads the messages from its own scripted interaction, created here.
    ScopedScriptedInteraction script;
    openWindow();
    // The hook is cleared before any assertion, so a failed ASSERT cannot leave it installed for
    // later tests.
    TFormMain_ORVINA::contentFrame(TFormMain_ORVINA::Frame::Firma) = {};
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages().first().kind, MessageKind::Error);
    // The error text must name the missing table and carry the engine's SQLCode and GDSCode.
    EXPECT_TRUE(script.lastMessageText().contains(QStringLiteral("PANEL_MISSING")));
    EXPECT_TRUE(script.lastMessageText().contains(QStringLiteral("[SQLCode=-204, GDSCode=")))
        << script.lastMessageText().toStdString();
    // The failure is reported but the window still shows and the tree is still filled.
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(firmaNames(), QStringList{QStringLiteral("Alfa")});
}

TEST_F(MainWindowTest, Screenshots)
{
    const int alfa = addFirma(QStringLiteral("Stavby Morava s.r.o."));
    const int beta = addFirma(QStringLiteral("Pekárna U Mlýna"));
    exec(QStringLiteral("update firmy set nazevorg = 'Stavby Morava, společnost s ručením omezeným', ulice = 'Polní', "
                        "cislo = '12', obec = 'Brno', psc = '60200', ico = '12345678' where id = %1")
             .arg(alfa));
    exec(QStringLiteral("update firmy set poznamka = 'Podklady dodává účetní vždy do 10. dne v měsíci.' where id = %1")
             .arg(alfa));
    // The files cover several states and person counts in both agendas, so the screenshots show
    // each kind of node.
    addFile(alfa, 1, QStringLiteral("ELDP 2025"), 4, 12);
    const int file = addFile(alfa, 1, QStringLiteral("ELDP 2026"), 0, 3);
    addFile(alfa, 1, QStringLiteral("Opravy 2025"), 5, 2);
    addFile(alfa, 1, QStringLiteral("Prázdný"), 0, 0);
    addFile(beta, 1, QStringLiteral("Důchody 2026"), 3, 5);
    addFile(beta, 1, QStringLiteral("Uloženo"), 1, 1);
    addFile(alfa, 2, QStringLiteral("Přihlášky leden"), 0, 4);
    addFile(beta, 2, QStringLiteral("Odhlášky"), 4, 1);
    openWindow();
    // Activating the window and focusing the tree before grabbing makes the selection appear as it
    // does in a focused window.
    m_window->activateWindow();
    m_window->treeView()->setFocus();
    QCoreApplication::processEvents();
    m_window->treeView()->expandAll();
    m_window->selectId(alfa);
    screenshot(QStringLiteral("main_window_organisation"));
    m_window->selectId(file);
    screenshot(QStringLiteral("main_window_file"));
    m_window->SetAgenda(2);
    // The tree is expanded again because the agenda switch rebuilds it.
    m_window->treeView()->expandAll();
    screenshot(QStringLiteral("main_window_sickness"));
}

TEST_F(MainWindowTest, AFinishedSessionInTheActiveWindowOffersToGoToTheFile)
{
    const int firma = addFirma(QStringLiteral("Alfa"));
    const int sickness = addFile(firma, 2, QStringLiteral("N"), 4);
    openWindow();
    m_window->activateWindow();
    QCoreApplication::processEvents();
    // On a platform that cannot activate windows the main window would count as inactive, and the
    // question this test needs would not be asked.
    if (QApplication::activeWindow() != m_window.get())
        GTEST_SKIP() << "the platform does not activate windows";

    m_script.pushAnswer(Answer::Yes);
    // The queued answer accepts going to the file, and the ticked box turns the question off for
    // next time.
    m_script.pushCheckBox(true);
    QCoreApplication::postEvent(m_window.get(), new WindowMessage(msg::kPodaniDone, 0x0102, sickness));
    QCoreApplication::processEvents();
    ASSERT_EQ(m_script.messages().size(), 1);
    EXPECT_TRUE(
        m_script.lastMessageText().startsWith(QStringLiteral("Komunikace s Portálem veřejné správy ukončena.")));
    EXPECT_EQ(m_script.messages().first().checkBoxText, QStringLiteral("&Příště se neptat a nepřecházet"));
    EXPECT_EQ(m_window->agenda(), 2);
    EXPECT_EQ(currentId(), sickness);
    // Going to the file consumes its entry, so the list stays empty.
    EXPECT_TRUE(m_window->finishedSessions().isEmpty());

    // The ticked box turned the question off: nothing is asked; the session waits in the list.
    EXPECT_FALSE(m_dm->switches().podaniDoneGoto);
    // With the switch off, the same notification in the active window asks nothing and only adds
    // to the list.
    QCoreApplication::postEvent(m_window.get(), new WindowMessage(msg::kPodaniDone, 2, sickness));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_script.messages().size(), 1);
    EXPECT_EQ(m_window->finishedSessions().size(), 1);
}

TEST_F(MainWindowTest, LockAndUnlockChangeTheFileOnlyOnYes)
{
    const int firma = addFirma(QStringLiteral("Alfa"));
    // State 3 (sent, not confirmed) is the state in which locking is offered.
    const int file = addFile(firma, 1, QStringLiteral("F"), 3, 2);
    openWindow();
    m_window->selectId(file);
    QAction* lock = m_window->action(QStringLiteral("actPodaniLock"));
    QAction* unlock = m_window->action(QStringLiteral("actPodaniUnlock"));
    ASSERT_TRUE(lock->isEnabled());

    m_script.pushAnswer(Answer::No);
    // Answering No leaves the state unchanged.
    lock->trigger();
    EXPECT_EQ(m_window->currentSoubor()->stav(), 3);

    m_script.pushAnswer(Answer::Yes);
    lock->trigger();
    // Yes stores state 4 in memory and in the database, switches which of lock and unlock is
    // enabled and changes the node icon.
    EXPECT_EQ(m_script.messages().last().caption, QStringLiteral("Uzamčení souboru podání"));
    EXPECT_EQ(m_window->statusText(4), QStringLiteral("odeslán a údajně převzat"));
    EXPECT_EQ(scalar(QStringLiteral("select stav from soubory where id = %1").arg(file)).toInt(), 4);
    EXPECT_FALSE(lock->isEnabled());
    EXPECT_TRUE(unlock->isEnabled());
    // Comparing cache keys checks that the node uses the very icon NodeIcons returns for an
    // accepted file.
    EXPECT_EQ(model().indexOfFile(file).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
              NodeIcons::icon(mainwin::NodeImage::FileAccepted).cacheKey());

    m_script.pushAnswer(Answer::Yes);
    // Unlocking returns to state 0, the editing state, in which the file can be deleted again.
    unlock->trigger();
    EXPECT_EQ(m_window->currentSoubor()->stav(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select stav from soubory where id = %1").arg(file)).toInt(), 0);
    EXPECT_FALSE(unlock->isEnabled());
    EXPECT_TRUE(m_window->action(QStringLiteral("actDelSoubor"))->isEnabled());
}

TEST_F(MainWindowTest, FailedLockLeavesTheTreeAtTheStoredState)
{
    const int firma = addFirma(QStringLiteral("Alfa"));
    const int file = addFile(firma, 1, QStringLiteral("F"), 3, 2);
    // A stored submission row for the file, which must survive the failed lock below.
    exec(QStringLiteral("insert into submissions (soubor, submission_cnt) values (%1, 1)").arg(file));
    openWindow();
    m_window->selectId(file);
    QAction* lock = m_window->action(QStringLiteral("actPodaniLock"));

    // Another workstation received the rejection meanwhile.
    exec(QStringLiteral("update soubory set stav = 5 where id = %1").arg(file));
    m_script.pushAnswer(Answer::Yes);
    // The lock fails with an error, and the window takes the stored state 5, which updates both
    // the status text and the icon.
    lock->trigger();
    EXPECT_EQ(m_script.messages().last().kind, MessageKind::Error);
    EXPECT_EQ(m_window->currentSoubor()->stav(), 5);
    EXPECT_TRUE(m_window->statusText(4).startsWith(QStringLiteral("odeslán a odmítnut")));
    EXPECT_EQ(model().indexOfFile(file).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
              NodeIcons::icon(mainwin::NodeImage::FileRefused).cacheKey());

    // A database error: nothing changes, the stored submission stays.
    exec(QStringLiteral("create exception e_refused 'refused'"));
    exec(QStringLiteral("create trigger t_refuse for soubory before update as begin exception e_refused; end"));
    m_script.pushAnswer(Answer::Yes);
    lock->trigger();
    EXPECT_EQ(m_script.messages().last().kind, MessageKind::Error);
    EXPECT_EQ(m_window->currentSoubor()->stav(), 5);
    EXPECT_EQ(model().indexOfFile(file).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
              NodeIcons::icon(mainwin::NodeImage::FileRefused).cacheKey());
    // After the failed update the submission row is still there.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from submissions where soubor = %1").arg(file)).toInt(), 1);
}

TEST_F(MainWindowTest, PlainEditorsCreateOrganisationsAndFiles)
{
    addFirma(QStringLiteral("Alfa"));
    openWindow();
    // Fills the open dialog's name and presses OK.
    auto answerDialog = [](const QString& name) {
        QTimer::singleShot(0, [name] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            dialog->findChild<QLineEdit*>()->setText(name);
            dialog->accept();
            // A refused name leaves the dialog open.
            if (dialog->isVisible())
                dialog->reject();
        });
    };

    // "alfa" is refused because of the existing "Alfa", so the check ignores case.
    answerDialog(QStringLiteral("alfa"));
    m_window->action(QStringLiteral("actNewFirma"))->trigger();
    EXPECT_EQ(m_script.lastMessageText(), QStringLiteral("Organizace s názvem \"alfa\" již existuje."));
    EXPECT_EQ(firmaNames(), QStringList{QStringLiteral("Alfa")});

    // The surrounding spaces are trimmed, and the new organisation becomes the selection.
    answerDialog(QStringLiteral("  Beta  "));
    m_window->action(QStringLiteral("actNewFirma"))->trigger();
    EXPECT_EQ(firmaNames(), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta")}));
    ASSERT_TRUE(m_window->currentFirma());
    EXPECT_EQ(m_window->currentFirma()->nazev, QStringLiteral("Beta"));
    const int beta = m_window->currentFirma()->id;

    answerDialog(QStringLiteral("Mzdy"));
    // The new file goes under the selected organisation, Beta, with typ 1 while the window is in
    // agenda 1.
    m_window->action(QStringLiteral("actNewSoubor"))->trigger();
    ASSERT_TRUE(m_window->currentSoubor());
    EXPECT_EQ(m_window->currentSoubor()->nazev(), QStringLiteral("Mzdy"));
    EXPECT_EQ(m_window->currentSoubor()->firma, beta);
    EXPECT_EQ(m_window->currentSoubor()->typ, 1);
    EXPECT_EQ(fileNames(beta), QStringList{QStringLiteral("Mzdy")});

    answerDialog(QStringLiteral("Mzdy 2"));
    // Editing renames the selected file in place.
    m_window->action(QStringLiteral("actEditSoubor"))->trigger();
    EXPECT_EQ(fileNames(beta), QStringList{QStringLiteral("Mzdy 2")});
}

TEST_F(MainWindowTest, InstalledContentFramesReplaceThePlainSummaries)
{
    const int alfa = addFirma(QStringLiteral("Alfa"));
    const int beta = addFirma(QStringLiteral("Beta"));
    const int file = addFile(beta, 1, QStringLiteral("F"), 0, 3);
    // It counts factory calls: one frame is made per window and reused for every selection.
    int created = 0;
    TFormMain_ORVINA::contentFrame(TFormMain_ORVINA::Frame::Firma) = {
        [&created](QWidget* parent) {
            ++created;
            return new QLabel(parent);
        },
        [](QWidget* frame, const std::shared_ptr<TFirma>& firma, const std::shared_ptr<TSoubor>&, int agenda) {
            if (firma) // none while the tree reloads
                static_cast<QLabel*>(frame)->setText(firma->nazev + QString::number(agenda));
        }};
    // A second frame, for the persons tab; it fills only when a file is selected.
    TFormMain_ORVINA::contentFrame(TFormMain_ORVINA::Frame::Lide) = {
        [](QWidget* parent) { return new QLabel(parent); },
        [](QWidget* frame, const std::shared_ptr<TFirma>& firma, const std::shared_ptr<TSoubor>& soubor, int) {
            if (soubor)
                static_cast<QLabel*>(frame)->setText(firma->nazev + QLatin1Char('/') + soubor->nazev());
        }};
    openWindow();
    auto* firmaPage = m_window->findChild<QTabWidget*>(QStringLiteral("PageFirma"));
    auto* souborPage = m_window->findChild<QTabWidget*>(QStringLiteral("PageSoubor"));
    m_window->selectId(alfa);
    m_window->selectId(beta);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(firmaPage->tabText(0), QStringLiteral("Organizace"));
    // The fill got Beta and agenda 1, the last selection.
    EXPECT_EQ(static_cast<QLabel*>(firmaPage->widget(0))->text(), QStringLiteral("Beta1"));

    m_window->selectId(file);
    EXPECT_EQ(static_cast<QLabel*>(souborPage->widget(0))->text(), QStringLiteral("Beta/F"));
    EXPECT_EQ(souborPage->tabText(0), QStringLiteral("Pojištěnci"));
    // Only tab 0 of the file page is replaced; tab 1 is still the plain one.
    EXPECT_EQ(souborPage->widget(1)->objectName(), QStringLiteral("TabSoubor")); // still the plain one
    // The static hooks are cleared so later windows get the plain summaries.
    TFormMain_ORVINA::contentFrame(TFormMain_ORVINA::Frame::Firma) = {};
    TFormMain_ORVINA::contentFrame(TFormMain_ORVINA::Frame::Lide) = {};
}

// Actions that later modules connect follow the selection: off on an organisation, on for a file that
// is not in a sending session (the import actions only while it can be edited).
TEST_F(MainWindowTest, ConnectedFileActionsFollowTheSelection)
{
    const QStringList names = {QStringLiteral("actPodaniSave"), QStringLiteral("actReportOpisSouboru"),
                               QStringLiteral("actImportDbf")};
    int calls = 0;
    // The callbacks are registered before the window is built so the window can connect them; all
    // of them share one counter.
    for (const QString& name : names)
        TFormMain_ORVINA::windowActions().insert(name, [&calls](TFormMain_ORVINA&) { ++calls; });
    const int firma = addFirma(QStringLiteral("Alfa"));
    const int file = addFile(firma, 1, QStringLiteral("F"));
    openWindow();
    m_window->selectId(firma);
    for (const QString& name : names)
        EXPECT_FALSE(m_window->action(name)->isEnabled()) << name.toStdString();
    m_window->selectId(file);
    for (const QString& name : names) {
        EXPECT_TRUE(m_window->action(name)->isEnabled()) << name.toStdString();
        m_window->action(name)->trigger();
    }
    // Each enabled action ran its callback once, so the count equals the number of names.
    EXPECT_EQ(calls, names.size());
    // The static registry is emptied again so later tests do not see these actions.
    for (const QString& name : names)
        TFormMain_ORVINA::windowActions().remove(name);
}

// Saving to a file and sending are offered only while the file may be handed over (being edited or saved
// to a file); in every later state the portal may hold its submission. State 2 without a session of this
// program says the submission may have arrived.
TEST_F(MainWindowTest, SaveAndSendOnlyWhileTheFileMayBeHandedOver)
{
    const QStringList names = {QStringLiteral("actPodaniSave"), QStringLiteral("actPodaniSend")};
    for (const QString& name : names)
        TFormMain_ORVINA::windowActions().insert(name, [](TFormMain_ORVINA&) {});
    const int firma = addFirma(QStringLiteral("Alfa"));
    QList<int> files;
    // One file per state from 0 to 5, in that order, so files.at(state) has that state.
    for (int state = 0; state <= 5; ++state)
        files.append(addFile(firma, 1, QStringLiteral("F%1").arg(state), state));
    openWindow();
    for (int state = 0; state <= 5; ++state) {
        SCOPED_TRACE(state);
        m_window->selectId(files.at(state));
        for (const QString& name : names)
            EXPECT_EQ(m_window->action(name)->isEnabled(), state <= 1) << name.toStdString();
        if (state == 2) {
            EXPECT_EQ(m_window->currentSoubor()->StateText(), orvina::texts::kStatePossiblyDelivered);
        }
    }
    // The registered actions are removed, as in the previous test.
    for (const QString& name : names)
        TFormMain_ORVINA::windowActions().remove(name);
}
