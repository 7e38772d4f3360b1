// Users, the login rules and the stored-password cipher on a real database.
#include "UsersFixture.h"

#include "core/Clock.h"
#include "core/CodePage.h"
#include "records/PasswordCipher.h"
#include "records/Texts.h"

#include <QSettings>

using namespace orvina;

namespace {

TEST(PasswordCipherTest, KnownVectorsAndRoundTrip)
{
    // PasswordCipher is a process-wide singleton. Resetting its key first keeps a key loaded by
    // another test from changing these vectors.
    PasswordCipher& cipher = PasswordCipher::instance();
    cipher.setKey({});
    // After setKey is called with no value, key() reports this built-in key. Every stored vector
    // below was computed with it.
    EXPECT_EQ(cipher.key(), QStringLiteral("{5C2E91A7-3D84-4F1B-9A06-E752C1380BD4}"));
    // Computed from the definition: windows-1250 bytes plus the key bytes, then Base64.
    struct Case {
        QString plain;
        QString stored;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("Heslo"), QStringLiteral("w5q2nrQ=")},
        {QStringLiteral("Žluťoučký kůň"), QStringLiteral("CaG4z7SuGaw0TZ49Kg==")},
        {QString(45, QLatin1Char('x')), QStringLiteral("8627qr2xqbmvpau8sKylrL6puqWxuaiupb2vraq7qauwqLq8rPXzrbuqvbGp")},
    };
    // Each case is checked in both directions, so a vector proves that encode and decode each
    // match the definition, not only that they undo each other. The 45-character text is longer
    // than the 38-character key, so that vector also covers text past the end of the key.
    for (const Case& c : cases) {
        EXPECT_EQ(cipher.encode(c.plain), c.stored) << qPrintable(c.plain);
        EXPECT_EQ(cipher.decode(c.stored), c.plain) << qPrintable(c.plain);
    }
    // Characters outside windows-1250 cannot become bytes, so encode throws CodePageError instead
    // of returning a stored value.
    EXPECT_THROW(cipher.encode(QStringLiteral("密码")), CodePageError);
    // Input that is not valid Base64 decodes to an empty string instead of throwing.
    EXPECT_EQ(cipher.decode(QStringLiteral("not base64 !")), QString());

