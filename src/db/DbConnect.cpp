#include "db/DbConnect.h"

#include "core/Text.h"
#include "db/SafeFiles.h"
#include "db/Texts.h"
#include "db/ZipArchive.h"
#include "platform/AppFolders.h"
#include "platform/Interaction.h"
#include "platform/Kelvora.h"
#include "platform/PrivateFiles.h"
#include "platform/ResourceLibrary.h"
#include "platform/StartupLog.h"
#include "platform/TuningSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <dlfcn.h>
#include <firebird/Interface.h>

namespace orvina::db {

QString formatText(const QString& pattern, const QStringList& values)
{
    QString result;
    int next = 0;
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
    return ok ? std::clamp(value, 1, 600) : defaultValue;
}
} // namespace settings

QString newDatabasePassword()
{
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
    Close();
}

QString TDbConnection::DatabaseName()
{
    std::unique_ptr<QSettings> s(newAppSettings());
    const QString connection = kvTrim(s->value(settings::kConnection).toString());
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
    return m_embedded ? QString() : name.section(QLatin1Char(':'), 0, 0);
}

QString TDbConnection::ServerPath()
{
    const QString name = DatabaseName();
    if (m_embedded)
        return name;
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : name.mid(colon + 1);
}

QString TDbConnection::ClientLibrary() const
{
    // One client library serves both modes here; report the file it was loaded from.
    Dl_info info{};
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
    params.password = Password();
    params.charset = QStringLiteral("UTF8");
    params.dialect = 3;
    params.role = Role();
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
        Service service({serverName, adminName, adminPassword});
        versionText = service.serverVersion();
    } catch (const FbError& error) {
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
    if (m_progressFactory)
        return m_progressFactory(processName);
    return nullptr;
}

QString TDbConnection::datedName(const QString& path)
{
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString kept =
        info.dir().filePath(info.completeBaseName() + QLatin1Char('-') + stamp + QLatin1Char('.') + info.suffix());
    for (int i = 2; QFileInfo::exists(kept); ++i)
        kept = info.dir().filePath(info.completeBaseName() + QLatin1Char('-') + stamp + QLatin1Char('-') +
                                   QString::number(i) + QLatin1Char('.') + info.suffix());
    return kept;
}

QString TDbConnection::keepExistingFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return {};
    const QString kept = datedName(path);
    if (!QFile::rename(path, kept))
        throw std::runtime_error(QStringLiteral("Soubor \"%1\" nelze přejmenovat na \"%2\".")
                                     .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(kept))
                                     .toStdString());
    return kept;
}

QString TDbConnection::CreateDatabase()
{
    Close();
    const QString name = DatabaseName();
    logEntry(QStringLiteral("Create Database"), name);
    QString version;
    if (!CheckServer(version)) {
        const QString result = formatText(texts::kIncompatibleServer, {version});
        logEntry(QStringLiteral("Error creating DB"), result);
        return result;
    }
    std::unique_ptr<QSettings> s(newAppSettings());
    const QString folder = AppFolders::dataFolder(*s);
    const QString resource = TKelvora::instance().productKey() + QStringLiteral("FBKZIP");
    const QString fbk = folder + TKelvora::instance().backupFileName();
    QString error;
    const QByteArray archive = ResourceLibrary::instance().rawData(resource);
    if (archive.isEmpty())
        error = formatText(texts::kTemplateMissing, {resource});
    else
        error = extractZipData(archive, folder);
    if (error.isEmpty() && !QFileInfo::exists(fbk))
        error = formatText(texts::kZipEntryMissing, {resource});
    if (!error.isEmpty()) {
        interaction().error(error, texts::kCreateCaption);
        logEntry(QStringLiteral("Error creating DB"), error);
        return error;
    }
    try {
        RestoreFromFbk(fbk, texts::kCreateCaption, FbkOrigin::Temporary);
        return QStringLiteral("OK");
    } catch (const FbError& e) {
        error = formatText(texts::kCreateError, {name, formatFbText(texts::kFirebirdError, {}, e)});
    } catch (const std::exception& e) {
        error = formatText(texts::kCreateError, {name, QString::fromStdString(e.what())});
    }
    interaction().error(error, texts::kCreateCaption);
    logEntry(QStringLiteral("Error creating DB"), error);
    return error;
}

