#pragma once
// Thin RAII layer over the Firebird 3 OO API: attachments, transactions, statements with named
// parameters, blobs, and the services manager. Every Firebird failure becomes an FbError.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
class IService;
class IStatus;
} // namespace Firebird

namespace orvina::db {

// GDS codes the program tells apart.
constexpr qint64 kGdsIoError = 335544344;         // file missing or not accessible
constexpr qint64 kGdsLoginFailed = 335544472;     // user name or password not accepted
constexpr qint64 kGdsNetworkError = 335544721;    // server not reachable
constexpr qint64 kGdsConnectRejected = 335544421; // no answer within the connect time-out, or refused
constexpr qint64 kGdsLockTimeout = 335544878;     // a write waited its limit for another transaction's lock
constexpr qint64 kGdsCancelled = 335544794;       // the operation was cancelled (here: the program is stopping)

class FbError : public std::runtime_error {
public:
    FbError(int sqlCode, qint64 gdsCode, const QString& message);
    int sqlCode() const { return m_sqlCode; }
    qint64 gdsCode() const { return m_gdsCode; }
    const QString& message() const { return m_message; } // Firebird's own text
    // Whether any code of the status names the condition (the first one is often only "deadlock").
    bool hasCode(qint64 gdsCode) const { return m_gdsCode == gdsCode || m_codes.contains(gdsCode); }
    // Another transaction held the row for longer than the lock time-out.
    bool isLockTimeout() const { return hasCode(kGdsLockTimeout); }
    static FbError fromStatus(Firebird::IStatus* status);

private:
    int m_sqlCode;
    qint64 m_gdsCode;
    QString m_message;
    QList<qint64> m_codes; // every GDS code of the status, in order
};

// Makes the client library usable: the lock folder of the embedded engine must be writable.
void initClientLibrary();

// The client library handles SIGTERM and SIGINT itself: a thread of its own shuts the engine down,
// in the middle of whatever the program is doing at that moment. A program that closes itself on
// those signals calls this once; the engine then refuses that shutdown and goes when the program
// has detached and ends. signalShutdownsRefused() counts the refusals.
void leaveSignalShutdownToTheProgram();
int signalShutdownsRefused();

// A program that stops on request (a signal) calls requestStop(), from any thread: from then on
// every call that would start more database work (attach, a transaction, a statement, a fetch, a
// batch of rows, a question to a service) fails with kGdsCancelled, while rolling back and
// detaching still work. The program's own error paths then undo what was not committed, at a point
// where nothing is half done. clearStopRequest() is for tests.
void requestStop();
bool stopRequested();
void clearStopRequest();

struct ConnectParams {
    QString database; // a file path (embedded) or "host:path"
    QString user;
    QString password;
    QString charset = QStringLiteral("UTF8");
    int dialect = 3;
    QString role; // empty: none
    // Seconds a write waits for a row that another workstation holds, and for a server to answer
    // the connect; every wait ends with an error instead of hanging.
    int lockTimeout = 10;
    int connectTimeout = 10;
};

class Attachment {
public:
    Attachment();
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    void attach(const ConnectParams& params);
    // A new database with the given page size and default character set.
    void create(const ConnectParams& params, int pageSize, const QString& defaultCharset);
    void detach();         // raises on error
    void close() noexcept; // detaches, ignoring errors
    void drop();
    bool isAttached() const { return m_handle != nullptr; }
    const ConnectParams& params() const { return m_params; }

    // The version lines of every layer ("LI-V3.0.11.33637 Firebird 3.0", ...).
    QStringList versionInfo();
    Firebird::IAttachment* handle() const { return m_handle; }

private:
    Firebird::IAttachment* m_handle = nullptr;
    ConnectParams m_params;
};

enum class TransactionKind { ReadOnly, ReadWrite };

// A transaction that is rolled back on destruction unless it was committed.
class Transaction {
public:
    // "read_committed", "read", "nowait", "rec_version" and so on, in order; "lock_timeout=N" sets
    // the wait of a "wait" transaction, which otherwise takes the attachment's lock time-out.
    static QStringList parameterSet(TransactionKind kind);

    Transaction(Attachment& attachment, TransactionKind kind);
    Transaction(Attachment& attachment, const QStringList& parameters);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start(); // again after a commit or rollback
    void commit();
    void rollback();
    bool isActive() const { return m_handle != nullptr; }
    Attachment& attachment() const { return m_attachment; }
    Firebird::ITransaction* handle() const { return m_handle; }

private:
    Attachment& m_attachment;
    QStringList m_parameters;
    Firebird::ITransaction* m_handle = nullptr;
};

// SQL with ":name" parameters rewritten for Firebird: each ":name" becomes "?" and its name is
// kept in order (a name may repeat). Colons inside strings, quoted names and comments stay.
struct ParsedSql {
    QString sql;
    QStringList names; // upper case, one per "?"
};
ParsedSql parseNamedParameters(const QString& sql);

// One statement with named parameters and its result rows. Values are QVariants: a null
// QVariant is SQL NULL, QString is text, QByteArray binary data (a binary blob for a blob
// column), numbers, bool, QDate, QTime and QDateTime as such.
class Query {
public:
    Query(Transaction& transaction, const QString& sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Unset parameters are NULL.
    void setParam(const QString& name, const QVariant& value);
    void clearParams();
    QStringList paramNames() const;

    // Runs the statement; a select opens its cursor (read the rows with next()), an "execute
    // procedure" fills the single row of outputs at once.
    void execute();
    // Rows inserted, updated or deleted by the last execute() of a data statement (0 for a select).
    quint64 rowsAffected() const;
    bool next();
    void close();

    bool hasRow() const { return m_hasRow; }
    QStringList columnNames() const;
    bool hasColumn(const QString& name) const;
    QVariant value(const QString& column) const; // raises for an unknown column
    QVariant value(int index) const;
    QVariantMap row() const;
    // The current row into a map that an earlier call filled from this query: its values are
    // replaced in place, which spares a new map per row on long walks. Any other map is rebuilt.
    void fillRow(QVariantMap& row) const;

private:
    struct Impl;
    void fetchRow();
    std::unique_ptr<Impl> d;
    Transaction& m_transaction;
    bool m_hasRow = false;
};

// The services manager of the local engine (empty server) or of a server reached over TCP.
struct ServiceParams {
    QString server;
    QString user;
    QString password;
    QString role; // empty: none
};

class Service {
public:
    using LineHandler = std::function<void(const QString& line)>;

    explicit Service(const ServiceParams& params);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    QString serverVersion();
    // The backup file is always a file on this machine, streamed through the service: a server
    // elsewhere cannot see our files, and the engine never meets the end of a file of its own, where
    // it would stop at a prompt for the next volume and wait for an answer on standard input. Any
    // request of the service for input that the file cannot answer ends the run with an error.
    // The restore's verbose output is handed over line by line; the backup calls `onLine` (with
    // an empty text) for every block received.
    void backup(const QString& database, const QString& backupFile, const LineHandler& onLine);
    void restore(const QString& backupFile, const QString& database, int pageSize, bool replace,
                 const LineHandler& onLine);
    bool userExists(const QString& name);
    void addUser(const QString& name, const QString& password);
    void setUserPassword(const QString& name, const QString& password);
    void deleteUser(const QString& name);

private:
    void changeUser(unsigned char action, const QString& name, const QString& password);
    void start(const std::vector<unsigned char>& spb);
    void sendInput(const QString& file, const LineHandler& onLine);
    void receiveOutput(const QString& file, const LineHandler& onLine);
    Firebird::IService* m_handle = nullptr;
};

} // namespace orvina::db