    // The key is a setting: another key gives other text and cannot read the default's.
    QSettings settings(test::processHome() + QStringLiteral("/cipher.ini"), QSettings::IniFormat);
    // Writing the key under kKeySetting in an INI file in the process home has no effect on the
    // singleton until load() is called.
    settings.setValue(QString::fromLatin1(PasswordCipher::kKeySetting),
                      QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    // load() reads the key setting into the singleton. The new key then applies to every later
    // encode and decode call.
    cipher.load(settings);
    EXPECT_NE(cipher.encode(QStringLiteral("Heslo")), QStringLiteral("w5q2nrQ="));
    // Text encoded with the replacement key still decodes with it, so both directions use the
    // loaded key.
    EXPECT_EQ(cipher.decode(cipher.encode(QStringLiteral("Heslo"))), QStringLiteral("Heslo"));
    // With the setting removed, load() falls back to the built-in key. This also leaves the
    // singleton in the state the other tests expect, which the check below proves.
    settings.remove(QString::fromLatin1(PasswordCipher::kKeySetting));
    cipher.load(settings);
    EXPECT_EQ(cipher.encode(QStringLiteral("Heslo")), QStringLiteral("w5q2nrQ="));
}

using UsersTest = test::UsersFixture;

TEST_F(UsersTest, FreshDatabaseCreatesTheAdministratorFromTheOldSettings)
{
    // The fixture starts with an empty uziv table, so EnsureAdministrator takes its create path
    // here, not its leave-alone path.
    ASSERT_EQ(scalar(QStringLiteral("select count(*) from uziv")).toInt(), 0);
    {
        TDataCfg pvs(m_dm->cfg(), QStringLiteral("Settings\\PVS\\"));
        pvs.WriteString(QStringLiteral("UserID"), QStringLiteral("novak01"));
        pvs.WriteString(QStringLiteral("Password"), QStringLiteral("Tajné1"));
        pvs.WriteString(QStringLiteral("e_mail"), QStringLiteral("novak@example.cz"));
    }
    const int a = addFirma(QStringLiteral("Alfa"));
    // This organisation starts with a different uziv value. It is still handed to user 0 below.
    const int b = addFirma(QStringLiteral("Beta"), 77);
    // This one is created with the third argument set and must keep a null uziv after the
    // administrator is created.
    const int gone = addFirma(QStringLiteral("Smazaná"), {}, 1);

    users::EnsureAdministrator(database(), m_dm->cfg());
    TUser admin;
    // The administrator always gets id 0, which Load must find after the call.
    admin.Load(0, database());
    EXPECT_EQ(admin.Nazev(), QStringLiteral("Správce"));
    EXPECT_EQ(admin.PvsUid(), QStringLiteral("novak01"));
    EXPECT_EQ(admin.PvsPass(), QStringLiteral("Tajné1"));
    EXPECT_EQ(admin.PvsEmail(), QStringLiteral("novak@example.cz"));
    // The column holds the cipher's encoded form, while PvsPass() above returned plain text. So
    // Load decodes the value when it reads the row.
    EXPECT_EQ(scalar(QStringLiteral("select pvs_pass from uziv where id = 0")).toString(),
              PasswordCipher::instance().encode(QStringLiteral("Tajné1")));
    // Both organisations now belong to user 0, including the one that had another uziv value.
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from firmy where uziv = 0 and id in (%1, %2)").arg(a).arg(b)).toInt(),
        2);
    EXPECT_TRUE(scalar(QStringLiteral("select uziv from firmy where id = %1").arg(gone)).isNull());

    // Once there, it is left alone.
    exec(QStringLiteral("update uziv set nazev = 'Šéf' where id = 0"));
    // A second call with the row already present must not rewrite the changed name.
    users::EnsureAdministrator(database(), m_dm->cfg());
    EXPECT_EQ(scalar(QStringLiteral("select nazev from uziv where id = 0")).toString(), QStringLiteral("Šéf"));
}

TEST_F(UsersTest, LoadSaveAndThePlainStoredPassword)
{
    // addUser stores the password as given, without the cipher.
    const int id = addUser(QStringLiteral("Eva"), QStringLiteral("plain-pass"));
    TUser user;
    user.Load(id, database());
    EXPECT_EQ(user.PvsPass(), QStringLiteral("plain-pass")); // pvs_passc 0: used as is

    // Spaces are put around these values so that the reload can show Save trims the name, the uid
    // and the email.
    user.SetNazev(QStringLiteral("  Eva Malá "));
    user.SetPvsUid(QStringLiteral(" uid7 "));
    user.SetPvsEmail(QStringLiteral(" eva@example.cz"));
    user.SetPvsCert(QStringLiteral("ABCDEF"));
    // bezHesla is cleared so that the reload can show the flag is saved too.
    user.bezHesla = false;
    user.Save(database());
    // Save rewrites a password that was read in plain form into encoded form and marks it with
    // pvs_passc 1.
    EXPECT_EQ(scalar(QStringLiteral("select pvs_passc from uziv where id = %1").arg(id)).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select pvs_pass from uziv where id = %1").arg(id)).toString(),
              PasswordCipher::instance().encode(QStringLiteral("plain-pass")));

    // A fresh object reads everything back from the row and decodes the password again.
    TUser again;
    again.Load(id, database());
    EXPECT_EQ(again.Nazev(), QStringLiteral("Eva Malá"));
    EXPECT_EQ(again.PvsUid(), QStringLiteral("uid7"));
    EXPECT_EQ(again.PvsPass(), QStringLiteral("plain-pass"));
    EXPECT_EQ(again.PvsEmail(), QStringLiteral("eva@example.cz"));
    EXPECT_EQ(again.PvsCert(), QStringLiteral("ABCDEF"));
    EXPECT_FALSE(again.bezHesla);

    // Load of an id that has no row throws std::runtime_error with a message naming the id.
    // ADD_FAILURE catches the case where Load returns normally.
    try {
        again.Load(4242, database());
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Uživatel s ID=4242 neexistuje."));
    }
}