void TDbConnection::RestoreFromFbk(const QString& file, const QString& processName, FbkOrigin origin)
{
    auto window = progress(processName);
    auto removeTemporary = [&] {
        if (origin != FbkOrigin::Temporary)
            return;
        for (int attempt = 0; attempt < 10 && QFileInfo::exists(file); ++attempt) {
            for (int tick = 0; tick < 10; ++tick) {
                m_sleep(2);
                if (window)
                    window->tick();
            }
            QFile::remove(file);
        }
    };
    m_previousKeptAs.clear();
    try {
        if (IsEmbedded())
            restoreEmbedded(file, window.get(), m_name + QStringLiteral(".old"));
        else
            restoreOnServer(file, window.get());
    } catch (...) {
        removeTemporary();
        throw;
    }
    removeTemporary();
}

void TDbConnection::RestoreReplacing(const QString& file, const QString& keptAs, Progress* window)
{
    DatabaseName();
    restoreEmbedded(file, window, keptAs);
}

void TDbConnection::restoreEmbedded(const QString& file, Progress* window, const QString& keptAs)
{
    // The restore goes to a name of its own beside the database; only a restored database that
    // opens replaces the one in place, in one rename, so that a failure or a killed process at
    // any moment leaves the user's database as it was.
    const QString staging = m_name + QStringLiteral(".~new");
    const auto inUse = [this] { return FbError(-901, 335544510, formatText(texts::kDatabaseInUse, {m_name})); };
    if (SafeFiles::inUse(m_name))
        throw inUse();
    QFile::remove(staging);
    try {
        {
            Service service({QString(), UserName(), Password()});
            service.restore(file, staging, 4096, false, [&](const QString&) {
                if (window)
                    window->tick();
            });
        }
        // The engine makes its files readable to its group.
        PrivateFiles::restrict(staging);
        {
            Attachment probe;
            probe.attach({staging, UserName(), Password(), QStringLiteral("UTF8"), 3, {}});
            probe.detach();
        }
        if (window)
            window->stage(QStringLiteral("restored"));
        const SafeFiles::ExclusiveLock lock(m_name);
        if (!lock.acquired())
            throw inUse();
        m_previousKeptAs = SafeFiles::replaceKeeping(staging, m_name, keptAs, [window] {
            if (window)
                window->stage(QStringLiteral("kept"));
        });
        if (window)
            window->stage(QStringLiteral("replaced"));
    } catch (...) {
        QFile::remove(staging);
        throw;
    }
}

void TDbConnection::restoreOnServer(const QString& file, Progress* window)
{
    // A Firebird 3 server lets only an administrator create a database (the right to create one
    // is granted in the server's security database, which is not reachable over the network). The
    // administrator restores, then makes our user the administrator of this one database, so
    // that it can upgrade and back it up.
    const QString admin = m_adminName.isEmpty() ? AdminName() : m_adminName;
    const QString adminPassword = m_adminName.isEmpty() ? AdminPassword() : m_adminPassword;
    const auto tick = [&](const QString&) {
        if (window)
            window->tick();
    };
    // The server's files cannot be renamed from here: the database in place is first saved to a
    // backup on this machine, which is restored again when the restore fails half-way.
    QTemporaryDir safety(AppFolders::dataFolder(*std::unique_ptr<QSettings>(newAppSettings())) +
                         QStringLiteral(".restore-XXXXXX"));
    const QString safetyFile = safety.filePath(TKelvora::instance().backupFileName());
    bool haveSafety = false;
    if (safety.isValid()) {
        try {
            Service service({ServerName(), admin, adminPassword});
            service.backup(ServerPath(), safetyFile, {}, true);
            haveSafety = true;
        } catch (const FbError& error) {
            // No database there yet (a new server database restored by the wizard) needs no copy.
            if (error.gdsCode() != kGdsIoError && !error.message().contains(QStringLiteral("I/O error")))
                throw;
        }
    }
    try {
        Service service({ServerName(), admin, adminPassword});
        service.restore(file, ServerPath(), 4096, true, tick, true);
    } catch (const FbError& error) {
        const bool inUse = error.sqlCode() == -901 && (error.gdsCode() == 335544510 || error.gdsCode() == 336330985);
        if (haveSafety && !inUse) {
            Service service({ServerName(), admin, adminPassword});
            service.restore(safetyFile, ServerPath(), 4096, true, tick, true);
        }
        throw;
    }
    Attachment attachment;
    attachment.attach({m_name, admin, adminPassword, QStringLiteral("UTF8"), 3, {}});
    Transaction transaction(attachment, TransactionKind::ReadWrite);
    {
        Query grant(transaction, QStringLiteral("grant rdb$admin to ") + UserName());
        grant.execute();
    }
    transaction.commit();
}

