// Creating the database from the template and restoring it from a backup. The database in place
// is replaced only by a restored copy that opens and is this program's database; everything
// extracted or restored on the way lives in a private work folder of the operation.
#include "core/BuildInfo.h"
#include "core/SimpleVersion.h"
#include "db/DbConnect.h"
#include "db/DbUpgrade.h"
#include "db/SafeFiles.h"
#include "db/Texts.h"
#include "db/ZipArchive.h"
#include "platform/AppFolders.h"
#include "platform/Interaction.h"
#include "platform/Kelvora.h"
#include "platform/PrivateFiles.h"
#include "platform/ResourceLibrary.h"
#include "platform/StartupLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <algorithm>
#include <optional>
#include <stdexcept>

namespace orvina::db {

namespace {

QString dataFolder()
{
    std::unique_ptr<QSettings> s(newAppSettings());
    return AppFolders::dataFolder(*s);
}

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

bool inUseError(const FbError& error)
{
    // Firebird 3 reports a database in use as gbak's "could not drop database".
    return error.sqlCode() == -901 && (error.gdsCode() == 335544510 || error.gdsCode() == 336330985);
}

QString errorText(const std::exception& error)
{
    if (const auto* fb = dynamic_cast<const FbError*>(&error))
        return formatFbText(texts::kFirebirdError, {}, *fb);
    return QString::fromUtf8(error.what());
}

// The restore went through, but what had to follow it did not.
class RestoredButError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The tables every version of the program's database has had.
const QStringList kCoreTables = {QStringLiteral("VER"), QStringLiteral("CFG_NODES"), QStringLiteral("UZIV"),
                                 QStringLiteral("FIRMY"), QStringLiteral("SOUBORY")};

// Raises with the text to show when a restored database is not one this program can take over.
void checkOurDatabase(Attachment& attachment)
{
    int tables = 0;
    {
        Transaction transaction(attachment, TransactionKind::ReadOnly);
        Query query(transaction, QStringLiteral("select trim(rdb$relation_name) from rdb$relations"));
        query.execute();
        while (query.next())
            tables += kCoreTables.contains(query.value(0).toString()) ? 1 : 0;
    }
    const QString product = TKelvora::instance().productKey();
    const int version = tables == kCoreTables.size() ? TDbUpgrade::readDbVersion(attachment) : -1;
    if (version < 0)
        fail(formatText(texts::kBackupNotOurs, {product}));
    const int known = TDbUpgrade::versionNumber(TSimpleVersion(QString::fromLatin1(build::kVersion)));
    if (version > known)
        fail(formatText(texts::kBackupNewer, {TDbUpgrade::versionText(version)}));
}

// The dated copies of a database kept by earlier restores, oldest first.
QStringList keptCopies(const QString& path)
{
    const QFileInfo info(path);
    const QRegularExpression pattern(QLatin1Char('^') + QRegularExpression::escape(info.completeBaseName()) +
                                     QStringLiteral("-(\\d{4}-\\d{2}-\\d{2}-\\d{6})(?:-(\\d+))?\\.") +
                                     QRegularExpression::escape(info.suffix()) + QLatin1Char('$'));
    struct Copy {
        QString stamp;
        int number;
        QString path;
    };
    std::vector<Copy> copies;
    for (const QString& name : info.dir().entryList(QDir::Files)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            copies.push_back({match.captured(1), match.captured(2).isEmpty() ? 1 : match.captured(2).toInt(),
                              info.dir().filePath(name)});
    }
    std::sort(copies.begin(), copies.end(),
              [](const Copy& a, const Copy& b) { return std::tie(a.stamp, a.number) < std::tie(b.stamp, b.number); });
    QStringList paths;
    for (const Copy& copy : copies)
        paths << copy.path;
    return paths;
}

constexpr int kKeptCopies = 3;

} // namespace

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
        fail(QStringLiteral("Soubor \"%1\" nelze přejmenovat na \"%2\".")
                 .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(kept)));
    return kept;
}

