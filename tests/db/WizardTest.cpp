// The connection wizard's pages and checks (direct branch), and the data folder move, on embedded
// databases in private data folders.
#include "DbTestSupport.h"
#include "db/AppStoreLogic.h"
#include "db/DbWizardLogic.h"
#include "db/Fb.h"

#include <QDir>
#include <QFile>

using namespace orvina;
using namespace orvina::db;

namespace {

// Fixture for the wizard logic tests. It inherits the embedded database setup (m_connection, the
// private data folder m_data and the message script m_script) and adds only the folder text that
// the pages print.
class WizardTest : public test::EmbeddedDbTest {
protected:
    // Page texts name the folder with native separators, so the expected strings build the path
    // the same way. Where the separator is already a slash, the path comes back unchanged.
    QString folderText() const { return QDir::toNativeSeparators(m_data.path()); }
};

// Writes raw bytes to a path. The tests use it to plant a file that is not a database, or a stale
// file in a move target.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper returns only from the helper, so a failed open skips the write
    // but does not end the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Lists the copies that the wizard or the folder move keeps before replacing a database. The
// pattern needs a dash after the name, so the live "Orvina.fdb" is never counted.
QStringList keptFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("Orvina-*.fdb")}, QDir::Files);
}

} // namespace

// A first start has nothing that failed; a database that is there but could not be opened has.
TEST_F(WizardTest, FirstStartIsNotToldThatTheConnectionFailed)
{
    // With no database file and the default connection setting, the subtitle must use the
    // first-start wording, not the failure wording.
    EXPECT_TRUE(
        DbWizardLogic(m_connection).state().subtitle.startsWith(QStringLiteral("Aplikace zatím nemá databázi.")));
    // A file that exists but holds plain text counts as a failed connection.
    writeFile(m_connection.DatabaseName(), "není to databáze");
    EXPECT_TRUE(
        DbWizardLogic(m_connection).state().subtitle.startsWith(QStringLiteral("Nepodařilo se připojit k databázi.")));
    QFile::remove(m_connection.DatabaseName());
    // A server connection in the settings that cannot be reached also counts as a failure, with no
    // local file present.
    test::setSetting(settings::kConnection, QStringLiteral("127.0.0.1:/nikde/orvina.fdb"));
    EXPECT_TRUE(
        DbWizardLogic(m_connection).state().subtitle.startsWith(QStringLiteral("Nepodařilo se připojit k databázi.")));
}

// Walks the direct branch: start page, back and forth, then the page that creates a new database
// in the data folder.
TEST_F(WizardTest, DirectBranchCreatesTheDatabase)
{
    DbWizardLogic wizard(m_connection);
    EXPECT_EQ(wizard.caption(), QStringLiteral("Orvina - průvodce připojení k databázi"));
    EXPECT_EQ(wizard.state().title, QStringLiteral("Výběr způsobu připojení"));
    EXPECT_TRUE(wizard.fields().embedded); // the current mode is preselected
    // next() returns true when the page moved on. With embedded preselected, it leads from the
    // start page to the direct page.
    ASSERT_TRUE(wizard.next());
    EXPECT_EQ(wizard.page(), WizardPage::Page20_EmbStart);
    EXPECT_EQ(wizard.state().title, QStringLiteral("Přímé připojení"));
    wizard.back();
    EXPECT_EQ(wizard.page(), WizardPage::Page01_Start);
    // Two steps: start to direct page, then, with creation chosen by default, to the created page.
    // The database already exists once that page is shown.
    wizard.next();
    wizard.next();
    ASSERT_EQ(wizard.page(), WizardPage::Page21_EmbCreated);
    const WizardPageState state = wizard.state();
    EXPECT_TRUE(state.success);
    EXPECT_EQ(state.text,
              QStringLiteral("Nová databáze \"Orvina.fdb\" byla vytvořena v úložišti \"%1\". ").arg(folderText()));
    EXPECT_TRUE(state.canFinish);
    // After creation, only finishing is offered; going back is not.
    EXPECT_FALSE(state.canBack);
    // The embedded engine does not check the password: the default stays.
    EXPECT_TRUE(state.newPassword.isEmpty());
    EXPECT_EQ(settings::value(settings::kDbPassword), QString());
    // finish() commits. The connection then opens with "OK", and because no file was there before,
    // no kept copy appears.
    EXPECT_TRUE(wizard.finish());
    EXPECT_EQ(m_connection.Open(), QStringLiteral("OK"));
    EXPECT_TRUE(keptFiles(m_data.path()).isEmpty());
}

