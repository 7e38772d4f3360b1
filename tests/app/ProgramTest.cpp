// The assembled program: the real main window with the pages, editors and form windows that the program
// connects to it, walked through as a clerk does (agendas, tabs, forms, deleting, a rejected send against
// the gateway simulator and its protocol, the column editor), and an audit of the controls the windows
// offer. Under the sanitizers a page that uses a record the tree has freed stops the walk.
#include "Program.h"
#include "GatewayWindowFixture.h"
#include "app/ui/Application.h"
#include "app/ui/FormMain_ORVINA.h"
#include "app/ui/MainTreeModel.h"
#include "app/ui/MainTreeView.h"
#include "common/DatabaseFixture.h"
#include "common/TestSupport.h"
#include "forms/Texts.h"
#include "forms/ui/FormColumns.h"
#include "forms/ui/FormSheetWindow.h"
#include "forms/ui/FormSoubEdit.h"
#include "forms/ui/FormZamEdit.h"
#include "forms/ui/FrameFirma.h"
#include "forms/ui/FrameLide.h"
#include "platform/ScriptedInteraction.h"
#include "platform/TuningSettings.h"
#include "portal/FeederList.h"
#include "portal/PortalTestSupport.h"
#include "portal/SendingSession.h"
#include "portal/TransferSupport.h"
#include "portal/ui/FrameSoubor.h"
#include "records/Soubor.h"
#include "records/User.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orvina;
using namespace orvina::portal;

