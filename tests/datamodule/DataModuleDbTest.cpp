// The data module on a real embedded database made from the template.
#include "common/TestSupport.h"
#include "datamodule/CfgTree.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "db/DbUpgrade.h"
#include "db/Fb.h"
#include "platform/AppFolders.h"
#include "platform/Kelvora.h"
#include "platform/ScriptedInteraction.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvina;

namespace {

// A program folder holding the real bundle, and a start-up that creates the database in the
// (private) default data folder through the wizard.
class DataModuleDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TKelvora::instance().setProductKey(QStringLiteral("Orvina"));
        // Every test makes its first start: nothing of an earlier test of the same process is left in
        // the default data folder (ctest runs each test in a process of its own; a run of the whole
        // program by hand does not).
        QDir(AppFolders::defaultDataFolder()).removeRecursively();
        // The data module is given m_program as its program folder, so the bundle must be there
        // before start is called.
        ASSERT_TRUE(QFile::copy(test::buildDir() + QStringLiteral("/bin/ovres.rcc"),
                                m_program.path() + QStringLiteral("/ovres.rcc")));
    }

    // Builds a data module whose wizard hook counts its runs when a counter is given and succeeds
    // only when CreateDatabase answers "OK"; the browser check always passes. A failed create
    // fails the test with the last scripted message text, and the module is returned even then.
    std::unique_ptr<TDM> start(int* wizardRuns = nullptr)
    {
        TDM::Hooks hooks;
        hooks.runWizard = [wizardRuns](db::TDbConnection& connection) {
            if (wizardRuns)
                ++*wizardRuns;
            return connection.CreateDatabase() == QStringLiteral("OK");
        };
        hooks.browserCheck = [] { return true; };
        auto dm = std::make_unique<TDM>(CommandLine{}, m_program.path(), hooks);
        EXPECT_TRUE(dm->create()) << m_script.lastMessageText().toStdString();
        return dm;
    }

    QTemporaryDir m_program;
    // Records each message the code shows and supplies the answers queued with pushAnswer.
    ScopedScriptedInteraction m_script;
};

// Runs one statement in a read-write transaction of its own and commits it at once.
void exec(db::Attachment& attachment, const QString& sql)
{
    db::Transaction transaction(attachment, db::TransactionKind::ReadWrite);
    db::Query query(transaction, sql);
    query.execute();
    transaction.commit();
}

} // namespace

// The first start finds the emptied data folder and runs the wizard once; the second start opens
// that database without the wizard, and the switch written before destroy reads back.
TEST_F(DataModuleDbTest, FirstStartCreatesTheDatabaseAndTheNextOpensIt)
{
    int wizardRuns = 0;
    {
        auto dm = start(&wizardRuns);
        EXPECT_EQ(wizardRuns, 1);
        EXPECT_TRUE(dm->isConnected());
        EXPECT_EQ(dm->userId(), 0);
        EXPECT_EQ(dm->dbVersion(), 702);
        EXPECT_FALSE(dm->dbVersionChanged());
        dm->switches().passReq = true;
        dm->WriteSettings(TDM::GeneralSwitchesPart);
        dm->destroy();
    }
    auto again = start(&wizardRuns);
    EXPECT_EQ(wizardRuns, 1);
    EXPECT_TRUE(again->switches().passReq); // settings survive a restart
    again->destroy();
}

