/*
 * Loads and saves users in the uziv table and implements the users functions of administration and
 * login. TUser::Load records a RowSnapshot of the stored row, and TUser::Save either inserts a new
 * row or writes only the columns that changed since loading. Passwords are always written
 * enciphered by PasswordCipher, with pvs_passc set to 1, and are deciphered on reading only when
 * that flag is set. The logged-in user is owned by a process-wide pointer that CompleteLogin
 * replaces. The editing functions open their own transaction on the given Attachment, and
 * SaveUserEdit checks that the rows still hold the shown values, raising ConcurrentChangeError
 * otherwise.
 */
#include "records/User.h"

#include "core/Clock.h"
#include "core/Text.h"
#include "datamodule/CfgTree.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "platform/Kelvora.h"
#include "records/PasswordCipher.h"
#include "records/Texts.h"

#include <QSettings>

namespace orvina {

namespace {

// The order of these columns must match the value list of the insert in TUser::Save. Adding a
// column means changing this text, heldValues and that insert together.
const QString kColumns = QStringLiteral("nazev, zalozen, pvs_uid, pvs_pass, pvs_email, pvs_cert, bezhesla, pvs_passc");
// SettingsPath appends User_<id> to this prefix for every user except the administrator.
const QString kUsersNode = QStringLiteral("Settings\\Users\\");
const QString kZizaKey = QStringLiteral("ZizaDir");
// The administrator's folder is kept in the application's QSettings under this key, not in the
// configuration tree.
const QString kAdminZizaKey = QStringLiteral("Common/Ziza_DPMI/RootDir");

// Owns the logged-in user. A pointer returned by TUser::current() stops being valid at the next
// setCurrent.
std::unique_ptr<TUser> g_current;
int g_knownUserCount = 0;

QString text(const db::Query& query, const QString& column)
{
    return query.value(column).toString();
}

// The stored password in plain text: enciphered only when `pvs_passc` says so.
QString storedPassword(const db::Query& query)
{
    const QString stored = text(query, QStringLiteral("PVS_PASS"));
    // Rows with pvs_passc 0 hold the password as plain text and are returned unchanged.
    return query.value(QStringLiteral("PVS_PASSC")).toInt() != 0 ? PasswordCipher::instance().decode(stored) : stored;
}

// The split separator must be exactly ", " as written in kColumns, or the snapshot gets wrong
// column names.
const QStringList kColumnList = kColumns.split(QStringLiteral(", "));

// Returns the rows the statement touched.
quint64 exec(db::Transaction& transaction, const QString& sql, const QVariantMap& params = {})
{
    db::Query query(transaction, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    executeGuarded(query);
    // SaveUserEdit treats 0 affected rows as a concurrent change.
    return query.rowsAffected();
}

} // namespace

void TUser::SetNazev(const QString& value)
{
    // Every setter trims its value, so the password is trimmed too; CheckPassword trims the typed
    // text in the same way.
    m_nazev = kvTrim(value);
}
void TUser::SetPvsUid(const QString& value)
{
    m_pvsUid = kvTrim(value);
}
void TUser::SetPvsPass(const QString& value)
{
    m_pvsPass = kvTrim(value);
}
void TUser::SetPvsEmail(const QString& value)
{
    m_pvsEmail = kvTrim(value);
}

void TUser::Load(int userId, db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    // The id is formatted into the statement as an integer, not bound as a parameter.
    db::Query query(transaction, QStringLiteral("select %1 from uziv where id = %2").arg(kColumns).arg(userId));
    query.execute();
    if (!query.next())
        throw std::runtime_error(texts::kUserMissing.arg(userId).toStdString());
    id = userId;
    SetNazev(text(query, QStringLiteral("NAZEV")));
    zalozen = query.value(QStringLiteral("ZALOZEN")).toDateTime();
    SetPvsUid(text(query, QStringLiteral("PVS_UID")));
    SetPvsPass(storedPassword(query));
    SetPvsEmail(text(query, QStringLiteral("PVS_EMAIL")));
    SetPvsCert(kvTrim(text(query, QStringLiteral("PVS_CERT"))));
    bezHesla = query.value(QStringLiteral("BEZHESLA")).toInt() != 0;
    // stored holds the raw column values. held is what the next save would write, with the raw
    // pvs_pass and pvs_passc put in so that Save compares against what the row really holds.
    const QVariantMap stored = RowSnapshot::storedOf(query.row(), kColumnList);
    QVariantMap held = heldValues();
    // A password stored in plain text counts as changed, so the next save enciphers it.
    held[QStringLiteral("pvs_pass")] = stored.value(QStringLiteral("pvs_pass"));
    held[QStringLiteral("pvs_passc")] = stored.value(QStringLiteral("pvs_passc")).toInt();
    m_loaded.take(held, stored);
}

QVariantMap TUser::heldValues() const
{
    // An invalid zalozen is written as null. pvs_passc is always 1 because pvs_pass is always
    // encoded here.
    return {{QStringLiteral("nazev"), m_nazev},
            {QStringLiteral("zalozen"), zalozen.isValid() ? QVariant(zalozen) : QVariant()},
            {QStringLiteral("pvs_uid"), m_pvsUid},
            {QStringLiteral("pvs_pass"), PasswordCipher::instance().encode(m_pvsPass)},
            {QStringLiteral("pvs_email"), m_pvsEmail},
            {QStringLiteral("pvs_cert"), m_pvsCert},
            {QStringLiteral("bezhesla"), bezHesla ? 1 : 0},
            {QStringLiteral("pvs_passc"), 1}};
}

void TUser::Save(db::Attachment& database)
{
    // Enciphered before the transaction: a password the code page cannot hold stops the save.
    const QVariantMap held = heldValues();
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    // An insert writes every column, so the snapshot receives all keys.
    QStringList written = held.keys();
    if (m_loaded.isTaken()) {
        written = m_loaded.write(transaction, QStringLiteral("uziv"), id, held);
    } else {
        QVariantMap params = held;
        params.insert(QStringLiteral("id"), id);
        exec(transaction,
             QStringLiteral("insert into uziv (id, %1) values (:id, :nazev, :zalozen, :pvs_uid, :pvs_pass, :pvs_email, "
                            ":pvs_cert, :bezhesla, :pvs_passc)")
                 .arg(kColumns),
             params);
    }
    transaction.commit();
    // The snapshot is updated only after a successful commit, so a failed save leaves it as loaded
    // and the next save writes the same columns again. After an insert, the held values become
    // both the loaded and the stored state.
    if (m_loaded.isTaken())
        m_loaded.accept(held, written);
    else
        m_loaded.take(held, held);
}

QString TUser::SettingsPath() const
{
    return SettingsPath(id);
}

QString TUser::SettingsPath(int userId)
{
    // For example, user 12 gets "Settings\Users\User_12", while the administrator uses the root
    // "Settings" node.
    return userId == kAdministratorId ? QStringLiteral("Settings")
                                      : QStringLiteral("%1User_%2").arg(kUsersNode).arg(userId);
}

QString TUser::ZizaDir(TDataCfgTree& tree) const
{
    if (isAdministrator()) {
        std::unique_ptr<QSettings> settings(newAppSettings());
        return settings->value(kAdminZizaKey).toString();
    }
    return TDataCfg(tree, SettingsPath()).ReadString(kZizaKey);
}

void TUser::SetZizaDir(TDataCfgTree& tree, const QString& folder) const
{
    if (isAdministrator()) {
        std::unique_ptr<QSettings> settings(newAppSettings());
        settings->setValue(kAdminZizaKey, folder);
        return;
    }
    TDataCfg section(tree, SettingsPath());
    section.WriteString(kZizaKey, folder);
}

std::optional<CertificateState> TUser::Certificate() const
{
    CertificateLookup* lookup = CertificateLookup::installed();
    // Returns no certificate when none is stored or no lookup is installed.
    if (m_pvsCert.isEmpty() || !lookup)
        return std::nullopt;
    return lookup->findSigning(m_pvsCert);
}

TUser* TUser::current()
{
    return g_current.get();
}
void TUser::setCurrent(std::unique_ptr<TUser> user)
{
    g_current = std::move(user);
}

namespace users {

void EnsureAdministrator(db::Attachment& database, TDataCfgTree& tree)
{
    {
        db::Transaction transaction(database, db::TransactionKind::ReadOnly);
        db::Query query(transaction, QStringLiteral("select id from uziv where id = 0"));
        query.execute();
        if (query.next())
            return;
    }
    // The new administrator is seeded from the UserID, Password and e_mail entries of the PVS
    // section. The password is encoded before the transaction, as in Save.
    const TDataCfg pvs(tree, QStringLiteral("Settings\\PVS\\"));
    const QString pass = PasswordCipher::instance().encode(kvTrim(pvs.ReadString(QStringLiteral("Password"))));
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    exec(transaction,
         QStringLiteral("insert into uziv (id, nazev, pvs_uid, pvs_pass, pvs_email, bezhesla, pvs_passc) values "
                        "(:id, :nazev, :uid, :pass, :email, :bezhes, :cip)"),
         {{QStringLiteral("id"), TUser::kAdministratorId},
          {QStringLiteral("nazev"), texts::kAdministratorName},
          {QStringLiteral("uid"), kvTrim(pvs.ReadString(QStringLiteral("UserID")))},
          {QStringLiteral("pass"), pass},
          {QStringLiteral("email"), kvTrim(pvs.ReadString(QStringLiteral("e_mail")))},
          {QStringLiteral("bezhes"), 1},
          {QStringLiteral("cip"), 1}});
    // In the same transaction, every organisation not marked deleted is assigned to user 0.
    exec(transaction, QStringLiteral("update firmy set uziv = 0  where (del <> 1)"));
    transaction.commit();
}

QList<UserEntry> LoadUserList(db::Attachment& database)
{
    QList<UserEntry> list;
    try {
        db::Transaction transaction(database, db::TransactionKind::ReadOnly);
        db::Query query(transaction, QStringLiteral("select id, nazev, bezhesla from uziv order by id"));
        query.execute();
        while (query.next())
            list.append({query.value(QStringLiteral("ID")).toInt(), kvTrim(text(query, QStringLiteral("NAZEV"))),
                         query.value(QStringLiteral("BEZHESLA")).toInt() != 0});
    } catch (const std::exception&) {
        // Any error yields an empty list, so the caller cannot tell a failure apart from a table
        // with no users.
        list.clear();
    }
    return list;
}

bool CheckPassword(db::Attachment& database, int userId, const QString& typed, bool passReq)
{
    // When no password is required, the database is not touched and even an unknown id passes.
    if (!passReq)
        return true;
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    db::Query query(transaction,
                    QStringLiteral("select pvs_pass, pvs_passc, bezhesla from uziv where id = %1").arg(userId));
    query.execute();
    if (!query.next())
        throw std::runtime_error(texts::kUserMissing.arg(userId).toStdString());
    // An empty stored password no longer lets any text in: only the empty field matches it.
    return storedPassword(query) == kvTrim(typed);
}

LoginAttempts::Result LoginAttempts::attempt(db::Attachment& database, int userId, const QString& typed, bool passReq)
{
    if (CheckPassword(database, userId, typed, passReq))
        return Result::Passed;
    // Only wrong attempts count, and a pass does not reset the counter. For example, with
    // kMaxAttempts of 3, the first two wrong passwords return Wrong and the third returns
    // Exhausted.
    return ++m_failures >= kMaxAttempts ? Result::Exhausted : Result::Wrong;
}

bool NoteLastLogin(db::Attachment& database, int userId)
{
    // A short wait of its own: another workstation logging in as the same user holds the row only
    // for its own note, and the second try finds it free.
    static const QStringList kParameters{QStringLiteral("read_committed"), QStringLiteral("write"),
                                         QStringLiteral("wait"), QStringLiteral("lock_timeout=1"),
                                         QStringLiteral("no_rec_version")};
    // Two tries. Only FbError is swallowed, and any other exception propagates. After both tries
    // fail, the function returns false.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            db::Transaction transaction(database, kParameters);
            exec(transaction, QStringLiteral("update uziv set llogin = :ll where id = :id"),
                 {{QStringLiteral("ll"), Clock::now()}, {QStringLiteral("id"), userId}});
            transaction.commit();
            return true;
        } catch (const db::FbError&) {
            // Rolled back with the transaction; the time is only a note.
        }
    }
    return false;
}

TUser& CompleteLogin(db::Attachment& database, int userId)
{
    auto user = std::make_unique<TUser>();
    // Load raises before setCurrent, so a failed login keeps the previous current user. A failed
    // last-login note is ignored.
    user->Load(userId, database);
    NoteLastLogin(database, userId);
    TUser::setCurrent(std::move(user));
    return *TUser::current();
}

QList<UserRow> LoadUserRows(db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    // The correlated subquery counts the organisations each user owns, as the firem column.
    db::Query query(transaction,
                    QStringLiteral("select u.id, u.nazev, u.zalozen, u.llogin, (select count(uziv) from firmy "
                                   "where uziv = u.id) as firem from uziv u order by u.nazev"));
    query.execute();
    QList<UserRow> rows;
    while (query.next())
        rows.append({query.value(QStringLiteral("ID")).toInt(), kvTrim(text(query, QStringLiteral("NAZEV"))),
                     query.value(QStringLiteral("ZALOZEN")).toDateTime(),
                     query.value(QStringLiteral("LLOGIN")).toDateTime(), query.value(QStringLiteral("FIREM")).toInt()});
    return rows;
}

TUser AddUser(db::Attachment& database)
{
    TUser user;
    // The id comes from the GR_ID generator, and Save inserts the row at once because the snapshot
    // is not taken yet.
    user.id = int(db::GenId(database, QStringLiteral("GR_ID")));
    user.SetNazev(texts::kNewUserName.arg(user.id));
    user.bezHesla = true;
    user.zalozen = Clock::now();
    user.Save(database);
    return user;
}

bool RemoveUser(db::Attachment& database, TDataCfgTree& tree, int userId)
{
    // The administrator cannot be removed, and false is returned.
    if (userId == TUser::kAdministratorId)
        return false;
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    // Owned organisations lose their owner before the user row is deleted, in the same
    // transaction. The settings node is deleted only after the commit.
    exec(transaction, QStringLiteral("update firmy set uziv = null where uziv = %1").arg(userId));
    exec(transaction, QStringLiteral("delete from uziv where id = %1").arg(userId));
    transaction.commit();
    tree.DeleteNode(TUser::SettingsPath(userId));
    return true;
}

int CountUsers(db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, QStringLiteral("select count(*) from uziv"));
    query.execute();
    return query.next() ? query.value(0).toInt() : 0;
}