namespace {

const QString kPending = QStringLiteral("Bude doplněno");

// Acts on the next modal dialog once it is shown (also one opened inside another's event loop).
void onModal(QObject* owner, std::function<void(QDialog*)> act)
{
    auto* timer = new QTimer(owner);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

class ProgramTest : public test::GatewayWindowFixture {
protected:
    void SetUp() override
    {
        GatewayWindowFixture::SetUp();
        // The program as main() assembles it.
        ApplicationParts parts;
        assembleProgram(parts);
        parts.createObjects(dm());
    }
    void TearDown() override
    {
        m_window.reset();
        GatewayWindowFixture::TearDown();
    }

    TFormMain_ORVINA& openWindow()
    {
        m_window = std::make_unique<TFormMain_ORVINA>(*m_dm);
        m_window->resize(1000, 700);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return *m_window;
    }
    QAction* action(const char* name) { return m_window->action(QString::fromLatin1(name)); }
    // A click on the node of the record in the tree, then the tree's change delay.
    void click(int id)
    {
        MainTreeView* tree = m_window->treeView();
        const QModelIndex index = m_window->treeModel()->indexOfId(id);
        ASSERT_TRUE(index.isValid()) << id;
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
        QTest::qWait(300);
    }
    void clickAgendaTab(int agenda)
    {
        auto* tabs = m_window->findChild<QTabBar*>(QStringLiteral("TabAgenda"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(agenda - 1).center());
        QTest::qWait(300);
    }
    QString firmaPageName() { return m_window->findChild<TFrameFirma*>()->EditNazev->text(); }
    QAction* personAction(const char* name)
    {
        for (QAction* candidate : m_window->findChild<TFrameLide*>()->personActions())
            if (candidate->objectName() == QLatin1String(name))
                return candidate;
        return nullptr;
    }

    // A file of agenda 1 whose submission is sent: the conversation ends with the agency's rejection
    // naming the person.
    int sentFile(int firma, const QString& rodcis)
    {
        const int id = fileSentAndStopped(firma, QStringLiteral("ELDP 2026"),
                                          QStringLiteral("acks=2,poll=1,result=business,rows=1,rodcis=") + rodcis);
        const int person = addPerson(id, 1, QStringLiteral("Novák"));
        exec(QStringLiteral("update p_eldp set rodcis = :r, modif = 1 where id = :id"),
             {{QStringLiteral("r"), rodcis}, {QStringLiteral("id"), person}});
        return id;
    }

    std::unique_ptr<TFormMain_ORVINA> m_window;
};

TEST_F(ProgramTest, AClerksWalkThroughTheMainWindow)
{
    const int alfa = addFirma(QStringLiteral("Alfa"));
    const int beta = addFirma(QStringLiteral("Beta"));
    const int sent = sentFile(alfa, QStringLiteral("8001011001"));
    const int empty = addFile(alfa, 1, QStringLiteral("Prázdný"));
    const int sickness = addFile(beta, 2, QStringLiteral("Přihlášky"));
    addPerson(sickness, 2, QStringLiteral("Dvořák"));
    openWindow();

    // The organisation page, then the other agenda's tab: the page shows the organisation of that tree.
    click(alfa);
    EXPECT_EQ(firmaPageName(), QStringLiteral("Alfa"));
    clickAgendaTab(2);
    EXPECT_EQ(m_window->agenda(), 2);
    click(beta);
    EXPECT_EQ(firmaPageName(), QStringLiteral("Beta"));
    clickAgendaTab(1);

    // A form opened from the persons page and closed, then the other agenda.
    m_window->treeView()->expandAll();
    click(sent);
    bool formShown = false;
    onModal(m_window.get(), [&](QDialog* dialog) {
        formShown = qobject_cast<TFormSheetWindow*>(dialog) != nullptr;
        dialog->reject();
    });
    personAction("actLideForm")->trigger();
    EXPECT_TRUE(formShown);
    clickAgendaTab(2);
    click(sickness);
    clickAgendaTab(1);

    // The rejected send: the state query finishes the conversation against the simulator.
    m_window->treeView()->expandAll();
    click(sent);
    ASSERT_TRUE(action("actPodaniStav")->isEnabled());
    action("actPodaniStav")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->finishedSessions().isEmpty(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->treeModel()->fileById(sent)->stav(), 5, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!TFeederList::instance().Any(), 5000);
    QTest::qWait(300);
    EXPECT_EQ(
        scalar(QStringLiteral("select modif from p_eldp where soubor = :f"), {{QStringLiteral("f"), sent}}).toInt(), 2);

    // Its protocol from the main window, then a click on another file of the tree.
    ASSERT_TRUE(action("actPodaniProtokol")->isEnabled());
    bool protocolShown = false;
    onModal(m_window.get(), [&](QDialog* dialog) {
        protocolShown = true;
        dialog->reject();
    });
    action("actPodaniProtokol")->trigger();
    EXPECT_TRUE(protocolShown) << m_script.lastMessageText().toStdString();
    click(empty);
    click(alfa);
    click(sent);

    // The correction: the named person's form, "Změnit pojištěnce..." opens the person editor.
    exec(QStringLiteral("update soubory set stav = 0 where id = :id"), {{QStringLiteral("id"), sent}});
    action("actRefreshTree")->trigger();
    click(sent);
    bool personEditorShown = false;
    bool changePersonEnabled = false;
    onModal(m_window.get(), [&](QDialog* dialog) {
        auto* form = qobject_cast<TFormSheetWindow*>(dialog);
        if (!form)
            return dialog->reject();
        changePersonEnabled = form->actPerson->isEnabled();
        onModal(form, [&](QDialog* editor) {
            personEditorShown = qobject_cast<TFormZamEdit*>(editor) != nullptr;
            editor->reject();
        });
        form->actPerson->trigger();
        form->reject();
    });
    personAction("actLideForm")->trigger();
    EXPECT_TRUE(changePersonEnabled);
    EXPECT_TRUE(personEditorShown);

    // The column editor of the persons page opens and closes.
    bool columnsShown = false;
    onModal(m_window.get(), [&](QDialog* dialog) {
        columnsShown = qobject_cast<TFormColumns*>(dialog) != nullptr;
        dialog->reject();
    });
    QTimer::singleShot(5000, m_window.get(), [this] {
        if (auto* stuck = m_window->findChild<TFormColumns*>())
            stuck->reject();
    });
    personAction("actLideColumns")->trigger();
    EXPECT_TRUE(columnsShown);

    // Deleting the empty file (Delete, Ano): the tree reloads under the pages.
    click(empty);
    m_script.pushAnswer(Answer::Yes);
    action("actDelSoubor")->trigger();
    QTest::qWait(300);
    EXPECT_FALSE(m_window->treeModel()->indexOfId(empty).isValid());
    click(alfa);
    EXPECT_EQ(firmaPageName(), QStringLiteral("Alfa"));
    clickAgendaTab(2);
    clickAgendaTab(1);
    click(sent);
    m_window->close();
}

// Every action of the main window, of the form windows and the buttons of the file editor that the
// windows name: each runs something, none is a placeholder, and each is enabled in the state it is for.
// (Whether each help topic exists in the bundle is checked with the help pages.)
TEST_F(ProgramTest, EveryControlHasAHandlerAndTheEnabledStateOfItsRule)
{
    const int alfa = addFirma(QStringLiteral("Alfa"));
    const int rejected = addFile(alfa, 1, QStringLiteral("Odmítnutý"), 5);
    exec(QStringLiteral("update soubory set corrid = 'C1' where id = :id"), {{QStringLiteral("id"), rejected}});
    exec(QStringLiteral("insert into submissions (soubor, response, response_zip) values (:id, :r, 0)"),
         {{QStringLiteral("id"), rejected}, {QStringLiteral("r"), QByteArray("<odpoved/>")}});
    const int editing = addFile(alfa, 1, QStringLiteral("V úpravě"));
    openWindow();

    // Shown only with the "Log" switch.
    const QSet<QString> elsewhere{QStringLiteral("actShowLog")};
    for (QAction* candidate : m_window->namedActions()) {
        const QString name = candidate->objectName();
        if (elsewhere.contains(name))
            continue;
        EXPECT_TRUE(m_window->hasHandler(name)) << name.toStdString();
        EXPECT_FALSE(candidate->toolTip().contains(kPending)) << name.toStdString();
        EXPECT_FALSE(candidate->property("pending").toBool()) << name.toStdString();
    }

    const struct {
        int selected;
        const char* action;
        bool enabled;
    } rules[] = {
        {alfa, "actEditFirma", true},
        {alfa, "actPodaniProtokol", false},
        {alfa, "actPodaniSeznam", true},
        {rejected, "actPodaniProtokol", true},
        {rejected, "actReportProtokolSouboru", true},
        {rejected, "actReportOpisSouboru", true},
        {rejected, "actPodaniSend", false},
        {rejected, "actPodaniLock", true},
        {rejected, "actPodaniUnlock", true},
        {editing, "actPodaniProtokol", false},
        {editing, "actReportProtokolSouboru", false},
        {editing, "actReportOpisSouboru", true},
        {editing, "actPodaniSend", true},
        {editing, "actPodaniLock", false},
        {editing, "actUsers", true},
        {editing, "actImport", true},
        {editing, "actSetup", true},
    };
    for (const auto& rule : rules) {
        ASSERT_TRUE(m_window->selectId(rule.selected));
        EXPECT_EQ(action(rule.action)->isEnabled(), rule.enabled) << rule.action << " on " << rule.selected;
    }

    // The form window of an editable file: save, print, lock, change person and close are there.
    m_window->treeView()->expandAll();
    addPerson(editing, 1, QStringLiteral("Novák"));
    action("actRefreshTree")->trigger();
    ASSERT_TRUE(m_window->selectId(editing));
    QStringList formFindings;
    onModal(m_window.get(), [&](QDialog* dialog) {
        auto* form = qobject_cast<TFormSheetWindow*>(dialog);
        if (!form)
            return dialog->reject();
        for (QAction* control : {form->actSave, form->actPrint, form->actLock, form->actPerson, form->actClose})
            if (!control->isEnabled() || control->toolTip().contains(kPending))
                formFindings << control->text();
        form->reject();
    });
    personAction("actLideForm")->trigger();
    EXPECT_TRUE(formFindings.isEmpty()) << formFindings.join(QLatin1Char('|')).toStdString();

    // The file editor of the rejected file: its protocol button is there and prints the protocol.
    ASSERT_TRUE(m_window->selectId(rejected));
    QString protocolCaption;
    bool protocolEnabled = false;
    bool protocolShown = false;
    onModal(m_window.get(), [&](QDialog* dialog) {
        auto* editor = qobject_cast<TFormSoubEdit*>(dialog);
        if (!editor)
            return dialog->reject();
        protocolCaption = editor->ButtonProtokol->text();
        protocolEnabled = editor->ButtonProtokol->isEnabled();
        onModal(editor, [&](QDialog* preview) {
            protocolShown = preview != editor;
            preview->reject();
        });
        editor->ButtonProtokol->click();
        editor->reject();
    });
    action("actEditSoubor")->trigger();
    EXPECT_EQ(protocolCaption, texts::kSoubProtokolError);
    EXPECT_TRUE(protocolEnabled);
    EXPECT_TRUE(protocolShown) << m_script.lastMessageText().toStdString();
}

} // namespace
