/*
 * Connects to the Firebird database named in the application settings and wraps queries, stored
 * procedures and generators on that attachment. An empty connection setting means an embedded file
 * in the data folder; otherwise the setting is a server name and path joined by the first colon.
 * TDbConnection rereads the settings on every DatabaseName call, and Open, connectParams,
 * ServerName and ServerPath all go through it. DbQuery and DbStoredProc each own a transaction
 * opened at construction, and their statements live inside it. The free helpers fill %s/%d holes
 * in messages, read and write settings, and make passwords.
 */
#include "db/DbConnect.h"

#include "core/Text.h"
#include "db/Texts.h"
#include "platform/AppFolders.h"
#include "platform/Interaction.h"
#include "platform/Kelvora.h"
#include "platform/StartupLog.h"
#include "platform/TuningSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>
#include <algorithm>
#include <dlfcn.h>
#include <firebird/Interface.h>

namespace orvina::db {

QString formatText(const QString& pattern, const QStringList& values)
{
    QString result;
    int next = 0;
    // Each "%s" or "%d" takes the next value in order, and any other '%' is copied as it stands.
    // With the pattern "Folder %s has %d" and values {"A"}, the result is "Folder A has ": a hole
    // without a value becomes empty, and extra values are ignored.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('%') && i + 1 < pattern.size() &&
            (pattern[i + 1] == QLatin1Char('s') || pattern[i + 1] == QLatin1Char('d'))) {
            if (next < values.size())
                result += values[next];
            ++next;
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

QString formatFbText(const QString& pattern, const QStringList& leading, const FbError& error)
{
    QStringList values = leading;
    // The error's SQL code, GDS code and message follow the caller's leading values. A pattern
    // therefore numbers its holes with the leading ones first.
    values << QString::number(error.sqlCode()) << QString::number(error.gdsCode()) << error.message();
    return formatText(pattern, values);
}

bool isRecordHeld(const std::exception& error)
{
    const auto* fb = dynamic_cast<const FbError*>(&error);
    return fb && fb->isLockTimeout();
}

namespace settings {
QString value(const QString& key, const QString& defaultValue)
{
    std::unique_ptr<QSettings> s(newAppSettings());
    return s->value(key, defaultValue).toString();
}
void setValue(const QString& key, const QString& value)
{
    std::unique_ptr<QSettings> s(newAppSettings());
    // An empty value removes the key instead of storing an empty string. The sync writes it out at
    // once, so the next QSettings instance made by these helpers sees it.
    if (value.isEmpty())
        s->remove(key);
    else
        s->setValue(key, value);
    s->sync();
}
int seconds(const QString& key, int defaultValue)
{
    bool ok = false;
    const int value = settings::value(key).toInt(&ok);
    // A stored value is kept within 1 to 600 seconds: "0" gives 1 and "900" gives 600. A missing
    // or non-numeric value gives the default.
    return ok ? std::clamp(value, 1, 600) : defaultValue;
}
} // namespace settings

QString newDatabasePassword()
{
    // The 56 characters leave out I, O, l, o, 0 and 1. Twenty of them are drawn from the system
    // random generator.
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789");
    QString password;
    for (int i = 0; i < 20; ++i)
        password += alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size()))));
    return password;
}

const QStringList& supportedServers()
{
    static const QStringList names = {QStringLiteral("Firebird 3"), QStringLiteral("Firebird 4"),
                                      QStringLiteral("Firebird 5")};
    return names;
}

bool isSupportedServerVersion(const QString& versionText)
{
    // A match is a case-insensitive substring search, so any version text that contains, for
    // example, "firebird 4" passes.
    for (const QString& name : supportedServers())
        if (versionText.contains(name, Qt::CaseInsensitive))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------

TDbConnection::TDbConnection() : m_sleep([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); })
{
}

TDbConnection::~TDbConnection()
{
    // Closing in the destructor means an attachment never outlives its TDbConnection.
    Close();
}

QString TDbConnection::DatabaseName()
{
    std::unique_ptr<QSettings> s(newAppSettings());
    const QString connection = kvTrim(s->value(settings::kConnection).toString());
    // The mode is cached in m_modeKnown only for IsEmbedded; every direct call here rereads the
    // settings and updates both the name and the mode.
    m_embedded = connection.isEmpty();
    m_modeKnown = true;
    m_name = m_embedded ? AppFolders::dataFolder(*s) + TKelvora::instance().embeddedDatabaseFileName() : connection;
    return m_name;
}