int KnownUserCount()
{
    return g_knownUserCount;
}
void SetKnownUserCount(int count)
{
    g_knownUserCount = count;
}

QList<FirmaAssignment> LoadAssignments(db::Attachment& database, int userId)
{
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    // Only organisations not marked deleted are listed. The raw owner, which may be null, is kept
    // so that SaveUserEdit can check it has not changed.
    db::Query query(transaction, QStringLiteral("select id, nazev, uziv from firmy  where (del <> 1)order by nazev"));
    query.execute();
    QList<FirmaAssignment> list;
    while (query.next()) {
        const QVariant owner = query.value(QStringLiteral("UZIV"));
        list.append({query.value(QStringLiteral("ID")).toInt(), kvTrim(text(query, QStringLiteral("NAZEV"))),
                     !owner.isNull() && owner.toInt() == userId, owner});
    }
    return list;
}

QString ValidateName(db::Attachment& database, int userId, const QString& name)
{
    const QString trimmed = kvTrim(name);
    if (trimmed.isEmpty())
        return texts::kUserNameRequired;
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    db::Query query(transaction,
                    QStringLiteral("select first 1 id from uziv where (id <> :id) and (upper(nazev) = :n)"));
    query.setParam(QStringLiteral("id"), userId);
    query.setParam(QStringLiteral("n"), trimmed.toUpper());
    query.execute();
    return query.next() ? texts::kUserNameExists : QString();
}