TEST_F(DataModuleDbTest, SettingsTreeValuesAndNodes)
{
    auto dm = start();
    TFIBCfgTree& tree = dm->cfg();
    tree.quiet = false; // a failing procedure call fails the test
    tree.WriteString(QStringLiteral("Settings\\Test\\Text"), QStringLiteral("  Žluťoučký kůň \t"));
    // The stored text comes back without its outer blanks and tab.
    EXPECT_EQ(tree.ReadString(QStringLiteral("Settings\\Test\\Text"), {}), QStringLiteral("Žluťoučký kůň"));
    tree.WriteInteger(QStringLiteral("Settings\\Test\\Int"), -42);
    EXPECT_EQ(tree.ReadInteger(QStringLiteral("Settings\\Test\\Int"), 7), -42);
    tree.WriteString(QStringLiteral("Settings\\Test\\Bad"), QStringLiteral("12a"));
    // Text that is not a whole integer reads as the default 7.
    EXPECT_EQ(tree.ReadInteger(QStringLiteral("Settings\\Test\\Bad"), 7), 7);
    tree.WriteString(QStringLiteral("Settings\\Test\\Bool"), QStringLiteral("true"));
    // The text "true" reads as false although the default is true; only a missing key gives the
    // default.
    EXPECT_FALSE(tree.ReadBool(QStringLiteral("Settings\\Test\\Bool"), true));
    EXPECT_TRUE(tree.ReadBool(QStringLiteral("Settings\\Test\\Missing"), true));
    const QDateTime moment(QDate(2007, 8, 1), QTime(12, 0, 0, 123));
    tree.WriteDateTime(QStringLiteral("Settings\\Test\\When"), moment);
    EXPECT_EQ(tree.ReadDateTime(QStringLiteral("Settings\\Test\\When"), {}), moment);
    tree.WriteFloat(QStringLiteral("Settings\\Test\\Float"), 1.5);
    // A float is stored as text with fourteen decimals and a four-digit exponent, which the
    // read-back string shows.
    EXPECT_EQ(tree.ReadString(QStringLiteral("Settings\\Test\\Float"), {}), QStringLiteral("1.50000000000000E+0000"));
    tree.WriteStrings(QStringLiteral("LastUsed/MRU/PrevYear"), {QStringLiteral("a"), QStringLiteral("b")});
    QStringList lines;
    // ReadStrings returns the number of lines it read, here 2.
    EXPECT_EQ(tree.ReadStrings(QStringLiteral("LastUsed/MRU/PrevYear"), lines), 2);
    tree.WriteTitle(QStringLiteral("Settings\\Test"), QStringLiteral("Zkušební uzel"));
    EXPECT_EQ(tree.ReadTitle(QStringLiteral("Settings\\Test")), QStringLiteral("Zkušební uzel"));
    EXPECT_EQ(tree.ReadInteger(QStringLiteral("Settings/Test/Int"), 7), -42); // "/" separates levels too

    // Deleting a node removes its subtree; a missing path reads as absent.
    EXPECT_GE(tree.NodeId(QStringLiteral("Settings\\Test"), false), 0);
    tree.DeleteNode(QStringLiteral("Settings"));
    // With false as second argument NodeId only looks the path up, so a missing node gives -1
    // instead of being created.
    EXPECT_EQ(tree.NodeId(QStringLiteral("Settings\\Test"), false), -1);
    EXPECT_EQ(tree.ReadInteger(QStringLiteral("Settings\\Test\\Int"), 7), 7);

    // A section that was only read writes nothing.
    {
        TDataCfg untouched(tree, QStringLiteral("LastUsed\\Forms\\Nothing"));
        (void)untouched.ReadInteger(QStringLiteral("x"), 1);
    }
    EXPECT_EQ(tree.NodeId(QStringLiteral("LastUsed\\Forms\\Nothing"), false), -1);

    // With the database closed every read gives its default and nothing is raised.
    tree.quiet = true;
    // The connection closes under the tree; with quiet set, the failed calls below are swallowed.
    dm->connection().Close();
    EXPECT_EQ(tree.ReadInteger(QStringLiteral("Settings\\Test\\Int"), 9), 9);
    EXPECT_NO_THROW(tree.WriteString(QStringLiteral("Settings\\X"), QStringLiteral("y")));
}

