// The persons panel in the main window: selecting a file shows its persons, the panel's messages
// reach the window, and persons dragged onto another file of the tree are moved there.
#include "PersonsPage.h"
#include "app/ui/FormMain_ORVINA.h"
#include "app/ui/MainTreeModel.h"
#include "app/ui/MainTreeView.h"
#include "common/DatabaseFixture.h"
#include "common/TestSupport.h"
#include "forms/ui/FrameLide.h"
#include "platform/ScriptedInteraction.h"
#include "records/Soubor.h"

#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace orvina;

namespace {

class PersonsPageTest : public test::DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        m_dm->setUserId(0);
        connectPersonsPage();
    }
    void TearDown() override
    {
        m_window.reset();
        TFormMain_ORVINA::contentFrame(TFormMain_ORVINA::Frame::Lide) = {};
        TFormMain_ORVINA::setPersonsDrop({});
        TFrameLide::hooks() = {};
        DatabaseFixture::TearDown();
    }
    ScopedScriptedInteraction m_script;
    std::unique_ptr<TFormMain_ORVINA> m_window;
};

TEST_F(PersonsPageTest, SelectedFileShowsItsPersonsAndADropMovesThem)
{
    const int firma = addFirma(QStringLiteral("Alfa"));
    const int source = addFile(firma, 1, QStringLiteral("A"));
    const int target = addFile(firma, 1, QStringLiteral("B"));
    const int first = addPerson(source, 1, QStringLiteral("Novák"));
    addPerson(source, 1, QStringLiteral("Svoboda"));
    exec(QStringLiteral("update p_eldp set poznamka = 'poznámka Nováka' where id = %1").arg(first));
    m_window = std::make_unique<TFormMain_ORVINA>(*m_dm);
    m_window->resize(900, 600);
    m_window->show();
    ASSERT_TRUE(m_window->selectId(source));
    auto* frame = m_window->findChild<TFrameLide*>();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->model()->rowCount(), 2);
    EXPECT_TRUE(m_window->personsMenu()->actions().contains(frame->actNew));
    EXPECT_EQ(m_window->statusText(2), QStringLiteral("2 pojištěnci"));

    // The focus message shows the person's note while the tree is not focused.
    frame->view()->setFocus();
    frame->SelectPerson(first);
    QTest::qWait(400);
    auto* memo = m_window->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("poznámka Nováka"));

    // Persons dropped on the other file of the tree are moved after the question.
    m_script.pushAnswer(Answer::Yes);
    std::unique_ptr<QMimeData> data(MainTreeModel::personsMimeData(source, {first}));
    MainTreeModel& tree = *m_window->treeModel();
    ASSERT_TRUE(tree.canDropMimeData(data.get(), Qt::MoveAction, -1, 0, tree.indexOfFile(target)));
    tree.dropMimeData(data.get(), Qt::MoveAction, -1, 0, tree.indexOfFile(target));
    QTest::qWait(50);
    EXPECT_EQ(frame->model()->rowCount(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select soubor from p_eldp where id = %1").arg(first)).toInt(), target);
    QTest::qWait(50);
    EXPECT_EQ(tree.fileById(target)->personCount, 1);
    EXPECT_EQ(tree.fileById(source)->personCount, 1);
    m_window->grab().save(test::screenshotDir() + QStringLiteral("/persons_main.png"));
}

} // namespace
