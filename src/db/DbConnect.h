#pragma once
// The one database connection of the process: embedded file or server, opening with retries,
// server checks, creating from the template and restoring.
#include "db/Fb.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace orvina::db {

// Fills "%s" and "%d" of a program text in order with the given values.
QString formatText(const QString& pattern, const QStringList& values);
// "[SQLCode=%d, GDSCode=%d]\r%s " and the like: a text whose last three holes are the codes and
// Firebird's message; the first holes take `leading`.
QString formatFbText(const QString& pattern, const QStringList& leading, const FbError& error);
// A write that waited its lock time-out for a row that another workstation holds.
bool isRecordHeld(const std::exception& error);

// Pre-database settings of the connection (group "Settings").
namespace settings {
inline const QString kConnection = QStringLiteral("Settings/Connection");
inline const QString kDatabasePath = QStringLiteral("Settings/DatabasePath");
// The database user and its password, the same for connecting, services and creating the user. An
// embedded database keeps the default (the engine does not check it); the wizard gives the user
// on a server a password of its own.
inline const QString kDbUser = QStringLiteral("Settings/DbUser");
inline const QString kDbUserDefault = QStringLiteral("SA");
inline const QString kDbPassword = QStringLiteral("Settings/DbPassword");
inline const QString kDbPasswordDefault = QStringLiteral("Kv7rB");
// The server administrator's password for the server checks (the factory default).
inline const QString kAdminPassword = QStringLiteral("Settings/AdminPassword");
inline const QString kAdminPasswordDefault = QStringLiteral("masterkey");
// Seconds a write waits for a row that another workstation holds, and a connect for the server.
inline const QString kLockTimeout = QStringLiteral("Settings/LockTimeout");
inline const QString kConnectTimeout = QStringLiteral("Settings/ConnectTimeout");
inline constexpr int kTimeoutDefault = 10;
QString value(const QString& key, const QString& defaultValue = {});
void setValue(const QString& key, const QString& value);
// A time-out in seconds, 1..600; a missing or unreadable value takes the default.
int seconds(const QString& key, int defaultValue = kTimeoutDefault);
} // namespace settings

// A new password for the database user on a server: 20 characters from the system's random
// source, none of them easily mistaken for another when typed on another workstation.
QString newDatabasePassword();

// Supported server versions; the version text must contain one of them (any case).
const QStringList& supportedServers();
bool isSupportedServerVersion(const QString& versionText);

// Progress of a long service operation (the window is the UI's business).
class Progress {
public:
    virtual ~Progress() = default;
    virtual void tick() = 0;
    // A point of no interest to the user where the files change hands ("restored", "kept",
    // "replaced"); command-line front ends and tests watch them.
    virtual void stage(const QString& name) { (void)name; }
};
using ProgressFactory = std::function<std::unique_ptr<Progress>(const QString& processName)>;

// Where a backup file handed to RestoreFromFbk came from: a user's own file stays, a file
// extracted from an archive or the template is deleted afterwards.
enum class FbkOrigin { UserFile, Temporary };

class TDbConnection {
public:
    enum class Protocol { Local, Tcp };

    TDbConnection();
    ~TDbConnection();
    TDbConnection(const TDbConnection&) = delete;
    TDbConnection& operator=(const TDbConnection&) = delete;

    // "OK" or the message to show; never raises.
    QString Open();
    void Close();
    bool IsConnected() const { return m_database.isAttached(); }
    bool IsEmbedded();
    QString DatabaseName();
    QString ServerName();
    QString ServerPath();
    QString ClientLibrary() const;
    QString UserName() const;
    // On a server the program's user works as the administrator of its own database (see
    // RestoreFromFbk); the role is ignored where it was not granted.
    QString Role();
    QString Password() const;
    QString AdminName() const { return QStringLiteral("SYSDBA"); }
    QString AdminPassword() const;
    Protocol protocol();