TEST_F(UsersTest, SaveReportsFailuresInsteadOfLosingThePassword)
{
    // Jana is later renamed to PETR, which the case-insensitive unique index refuses because this
    // user already has that name.
    addUser(QStringLiteral("Petr"));
    const int id = addUser(QStringLiteral("Jana"), QStringLiteral("staré"));
    TUser user;
    user.Load(id, database());
    // A new password is set before each failing Save. The check at the end then shows that neither
    // attempt replaced the stored password.
    user.SetPvsPass(QStringLiteral("nové"));
    user.SetNazev(QStringLiteral("PETR")); // the unique name index refuses it
    EXPECT_ANY_THROW(user.Save(database()));
    user.SetNazev(QStringLiteral("Jana"));
    user.SetPvsPass(QStringLiteral("密码")); // not in windows-1250
    // Encoding fails, so the error is CodePageError rather than a database error.
    EXPECT_THROW(user.Save(database()), CodePageError);
    TUser stored;
    stored.Load(id, database());
    EXPECT_EQ(stored.PvsPass(), QStringLiteral("staré"));
}

TEST_F(UsersTest, PasswordRules)
{
    users::EnsureAdministrator(database(), m_dm->cfg());
    const int withPass = addUser(QStringLiteral("Karel"), QStringLiteral("Heslo"));
    const int noPass = addUser(QStringLiteral("Lenka"));
    struct Case {
        const char* what;
        int user;
        QString typed;
        // passReq mirrors the login switch. When it is false, CheckPassword accepts any typed
        // text.
        bool passReq;
        bool passes;
    } cases[] = {
        {"no PassReq: anything", withPass, QStringLiteral("nesmysl"), false, true},
        {"no PassReq: empty", withPass, QString(), false, true},
        {"right", withPass, QStringLiteral("Heslo"), true, true},
        {"typed text trimmed", withPass, QStringLiteral(" Heslo "), true, true},
        {"case matters", withPass, QStringLiteral("heslo"), true, false},
        {"empty typed", withPass, QString(), true, false},
        {"empty stored, empty typed", noPass, QString(), true, true},
        {"empty stored, any text", noPass, QStringLiteral("cokoliv"), true, false},
    };
    // The table worked through, with passReq set: " Heslo " is trimmed to "Heslo" and matches;
    // "heslo" fails because case is kept; a user with no stored password accepts only an empty
    // field.
    for (const Case& c : cases)
        EXPECT_EQ(users::CheckPassword(database(), c.user, c.typed, c.passReq), c.passes) << c.what;

    // One LoginAttempts object counts wrong passwords across calls. The first two wrong tries
    // return Wrong and the third returns Exhausted.
    users::LoginAttempts attempts;
    using R = users::LoginAttempts::Result;
    EXPECT_EQ(attempts.attempt(database(), withPass, QStringLiteral("a"), true), R::Wrong);
    EXPECT_EQ(attempts.attempt(database(), withPass, QStringLiteral("b"), true), R::Wrong);
    EXPECT_EQ(attempts.attempt(database(), withPass, QStringLiteral("c"), true), R::Exhausted);
}