TEST_F(WizardTest, ExistingDatabaseFileIsKeptBeforeItIsReplaced)
{
    // The wizard also appears for a damaged file: it must not vanish.
    writeFile(dataPath(QStringLiteral("Orvina.fdb")), "damaged but precious");
    DbWizardLogic wizard(m_connection);
    wizard.next();
    wizard.next();
    // The streamed page text shows the reason if creation failed.
    ASSERT_TRUE(wizard.state().success) << wizard.state().text.toStdString();
    const QStringList kept = keptFiles(m_data.path());
    // One replaced file gives exactly one kept copy. Its generated name is read back from the
    // folder, not predicted.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(wizard.state().text.endsWith(
        QStringLiteral("Původní soubor databáze byl uschován jako \"%1\". ").arg(kept.first())));
    QFile keptFile(dataPath(kept.first()));
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    // The kept copy holds the original bytes, while the new database at the usual name opens.
    EXPECT_EQ(keptFile.readAll(), QByteArray("damaged but precious"));
    EXPECT_EQ(m_connection.Open(), QStringLiteral("OK"));
}

// A configured server connection with the direct branch chosen anyway. Finishing clears the
// setting; cancelling after the work puts it back.
TEST_F(WizardTest, DirectBranchDropsAConfiguredServerConnection)
{
    // This value makes the wizard preselect the server branch, as the next check shows.
    const QString server = QStringLiteral("127.0.0.1/1:/srv/orvina.fdb");
    test::setSetting(settings::kConnection, server);
    {
        DbWizardLogic wizard(m_connection);
        EXPECT_FALSE(wizard.fields().embedded);
        // fields() gives a mutable reference, so setting embedded here plays the user's choice on
        // the start page.
        wizard.fields().embedded = true;
        wizard.next();
        // Before acting, the direct page quotes the server connection it is about to drop.
        EXPECT_TRUE(wizard.state().text.contains(server)); // the page says what will happen
        wizard.next();
        ASSERT_TRUE(wizard.state().success) << wizard.state().text.toStdString();
        EXPECT_TRUE(QFile::exists(dataPath(QStringLiteral("Orvina.fdb"))));
        EXPECT_TRUE(wizard.finish());
        // Finishing empties the connection setting, so the embedded database is used from now on.
        EXPECT_EQ(settings::value(settings::kConnection), QString());
        EXPECT_EQ(m_connection.Open(), QStringLiteral("OK"));
        // Closed so that the second wizard starts with no open attachment, as the first did.
        m_connection.Close();
    }
    // Cancelled after the work: the connection is as it was when the wizard opened.
    test::setSetting(settings::kConnection, server);
    DbWizardLogic cancelled(m_connection);
    cancelled.fields().embedded = true;
    cancelled.next();
    cancelled.next();
    // cancel() after the database was already created restores the connection setting to its value
    // when the wizard was built.
    cancelled.cancel();
    EXPECT_EQ(settings::value(settings::kConnection), server);
    // Reset so the server value does not stay in the settings after this test.
    test::setSetting(settings::kConnection, {});
}

