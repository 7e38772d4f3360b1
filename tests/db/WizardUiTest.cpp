// The connection wizard, the progress window and the data folder dialog on the offscreen platform:
// both branches walked through the window's buttons, with a screenshot of every page.
#include "DbTestSupport.h"
#include "db/Fb.h"
#include "db/ui/FormAppStore.h"
#include "db/ui/FormDbWizard.h"
#include "db/ui/FormMarquee.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextStream>

using namespace orvina;
using namespace orvina::db;

namespace {

// Fixture that adds a screenshot of each window state to the embedded database setup.
class WizardUiTest : public test::EmbeddedDbTest {
protected:
    // Shows the window and processes pending events so layout and painting happen, then grabs it
    // and saves a PNG under the screenshot folder. A failed save fails the test.
    void shot(QWidget& window, const QString& name)
    {
        window.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.grab().save(test::screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
};

} // namespace

TEST_F(WizardUiTest, DirectBranchThroughTheWindow)
{
    TFormDbWizard wizard(m_connection);
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Orvina - průvodce připojení k databázi"));
    // The embedded radio button reflects the mode preselected from the settings.
    EXPECT_TRUE(wizard.rbEmbedded->isChecked());
    shot(wizard, QStringLiteral("DbWizard_Page01_Start"));
    wizard.clickNext();
    EXPECT_EQ(wizard.logic().page(), WizardPage::Page20_EmbStart);
    shot(wizard, QStringLiteral("DbWizard_Page20_EmbStart"));

    // Choosing restore leads to the restore page. Next with the file field still empty stays
    // there.
    wizard.rbRestoreEmbeded->setChecked(true);
    wizard.clickNext();
    EXPECT_EQ(wizard.logic().page(), WizardPage::Page22_EmbRestore);
    shot(wizard, QStringLiteral("DbWizard_Page22_EmbRestore"));
    wizard.clickNext(); // no file
    EXPECT_EQ(wizard.logic().page(), WizardPage::Page22_EmbRestore);
    // An empty file name gives the not-found message with empty quotes.
    EXPECT_EQ(m_script.lastMessageText(), QStringLiteral("Soubor \"\" nebyl nalezen. "));
    // Back returns to the direct page so that the create option can be chosen.
    wizard.clickBack();

    wizard.rbCreateEmbeded->setChecked(true);
    wizard.clickNext();
    ASSERT_EQ(wizard.logic().page(), WizardPage::Page21_EmbCreated);
    ASSERT_TRUE(wizard.logic().state().success) << wizard.logic().state().text.toStdString();
    shot(wizard, QStringLiteral("DbWizard_Page21_EmbCreated"));
    wizard.clickFinish();
    // Finish on a successful created page accepts the dialog.
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(m_connection.Open(), QStringLiteral("OK"));
}

// The server branch against a running local server, using the admin password from the test
// environment. Both a create and a later login are checked, then the database is dropped.
TEST_F(WizardUiTest, ServerBranchThroughTheWindow)
{
    const QString admin = test::testAdminPassword();
    test::setSetting(settings::kAdminPassword, admin);
    test::ServerUserScope user(admin, true);
    // The process id in the file name gives each test process its own database file on the server.
    const QString path =
        QStringLiteral("/var/lib/firebird/3.0/data/orvina-ui-%1.fdb").arg(QCoreApplication::applicationPid());
    {
        TFormDbWizard wizard(m_connection);
        wizard.rbServer->setChecked(true);
        wizard.clickNext();
        ASSERT_EQ(wizard.logic().page(), WizardPage::Page30_FullLogin);
        // The padded server name is written back trimmed once the page passes.
        wizard.edServer->setText(QStringLiteral("  127.0.0.1  "));
        wizard.clickNext(); // empty database path
        EXPECT_EQ(wizard.logic().page(), WizardPage::Page30_FullLogin);
        EXPECT_EQ(m_script.lastMessageText(), QStringLiteral("Název severu i databáze musejí být vyplněny."));
        // The admin name field stays disabled on this page.
        EXPECT_FALSE(wizard.edAdminName->isEnabled());
        shot(wizard, QStringLiteral("DbWizard_Page30_FullLogin"));

        wizard.edDatabase->setText(path);
        wizard.clickNext();
        // If the page did not advance, the last message is streamed as the reason.
        ASSERT_EQ(wizard.logic().page(), WizardPage::Page31_FullCreateOrRestore)
            << m_script.lastMessageText().toStdString();
        EXPECT_EQ(wizard.edServer->text(), QStringLiteral("127.0.0.1"));
        shot(wizard, QStringLiteral("DbWizard_Page31_FullCreateOrRestore"));
        // Opens the restore page for its screenshot, then goes back and creates instead.
        wizard.rbRestoreFull->setChecked(true);
        wizard.clickNext();
        ASSERT_EQ(wizard.logic().page(), WizardPage::Page33_FullRestore);
        shot(wizard, QStringLiteral("DbWizard_Page33_FullRestore"));
        wizard.clickBack();
        wizard.rbCreateFull->setChecked(true);
        wizard.clickNext();
        ASSERT_EQ(wizard.logic().page(), WizardPage::Page32_FullCreated);
        EXPECT_TRUE(wizard.logic().state().success) << wizard.logic().state().text.toStdString();
        // The new password of the database user, once, for the other workstations.
        EXPECT_TRUE(wizard.edNewPassword->isVisibleTo(&wizard));
        EXPECT_EQ(wizard.edNewPassword->text(), settings::value(settings::kDbPassword));
        // The generated password has 20 characters and matches the database password now stored in
        // the settings.
        EXPECT_EQ(wizard.edNewPassword->text().size(), 20);
        // The copy button puts exactly that password on the clipboard.
        wizard.btnCopyPassword->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), wizard.edNewPassword->text());
        shot(wizard, QStringLiteral("DbWizard_Page32_FullCreated"));
        wizard.clickFinish();
        EXPECT_EQ(wizard.result(), QDialog::Accepted);
    }
    {
        // A new wizard reads the server setting saved above. Two Nexts reach the logged-in page,
        // because the database now exists.
        TFormDbWizard wizard(m_connection);
        EXPECT_TRUE(wizard.rbServer->isChecked());
        wizard.clickNext();
        wizard.clickNext();
        ASSERT_EQ(wizard.logic().page(), WizardPage::Page39_FullLogged);
        // No new password is shown when an existing database is only logged into.
        EXPECT_FALSE(wizard.edNewPassword->isVisibleTo(&wizard));
        shot(wizard, QStringLiteral("DbWizard_Page39_FullLogged"));
        wizard.clickCancel();
    }
    // Cancelling this wizard leaves the saved connection working.
    EXPECT_EQ(m_connection.Open(), QStringLiteral("OK"));
    m_connection.Close();
    // Cleanup drops the test database as SYSDBA. Any database error is swallowed so that cleanup
    // cannot fail the test.
    try {
        Attachment attachment;
        attachment.attach(
            {QStringLiteral("127.0.0.1:") + path, QStringLiteral("SYSDBA"), admin, QStringLiteral("UTF8"), 3, {}});
        attachment.drop();
    } catch (const FbError&) {
    }
    // Clears the three settings this test wrote.
    test::setSetting(settings::kConnection, {});
    test::setSetting(settings::kAdminPassword, {});
    test::setSetting(settings::kDbPassword, {});
}