// RESET written as true makes the next start restore defaults: the switches, the web check
// frequency and the saved form size come back, and RESET itself is cleared.
TEST_F(DataModuleDbTest, ResetBringsEveryDefaultBack)
{
    {
        auto dm = start();
        dm->switches().sound = false;
        dm->switches().ieTest = false;
        dm->switches().certStores = QStringLiteral("Moje");
        dm->webCheck().freq = 0;
        dm->WriteSettings(TDM::GeneralSwitchesPart | TDM::WebCheckFrequency);
        dm->WriteFormSize(QStringLiteral("FormMain_ORVINA"), QSize(900, 700));
        EXPECT_EQ(dm->ReadFormSize(QStringLiteral("FormMain_ORVINA")), QSize(900, 700));
        dm->cfg().WriteBool(QStringLiteral("RESET"), true);
        dm->destroy();
    }
    auto dm = start();
    EXPECT_TRUE(dm->switches().ieTest);
    EXPECT_EQ(dm->switches().certStores, QStringLiteral("CA,Addressbook"));
    EXPECT_EQ(dm->webCheck().freq, 2);
    // A form with no stored size reads as 0 by 0.
    EXPECT_EQ(dm->ReadFormSize(QStringLiteral("FormMain_ORVINA")), QSize(0, 0));
    EXPECT_FALSE(dm->cfg().ReadBool(QStringLiteral("RESET"), false));
    dm->destroy();
}

TEST_F(DataModuleDbTest, ColumnsRoundTrip)
{
    auto dm = start();
    QList<TDM::Column> columns(3);
    for (int i = 0; i < 3; ++i) {
        columns[i].width = 40 + i;
        columns[i].tag = i + 10;
        columns[i].align = i % 3;
        // Captions carry double quotes, which must come back unchanged.
        columns[i].caption = QStringLiteral("Sloupec \"%1\"").arg(i);
    }
    dm->WriteColumns(QStringLiteral("LastUsed\\Forms\\FormX"), columns, true);
    QList<TDM::Column> read;
    dm->ReadColumns(QStringLiteral("LastUsed\\Forms\\FormX"), read, true);
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[2].width, 42);
    EXPECT_EQ(read[2].tag, 12);
    EXPECT_EQ(read[2].align, 2);
    EXPECT_EQ(read[1].caption, QStringLiteral("Sloupec \"1\""));
    QList<TDM::Column> widthsOnly(2);
    // With false the caller sizes the list, here two entries, and the second gets the stored width
    // 41.
    dm->ReadColumns(QStringLiteral("LastUsed\\Forms\\FormX"), widthsOnly, false);
    EXPECT_EQ(widthsOnly[1].width, 41);
    dm->destroy();
}

// ---- schema versions -----------------------------------------------------------------------------

class UpgradeTest : public DataModuleDbTest {
protected:
    // Each upgrade test works on a freshly created database opened through start.
    void SetUp() override
    {
        DataModuleDbTest::SetUp();
        m_dm = start();
    }
    void TearDown() override { m_dm->destroy(); }
    db::Attachment& attachment() { return m_dm->connection().database(); }
    // The update has no where clause, so every row of ver gets the version.
    void setVersion(int version) { exec(attachment(), QStringLiteral("update ver set ver = %1").arg(version)); }

    db::VersionCheck check(int appVersion, const QMap<QString, QString>& scripts)
    {
        db::VersionCheckHooks hooks;
        // Script text is looked up by name in the test's own map.
        hooks.source = [scripts](const QString& name) { return scripts.value(name); };
        return db::CheckDbVersion(attachment(), appVersion, hooks);
    }

    // The argument is pasted after "from", so callers may append a where clause; -1 means no row
    // came back.
    int count(const QString& table)
    {
        db::Transaction transaction(attachment(), db::TransactionKind::ReadOnly);
        db::Query query(transaction, QStringLiteral("select count(*) from ") + table);
        query.execute();
        return query.next() ? query.value(0).toInt() : -1;
    }

    std::unique_ptr<TDM> m_dm;
};