void SaveUserEdit(db::Attachment& database, const UserEdit& edit, const std::optional<QString>& newName,
                  const QList<int>& firmy)
{
    const QString id = QString::number(edit.userId);
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    if (newName) {
        // The rename applies only while the stored trimmed name, with null counted as empty, still
        // equals the loaded name. Otherwise nothing is committed.
        if (exec(transaction,
                 QStringLiteral("update uziv set nazev = :n where (id = %1) and "
                                "(coalesce(trim(nazev), '') = :old)")
                     .arg(id),
                 {{QStringLiteral("n"), kvTrim(*newName)}, {QStringLiteral("old"), edit.loadedName}}) == 0)
            throw ConcurrentChangeError();
    } else {
        // Without a rename, the user row must still exist.
        db::Query probe(transaction, QStringLiteral("select id from uziv where id = %1").arg(id));
        probe.execute();
        if (!probe.next())
            throw ConcurrentChangeError();
    }
    // Only the ticks the user changed are written, each while the organisation still has the
    // owner that was shown.
    for (const FirmaAssignment& firma : edit.loaded) {
        const bool ticked = firmy.contains(firma.id);
        if (ticked == firma.assigned)
            continue;
        // "is not distinct from" also matches a null owner. For example, organisation 5 shown
        // without an owner and now ticked is updated only where uziv is still null. If someone
        // assigned it meanwhile, 0 rows change and the edit is refused.
        const QVariantMap params = {{QStringLiteral("id"), firma.id}, {QStringLiteral("old"), firma.owner}};
        const QString sql = ticked ? QStringLiteral("update firmy set uziv = %1 where (id = :id) and "
                                                    "(uziv is not distinct from :old)")
                                   : QStringLiteral("update firmy set uziv = null where (id = :id) and "
                                                    "(uziv is not distinct from :old)");
        if (exec(transaction, sql.arg(id), params) == 0)
            throw ConcurrentChangeError();
    }
    // The commit runs only after every check has passed.
    transaction.commit();
}

} // namespace users

} // namespace orvina