bool TDbConnection::IsEmbedded()
{
    if (!m_modeKnown)
        DatabaseName();
    return m_embedded;
}

QString TDbConnection::ServerName()
{
    const QString name = DatabaseName();
    // The server is the text before the first colon; "host:/data/x.fdb" gives "host", and a name
    // without a colon is returned whole.
    return m_embedded ? QString() : name.section(QLatin1Char(':'), 0, 0);
}

QString TDbConnection::ServerPath()
{
    const QString name = DatabaseName();
    if (m_embedded)
        return name;
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    // The path is everything after the first colon, "/data/x.fdb" in the same example; without a
    // colon it is empty.
    return colon < 0 ? QString() : name.mid(colon + 1);
}

QString TDbConnection::ClientLibrary() const
{
    // One client library serves both modes here; report the file it was loaded from.
    Dl_info info{};
    // dladdr on the address of a client function yields the path of the shared object that holds
    // it. The fixed name is reported only when that lookup fails.
    if (dladdr(reinterpret_cast<void*>(&Firebird::fb_get_master_interface), &info) && info.dli_fname)
        return QFile::decodeName(info.dli_fname);
    return QStringLiteral("libfbclient.so.2");
}

QString TDbConnection::UserName() const
{
    const QString user = kvTrim(settings::value(settings::kDbUser));
    return user.isEmpty() ? settings::kDbUserDefault : user;
}

QString TDbConnection::Password() const
{
    return settings::value(settings::kDbPassword, settings::kDbPasswordDefault);
}

QString TDbConnection::AdminPassword() const
{
    return settings::value(settings::kAdminPassword, settings::kAdminPasswordDefault);
}

QString TDbConnection::Role()
{
    // Only server connections take the RDB$ADMIN role; the embedded engine gets none.
    return IsEmbedded() ? QString() : QStringLiteral("RDB$ADMIN");
}

void TDbConnection::setServerAdmin(const QString& name, const QString& password)
{
    m_adminName = name;
    m_adminPassword = password;
}

TDbConnection::Protocol TDbConnection::protocol()
{
    return IsEmbedded() ? Protocol::Local : Protocol::Tcp;
}

ConnectParams TDbConnection::connectParams()
{
    ConnectParams params;
    params.database = DatabaseName();
    params.user = UserName();
    // The embedded engine takes the user name as it stands and never looks at a password, but the
    // client would still work out a secure-password handshake for it on every connect.
    if (!IsEmbedded())
        params.password = Password();
    params.charset = QStringLiteral("UTF8");
    params.dialect = 3;
    params.role = Role();
    // Both time-outs go through settings::seconds, so they are always between 1 and 600 seconds or
    // the default.
    params.lockTimeout = settings::seconds(settings::kLockTimeout);
    params.connectTimeout = settings::seconds(settings::kConnectTimeout);
    return params;
}

ConnectParams TDbConnection::CloneConnection()
{
    return connectParams();
}

void TDbConnection::Close()
{
    m_database.close();
}

QString TDbConnection::translateOpenError(const FbError& error)
{
    // A server that took the connection and never answered ends with the connect time-out.
    if (error.gdsCode() == kGdsConnectRejected)
        return formatFbText(texts::kOpenNetworkError, {ServerName()}, error);
    // The connect-rejected case was checked first regardless of SQL code; the remaining codes are
    // told apart only under SQL code -902.
    if (error.sqlCode() == -902) {
        if (error.gdsCode() == kGdsIoError)
            return formatFbText(texts::kOpenIoError, {m_name}, error);
        if (error.gdsCode() == kGdsLoginFailed)
            return formatFbText(texts::kOpenLoginError, {m_name}, error);
        if (error.gdsCode() == kGdsNetworkError)
            return formatFbText(texts::kOpenNetworkError, {ServerName()}, error);
    }
    return formatFbText(texts::kOpenOtherError, {m_name}, error);
}

