// The login, users and user-settings windows on a real database, driven with QTest.
#include "UsersFixture.h"

#include "platform/ScriptedInteraction.h"
#include "records/PasswordCipher.h"
#include "records/Texts.h"
#include "records/ui/FormUsrEdit.h"
#include "records/ui/FormUsrList.h"
#include "records/ui/FormUsrLogin.h"
#include "records/ui/SetupFrameUser.h"
#include "records/ui/SetupFrameZiza.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace orvina;

namespace {

// Acts on the next modal dialog once it is shown (exec() blocks the test otherwise); the watch ends
// with the owner.
void onModal(QObject* owner, std::function<void(QDialog*)> act)
{
    // The timer is a child of owner. If no modal dialog ever shows, it is deleted along with the
    // owner instead of firing into a finished test.
    auto* timer = new QTimer(owner);
    timer->setInterval(20);
    // Polling is needed because the code under test calls exec(), which does not return until the
    // dialog closes. This check runs inside that dialog's event loop.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // The timer is stopped before act runs. act clicks buttons that may open message loops
            // of their own, and a running timer could fire during them and call act a second time.
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

void screenshot(QWidget* widget, const QString& name)
{
    widget->grab().save(test::screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class UsersUiTest : public test::UsersFixture {
protected:
    void SetUp() override
    {
        UsersFixture::SetUp();
        // Every test starts with the administrator, user 0, present, so a login always sees at
        // least one user.
        users::EnsureAdministrator(database(), m_dm->cfg());
    }
    // setPassword goes through TUser::Save, so the password is stored encoded, the same way the
    // program stores it.
    void setPassword(int id, const QString& password)
    {
        TUser user;
        user.Load(id, database());
        user.SetPvsPass(password);
        user.Save(database());
    }
    // The owner of the onModal timers. As a fixture member it is destroyed after each test, which
    // ends any watch that never fired.
    QObject m_watch;
};

TEST_F(UsersUiTest, OneUserWithoutPassReqLogsInWithoutDialog)
{
    ScopedScriptedInteraction script;
    bool dialogShown = false;
    // If a dialog did appear, it is rejected, so the test fails instead of hanging in exec().
    onModal(&m_watch, [&](QDialog* dialog) {
        dialogShown = true;
        dialog->reject();
    });
    // With one user and passReq off, runLogin logs that user in at once and returns true.
    EXPECT_TRUE(runLogin(*m_dm));
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(m_dm->userId(), 0);
    ASSERT_NE(TUser::current(), nullptr);
    EXPECT_EQ(TUser::current()->Nazev(), QStringLiteral("Správce"));
    // A login without the dialog still records llogin.
    EXPECT_FALSE(scalar(QStringLiteral("select llogin from uziv where id = 0")).isNull());
    // KnownUserCount reflects the number of users seen at login.
    EXPECT_EQ(users::KnownUserCount(), 1);
}

TEST_F(UsersUiTest, TwoUsersGetTheDialogAndAnyPasswordPassesWithoutPassReq)
{
    const int bara = addUser(QStringLiteral("Bára"), QStringLiteral("Heslo"));
    ScopedScriptedInteraction script;
    onModal(&m_watch, [&](QDialog* dialog) {
        auto* login = qobject_cast<TFormUsrLogin*>(dialog);
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->windowTitle(), QStringLiteral("Přihlášení"));
        // The administrator is listed first and preselected. With passReq off, the password field
        // is disabled.
        EXPECT_EQ(login->ComboUser->count(), 2);
        EXPECT_EQ(login->ComboUser->currentText(), QStringLiteral("Správce"));
        EXPECT_FALSE(login->EditPass->isEnabled());
        // Picks the second user. OK with an empty field passes because no password is required.
        login->ComboUser->setCurrentIndex(1);
        screenshot(login, QStringLiteral("login"));
        QTest::mouseClick(login->ButtonOk, Qt::LeftButton);
    });
    EXPECT_TRUE(runLogin(*m_dm));
    EXPECT_EQ(m_dm->userId(), bara);
    EXPECT_EQ(TUser::current()->Nazev(), QStringLiteral("Bára"));
    // An empty message list means no message box was shown.
    EXPECT_TRUE(script.messages().isEmpty());
    EXPECT_EQ(users::KnownUserCount(), 2);
}

TEST_F(UsersUiTest, ThreeWrongPasswordsEndTheLogin)
{
    setPassword(0, QStringLiteral("Heslo"));
    m_dm->switches().passReq = true;
    ScopedScriptedInteraction script;
    int attempts = 0;
    onModal(&m_watch, [&](QDialog* dialog) {
        auto* login = qobject_cast<TFormUsrLogin*>(dialog);
        ASSERT_NE(login, nullptr);
        EXPECT_TRUE(login->EditPass->isEnabled());
        // Three wrong spellings of the stored password. The loop stops early if the dialog closes,
        // which the expected count of three then catches.
        for (const char* typed : {"heslo", "HESLO", "Heslo1"}) {
            QTest::keyClicks(login->EditPass, QString::fromLatin1(typed));
            QTest::mouseClick(login->ButtonOk, Qt::LeftButton);
            ++attempts;
            if (!login->isVisible())
                break;
            EXPECT_TRUE(login->EditPass->text().isEmpty()); // cleared for the next try
        }
    });
    // The third wrong password ends the login, so runLogin returns false.
    EXPECT_FALSE(runLogin(*m_dm));
    EXPECT_EQ(attempts, 3);
    // There is one message per wrong try, the last one included.
    ASSERT_EQ(script.messages().size(), 3);
    EXPECT_EQ(script.messages().first().text, texts::kWrongPassword);
    // -1 means no user is logged in, and llogin stays null.
    EXPECT_EQ(m_dm->userId(), -1);
    EXPECT_TRUE(scalar(QStringLiteral("select llogin from uziv where id = 0")).isNull());
}

TEST_F(UsersUiTest, DatabaseErrorsAreShownNotCountedAsWrongPasswords)
{
    setPassword(0, QStringLiteral("Heslo"));
    m_dm->switches().passReq = true;
    ScopedScriptedInteraction script;
    bool stayedOpen = true;
    onModal(&m_watch, [&](QDialog* dialog) {
        auto* login = qobject_cast<TFormUsrLogin*>(dialog);
        ASSERT_NE(login, nullptr);
        // Closing the connection from inside the dialog makes each password check fail with a
        // database error.
        m_dm->connection().Close(); // the server went away
        for (int i = 0; i < 3; ++i) {
            QTest::keyClicks(login->EditPass, QStringLiteral("Heslo"));
            QTest::mouseClick(login->ButtonOk, Qt::LeftButton);
            // stayedOpen ends up true only if the dialog survived all three failed checks.
            stayedOpen = stayedOpen && login->isVisible();
            login->EditPass->clear();
        }
        // With the connection open again, the fourth try passes with the right password. If the
        // three errors had counted as wrong passwords, the login would already have ended.
        ASSERT_EQ(m_dm->connection().Open(), QStringLiteral("OK"));
        QTest::keyClicks(login->EditPass, QStringLiteral("Heslo"));
        QTest::mouseClick(login->ButtonOk, Qt::LeftButton);
    });
    EXPECT_TRUE(runLogin(*m_dm));
    EXPECT_TRUE(stayedOpen);
    // Each error appears as an Error message, never as the wrong-password text.
    ASSERT_EQ(script.messages().size(), 3);
    for (const auto& message : script.messages()) {
        EXPECT_EQ(message.kind, MessageKind::Error);
        EXPECT_NE(message.text, texts::kWrongPassword);
    }
    EXPECT_EQ(m_dm->userId(), 0);
}

TEST_F(UsersUiTest, FailedRemovalIsReported)
{
    const int petr = addUser(QStringLiteral("Petr"));
    // The exception and the trigger make every delete from uziv fail with the text refused.
    exec(QStringLiteral("create exception e_refused 'refused'"));
    exec(QStringLiteral("create trigger t_keep_users for uziv before delete as begin exception e_refused; end"));
    m_dm->setUserId(0);
    TFormUsrList list(*m_dm);
    list.show();
    for (int i = 0; i < list.ListView->topLevelItemCount(); ++i)
        if (list.ListView->topLevelItem(i)->text(0) == QStringLiteral("Petr"))
            list.ListView->setCurrentItem(list.ListView->topLevelItem(i));
    ScopedScriptedInteraction script;
    // Answers the removal question with Yes, so the delete is actually attempted.
    script.pushAnswer(Answer::Yes);
    list.removeUser();
    // Two messages are expected: the question, then the error carrying the database's text.
    ASSERT_EQ(script.messages().size(), 2);
    EXPECT_EQ(script.messages().last().kind, MessageKind::Error);
    EXPECT_TRUE(script.lastMessageText().contains(QStringLiteral("refused"))) << script.lastMessageText().toStdString();
    EXPECT_TRUE(scalar(QStringLiteral("select id from uziv where id = %1").arg(petr)).isValid());
}

TEST_F(UsersUiTest, PassReqWithEmptyStoredPasswordAndTheCertificateWarning)
{
    m_dm->switches().passReq = true;
    // A stored certificate thumbprint makes runLogin call the check passed as its second argument.
    exec(QStringLiteral("update uziv set pvs_cert = 'AB12' where id = 0"));
    ScopedScriptedInteraction script;
    onModal(&m_watch, [&](QDialog* dialog) {
        auto* login = qobject_cast<TFormUsrLogin*>(dialog);
        // The administrator has no stored password, so OK with an empty field passes even with
        // passReq set.
        QTest::mouseClick(login->ButtonOk, Qt::LeftButton);
    });
    QString asked;
    // The callback receives the stored thumbprint. The text it returns is shown as a Warning
    // message.
    EXPECT_TRUE(runLogin(*m_dm, [&](const QString& thumbprint) {
        asked = thumbprint;
        return QStringLiteral("Platnost podpisového certifikátu vyprší za 99 dní.");
    }));
    EXPECT_EQ(asked, QStringLiteral("AB12"));
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages().first().kind, MessageKind::Warning);
    EXPECT_EQ(m_dm->userId(), 0);
}

TEST_F(UsersUiTest, HintNoteAppearsAfterThePauseWithoutCheckingThePassword)
{
    setPassword(0, QStringLiteral("Heslo"));
    m_dm->switches().passReq = true;
    // The form is built directly rather than through runLogin, so no exec() blocks the test and OK
    // is never clicked.
    TFormUsrLogin login(*m_dm, users::LoadUserList(database()));
    login.show();
    // The window is made active so that the key clicks reach the field.
    QApplication::setActiveWindow(&login);
    // Even the right password shows the note: nothing is compared before OK.
    QTest::keyClicks(login.EditPass, QStringLiteral("Heslo"));
    // Clearing the field starts the pause after which the hint appears.
    login.EditPass->clear();
    EXPECT_FALSE(login.LabelPass->isVisible());
    // The wait allows the hint delay plus 2000 ms of margin.
    EXPECT_TRUE(QTest::qWaitFor([&] { return login.LabelPass->isVisible(); }, TFormUsrLogin::kHintDelayMs + 2000));
    EXPECT_EQ(login.LabelPass->text(), QStringLiteral("(Zkuste heslo k PVS)"));
    // Typing again hides the note.
    QTest::keyClicks(login.EditPass, QStringLiteral("H"));
    EXPECT_FALSE(login.LabelPass->isVisible());
}

TEST_F(UsersUiTest, UsersDialogAddsEditsAndRemoves)
{
    const int petr = addUser(QStringLiteral("Petr"));
    addFirma(QStringLiteral("Alfa"), petr);
    const int lenka = addUser(QStringLiteral("Lenka"));
    exec(QStringLiteral("update uziv set llogin = '2026-05-04 07:08:09' where id = %1").arg(petr));
    m_dm->setUserId(0);
    TFormUsrList list(*m_dm);
    QList<int> edited;
    // The editor is replaced by a recorder, so addUser opens no modal dialog.
    list.openEditor = [&](int id) { edited.append(id); };
    list.show();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Uživatelé"));
    ASSERT_EQ(list.ListView->topLevelItemCount(), 3);
    // The list starts on the current user, 0, whom the Remove button cannot act on.
    EXPECT_EQ(list.selectedId(), 0);
    EXPECT_FALSE(list.ButtonRemove->isEnabled());
    // Finds a row by the name in column 0 and returns null when no row has that name.
    const auto row = [&](const QString& name) {
        for (int i = 0; i < list.ListView->topLevelItemCount(); ++i)
            if (list.ListView->topLevelItem(i)->text(0) == name)
                return list.ListView->topLevelItem(i);
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    // Column 1 counts the user's organisations and stays empty when the count is zero.
    EXPECT_EQ(row(QStringLiteral("Správce"))->text(1), QString());
    EXPECT_EQ(row(QStringLiteral("Petr"))->text(1), QStringLiteral("1"));
    // Column 3 shows the last login with day, month and hour written without leading zeros. A user
    // who never logged in shows nothing.
    EXPECT_EQ(row(QStringLiteral("Petr"))->text(3), QStringLiteral("4.5.2026 7:08:09"));
    EXPECT_EQ(row(QStringLiteral("Lenka"))->text(3), QString());
    screenshot(&list, QStringLiteral("users"));

    ScopedScriptedInteraction script;
    list.ListView->setCurrentItem(row(QStringLiteral("Petr")));
    EXPECT_TRUE(list.ButtonRemove->isEnabled());
    // Answering No leaves all three users in place.
    script.pushAnswer(Answer::No);
    list.removeUser();
    EXPECT_EQ(users::CountUsers(database()), 3);
    // The user who owns an organisation gets an extra note about it in the question.
    EXPECT_EQ(script.messages().last().text, texts::kUsersRemoveQuestion + texts::kUsersRemoveFirmyNote);
    EXPECT_EQ(script.messages().last().caption, QStringLiteral("Odebrání uživatele"));
    list.ListView->setCurrentItem(row(QStringLiteral("Lenka")));
    script.pushAnswer(Answer::Yes);
    list.removeUser();
    // A user without organisations gets the plain question, and Yes removes that user.
    EXPECT_EQ(script.messages().last().text, texts::kUsersRemoveQuestion);
    EXPECT_EQ(users::CountUsers(database()), 2);
    EXPECT_FALSE(scalar(QStringLiteral("select id from uziv where id = %1").arg(lenka)).isValid());

    // addUser creates a user, passes its id to openEditor and selects its row, which shows the
    // default name.
    list.addUser();
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(list.selectedId(), edited.first());
    EXPECT_EQ(list.ListView->currentItem()->text(0), QStringLiteral("Uživatel %1").arg(edited.first()));
    // Accepting refreshes KnownUserCount: one removal and one addition leave three users.
    list.accept();
    EXPECT_EQ(users::KnownUserCount(), 3);

    // When a different user is logged in, showUsersDialog returns false.
    m_dm->setUserId(petr);
    EXPECT_FALSE(showUsersDialog(*m_dm));
}

TEST_F(UsersUiTest, EditingAUserRemovedAtAnotherWorkstationShowsTheErrorAndTheListGoesOn)
{
    const int petr = addUser(QStringLiteral("Petr"));
    addUser(QStringLiteral("Lenka"));
    m_dm->setUserId(0);
    TFormUsrList list(*m_dm);
    list.show();
    for (int i = 0; i < list.ListView->topLevelItemCount(); ++i)
        if (list.ListView->topLevelItem(i)->text(0) == QStringLiteral("Petr"))
            list.ListView->setCurrentItem(list.ListView->topLevelItem(i));
    ASSERT_EQ(list.selectedId(), petr);

    // Another workstation removes the user meanwhile.
    db::TDbConnection other;
    ASSERT_EQ(other.Open(), QStringLiteral("OK"));
    {
        db::Transaction transaction(other.database(), db::TransactionKind::ReadWrite);
        db::Query(transaction, QStringLiteral("delete from uziv where id = %1").arg(petr)).execute();
        transaction.commit();
    }
    other.Close();

    ScopedScriptedInteraction script;
    // Edit loads the selected user. The resulting error is shown as a message, and the list stays
    // open.
    QTest::mouseClick(list.ButtonEdit, Qt::LeftButton);
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages().first().kind, MessageKind::Error);
    EXPECT_EQ(script.lastMessageText(), QStringLiteral("Uživatel s ID=%1 neexistuje.").arg(petr));
    EXPECT_TRUE(list.isVisible());
    // The list reloads without the deleted row and leaves nothing selected, which selectedId
    // reports as -1.
    EXPECT_EQ(list.ListView->topLevelItemCount(), 2);
    EXPECT_EQ(list.selectedId(), -1);
}

TEST_F(UsersUiTest, UserEditorRefusesAnotherUsersNameAndAssignsOrganisations)
{
    addUser(QStringLiteral("Petr"));
    const int jana = addUser(QStringLiteral("Jana"));
    const int alfa = addFirma(QStringLiteral("Alfa"), 0);
    addFirma(QStringLiteral("Beta"), jana);
    TFormUsrEdit editor(*m_dm, jana);
    editor.show();
    // Two organisations are listed: the one of user 0 and the one already assigned to this user,
    // which is checked.
    ASSERT_EQ(editor.ListFirmy->count(), 2);
    EXPECT_EQ(editor.ListFirmy->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Jana"));

    ScopedScriptedInteraction script;
    // Names compare case-insensitively, so this clashes with the existing user. accept shows a
    // message and leaves the editor open.
    editor.EditNazev->setText(QStringLiteral("pETR"));
    editor.accept();
    EXPECT_EQ(script.lastMessageText(), QStringLiteral("Toto jméno uživatele již existuje."));
    EXPECT_TRUE(editor.isVisible());
    editor.EditNazev->setText(QStringLiteral(""));
    editor.accept();
    EXPECT_EQ(script.lastMessageText(), QStringLiteral("Jméno uživatele musí být vyplněno."));
    // The window title follows the name field and falls back to the generic title when the field
    // is empty.
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Uživatel"));

    editor.EditNazev->setText(QStringLiteral("Jana Nová"));
    // The first organisation moves from user 0 to this user, and the second is released.
    editor.ListFirmy->item(0)->setCheckState(Qt::Checked);
    editor.ListFirmy->item(1)->setCheckState(Qt::Unchecked);
    editor.Tabs->setCurrentIndex(1);
    screenshot(&editor, QStringLiteral("user_edit"));
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(scalar(QStringLiteral("select nazev from uziv where id = %1").arg(jana)).toString(),
              QStringLiteral("Jana Nová"));
    EXPECT_EQ(scalar(QStringLiteral("select uziv from firmy where id = %1").arg(alfa)).toInt(), jana);

    TFormUsrEdit admin(*m_dm, 0);
    // The administrator's name cannot be edited.
    EXPECT_TRUE(admin.EditNazev->isReadOnly());
}

TEST_F(UsersUiTest, UserSettingsPageNeedsMatchingPasswords)
{
    const int id = addUser(QStringLiteral("Eva"), QStringLiteral("staré"));
    // Makes the new user current; the page reads from and saves to TUser::current().
    users::CompleteLogin(database(), id);
    QString shownThumbprint;
    // The callback acts as the certificate picker: it receives the stored thumbprint and returns
    // the one chosen.
    TSetupFrameUser page(*m_dm, [&](QWidget*, const QString& thumbprint) -> std::optional<QString> {
        shownThumbprint = thumbprint;
        return QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");
    });
    page.Load();
    page.show();
    EXPECT_EQ(page.LabelName->text(), QStringLiteral("Eva"));
    // Load shows the stored password decoded.
    EXPECT_EQ(page.EditPass->text(), QStringLiteral("staré"));
    EXPECT_FALSE(page.IsModified());

    // Any edit to the first password field clears the confirmation field.
    QTest::keyClicks(page.EditPass, QStringLiteral("X"));
    EXPECT_TRUE(page.EditPass2->text().isEmpty()); // the first field changed: confirm again
    EXPECT_TRUE(page.IsModified());
    page.EditPass2->setText(QStringLiteral("staréY"));
    ScopedScriptedInteraction script;
    // A confirmation that differs makes Save fail with a message and write nothing.
    EXPECT_FALSE(page.Save());
    EXPECT_EQ(script.lastMessageText(), texts::kUserSetupPasswordsDiffer);
    EXPECT_EQ(scalar(QStringLiteral("select pvs_pass from uziv where id = %1").arg(id)).toString(),
              QStringLiteral("staré"));

    page.EditPass2->setText(QStringLiteral("staréX"));
    page.EditUid->setText(QStringLiteral("eva01"));
    // The picker receives an empty thumbprint because none is stored yet.
    QTest::mouseClick(page.ButtonCert, Qt::LeftButton);
    EXPECT_EQ(shownThumbprint, QString());
    EXPECT_FALSE(page.ButtonCert->font().bold()); // not in any store
    screenshot(&page, QStringLiteral("user_settings"));
    // Save stores the password encoded and updates the current user's fields.
    EXPECT_TRUE(page.Save());
    EXPECT_FALSE(page.IsModified());
    EXPECT_EQ(scalar(QStringLiteral("select pvs_pass from uziv where id = %1").arg(id)).toString(),
              PasswordCipher::instance().encode(QStringLiteral("staréX")));
    EXPECT_EQ(TUser::current()->PvsUid(), QStringLiteral("eva01"));
    EXPECT_EQ(TUser::current()->PvsCert(), QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567"));
}

TEST_F(UsersUiTest, ZizaPageAcceptsOnlyTheProgramsFolder)
{
    const int id = addUser(QStringLiteral("Ota"));
    users::CompleteLogin(database(), id);
    // With more than one known user the page shows its note; with one user it hides it.
    users::SetKnownUserCount(2);
    TSetupFrameZiza page(*m_dm);
    page.Load();
    page.show();
    EXPECT_TRUE(page.LabelNote->isVisible());
    // One folder stays empty. The other gets an empty file with the program's file name, which is
    // what browse looks for.
    QTemporaryDir empty, program;
    QFile exe(program.filePath(QStringLiteral("ZIZA.EXE")));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();

    ScopedScriptedInteraction script;
    // pushFile answers the next folder dialog with this path.
    script.pushFile(empty.path());
    page.browse();
    // A folder without the program file is refused with one message, and the field keeps its old
    // value.
    EXPECT_EQ(page.EditZizaDir->text(), QString());
    EXPECT_EQ(script.messages().size(), 1);
    // shown() records the folder dialog itself, whose caption is kZizaBrowseTitle.
    EXPECT_EQ(script.shown().first().caption, texts::kZizaBrowseTitle);
    script.pushFile(program.path());
    page.browse();
    // The accepted folder is shown with native separators.
    EXPECT_EQ(page.EditZizaDir->text(), QDir::toNativeSeparators(program.path()));
    EXPECT_TRUE(page.IsModified());
    screenshot(&page, QStringLiteral("ziza_settings"));
    EXPECT_TRUE(page.Save());
    EXPECT_EQ(TUser::current()->ZizaDir(m_dm->cfg()), QDir::toNativeSeparators(program.path()));
    // SetDefaults empties the field.
    page.SetDefaults();
    EXPECT_TRUE(page.EditZizaDir->text().isEmpty());

    users::SetKnownUserCount(1);
    // Reloading after lowering the count hides the note.
    page.Load();
    EXPECT_FALSE(page.LabelNote->isVisible());
}

} // namespace