// The restore page refuses names of missing files, then restores a backup made from a real
// database into the data folder.
TEST_F(WizardTest, RestorePageNeedsAnExistingFile)
{
    // A real database is created and closed first, so that a backup can be taken of it.
    createAndOpen();
    m_connection.Close();
    QTemporaryDir elsewhere;
    const QString fbk = elsewhere.filePath(QStringLiteral("moje.fbk"));
    {
        // The service gets an empty first value plus the connection's user and password. Its scope
        // ends before the wizard starts, so its destructor has run by then.
        Service service({QString(), m_connection.UserName(), m_connection.Password()});
        service.backup(m_connection.DatabaseName(), fbk, {});
    }
    DbWizardLogic wizard(m_connection);
    wizard.next();
    // Switching creation off selects the restore option on the direct page.
    wizard.fields().createEmbedded = false;
    wizard.next();
    ASSERT_EQ(wizard.page(), WizardPage::Page22_EmbRestore);
    // Three bad inputs: empty, blanks only, and a path that does not exist. Each keeps the page
    // and reports an error naming the trimmed text, so the blank case shows empty quotes.
    for (const QString& file : {QString(), QStringLiteral("  "), elsewhere.filePath(QStringLiteral("none.fbk"))}) {
        wizard.fields().embeddedFile = file;
        EXPECT_FALSE(wizard.next());
        EXPECT_EQ(wizard.page(), WizardPage::Page22_EmbRestore);
        EXPECT_EQ(m_script.lastMessageText(), QStringLiteral("Soubor \"%1\" nebyl nalezen. ").arg(file.trimmed()));
        EXPECT_EQ(m_script.messages().last().kind, MessageKind::Error);
    }
    // Surrounding blanks are trimmed before the file is checked, so this padded path to the real
    // backup passes.
    wizard.fields().embeddedFile = QStringLiteral("  ") + fbk + QStringLiteral(" ");
    ASSERT_TRUE(wizard.next());
    ASSERT_EQ(wizard.page(), WizardPage::Page23_EmbRestored);
    // Only the first 58 characters of both texts are compared, so anything the page adds after
    // that prefix is not checked.
    EXPECT_EQ(wizard.state().text.left(58),
              QStringLiteral("Databáze \"Orvina.fdb\" byla obnovena v úložišti \"%1\". ").arg(folderText()).left(58));
    EXPECT_TRUE(wizard.state().success);
    // The database created at the start of the test was kept as one copy before the restore
    // replaced it.
    EXPECT_EQ(keptFiles(m_data.path()).size(), 1); // the database that was there
    // The restore reads the backup and leaves it where it was.
    EXPECT_TRUE(QFile::exists(fbk));
}

// The server page needs both the server and the database name.
TEST_F(WizardTest, ServerPageNeedsBothFields)
{
    DbWizardLogic wizard(m_connection);
    wizard.fields().embedded = false;
    wizard.next();
    ASSERT_EQ(wizard.page(), WizardPage::Page30_FullLogin);
    EXPECT_EQ(wizard.state().title, QStringLiteral("Připojení k databázovému serveru"));
    wizard.fields().server = QStringLiteral("  dbhost ");
    // The database name is only blanks. That counts as empty after trimming, so the page refuses
    // even though the server has a value.
    wizard.fields().database = QStringLiteral("   ");
    EXPECT_FALSE(wizard.next());
    EXPECT_EQ(wizard.page(), WizardPage::Page30_FullLogin);
    EXPECT_EQ(m_script.lastMessageText(), QStringLiteral("Název severu i databáze musejí být vyplněny."));
    // Exactly one message, the refusal: nothing was shown on the way to this page.
    EXPECT_EQ(m_script.messages().size(), 1);
}