TEST_F(UsersTest, DatabaseErrorsAreNotWrongPasswordsNorSuccess)
{
    const int karel = addUser(QStringLiteral("Karel"), QStringLiteral("Heslo"));
    db::Attachment broken; // every statement on it fails
    // A database failure comes out as db::FbError instead of a false result that would read as a
    // wrong password.
    EXPECT_THROW(users::CheckPassword(broken, karel, QStringLiteral("Heslo"), true), db::FbError);
    // An id with no uziv row throws std::runtime_error rather than returning false, even when the
    // typed password is empty.
    EXPECT_THROW(users::CheckPassword(database(), 9999, QString(), true), std::runtime_error);

    // Three failed checks do not end the login; the wrong passwords after them still count from one.
    users::LoginAttempts attempts;
    using R = users::LoginAttempts::Result;
    // Each attempt that throws leaves the failure count alone, so after kMaxAttempts errors the
    // count is still zero.
    for (int i = 0; i < users::LoginAttempts::kMaxAttempts; ++i)
        EXPECT_THROW(attempts.attempt(broken, karel, QStringLiteral("x"), true), db::FbError);
    EXPECT_EQ(attempts.failures(), 0);
    // The first real wrong password counts as one and returns Wrong, not Exhausted. The right
    // password after it still passes.
    EXPECT_EQ(attempts.attempt(database(), karel, QStringLiteral("x"), true), R::Wrong);
    EXPECT_EQ(attempts.attempt(database(), karel, QStringLiteral("Heslo"), true), R::Passed);

    // A removal that fails is reported, and nothing is removed.
    EXPECT_THROW(users::RemoveUser(broken, m_dm->cfg(), karel), db::FbError);
    // The row is still there because the only removal ran on the failing attachment.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from uziv where id = %1").arg(karel)).toInt(), 1);
    // ValidateName also passes the database error on instead of returning a problem text.
    EXPECT_THROW(users::ValidateName(broken, karel, QStringLiteral("Jiný")), db::FbError);
}

TEST_F(UsersTest, LoginRecordsTheTimeAndBecomesCurrent)
{
    users::EnsureAdministrator(database(), m_dm->cfg());
    const QDateTime moment(QDate(2026, 3, 2), QTime(8, 30, 5));
    // With the clock fixed, the time CompleteLogin writes is exactly this value, so it can be
    // compared for equality.
    Clock::setFixed(moment);
    const int id = addUser(QStringLiteral("Ota"));
    TUser& user = users::CompleteLogin(database(), id);
    // Clearing the fixed time right after the call gives later code the real clock again.
    Clock::setFixed({});
    // CompleteLogin returns the very object that TUser::current() then points to.
    EXPECT_EQ(TUser::current(), &user);
    EXPECT_EQ(user.id, id);
    EXPECT_EQ(scalar(QStringLiteral("select llogin from uziv where id = %1").arg(id)).toDateTime(), moment);
    // Only the user who logged in gets an llogin value; the administrator's row stays null.
    EXPECT_TRUE(scalar(QStringLiteral("select llogin from uziv where id = 0")).isNull());
}