// Only the script for 616 is supplied; its three statements run on the way from 615 to 617,
// leaving two rows, the version is written and no message is shown, and a second check at 617
// reports no change.
TEST_F(UpgradeTest, OnlyTheScriptsBetweenTheVersionsRun)
{
    setVersion(615);
    const auto result = check(617, {{QStringLiteral("SQL_UPGRADE_616"),
                                     QStringLiteral("create table t616 (id integer);\ninsert into t616 values (1);\n"
                                                    "insert into t616 values (2);")}});
    EXPECT_TRUE(result.proceed);
    EXPECT_TRUE(result.versionChanged);
    EXPECT_EQ(result.previousVersion, 615);
    EXPECT_EQ(result.dbVersion, 617);
    EXPECT_EQ(db::TDbUpgrade::readDbVersion(attachment()), 617);
    EXPECT_EQ(count(QStringLiteral("t616")), 2);
    EXPECT_TRUE(m_script.messages().isEmpty());

    const auto same = check(617, {});
    EXPECT_FALSE(same.versionChanged);
    EXPECT_TRUE(m_script.messages().isEmpty());
}

// For a database newer than the program a warning asks with No as default; Yes proceeds without
// lowering the stored version, and No refuses with refusedNewer set.
TEST_F(UpgradeTest, NewerDatabaseAsksAndNoRefuses)
{
    setVersion(620);
    m_script.pushAnswer(Answer::Yes);
    const auto yes = check(617, {});
    EXPECT_TRUE(yes.proceed);
    EXPECT_TRUE(yes.versionChanged);
    EXPECT_EQ(yes.previousVersion, 620);
    EXPECT_EQ(db::TDbUpgrade::readDbVersion(attachment()), 620); // not written
    ASSERT_EQ(m_script.messages().size(), 1);
    EXPECT_EQ(m_script.messages().first().caption, QStringLiteral("Varování"));
    EXPECT_EQ(m_script.messages().first().defaultAnswer, Answer::No);

    m_script.pushAnswer(Answer::No);
    const auto no = check(617, {});
    EXPECT_FALSE(no.proceed);
    EXPECT_TRUE(no.refusedNewer);
    EXPECT_FALSE(no.versionChanged);
}

// Without table ver the check shows an error and asks: No stops before any script, Yes runs the
// script for 005 and reports previousVersion -1.
TEST_F(UpgradeTest, MissingVersionTable)
{
    exec(attachment(), QStringLiteral("drop table ver"));
    const QMap<QString, QString> scripts = {
        {QStringLiteral("SQL_UPGRADE_005"), QStringLiteral("create table t5 (id integer);")}};
    m_script.pushAnswer(Answer::No);
    const auto no = check(617, scripts);
    EXPECT_FALSE(no.proceed);
    EXPECT_FALSE(no.versionChanged);
    EXPECT_FALSE(no.refusedNewer);
    EXPECT_EQ(m_script.messages().last().caption, QStringLiteral("Chyba"));
    // Unquoted names are stored in upper case in the system tables, hence "T5".
    EXPECT_EQ(count(QStringLiteral("rdb$relations where rdb$relation_name = 'T5'")), 0);

    m_script.pushAnswer(Answer::Yes);
    const auto yes = check(617, scripts);
    EXPECT_TRUE(yes.proceed);
    EXPECT_TRUE(yes.versionChanged);
    EXPECT_EQ(yes.previousVersion, -1);
    EXPECT_EQ(count(QStringLiteral("t5")), 0); // the script ran; the writes of the version failed quietly
}

// Script 616 completes and raises the version to 616; script 617 fails on its second statement, so
// the check throws, its first insert is undone and the version stays 616.
TEST_F(UpgradeTest, FailingScriptRollsBackAndKeepsTheLastCompletedVersion)
{
    setVersion(615);
    const QMap<QString, QString> scripts = {
        {QStringLiteral("SQL_UPGRADE_616"),
         QStringLiteral("create table t616 (id integer);\ninsert into t616 values (1);")},
        {QStringLiteral("SQL_UPGRADE_617"),
         QStringLiteral("insert into t616 values (2);\ninsert into no_such_table values (3);")},
    };
    EXPECT_ANY_THROW(check(617, scripts));
    EXPECT_EQ(db::TDbUpgrade::readDbVersion(attachment()), 616);
    EXPECT_EQ(count(QStringLiteral("t616")), 1); // the failed script's row is gone
}