TEST_F(WizardUiTest, FailedCreationShowsTheErrorPage)
{
    // Unloading the resource library takes away the template that creation needs, so the created
    // page reports failure. The bundle is loaded again right after the two steps.
    ResourceLibrary::instance().unload(); // no template
    TFormDbWizard wizard(m_connection);
    wizard.clickNext();
    wizard.clickNext();
    test::loadBundle();
    ASSERT_EQ(wizard.logic().page(), WizardPage::Page21_EmbCreated);
    EXPECT_FALSE(wizard.logic().state().success);
    EXPECT_TRUE(
        wizard.logic().state().text.startsWith(QStringLiteral("Novou databázi \"Orvina.fdb\" se v úložišti \"")));
    shot(wizard, QStringLiteral("DbWizard_Page21_EmbCreated_Error"));
    // Finish is not offered on the error page, so the click does not accept the dialog.
    wizard.clickFinish(); // not offered
    EXPECT_NE(wizard.result(), QDialog::Accepted);
}

TEST_F(WizardUiTest, MarqueeAndDataFolderDialog)
{
    TFormMarquee marquee(QStringLiteral("Obnova databáze"));
    EXPECT_EQ(marquee.windowTitle(), QStringLiteral("Obnova databáze"));
    // 150 ticks end at position 50. This fits one unit per tick from 0: 100 ticks up to 100, then
    // 50 back down.
    for (int i = 0; i < 150; ++i)
        marquee.tick();
    EXPECT_EQ(marquee.position(), 50); // up to 100 and back
    shot(marquee, QStringLiteral("FormMarquee"));

    createAndOpen();
    // With 0 in the second argument changes are allowed; with 5, as below, all three buttons are
    // disabled.
    TFormAppStore store(m_connection, 0, {});
    EXPECT_EQ(store.windowTitle(), QStringLiteral("Umístění úložiště aplikace"));
    EXPECT_EQ(store.edFolder->text(), m_data.path());
    shot(store, QStringLiteral("FormAppStore"));
    // OK on the folder already in use returns Unchanged and shows no message.
    store.btnOk->click(); // the same folder: nothing happens
    EXPECT_EQ(store.result(), AppStoreLogic::Result::Unchanged);
    EXPECT_TRUE(m_script.messages().isEmpty());

    TFormAppStore other(m_connection, 5, {});
    EXPECT_FALSE(other.btnOk->isEnabled());
    EXPECT_FALSE(other.btnBrowse->isEnabled());
    EXPECT_FALSE(other.btnDefault->isEnabled());
}