TEST_F(UsersTest, NamesAssignmentsAndRemoval)
{
    users::EnsureAdministrator(database(), m_dm->cfg());
    const int petr = addUser(QStringLiteral("Petr"));
    // AddUser inserts a user with a default name built from its new id and with bezHesla set.
    const TUser added = users::AddUser(database());
    EXPECT_EQ(added.Nazev(), QStringLiteral("Uživatel %1").arg(added.id));
    EXPECT_TRUE(added.bezHesla);

    struct Case {
        QString name;
        QString problem;
    } cases[] = {
        {QStringLiteral("petr"), texts::kUserNameExists},
        {QStringLiteral("SPRÁVCE"), texts::kUserNameExists},
        {QStringLiteral("   "), texts::kUserNameRequired},
        {QStringLiteral("Uživatel %1").arg(added.id), QString()}, // its own name
        {QStringLiteral("Pavel"), QString()},
    };
    // Names compare case-insensitively, including accented capitals such as SPRÁVCE against the
    // administrator. A name of spaces only counts as empty, and the user's own current name is no
    // conflict. ValidateName returns an empty string when a name is acceptable.
    for (const Case& c : cases)
        EXPECT_EQ(users::ValidateName(database(), added.id, c.name), c.problem) << qPrintable(c.name);

    const int a = addFirma(QStringLiteral("Alfa"), petr);
    const int b = addFirma(QStringLiteral("Beta"));
    const int c = addFirma(QStringLiteral("Gama"), 0);
    // UserEdit holds the id, the name and the assignments as loaded. SaveUserEdit applies the new
    // name and the checked organisation ids against that state.
    const users::UserEdit edit{added.id, added.Nazev(), users::LoadAssignments(database(), added.id)};
    // The name is trimmed on save. Organisation a is taken over from another user and b had no
    // user. Organisation c, owned by user 0, is not in the list and keeps its owner.
    users::SaveUserEdit(database(), edit, QStringLiteral(" Pavel "), {a, b});
    EXPECT_EQ(scalar(QStringLiteral("select nazev from uziv where id = %1").arg(added.id)).toString(),
              QStringLiteral("Pavel"));
    QList<int> owned;
    for (const FirmaAssignment& f : users::LoadAssignments(database(), added.id))
        if (f.assigned)
            owned.append(f.id);
    EXPECT_EQ(owned, (QList<int>{a, b}));
    EXPECT_EQ(scalar(QStringLiteral("select uziv from firmy where id = %1").arg(c)).toInt(), 0);

    const QList<UserRow> rows = users::LoadUserRows(database());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].nazev, QStringLiteral("Pavel"));
    // firem counts the organisations assigned to the user, here the two just saved.
    EXPECT_EQ(rows[0].firem, 2);

    // User 0 stays; another user goes with its settings, its organisations stay unassigned.
    EXPECT_FALSE(users::RemoveUser(database(), m_dm->cfg(), 0));
    // A setting under the user's own settings path, to show that removal deletes it along with the
    // user.
    TDataCfg(m_dm->cfg(), TUser::SettingsPath(added.id))
        .WriteString(QStringLiteral("ZizaDir"), QStringLiteral("/opt/ziza"));
    EXPECT_TRUE(users::RemoveUser(database(), m_dm->cfg(), added.id));
    EXPECT_EQ(users::CountUsers(database()), 2);
    // An organisation of a removed user keeps its row, but its uziv becomes null.
    EXPECT_TRUE(scalar(QStringLiteral("select uziv from firmy where id = %1").arg(a)).isNull());
    EXPECT_EQ(TDataCfg(m_dm->cfg(), TUser::SettingsPath(added.id)).ReadString(QStringLiteral("ZizaDir")), QString());
}

TEST_F(UsersTest, ZizaFolderOfTheAdministratorLivesInTheAppSettings)
{
    users::EnsureAdministrator(database(), m_dm->cfg());
    TUser admin;
    admin.Load(0, database());
    // For user 0, SetZizaDir writes to the application's QSettings, not to the database
    // configuration.
    admin.SetZizaDir(m_dm->cfg(), QStringLiteral("C:\\Ziza"));
    // newAppSettings hands over an object the caller owns, so the unique_ptr deletes it.
    std::unique_ptr<QSettings> settings(newAppSettings());
    EXPECT_EQ(settings->value(QStringLiteral("Common/Ziza_DPMI/RootDir")).toString(), QStringLiteral("C:\\Ziza"));

    TUser other;
    other.Load(addUser(QStringLiteral("Olga")), database());
    // A user without the setting gets an empty folder.
    EXPECT_EQ(other.ZizaDir(m_dm->cfg()), QString());
    other.SetZizaDir(m_dm->cfg(), QStringLiteral("/srv/ziza"));
    // Any other user's folder is kept in the database configuration, under the Settings\Users path
    // for that user's id.
    EXPECT_EQ(TDataCfg(m_dm->cfg(), QStringLiteral("Settings\\Users\\User_%1").arg(other.id))
                  .ReadString(QStringLiteral("ZizaDir")),
              QStringLiteral("/srv/ziza"));
    // Setting another user's folder leaves the administrator's value unchanged.
    EXPECT_EQ(admin.ZizaDir(m_dm->cfg()), QStringLiteral("C:\\Ziza"));
}

} // namespace