// prepare writes one node for each migration step, so every step's effect can be checked after
// each call of MigrateSettings.
TEST_F(UpgradeTest, MigrationsByPreviousVersion)
{
    TFIBCfgTree& tree = m_dm->cfg();
    auto prepare = [&] {
        tree.WriteString(QStringLiteral("LastUsed\\Forms\\FormPodaniList\\ListPodani"), QStringLiteral("x"));
        tree.WriteStrings(QStringLiteral("Settings\\Internet\\"),
                          {QStringLiteral("Synapse=0"), QStringLiteral("Proxy=1")});
        tree.WriteString(QStringLiteral("LastUsed/Forms/FormMain_ORVINA/Toolbars"), QStringLiteral("x"));
        tree.WriteString(QStringLiteral("LastUsed/Forms/FormPodaniList"), QStringLiteral("x"));
        tree.WriteStrings(QStringLiteral("Settings\\Print\\FormDuch\\HP on LPT1"), {QStringLiteral("OffsetX=2")});
        tree.WriteStrings(QStringLiteral("Settings\\Internet\\Direct"), {QStringLiteral("Freq=0")});
    };
    prepare();
    // From 507 every step runs, and the map gives the old printer node's name its new one.
    MigrateSettings(tree, 507, {{QStringLiteral("HP on LPT1"), QStringLiteral("HP")}});
    EXPECT_EQ(tree.NodeId(QStringLiteral("LastUsed\\Forms\\FormPodaniList\\ListPodani"), false), -1);
    QStringList internet;
    tree.ReadStrings(QStringLiteral("Settings\\Internet\\"), internet);
    EXPECT_EQ(internet, QStringList{QStringLiteral("Synapse=0")});
    QStringList printer;
    tree.ReadStrings(QStringLiteral("Settings\\Print\\FormDuch\\") + printerKey(QStringLiteral("HP")), printer);
    EXPECT_TRUE(printer.contains(QStringLiteral("OffsetX=2")));
    EXPECT_TRUE(printer.contains(QStringLiteral("Name=HP")));
    EXPECT_EQ(tree.NodeId(QStringLiteral("Settings\\Print\\FormDuch\\HP on LPT1"), false), -1);
    EXPECT_EQ(tree.NodeId(QStringLiteral("LastUsed/Forms/FormMain_ORVINA/Toolbars"), false), -1);
    EXPECT_EQ(tree.NodeId(QStringLiteral("LastUsed/Forms/FormPodaniList"), false), -1);
    QStringList direct;
    tree.ReadStrings(QStringLiteral("Settings\\Internet\\Direct"), direct);
    EXPECT_EQ(direct, QStringList{QStringLiteral("Freq=2")});

    // From 6.16 only the frequency and the portal list's layout change.
    tree.DeleteNode(QStringLiteral("Settings"));
    tree.DeleteNode(QStringLiteral("LastUsed"));
    prepare();
    MigrateSettings(tree, 616, {});
    // "ListPodani" lies below "FormPodaniList", which goes with step 6.
    tree.ReadStrings(QStringLiteral("Settings\\Internet\\"), internet);
    // Both internet lines stay, since from 616 the step that drops Proxy does not run.
    EXPECT_EQ(internet.size(), 2);
    // The toolbar node also stays from 616.
    EXPECT_GE(tree.NodeId(QStringLiteral("LastUsed/Forms/FormMain_ORVINA/Toolbars"), false), 0);
    EXPECT_EQ(tree.NodeId(QStringLiteral("LastUsed/Forms/FormPodaniList"), false), -1);
    tree.ReadStrings(QStringLiteral("Settings\\Internet\\Direct"), direct);
    EXPECT_EQ(direct, QStringList{QStringLiteral("Freq=2")});
}
