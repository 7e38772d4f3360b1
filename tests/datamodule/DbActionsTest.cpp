// The user's backup and restore and the start-up restore of a reinstall backup, through the data
// module on a real embedded database, with scripted answers.
#include "datamodule/DbActions.h"
#include "common/TestSupport.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "db/DbMaintenance.h"
#include "db/Fb.h"
#include "db/ZipArchive.h"
#include "platform/Kelvora.h"
#include "platform/ScriptedInteraction.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvina;

namespace {

// Each test gets its own program, data and backup folders and a scripted interaction that records
// every message and supplies the queued answers and file choices. The fixture starts with a
// connected data module whose database holds one row.
class DbActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The resource bundle is copied from the build's bin folder into the program folder, which
        // start() passes to TDM.
        TKelvora::instance().setProductKey(QStringLiteral("Orvina"));
        ASSERT_TRUE(QFile::copy(test::buildDir() + QStringLiteral("/bin/ovres.rcc"),
                                m_program.path() + QStringLiteral("/ovres.rcc")));
        // The data folder setting ends in a slash. An empty connection setting selects the
        // embedded mode, and removing the reinstall backup key keeps start-up from offering a
        // restore.
        setting(db::settings::kDatabasePath, m_data.path() + QLatin1Char('/'));
        setting(db::settings::kConnection, {});
        setting(db::maintenance::kUpdateBackup, {});
        m_dm = start();
        ASSERT_TRUE(m_dm->isConnected());
        // One baseline row, 'první'. Every later row comparison is against it plus whatever a test
        // adds.
        exec(QStringLiteral("create table t_rows (name varchar(40))"));
        exec(QStringLiteral("insert into t_rows values ('první')"));
    }
    void TearDown() override
    {
        // m_dm may be null if SetUp stopped early, and destroy() is called before the unique_ptr
        // frees the module.
        if (m_dm)
            m_dm->destroy();
    }
    // The wizard hook does no dialogs: it only creates the database and reports success when
    // CreateDatabase returns "OK". The browser check always passes. On failure the last scripted
    // message is printed to show why create() refused.
    std::unique_ptr<TDM> start()
    {
        TDM::Hooks hooks;
        hooks.runWizard = [](db::TDbConnection& connection) {
            return connection.CreateDatabase() == QLatin1String("OK");
        };
        hooks.browserCheck = [] { return true; };
        auto dm = std::make_unique<TDM>(CommandLine{}, m_program.path(), hooks);
        EXPECT_TRUE(dm->create()) << m_script.lastMessageText().toStdString();
        return dm;
    }
    // An invalid QVariant, such as {}, removes the key instead of writing it. sync() flushes it so
    // the next settings object, including the one inside the module, sees the change.
    static void setting(const QString& key, const QVariant& value)
    {
        std::unique_ptr<QSettings> s(newAppSettings());
        if (value.isValid())
            s->setValue(key, value);
        else
            s->remove(key);
        s->sync();
    }
    // Each statement runs in its own committed read-write transaction, so rows() and later
    // restarts see it.
    void exec(const QString& sql)
    {
        db::Transaction transaction(m_dm->connection().database(), db::TransactionKind::ReadWrite);
        db::Query query(transaction, sql);
        query.execute();
        transaction.commit();
    }
    // list() aggregates to one row, so with rows 'první' and 'druhý' the result is "první,druhý".
    // An empty table gives a null value, which becomes an empty string.
    QString rows()
    {
        db::Transaction transaction(m_dm->connection().database(), db::TransactionKind::ReadOnly);
        db::Query query(transaction, QStringLiteral("select cast(list(name, ',') as varchar(200)) from t_rows"));
        query.execute();
        return query.next() ? query.value(0).toString() : QString();
    }
    // BackupTo returns "OK:" followed by the file it wrote, so "OK:/tmp/x/a.fbk" yields
    // "/tmp/x/a.fbk". The written name can differ from the one asked for.
    QString backup(const QString& name)
    {
        const QString result = m_dm->connection().BackupTo(m_elsewhere.filePath(name));
        EXPECT_TRUE(result.startsWith(QLatin1String("OK:"))) << result.toStdString();
        return result.mid(3);
    }

    QTemporaryDir m_program;
    QTemporaryDir m_data;
    QTemporaryDir m_elsewhere;
    ScopedScriptedInteraction m_script;
    std::unique_ptr<TDM> m_dm;
};

// The backup holds only 'první'. Adding 'druhý' afterwards makes a restore visible. No runs first,
// so the database still has both rows when the Yes pass restores the same zip.
TEST_F(DbActionsTest, ReinstallBackupIsRestoredOnlyWhenTheUserAgrees)
{
    const QString zip = backup(QStringLiteral("orvina-2026-12-01-b123.zip"));
    exec(QStringLiteral("insert into t_rows values ('druhý')"));
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        // The module is torn down completely so the next start() performs a fresh start-up.
        m_dm->destroy();
        m_dm.reset();
        // The key is set again on each pass because start-up removes it whatever the answer.
        setting(db::maintenance::kUpdateBackup, zip);
        // The answer is queued before start() because the confirmation is asked during create().
        m_script.clear();
        m_script.pushAnswer(answer);
        m_dm = start();
        ASSERT_TRUE(m_dm->isConnected());
        ASSERT_FALSE(m_script.messages().isEmpty());
        const MessageRequest question = m_script.messages().first();
        EXPECT_EQ(question.kind, MessageKind::Confirmation);
        EXPECT_TRUE(question.text.contains(zip)) << question.text.toStdString();
        EXPECT_EQ(rows(), answer == Answer::Yes ? QStringLiteral("první") : QStringLiteral("první,druhý"));
        std::unique_ptr<QSettings> s(newAppSettings());
        EXPECT_FALSE(s->contains(db::maintenance::kUpdateBackup)); // gone on every path
        EXPECT_TRUE(QFile::exists(zip));
    }
}

