#pragma once
#include "records/Firma.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

namespace orvina {

class TDataCfgTree;

namespace db {
class Attachment;
}

// An application user: a row of `uziv` with the portal credentials and the signing certificate.
class TUser {
public:
    static constexpr int kAdministratorId = 0;

    int id = -1; // -1: not stored yet
    bool bezHesla = true;
    QDateTime zalozen;

    const QString& Nazev() const { return m_nazev; }
    const QString& PvsUid() const { return m_pvsUid; }
    const QString& PvsPass() const { return m_pvsPass; } // plain
    const QString& PvsEmail() const { return m_pvsEmail; }
    const QString& PvsCert() const { return m_pvsCert; }
    void SetNazev(const QString& value);
    void SetPvsUid(const QString& value);
    void SetPvsPass(const QString& value);
    void SetPvsEmail(const QString& value);
    void SetPvsCert(const QString& value) { m_pvsCert = value; }

    bool isAdministrator() const { return id == kAdministratorId; }

    // Throws std::runtime_error "Uživatel s ID=%d neexistuje." for a missing row.
    void Load(int userId, db::Attachment& database = appDatabase());
    // Inserts a user not stored yet; a loaded one writes the columns that changed since loading,
    // failing with ConcurrentChangeError when another workstation changed them or removed the
    // user. The password is stored enciphered. A failure is rolled back and thrown.
    void Save(db::Attachment& database = appDatabase());

    // The node of the user's own settings: "Settings" for the administrator.
    QString SettingsPath() const;
    static QString SettingsPath(int userId);
    // The folder of the payroll program; the administrator's lives in the pre-database settings.
    QString ZizaDir(TDataCfgTree& tree) const;
    void SetZizaDir(TDataCfgTree& tree, const QString& folder) const;

    // The user's signing certificate in the signing stores, or none.
    std::optional<CertificateState> Certificate() const;

    // The logged-in user of the process (none before the login).
    static TUser* current();
    static void setCurrent(std::unique_ptr<TUser> user);

private:
    QVariantMap heldValues() const; // the columns as they are written
    QString m_nazev, m_pvsUid, m_pvsPass, m_pvsEmail, m_pvsCert;
    RowSnapshot m_loaded;
};

struct UserEntry {
    int id = 0;
    QString nazev;
    bool bezHesla = true;
};

struct UserRow {
    int id = 0;
    QString nazev;
    QDateTime zalozen;
    QDateTime llogin; // invalid: never logged in
    int firem = 0;
};

struct FirmaAssignment {
    int id = 0;
    QString nazev;
    bool assigned = false;
    QVariant owner; // `uziv` as loaded
};

namespace users {

// User 0 from the older single-user portal settings, owning every organisation; nothing when it
// exists. Errors are rolled back and thrown.
void EnsureAdministrator(db::Attachment& database, TDataCfgTree& tree);
// The login's list (by id); a read error gives an empty list.
QList<UserEntry> LoadUserList(db::Attachment& database);

// Whether the typed password lets the user in. Without `passReq` any text passes; otherwise the
// stored password must equal the trimmed text (an empty stored password only an empty text).
// A read error, or a user removed meanwhile, is thrown: it says nothing about the password.
bool CheckPassword(db::Attachment& database, int userId, const QString& typed, bool passReq);

// Three wrong passwords end the login; an error thrown by the check is not one of them.
class LoginAttempts {
public:
    static constexpr int kMaxAttempts = 3;
    enum class Result { Passed, Wrong, Exhausted };
    Result attempt(db::Attachment& database, int userId, const QString& typed, bool passReq);
    int failures() const { return m_failures; }

private:
    int m_failures = 0;
};

// Writes the user's last-login time, best effort: a row held or changed by another workstation's
// login is tried once more, then the note is skipped. Never raises; false when skipped.
bool NoteLastLogin(db::Attachment& database, int userId);
// Loads the user, records the login time (as NoteLastLogin) and makes it the current user.
TUser& CompleteLogin(db::Attachment& database, int userId);

// The users dialog's rows, by name.
QList<UserRow> LoadUserRows(db::Attachment& database);
// A new stored user "Uživatel <id>" with the next id; returns it.
TUser AddUser(db::Attachment& database);
// Releases the user's organisations, deletes the user and its settings; false when refused
// (user 0). A database failure is rolled back and thrown.
bool RemoveUser(db::Attachment& database, TDataCfgTree& tree, int userId);
int CountUsers(db::Attachment& database);
// The number of users taken at the login and when the users dialog closes.
int KnownUserCount();
void SetKnownUserCount(int count);

// The editor: every organisation with a tick for those of the user.
QList<FirmaAssignment> LoadAssignments(db::Attachment& database, int userId);
// The message for a name that cannot be used, or empty.
QString ValidateName(db::Attachment& database, int userId, const QString& name);
// What the user editor loaded and what it writes back.
struct UserEdit {
    int userId = 0;
    QString loadedName;
    QList<FirmaAssignment> loaded;
};
// Writes the name (when given) and the ticks that changed (`firmy`: the ticked organisations), in
// one transaction, each only while it still holds what was loaded: an organisation given to
// someone else or a user renamed or removed meanwhile raises ConcurrentChangeError. Errors thrown.
void SaveUserEdit(db::Attachment& database, const UserEdit& edit, const std::optional<QString>& newName,
                  const QList<int>& firmy);

} // namespace users

} // namespace orvina