QString TDbConnection::Open()
{
    QString result = QStringLiteral("?");
    Close();
    const ConnectParams params = connectParams();
    logEntry(QStringLiteral("Database connect"), params.database);
    m_serverVersion.clear();
    try {
        int counter = TuningSettings::current().databaseOpenRetryCount;
        const int wait = TuningSettings::current().databaseOpenRetryWait;
        // With a count of 3, up to three attaches are tried, with the configured wait between them
        // but none after the last.
        while (counter > 0) {
            logEntry(QStringLiteral("Try to open database"));
            try {
                m_database.attach(params);
                break;
            } catch (const FbError& error) {
                --counter;
                if (counter <= 0)
                    throw std::runtime_error(translateOpenError(error).toStdString());
                logEntry(QStringLiteral("Error trying open database"),
                         QStringLiteral("SQLCode=%1, GDSCode=%2").arg(error.sqlCode()).arg(error.gdsCode()));
                m_sleep(wait);
            }
        }
        // The server's version comes over our own connection: the administrator's password is
        // not ours to know, and a connection error must be reported as such.
        const QStringList versions = m_database.versionInfo();
        // An empty version list leaves an empty version text, which matches no supported server
        // and is reported as incompatible.
        m_serverVersion = versions.value(0);
        if (!isSupportedServerVersion(m_serverVersion)) {
            result = formatText(texts::kIncompatibleServer, {m_serverVersion});
            logEntry(QStringLiteral("Error trying open database"), result);
            Close();
            return result;
        }
        logEntry(QStringLiteral("Database is connected"), m_serverVersion);
        return QStringLiteral("OK");
    } catch (const FbError& error) {
        result = translateOpenError(error);
    } catch (const std::exception& error) {
        result = QString::fromStdString(error.what());
    }
    Close();
    logEntry(QStringLiteral("Database error"), result);
    return result;
}

bool TDbConnection::ServerVersionOk(const QString& serverName, const QString& adminName, const QString& adminPassword,
                                    QString& versionText)
{
    versionText.clear();
    try {
        // The service connects with the administrator's name and password that are passed in, not
        // with the connection's own user.
        Service service({serverName, adminName, adminPassword});
        versionText = service.serverVersion();
    } catch (const FbError& error) {
        // A service failure is shown to the user here and reported as false, the same result as an
        // unsupported version. versionText stays filled even when the version is refused.
        interaction().error(formatFbText(texts::kServerCheckError, {}, error));
        return false;
    }
    return isSupportedServerVersion(versionText);
}

bool TDbConnection::CheckServer(QString& versionText)
{
    return ServerVersionOk(ServerName(), AdminName(), AdminPassword(), versionText);
}