// Every step clears the script first, so messages().first() is the first message of that step
// alone.
TEST_F(DbActionsTest, UserRestoreMessagesAndTheDatabaseKept)
{
    DbActions actions(*m_dm, {});
    const QString fbk = backup(QStringLiteral("a.fbk"));
    exec(QStringLiteral("insert into t_rows values ('druhý')"));

    // A zip without the backup entry: the error, the database as it was.
    const QString wrongZip = m_elsewhere.filePath(QStringLiteral("jina.zip"));
    // The entry is named jina.fbk, not the product's backup name, so the restore finds no backup
    // inside the zip.
    QFile::copy(fbk, m_elsewhere.filePath(QStringLiteral("jina.fbk")));
    ASSERT_EQ(db::writeZip(wrongZip, m_elsewhere.filePath(QStringLiteral("jina.fbk"))), QString());
    m_script.clear();
    m_script.pushFile(wrongZip);
    // The failure text wraps the connection's error between a general heading and a note that the
    // original database stays in use.
    EXPECT_EQ(actions.UserRestore(), DbActions::RestoreOutcome::Failed);
    ASSERT_FALSE(m_script.messages().isEmpty());
    EXPECT_EQ(m_script.messages().first().text,
              QStringLiteral("Při obnově databáze došlo k chybě:   \r\rSoubor zálohy databáze nebyl v komprimovaném "
                             "souboru \"%1\" nalezen. \rPoužije se původní databáze.")
                  .arg(wrongZip));
    EXPECT_EQ(m_script.messages().first().caption, QStringLiteral("Obnova databáze"));
    ASSERT_TRUE(m_dm->isConnected());
    EXPECT_EQ(rows(), QStringLiteral("první,druhý"));

    // Another attachment holds the database.
    {
        // The second attachment lives only in this block. Once it is released, the later restore
        // is no longer blocked.
        db::Attachment other;
        other.attach(m_dm->connection().connectParams());
        m_script.clear();
        m_script.pushFile(fbk);
        EXPECT_EQ(actions.UserRestore(), DbActions::RestoreOutcome::Failed);
        ASSERT_FALSE(m_script.messages().isEmpty());
        EXPECT_TRUE(m_script.messages().first().text.startsWith(
            QStringLiteral("K databázi jsou připojeni další uživatelé, obnovu nelze provést.")));
    }
    ASSERT_TRUE(m_dm->isConnected());
    EXPECT_EQ(rows(), QStringLiteral("první,druhý"));

    // A file that is gone.
    m_script.clear();
    m_script.pushFile(m_elsewhere.filePath(QStringLiteral("nic.fbk")));
    // A missing file counts as Cancelled, not Failed, and gets only a not-found notice.
    EXPECT_EQ(actions.UserRestore(), DbActions::RestoreOutcome::Cancelled);
    EXPECT_EQ(m_script.lastMessageText(),
              QStringLiteral("Soubor %1 nebyl nenalezen.").arg(m_elsewhere.filePath(QStringLiteral("nic.fbk"))));

    // The backup itself.
    m_script.clear();
    m_script.pushFile(fbk);
    // A successful restore replaces the database with the backup's single row. The message names
    // the renamed previous database in native separators.
    EXPECT_EQ(actions.UserRestore(), DbActions::RestoreOutcome::Restored);
    // The message says where the database before the restore is kept.
    EXPECT_EQ(m_script.messages().first().text,
              QStringLiteral("Databáze byla úspěšně obnovena.\rPředchozí databáze byla uschována jako \"%1\". ")
                  .arg(QDir::toNativeSeparators(m_dm->connection().previousKeptAs())));
    EXPECT_TRUE(QFile::exists(m_dm->connection().previousKeptAs()));
    ASSERT_TRUE(m_dm->isConnected());
    EXPECT_EQ(rows(), QStringLiteral("první"));
    // A restore also records a maintenance date.
    EXPECT_TRUE(db::maintenanceDate().isValid());
    // The folder of the chosen backup is remembered under Settings\ZalDir for the next file
    // dialog.
    EXPECT_EQ(m_dm->cfg().ReadString(QStringLiteral("Settings\\ZalDir"), {}), m_elsewhere.path());
}

// A backup onto an existing file asks first. No leaves the old bytes untouched, and Yes overwrites
// the file and reports where the backup went.
TEST_F(DbActionsTest, UserBackupAsksBeforeOverwriting)
{
    DbActions actions(*m_dm, {});
    const QString target = m_elsewhere.filePath(QStringLiteral("zaloha.zip"));
    QFile existing(target);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("earlier");
    existing.close();

    // The file choice is consumed first, then the answer to the overwrite question.
    m_script.pushFile(target);
    m_script.pushAnswer(Answer::No);
    actions.UserBackup();
    EXPECT_EQ(m_script.messages().first().text, QStringLiteral("Přepsat již existující soubor %1 ?").arg(target));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("earlier"));
    existing.close();

    m_script.clear();
    m_script.pushFile(target);
    m_script.pushAnswer(Answer::Yes);
    actions.UserBackup();
    EXPECT_EQ(m_script.lastMessageText(),
              QStringLiteral("Zálohování databáze bylo dokončeno. \r\r(Záloha je v souboru %1) ").arg(target));
    EXPECT_TRUE(m_dm->isConnected());
}

} // namespace