QStringList TDbConnection::removeLeftovers()
{
    DatabaseName();
    QStringList removed = SafeFiles::removeLeftovers(dataFolder());
    if (!m_embedded)
        return removed;
    removed += SafeFiles::removeLeftovers(QFileInfo(m_name).absolutePath());
    if (SafeFiles::inUse(m_name))
        return removed;
    // The staging file of earlier versions and the maintenance's backup and second name of the
    // database: the database name always holds the whole database, so these are no one's data.
    const QFileInfo info(m_name);
    const QString base = info.dir().filePath(info.completeBaseName());
    for (const QString& path :
         {m_name + QStringLiteral(".~new"), base + QStringLiteral(".~fbk"), base + QStringLiteral(".~fdb")}) {
        if (QFileInfo::exists(path) && !SafeFiles::inUse(path) && QFile::remove(path))
            removed << QFileInfo(path).fileName();
    }
    return removed;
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
    removeLeftovers();
    const QString resource = TKelvora::instance().productKey() + QStringLiteral("FBKZIP");
    const QString entry = TKelvora::instance().backupFileName();
    // Never in the data folder itself: a backup of the user's may have the template's name there.
    SafeFiles::WorkFolder work(dataFolder(), QStringLiteral("create"));
    const QString fbk = work.filePath(entry);
    QString error;
    const QByteArray archive = ResourceLibrary::instance().rawData(resource);
    if (!work.isValid())
        error = formatText(texts::kWorkFolderFailed, {QDir::toNativeSeparators(dataFolder())});
    else if (archive.isEmpty())
        error = formatText(texts::kTemplateMissing, {resource});
    else
        error = extractZipData(archive, work.path(), entry);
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
    } catch (const std::exception& e) {
        error = formatText(texts::kCreateError, {name, errorText(e)});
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
            restoreEmbedded(file, window.get(), {});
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

void TDbConnection::restoreChecked(const QString& file, const QString& database, Progress* window)
{
    {
        Service service({QString(), UserName(), Password()});
        service.restore(file, database, 4096, false, [&](const QString&) {
            if (window)
                window->tick();
        });
    }
    // The engine makes its files readable to its group.
    PrivateFiles::restrict(database);
    Attachment probe;
    probe.attach({database, UserName(), Password(), QStringLiteral("UTF8"), 3, {}});
    checkOurDatabase(probe);
    probe.detach();
}

void TDbConnection::restoreEmbedded(const QString& file, Progress* window, const QString& keptAs)
{
    // The restore goes to a private folder beside the database; only a restored database that
    // opens and is ours replaces the one in place, in one rename, so that a failure or a killed
    // process at any moment leaves the user's database as it was.
    const auto inUse = [this] { return FbError(-901, 335544510, formatText(texts::kDatabaseInUse, {m_name})); };
    if (SafeFiles::inUse(m_name))
        throw inUse();
    const QString folder = QFileInfo(m_name).absolutePath();
    SafeFiles::WorkFolder work(folder, QStringLiteral("restore"));
    if (!work.isValid())
        fail(formatText(texts::kWorkFolderFailed, {QDir::toNativeSeparators(folder)}));
    const QString staging = work.filePath(QFileInfo(m_name).fileName());
    restoreChecked(file, staging, window);
    if (window)
        window->stage(QStringLiteral("restored"));
    const SafeFiles::ExclusiveLock lock(m_name);
    if (!lock.acquired())
        throw inUse();
    // Each restore keeps the database it replaces under its own dated name; the oldest beyond the
    // last few go, never the one just kept.
    m_previousKeptAs =
        SafeFiles::replaceKeeping(staging, m_name, keptAs.isEmpty() ? datedName(m_name) : keptAs, [window] {
            if (window)
                window->stage(QStringLiteral("kept"));
        });
    if (window)
        window->stage(QStringLiteral("replaced"));
    if (keptAs.isEmpty()) {
        // The single ".old" copy of earlier versions counts as the oldest.
        QStringList copies = keptCopies(m_name);
        if (QFileInfo::exists(m_name + QStringLiteral(".old")))
            copies.prepend(m_name + QStringLiteral(".old"));
        for (qsizetype i = 0; i + kKeptCopies < copies.size(); ++i)
            QFile::remove(copies[i]);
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
    const QString folder = dataFolder();
    const QString noFolder = formatText(texts::kWorkFolderFailed, {QDir::toNativeSeparators(folder)});
    // The server's database is replaced in place by the restore: the backup is first restored
    // here, by the embedded engine, and checked to be ours.
    {
        SafeFiles::WorkFolder check(folder, QStringLiteral("check"));
        if (!check.isValid())
            fail(noFolder);
        restoreChecked(file, check.filePath(QStringLiteral("check.fdb")), window);
    }
    // The server's files cannot be renamed from here: the database in place is first saved to a
    // backup on this machine, which is restored again when the restore fails half-way. Without
    // that copy nothing is replaced.
    SafeFiles::WorkFolder safety(folder, QStringLiteral("safety"));
    if (!safety.isValid())
        fail(formatText(texts::kNoSafetyCopy, {noFolder}));
    const QString safetyFile = safety.filePath(TKelvora::instance().backupFileName());
    bool haveSafety = false;
    try {
        Service service({ServerName(), admin, adminPassword});
        service.backup(ServerPath(), safetyFile, {});
        haveSafety = true;
    } catch (const FbError& error) {
        // No database there yet (a new server database restored by the wizard) needs no copy.
        if (error.gdsCode() != kGdsIoError && !error.message().contains(QStringLiteral("I/O error")))
            fail(formatText(texts::kNoSafetyCopy, {errorText(error)}));
    }
    try {
        Service service({ServerName(), admin, adminPassword});
        service.restore(file, ServerPath(), 4096, true, tick);
    } catch (const FbError& error) {
        // In use: the restore could not drop the database, so nothing was replaced.
        if (!haveSafety || inUseError(error))
            throw;
        try {
            Service service({ServerName(), admin, adminPassword});
            service.restore(safetyFile, ServerPath(), 4096, true, tick);
        } catch (const std::exception& second) {
            // The copy is all that is left of the previous database: it moves out of the work
            // folder (which the next start would clear) to a dated name of its own, and both
            // errors are told.
            QString kept = datedName(
                QDir(folder).filePath(QFileInfo(safetyFile).completeBaseName() + QStringLiteral("-pred-obnovou.fbk")));
            if (!QFile::rename(safetyFile, kept)) {
                safety.keep();
                kept = safetyFile;
            }
            throw FbError(error.sqlCode(), error.gdsCode(),
                          formatText(texts::kSafetyRestoreFailed,
                                     {error.message(), errorText(second), QDir::toNativeSeparators(kept)}));
        }
        throw;
    }
    try {
        Attachment attachment;
        attachment.attach({m_name, admin, adminPassword, QStringLiteral("UTF8"), 3, {}});
        Transaction transaction(attachment, TransactionKind::ReadWrite);
        {
            Query grant(transaction, QStringLiteral("grant rdb$admin to ") + UserName());
            grant.execute();
        }
        transaction.commit();
    } catch (const std::exception& error) {
        throw RestoredButError(formatText(texts::kRestoredButNoRights, {UserName(), errorText(error)}).toStdString());
    }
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
    removeLeftovers();
    const QString suffix = QFileInfo(file).suffix().toLower();
    QString backup = file;
    FbkOrigin origin = FbkOrigin::UserFile;
    // An archive is opened in a private folder of this restore, never beside the user's files.
    std::optional<SafeFiles::WorkFolder> work;
    if (suffix == QLatin1String("zip") || suffix == QLatin1String("cab")) {
        const QString folder = dataFolder();
        const QString entry = TKelvora::instance().backupFileName();
        work.emplace(folder, QStringLiteral("extract"));
        backup = work->filePath(entry);
        origin = FbkOrigin::Temporary;
        if (!work->isValid())
            result = formatText(texts::kWorkFolderFailed, {QDir::toNativeSeparators(folder)});
        else if (suffix == QLatin1String("zip"))
            result = extractZip(file, work->path(), entry);
        else
            result = extractCab(file, work->path(), entry);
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
            } catch (const RestoredButError& e) {
                result = kRestoredBut + QString::fromUtf8(e.what());
            } catch (const FbError& e) {
                result = formatFbText(texts::kFirebirdError, {}, e);
                if (inUseError(e))
                    result.prepend(QStringLiteral("InUse:"));
            } catch (const std::exception& e) {
                result = QString::fromUtf8(e.what());
            }
        }
    }
    logEntry(QStringLiteral("Restore error"), result);
    return result;
}

} // namespace orvina::db