std::unique_ptr<Progress> TDbConnection::progress(const QString& processName)
{
    // Without a factory there is no progress window, and callers must accept a null pointer.
    if (m_progressFactory)
        return m_progressFactory(processName);
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

DbQuery::DbQuery(Attachment& attachment, bool readOnly)
    : m_attachment(attachment),
      m_transaction(attachment, readOnly ? TransactionKind::ReadOnly : TransactionKind::ReadWrite)
{
}

DbQuery::~DbQuery()
{
    // The statement is released explicitly first, so it goes before the transaction it was
    // prepared in.
    m_query.reset();
}

void DbQuery::setSql(const QString& sql)
{
    m_query = std::make_unique<Query>(m_transaction, sql);
}

Query& DbQuery::query()
{
    // Statement calls without setSql fail with an FbError. The read accessors below return empty
    // values instead of throwing.
    if (!m_query)
        throw FbError(0, 0, QStringLiteral("No SQL"));
    return *m_query;
}

void DbQuery::setParam(const QString& name, const QVariant& value)
{
    query().setParam(name, value);
}
void DbQuery::execute()
{
    query().execute();
}
bool DbQuery::next()
{
    return query().next();
}
QVariant DbQuery::value(const QString& column) const
{
    return m_query ? m_query->value(column) : QVariant();
}
QVariantMap DbQuery::row() const
{
    return m_query ? m_query->row() : QVariantMap();
}
bool DbQuery::hasRow() const
{
    return m_query && m_query->hasRow();
}

void DbQuery::commit()
{
    // The open statement is closed before its transaction ends.
    if (m_query)
        m_query->close();
    m_transaction.commit();
}

void DbQuery::rollback()
{
    if (m_query)
        m_query->close();
    m_transaction.rollback();
}

namespace {
bool isPlainName(const QString& name)
{
    // One letter or underscore, then up to 62 letters, digits, underscores or dollar signs, so 1
    // to 63 characters. These names are pasted into SQL text, so only names of this form pass.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]{0,62}$"));
    return pattern.match(name).hasMatch();
}
} // namespace

DbStoredProc::DbStoredProc(Attachment& attachment, bool readOnly)
    : m_attachment(attachment),
      m_transaction(attachment, readOnly ? TransactionKind::ReadOnly : TransactionKind::ReadWrite)
{
}

DbStoredProc::~DbStoredProc()
{
    m_query.reset();
}

void DbStoredProc::setProcName(const QString& name)
{
    if (!isPlainName(name))
        throw FbError(0, 0, QStringLiteral("Invalid procedure name \"%1\"").arg(name));
    // Unquoted Firebird names are stored in upper case, so the upper-cased name matches the system
    // table and the statement text. Changing the procedure drops the built statement and every
    // parameter set so far.
    m_name = name.toUpper();
    m_query.reset();
    m_params.clear();
}

void DbStoredProc::setParam(const QString& name, const QVariant& value)
{
    // Keys are upper-cased to match the parameter names read from the system table. A value stays
    // set across executes until setProcName.
    m_params.insert(name.toUpper(), value);
}

void DbStoredProc::execute()
{
    if (m_name.isEmpty())
        throw FbError(0, 0, QStringLiteral("No procedure name"));
    // The statement is built once per procedure from its input parameters in their declared order.
    // A procedure P with inputs A and B becomes "execute procedure P(:A, :B)"; one without inputs
    // gets no parentheses.
    if (!m_query) {
        QStringList inputs;
        {
            Query names(m_transaction, QStringLiteral("select trim(rdb$parameter_name) as name "
                                                      "from rdb$procedure_parameters "
                                                      "where rdb$procedure_name = :proc and rdb$parameter_type = 0 "
                                                      "order by rdb$parameter_number"));
            names.setParam(QStringLiteral("proc"), m_name);
            names.execute();
            while (names.next())
                inputs << names.value(QStringLiteral("name")).toString();
        }
        QString sql = QStringLiteral("execute procedure ") + m_name;
        if (!inputs.isEmpty()) {
            QStringList holes;
            for (const QString& input : inputs)
                holes << QLatin1Char(':') + input;
            sql += QLatin1Char('(') + holes.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        m_query = std::make_unique<Query>(m_transaction, sql);
    }
    m_query->clearParams();
    const QStringList known = m_query->paramNames();
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it) {
        // A parameter the procedure does not declare aborts the call before execution instead of
        // being dropped silently.
        if (!known.contains(it.key()))
            throw FbError(0, 0, QStringLiteral("Unknown parameter \"%1\" of %2").arg(it.key(), m_name));
        m_query->setParam(it.key(), it.value());
    }
    m_query->execute();
}

QVariant DbStoredProc::value(const QString& output) const
{
    // Before the first execute has built the statement, reading an output fails with an FbError.
    if (!m_query)
        throw FbError(0, 0, QStringLiteral("Procedure not executed"));
    return m_query->value(output);
}

void DbStoredProc::commit()
{
    m_transaction.commit();
}
void DbStoredProc::rollback()
{
    m_transaction.rollback();
}

std::unique_ptr<DbQuery> NewQuery(TDbConnection& connection, bool readOnly)
{
    // Each query or procedure gets its own transaction on the connection's attachment, independent
    // of any other.
    return std::make_unique<DbQuery>(connection.database(), readOnly);
}

std::unique_ptr<DbStoredProc> NewStoredProc(TDbConnection& connection, bool readOnly)
{
    return std::make_unique<DbStoredProc>(connection.database(), readOnly);
}

qint64 GenId(TDbConnection& connection, const QString& generator)
{
    return GenId(connection.database(), generator);
}

qint64 GenId(Attachment& database, const QString& generator)
{
    // The generator name goes into the SQL text through arg, so it must first pass the plain-name
    // pattern.
    if (!isPlainName(generator))
        throw FbError(0, 0, QStringLiteral("Invalid generator name \"%1\"").arg(generator));
    Transaction transaction(database, TransactionKind::ReadWrite);
    qint64 value = 0;
    {
        Query query(transaction, QStringLiteral("select gen_id(%1, 1) as id from rdb$database").arg(generator));
        query.execute();
        if (!query.next())
            throw FbError(0, 0, QStringLiteral("No value from generator %1").arg(generator));
        value = query.value(QStringLiteral("id")).toLongLong();
    }
    // The increment is committed in its own transaction right away, so the number stays taken even
    // if the caller's work is rolled back.
    transaction.commit();
    return value;
}

} // namespace orvina::db
