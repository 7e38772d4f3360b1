#include "cli/Session.h"

#include "platform/TuningSettings.h"

#include "cli/CliErrors.h"
#include "cli/Language.h"
#include "cli/Texts.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "platform/AppFolders.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"
#include "records/PasswordCipher.h"
#include "records/Texts.h"
#include "records/User.h"
#include "submission/Certificates.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace orvina::cli {

namespace {

// A file that the engine of another process holds: the engine's own words for it.
bool isHeldByAnotherProcess(const QString& openResult)
{
    return openResult.contains(QStringLiteral("335544344")) &&
           (openResult.contains(QStringLiteral("lock"), Qt::CaseInsensitive) ||
            openResult.contains(QStringLiteral("another engine"), Qt::CaseInsensitive) ||
            openResult.contains(QStringLiteral("in use"), Qt::CaseInsensitive));
}

std::optional<int> findUser(const QList<UserEntry>& list, const QString& wanted)
{
    bool numeric = false;
    const int id = wanted.toInt(&numeric);
    for (const UserEntry& entry : list)
        if ((numeric && entry.id == id) || entry.nazev.compare(wanted.trimmed(), Qt::CaseInsensitive) == 0)
            return entry.id;
    return std::nullopt;
}

// The private copies of the settings are named after the process that made them.
const QString kSettingsCopyPrefix = QStringLiteral("orvina-cli-settings-");

// What runs killed before their end left: the copies of this user whose process is gone.
void removeStaleSettingsCopies()
{
    const QDir temp(QDir::tempPath());
    const QFileInfoList entries =
        temp.entryInfoList({kSettingsCopyPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || entry.ownerId() != ::getuid())
            continue;
        bool numeric = false;
        const qint64 pid =
            entry.fileName().mid(kSettingsCopyPrefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&numeric);
        if (!numeric || pid <= 0 || pid == QCoreApplication::applicationPid())
            continue;
        // A process that still lives keeps its copy, whoever it is.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

} // namespace

Session::Session(const GlobalOptions& options, QTextStream& out, QTextStream& err)
    : m_options(options), m_out(out), m_err(err), m_output(out, options.json), m_interaction(err)
{
    m_interaction.setAnswerYes(options.yes);
    setInteraction(&m_interaction);
    overlaySettings();
}

Session::~Session()
{
    m_dm.reset();
    // The resource bundle that the start-up registered goes with the run, before the libraries'
    // own clean-up at exit (which would leave it unreachable, in an order that differs by program).
    ResourceLibrary::instance().unload();
    setInteraction(nullptr);
}

void Session::overlaySettings()
{
    removeStaleSettingsCopies();
    if (m_options.dataFolder.isEmpty() && m_options.database.isEmpty())
        return;
    QString dataFolder = m_options.dataFolder.isEmpty() ? QString() : QDir(m_options.dataFolder).absolutePath();
    QString connection;
    if (!m_options.database.isEmpty()) {
        if (m_options.database.contains(QLatin1Char(':'))) {
            connection = m_options.database.trimmed();
        } else {
            const QFileInfo file(m_options.database);
            const QString expected = TKelvora::instance().embeddedDatabaseFileName();
            if (file.fileName() != expected || (!dataFolder.isEmpty() && QDir(dataFolder) != QDir(file.absolutePath())))
                throw UsageError(texts::kDatabaseName.arg(m_options.database, expected));
            dataFolder = file.absolutePath();
        }
    }

    QVariantMap values;
    {
        std::unique_ptr<QSettings> real(newAppSettings());
        for (const QString& key : real->allKeys())
            values.insert(key, real->value(key));
    }
    // The copy holds what the settings file holds (the database password among it): owner-only from
    // its first byte, the folder by mkdtemp and every file in it by the mask the program runs with.
    m_settingsCopy = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + kSettingsCopyPrefix +
                                                     QString::number(QCoreApplication::applicationPid()) +
                                                     QStringLiteral("-XXXXXX"));
    if (!m_settingsCopy->isValid())
        throw Failure(texts::kSettingsCopyFailed.arg(QDir::tempPath(), m_settingsCopy->errorString()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsCopy->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsCopy->path());
    std::unique_ptr<QSettings> copy(newAppSettings());
    for (auto it = values.begin(); it != values.end(); ++it)
        copy->setValue(it.key(), it.value());
    if (!dataFolder.isEmpty())
        copy->setValue(db::settings::kDatabasePath, dataFolder);
    if (!m_options.database.isEmpty()) {
        if (connection.isEmpty())
            copy->remove(db::settings::kConnection);
        else
            copy->setValue(db::settings::kConnection, connection);
    }
    copy->sync();
}

QString Session::openFailure(db::TDbConnection& connection, const QString& result)
{
    if (connection.IsEmbedded() && isHeldByAnotherProcess(result))
        return texts::kDatabaseLocked.arg(connection.DatabaseName()) + QStringLiteral("\n\n") +
               CliInteraction::plain(result);
    return CliInteraction::plain(result);
}

TDM& Session::open()
{
    if (m_dm)
        return *m_dm;
    {
        // The tuning of the settings file (time limits, retries, addresses) holds for batch runs too.
        std::unique_ptr<QSettings> settings(newAppSettings());
        TuningSettings::current().load(*settings);
    }
    TDM::Hooks hooks;
    hooks.libraryTest = m_options.libraryTest;
    // No cipher check (hooks.browserCheck): it would turn its switch off on a failure, and the
    // command line has no business there.
    hooks.createObjects = [](TDM& dm) {
        std::unique_ptr<QSettings> settings(newAppSettings());
        PasswordCipher::instance().load(*settings);
        installCertificateStores(dm);
    };
    hooks.login = [this](TDM& dm) { return login(dm); };
    // A failed open is told in words of its own; the database is attached once, by the start-up.
    hooks.openFailed = [this](const QString& result) { m_loginError = openFailure(m_dm->connection(), result); };
    m_dm = std::make_unique<TDM>(CommandLine{}, AppFolders::programFolder(), hooks);
    if (!m_dm->create())
        throw Failure(m_loginError); // empty: the start-up has told why
    if (!m_dm->isConnected() || m_dm->userId() < 0)
        throw Failure(texts::kOpenFailed);
    return *m_dm;
}

bool Session::login(TDM& dm)
{
    try {
        db::Attachment& database = dm.connection().database();
        users::EnsureAdministrator(database, dm.cfg());
        const QList<UserEntry> list = users::LoadUserList(database);
        users::SetKnownUserCount(int(list.size()));
        int userId = list.isEmpty() ? TUser::kAdministratorId : list.first().id;
        if (!m_options.user.isEmpty()) {
            const auto found = findUser(list, m_options.user);
            if (!found) {
                m_loginError = texts::kUnknownUser.arg(m_options.user);
                return false;
            }
            userId = *found;
        }
        if (dm.switches().passReq) {
            QString typed;
            const bool given = !m_options.passwordEnv.isEmpty();
            if (given) {
                const QByteArray name = m_options.passwordEnv.toLocal8Bit();
                if (!qEnvironmentVariableIsSet(name.constData())) {
                    m_loginError = texts::kEnvMissing.arg(m_options.passwordEnv);
                    return false;
                }
                typed = qEnvironmentVariable(name.constData());
            }
            // One attempt: a script does not try again.
            if (!users::CheckPassword(database, userId, typed, true)) {
                m_loginError =
                    given ? reused(CliInteraction::plain(orvina::texts::kWrongPassword), texts::kWrongPasswordEnglish)
                          : texts::kPasswordRequired.toString();
                return false;
            }
        }
        users::CompleteLogin(database, userId);
        dm.setUserId(userId);
        return true;
    } catch (const std::exception& error) {
        m_loginError = CliInteraction::plain(QString::fromUtf8(error.what()));
        return false;
    }
}

db::Attachment& Session::database()
{
    return m_dm->connection().database();
}

int Session::userId() const
{
    return m_dm ? m_dm->userId() : -1;
}

void Session::requireAdministrator() const
{
    if (!isAdministrator())
        throw Failure(texts::kAdministratorOnly);
}

} // namespace orvina::cli