// The connection value "host:path" is split at its first colon, so the colon after the drive
// letter stays in the database path.
TEST_F(WizardTest, ServerPageIsFilledFromTheConnectionValue)
{
    test::setSetting(settings::kConnection, QStringLiteral("dbhost:C:\\Data\\Orvina.fdb"));
    DbWizardLogic wizard(m_connection);
    // With a server setting preselected, one next() reaches the server page without choosing the
    // branch.
    wizard.next();
    ASSERT_EQ(wizard.page(), WizardPage::Page30_FullLogin);
    EXPECT_EQ(wizard.fields().server, QStringLiteral("dbhost"));
    EXPECT_EQ(wizard.fields().database, QStringLiteral("C:\\Data\\Orvina.fdb"));
    test::setSetting(settings::kConnection, {});
}

// ---------------------------------------------------------------------------------------------

class AppStoreTest : public test::EmbeddedDbTest {
protected:
    // Each test starts with the database created and open in m_data, since a folder move needs a
    // live database to copy.
    void SetUp() override
    {
        test::EmbeddedDbTest::SetUp();
        createAndOpen();
    }
    // Builds the logic under test with two callbacks. The first reports whether sending is in
    // progress, fixed by the argument. The second counts its calls in m_reopened.
    AppStoreLogic logic(bool sending = false)
    {
        return AppStoreLogic(m_connection, {[sending] { return sending; }, [this] { ++m_reopened; }});
    }
    // An empty temporary folder used as the move target.
    QTemporaryDir m_target;
    int m_reopened = 0;
};

TEST(AppStoreChecks, NetworkFolders)
{
    // UNC paths count as network folders in both separator styles. Local folders do not, even one
    // not created yet.
    EXPECT_TRUE(isNetworkFolder(QStringLiteral("\\\\server\\share\\data")));
    EXPECT_TRUE(isNetworkFolder(QStringLiteral("//server/share")));
    EXPECT_FALSE(isNetworkFolder(QDir::tempPath()));
    EXPECT_FALSE(isNetworkFolder(QDir::tempPath() + QStringLiteral("/not/yet/there")));
    // The first list must be classed as network file system types and the second, labelled, as
    // local ones. The streamed hex value names any failing entry.
    for (long type : {0x6969L, 0x517BL, 0xFF534D42L, 0xFE534D42L})
        EXPECT_TRUE(isNetworkFileSystemType(type)) << std::hex << type;
    for (long type : {0xEF53L, 0x01021994L, 0x58465342L}) // ext4, tmpfs, xfs
        EXPECT_FALSE(isNetworkFileSystemType(type)) << std::hex << type;
    // canChange accepts 0 and refuses 1; the dialog test passes 0 and 5 in the same position.
    EXPECT_TRUE(AppStoreLogic::canChange(0));
    EXPECT_FALSE(AppStoreLogic::canChange(1));
}

TEST_F(AppStoreTest, SameFolderSendingAndNetworkChangeNothing)
{
    // A trailing slash, surrounding blanks and a "/./" segment are normalised away. Both calls
    // therefore name the current folder and change nothing, without even a message.
    EXPECT_EQ(logic().apply(m_data.path() + QStringLiteral("/")), AppStoreLogic::Result::Unchanged);
    EXPECT_EQ(logic().apply(QStringLiteral("  ") + m_data.path() + QStringLiteral("/./ ")),
              AppStoreLogic::Result::Unchanged);
    EXPECT_TRUE(m_script.messages().isEmpty());
    // While sending is reported, the move is refused with a message before any question is asked.
    EXPECT_EQ(logic(true).apply(m_target.path()), AppStoreLogic::Result::Refused);
    EXPECT_EQ(m_script.lastMessageText(),
              QStringLiteral("Probíhá komunikace s Portálem veřejné správy. \rÚložiště aplikace nelze změnit."));
    // A network target is refused as well, with its own message.
    EXPECT_EQ(logic().apply(QStringLiteral("//server/share")), AppStoreLogic::Result::Refused);
    EXPECT_TRUE(
        m_script.lastMessageText().startsWith(QStringLiteral("Složka úložiště nemůže být na síťovém zařízení \r")));
    // The queued No answers the confirmation. The result is Cancelled, and the connection stays
    // open with no reopen.
    m_script.pushAnswer(Answer::No);
    EXPECT_EQ(logic().apply(m_target.path()), AppStoreLogic::Result::Cancelled);
    EXPECT_TRUE(m_connection.IsConnected());
    EXPECT_EQ(m_reopened, 0);
}