    // The server's version through the services manager as the given administrator. A Firebird
    // error is shown in an error box and gives false.
    bool ServerVersionOk(const QString& serverName, const QString& adminName, const QString& adminPassword,
                         QString& versionText);
    bool CheckServer(QString& versionText);
    // The same database, user, password, character set and dialect for another attachment.
    ConnectParams CloneConnection();
    // "OK" or the message (also shown in an error box).
    QString CreateDatabase();
    // Raises FbError (or std::runtime_error) on failure.
    void RestoreFromFbk(const QString& file, const QString& processName, FbkOrigin origin = FbkOrigin::UserFile);
    // Restore from a .fbk or a .zip/.cab holding the product's .fbk: "OK", "InUse:" + text,
    // kRestoredBut + text (restored, but what follows failed), or a text. The database in place
    // stays untouched until the restored one has been opened and found to be this program's (not
    // newer than it); then it replaces it in one step and the previous one stays under a dated
    // name (embedded; the last three are kept).
    QString RestoreFrom(const QString& file);
    static inline const QString kRestoredBut = QStringLiteral("Restored:");
    // Removes what an interrupted backup, restore, creation or maintenance left in the data
    // folder (and beside the embedded database); returns the names removed.
    QStringList removeLeftovers();
    // "OK:" + the written file, or the error text. The backup is written under a temporary name
    // and replaces an earlier backup only when it is complete.
    QString BackupTo(const QString& target);
    // The file BackupTo writes for a requested name (".zip" added to a name without extension),
    // absolute; empty when the extension is neither ".fbk" nor ".zip".
    static QString backupTarget(const QString& requested);
    // The raw steps under BackupTo and RestoreFromFbk, for the maintenance: a backup service run
    // into `file`; an embedded restore that replaces the database only once the restored one
    // opens, keeping the previous file as `keptAs`. Both raise on failure.
    void BackupToFile(const QString& file, Progress* window);
    void RestoreReplacing(const QString& file, const QString& keptAs, Progress* window);
    // Where the last restore kept the previous embedded database; empty when there was none.
    const QString& previousKeptAs() const { return m_previousKeptAs; }

    // The administrator for creating and restoring on a server; the settings when not given.
    void setServerAdmin(const QString& name, const QString& password);
    Attachment& database() { return m_database; }
    ConnectParams connectParams();

    // Seams: pauses between attempts (tests record them) and the progress window.
    void setSleep(std::function<void(int ms)> sleep) { m_sleep = std::move(sleep); }
    void setProgressFactory(ProgressFactory factory) { m_progressFactory = std::move(factory); }
    // The mode found by the last DatabaseName(): the version of the opened server, for the log.
    const QString& serverVersion() const { return m_serverVersion; }

    // When the target database file exists it is moved to a dated name beside it; returns that
    // name, empty when nothing was there. Raises when the file cannot be moved.
    static QString keepExistingFile(const QString& path);
    // The free dated name beside a file that keepExistingFile() would move it to.
    static QString datedName(const QString& path);

private:
    QString translateOpenError(const FbError& error);
    std::unique_ptr<Progress> progress(const QString& processName);
    void restoreEmbedded(const QString& file, Progress* window, const QString& keptAs);
    // Restores a backup into a new embedded database file and raises unless it opens and is ours.
    void restoreChecked(const QString& file, const QString& database, Progress* window);
    void restoreOnServer(const QString& file, Progress* window);

    Attachment m_database;
    bool m_modeKnown = false;
    bool m_embedded = true;
    QString m_name;
    QString m_serverVersion;
    QString m_adminName;
    QString m_adminPassword;
    QString m_previousKeptAs;
    std::function<void(int)> m_sleep;
    ProgressFactory m_progressFactory;
};

// Data-module helpers: a query or stored procedure with its own transaction, and generators.
class DbQuery {
public:
    DbQuery(Attachment& attachment, bool readOnly);
    ~DbQuery();
    void setSql(const QString& sql);
    void setParam(const QString& name, const QVariant& value);
    // Starts the transaction when needed and runs the statement.
    void execute();
    bool next();
    QVariant value(const QString& column) const;
    QVariantMap row() const;
    bool hasRow() const;
    void commit();
    void rollback();
    Transaction& transaction() { return m_transaction; }
    Query& query();

private:
    Attachment& m_attachment;
    Transaction m_transaction;
    std::unique_ptr<Query> m_query;
};

// "execute procedure NAME(:P1, ...)" with the procedure's own input names; outputs by name.
class DbStoredProc {
public:
    DbStoredProc(Attachment& attachment, bool readOnly);
    ~DbStoredProc();
    void setProcName(const QString& name);
    void setParam(const QString& name, const QVariant& value);
    void execute();
    QVariant value(const QString& output) const;
    void commit();
    void rollback();
    Transaction& transaction() { return m_transaction; }

private:
    Attachment& m_attachment;
    Transaction m_transaction;
    QString m_name;
    QVariantMap m_params;
    std::unique_ptr<Query> m_query;
};

std::unique_ptr<DbQuery> NewQuery(TDbConnection& connection, bool readOnly);
std::unique_ptr<DbStoredProc> NewStoredProc(TDbConnection& connection, bool readOnly);
// Next value of a generator (increment 1); only the program's own generator names are accepted.
qint64 GenId(TDbConnection& connection, const QString& generator);
qint64 GenId(Attachment& database, const QString& generator);

} // namespace orvina::db