QString TDbConnection::RestoreFrom(const QString& file)
{
    logEntry(QStringLiteral("Restore Database"), file);
    Close();
    DatabaseName();
    QString result;
    QString version;
    if (!CheckServer(version)) {
        result = formatText(texts::kIncompatibleServer, {version});
        logEntry(QStringLiteral("Restoring error"), result);
        return result;
    }
    const QString suffix = QFileInfo(file).suffix().toLower();
    QString backup = file;
    FbkOrigin origin = FbkOrigin::UserFile;
    if (suffix == QLatin1String("zip") || suffix == QLatin1String("cab")) {
        std::unique_ptr<QSettings> s(newAppSettings());
        const QString folder = AppFolders::dataFolder(*s);
        const QString entry = TKelvora::instance().backupFileName();
        backup = folder + entry;
        origin = FbkOrigin::Temporary;
        if (QFileInfo::exists(backup) && !QFile::moveToTrash(backup))
            QFile::remove(backup);
        result = suffix == QLatin1String("zip") ? extractZip(file, folder, entry) : extractCab(file, folder, entry);
        if (result.isEmpty() && !QFileInfo::exists(backup))
            result = formatText(texts::kZipEntryMissing, {file});
    } else if (suffix != QLatin1String("fbk")) {
        result = formatText(texts::kUnknownBackupFormat, {file});
    }
    if (result.isEmpty()) {
        if (!QFileInfo::exists(backup)) {
            result = texts::kBackupMissing;
        } else {
            try {
                RestoreFromFbk(backup, texts::kRestoreProcess, origin);
                logEntry(QStringLiteral("Restore OK"));
                return QStringLiteral("OK");
            } catch (const FbError& e) {
                result = formatFbText(texts::kFirebirdError, {}, e);
                // Firebird 3 reports a database in use as gbak's "could not drop database".
                if (e.sqlCode() == -901 && (e.gdsCode() == 335544510 || e.gdsCode() == 336330985))
                    result.prepend(QStringLiteral("InUse:"));
            } catch (const std::exception& e) {
                result = QString::fromStdString(e.what());
            }
        }
    }
    logEntry(QStringLiteral("Restore error"), result);
    return result;
}

// ---------------------------------------------------------------------------------------------

DbQuery::DbQuery(Attachment& attachment, bool readOnly)
    : m_attachment(attachment),
      m_transaction(attachment, readOnly ? TransactionKind::ReadOnly : TransactionKind::ReadWrite)
{
}

DbQuery::~DbQuery()
{
    m_query.reset();
}

void DbQuery::setSql(const QString& sql)
{
    m_query = std::make_unique<Query>(m_transaction, sql);
}

Query& DbQuery::query()
{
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
    m_name = name.toUpper();
    m_query.reset();
    m_params.clear();
}

void DbStoredProc::setParam(const QString& name, const QVariant& value)
{
    m_params.insert(name.toUpper(), value);
}

void DbStoredProc::execute()
{
    if (m_name.isEmpty())
        throw FbError(0, 0, QStringLiteral("No procedure name"));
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
        if (!known.contains(it.key()))
            throw FbError(0, 0, QStringLiteral("Unknown parameter \"%1\" of %2").arg(it.key(), m_name));
        m_query->setParam(it.key(), it.value());
    }
    m_query->execute();
}

QVariant DbStoredProc::value(const QString& output) const
{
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
    transaction.commit();
    return value;
}

} // namespace orvina::db