TEST_F(AppStoreTest, MoveCopiesTestsAndSwitches)
{
    // A stale file in the target must be gone once the move is done.
    writeFile(m_target.filePath(QStringLiteral("response.xml")), "stale");
    m_script.pushAnswer(Answer::Yes);
    EXPECT_EQ(logic().apply(m_target.path()), AppStoreLogic::Result::Moved);
    // The reopen callback runs exactly once, after the switch.
    EXPECT_EQ(m_reopened, 1);
    EXPECT_EQ(m_script.lastMessageText(),
              QStringLiteral("Úložiště aplikace by změněno na \r\r%1").arg(m_target.path()));
    // The database leaves the old folder and appears in the target, and DatabaseName follows it.
    EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("Orvina.fdb"))));
    EXPECT_TRUE(QFile::exists(m_target.filePath(QStringLiteral("Orvina.fdb"))));
    EXPECT_FALSE(QFile::exists(m_target.filePath(QStringLiteral("response.xml"))));
    EXPECT_EQ(m_connection.DatabaseName(), m_target.filePath(QStringLiteral("Orvina.fdb")));
    EXPECT_EQ(m_connection.Open(), QStringLiteral("OK"));
}

TEST_F(AppStoreTest, DatabaseAlreadyInTheNewFolder)
{
    // One row per answer to the second question, asked when the target already holds a database.
    struct Case {
        Answer answer;
        AppStoreLogic::Result result;
        bool oldStays;
        QByteArray targetContent; // empty: our database was copied there
        // Number of kept copies expected in the target folder.
        int kept;
    };
    // Cancel leaves both files. Yes switches to the target's file as it is and leaves ours. No
    // replaces theirs with ours, keeps theirs as one copy and removes the old file.
    const Case cases[] = {
        {Answer::Cancel, AppStoreLogic::Result::Cancelled, true, "theirs", 0},
        {Answer::Yes, AppStoreLogic::Result::Moved, true, "theirs", 0},
        {Answer::No, AppStoreLogic::Result::Moved, false, {}, 1},
    };
    for (const Case& c : cases) {
        QTemporaryDir target;
        writeFile(target.filePath(QStringLiteral("Orvina.fdb")), "theirs");
        // Reset on every pass because a Moved case switched the database path setting to the
        // target.
        test::setSetting(settings::kDatabasePath, m_data.path());
        ASSERT_TRUE(QFile::exists(dataPath(QStringLiteral("Orvina.fdb"))));
        // Two answers are queued per case and are used in the order the questions come.
        m_script.pushAnswer(Answer::Yes); // change the folder?
        m_script.pushAnswer(c.answer);    // use, replace or cancel
        EXPECT_EQ(logic().apply(target.path()), c.result);
        EXPECT_EQ(QFile::exists(dataPath(QStringLiteral("Orvina.fdb"))), c.oldStays);
        QFile file(target.filePath(QStringLiteral("Orvina.fdb")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Where ours was copied, the target file is a real database of over 100000 bytes.
        // Otherwise the planted six bytes are still there.
        if (c.targetContent.isEmpty())
            EXPECT_GT(file.size(), 100000);
        else
            EXPECT_EQ(file.readAll(), c.targetContent);
        EXPECT_EQ(keptFiles(target.path()).size(), c.kept);
        if (!c.oldStays) {
            // Moved: move back for the next case.
            QFile::rename(target.filePath(QStringLiteral("Orvina.fdb")), dataPath(QStringLiteral("Orvina.fdb")));
        }
    }
}
