/*
 * Drives a database setup wizard as a page state machine with no widgets of its own. next picks
 * the following page from the fields and the current page, enter records history and runs the work
 * tied to result pages, back pops the history, and state builds what the view shows. The embedded
 * branch creates or restores a database file in the data folder; the server branch checks the
 * server, its admin login and the database user before it creates, restores or simply uses a
 * database. Both branches change the stored connection setting and put the previous value back on
 * failure, while cancel restores the value seen at construction.
 */
#include "db/DbWizardLogic.h"

#include "core/Text.h"
#include "db/DbConnect.h"
#include "db/Texts.h"
#include "platform/AppFolders.h"
#include "platform/Interaction.h"
#include "platform/Kelvora.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <memory>

namespace orvina::db {

namespace {
QString dataFolderText()
{
    // The settings object is deleted when s goes out of scope.
    std::unique_ptr<QSettings> s(newAppSettings());
    QString folder = AppFolders::dataFolder(*s);
    // A trailing slash is removed, except from a bare "/", before the separators are made native,
    // so "C:/Data/" shows as C:\Data on Windows.
    if (folder.endsWith(QLatin1Char('/')) && folder.size() > 1)
        folder.chop(1);
    return QDir::toNativeSeparators(folder);
}
} // namespace

DbWizardLogic::DbWizardLogic(TDbConnection& connection) : m_connection(connection)
{
    // This starting value is what cancel puts back.
    m_initialConnection = kvTrim(settings::value(settings::kConnection));
    m_fields.embedded = m_connection.IsEmbedded(); // the current mode preselected
    // No server set and no database file yet: a first start, where nothing has failed.
    m_firstStart = m_initialConnection.isEmpty() && m_fields.embedded && !QFile::exists(m_connection.DatabaseName());
}

QString DbWizardLogic::caption() const
{
    return formatText(texts::kWizardCaption, {TKelvora::instance().productKey()});
}

QString DbWizardLogic::serverConnection() const
{
    // The parts are joined as server:database, so host and /db/a.fdb give "host:/db/a.fdb".
    return kvTrim(m_fields.server) + QLatin1Char(':') + kvTrim(m_fields.database);
}

WizardPageState DbWizardLogic::state() const
{
    WizardPageState s;
    s.page = m_page;
    const int number = static_cast<int>(m_page);
    // Page numbers group the pages: 20 to 29 belong to the embedded branch and 30 and above to the
    // server branch, while the start page sets its own title below.
    if (number >= 20 && number < 30)
        s.title = texts::kTitleEmbedded;
    else if (number >= 30)
        s.title = texts::kTitleServer;
    const QString server = kvTrim(m_fields.server);
    const QString database = kvTrim(m_fields.database);
    switch (m_page) {
    case WizardPage::Page01_Start:
        s.title = texts::kStartTitle;
        s.subtitle = m_firstStart ? texts::kStartSubtitleFirst : texts::kStartSubtitle;
        s.text = texts::kStartExplanation;
        s.canNext = true;
        break;
    case WizardPage::Page20_EmbStart:
        // The warning names the configured server connection that will be dropped.
        if (!m_initialConnection.isEmpty())
            s.text = formatText(texts::kEmbeddedDropsServer, {m_initialConnection});
        s.canBack = s.canNext = true;
        break;
    case WizardPage::Page22_EmbRestore:
        s.text = texts::kEmbRestorePrompt;
        s.canBack = s.canNext = true;
        break;
    case WizardPage::Page30_FullLogin:
        s.subtitle = texts::kLoginSubtitle;
        s.canBack = s.canNext = true;
        break;
    case WizardPage::Page31_FullCreateOrRestore:
        s.text = formatText(texts::kFullCreateOrRestore, {server, database});
        s.canBack = s.canNext = true;
        break;
    case WizardPage::Page33_FullRestore:
        s.text = formatText(texts::kFullRestorePrompt, {server, database});
        s.canBack = s.canNext = true;
        break;
    case WizardPage::Page21_EmbCreated:
    case WizardPage::Page23_EmbRestored:
    case WizardPage::Page32_FullCreated:
    case WizardPage::Page34_FullRestored:
    case WizardPage::Page39_FullLogged:
        // Result pages show the text and outcome left by runEmbedded, runServer or enter.
        s.resultPage = true;
        s.text = m_resultText;
        s.success = m_success;
        s.canFinish = m_success;
        // A failure offers Back and Cancel; the logged page Back, Finish and Cancel.
        s.canBack = !m_success || m_page == WizardPage::Page39_FullLogged;
        // The new password is shown only on successful server pages, where ensureOwnPassword or
        // serverTest set it.
        if (m_success && !m_newPassword.isEmpty() && number >= 30) {
            s.newPassword = m_newPassword;
            s.newPasswordNote = formatText(texts::kNewDbPassword, {m_connection.UserName()});
        }
        break;
    }
    return s;
}

void DbWizardLogic::enter(WizardPage page)
{
    // Every entered page pushes the page being left, so back returns to it without running its
    // work again. Result pages do their work here, so state only reads the outcome.
    m_history.push_back(m_page);
    m_page = page;
    switch (page) {
    case WizardPage::Page21_EmbCreated:
        runEmbedded(true);
        break;
    case WizardPage::Page23_EmbRestored:
        runEmbedded(false);
        break;
    case WizardPage::Page30_FullLogin:
        // Both fields empty: taken from the current connection value.
        if (!m_loginFilled && kvTrim(m_fields.server).isEmpty() && kvTrim(m_fields.database).isEmpty()) {
            const QString connection = kvTrim(settings::value(settings::kConnection));
            if (!connection.isEmpty()) {
                // The value splits at the first colon, so "host:C:/db.fdb" gives host and
                // C:/db.fdb; a value with no colon becomes the server, and the database is left
                // empty.
                m_fields.server = connection.section(QLatin1Char(':'), 0, 0);
                const qsizetype colon = connection.indexOf(QLatin1Char(':'));
                m_fields.database = colon < 0 ? QString() : connection.mid(colon + 1);
            }
        }
        // The fields are filled only once, so fields that were typed and then cleared are not
        // refilled on a later entry.
        m_loginFilled = true;
        break;
    case WizardPage::Page32_FullCreated:
        runServer(true);
        break;
    case WizardPage::Page34_FullRestored:
        runServer(false);
        break;
    case WizardPage::Page39_FullLogged:
        // This page is entered only after serverTest returned OK, so the connection is stored and
        // the page succeeds without further work.
        settings::setValue(settings::kConnection, serverConnection());
        m_success = true;
        m_resultText = formatText(texts::kFullLogged, {serverConnection()});
        break;
    default:
        break;
    }
}

void DbWizardLogic::runEmbedded(bool create)
{
    // The direct branch works in the data folder: a configured server connection is dropped (and
    // put back when this fails or the wizard is cancelled).
    const QString before = kvTrim(settings::value(settings::kConnection));
    settings::setValue(settings::kConnection, {});
    const QString name = m_connection.DatabaseName();
    const QString fileName = QFileInfo(name).fileName();
    const QString folder = dataFolderText();
    QString kept;
    QString result;
    try {
        // The file in place (perhaps damaged, still the user's) is replaced only by a database
        // that opens; it is then kept under a dated name.
        result = create ? m_connection.CreateDatabase() : m_connection.RestoreFrom(kvTrim(m_fields.embeddedFile));
        // previousKeptAs is read only after a success, and an empty name adds no note.
        if (result == QLatin1String("OK"))
            kept = m_connection.previousKeptAs();
    } catch (const std::exception& error) {
        // Any exception becomes the failure text shown on the result page.
        result = QString::fromStdString(error.what());
    }
    // Success means exactly the text OK; any other text is the reason for the failure.
    m_success = result == QLatin1String("OK");
    if (m_success) {
        m_resultText = formatText(create ? texts::kEmbCreated : texts::kEmbRestored, {fileName, folder});
        if (!kept.isEmpty())
            m_resultText += formatText(texts::kExistingKept, {QFileInfo(kept).fileName()});
    } else {
        settings::setValue(settings::kConnection, before);
        m_resultText =
            formatText(create ? texts::kEmbCreateFailed : texts::kEmbRestoreFailed,
                       {fileName, folder, result.startsWith(QLatin1String("InUse:")) ? result.mid(6) : result});
    }
}

void DbWizardLogic::runServer(bool create)
{
    const QString before = kvTrim(settings::value(settings::kConnection));
    const QString server = kvTrim(m_fields.server);
    const QString database = kvTrim(m_fields.database);
    // The new server connection is stored before the call. It stays when the database exists
    // afterwards and is put back otherwise.
    settings::setValue(settings::kConnection, serverConnection());
    // Own admin credentials are passed for this call only and cleared again after it.
    if (m_fields.ownAdmin)
        m_connection.setServerAdmin(m_fields.adminName, m_fields.adminPassword);
    else
        m_connection.setServerAdmin({}, {});
    QString result;
    try {
        result = create ? m_connection.CreateDatabase() : m_connection.RestoreFrom(kvTrim(m_fields.fullFile));
        // Only a database that is really there changes the password the other workstations use.
        if (result == QLatin1String("OK"))
            ensureOwnPassword();
    } catch (const FbError& error) {
        // Any FbError, whether from the database call or from ensureOwnPassword, is told with the
        // add-user failure text.
        result = formatFbText(texts::kAddUserFailed, {}, error);
    } catch (const std::exception& error) {
        result = QString::fromStdString(error.what());
    }
    m_connection.setServerAdmin({}, {});
    m_success = result == QLatin1String("OK");
    if (m_success) {
        m_resultText = formatText(create ? texts::kFullCreated : texts::kFullRestored, {server, database});
    } else if (result.startsWith(TDbConnection::kRestoredBut)) {
        // The database is there; what failed after the restore is told as it is.
        m_resultText = result.mid(TDbConnection::kRestoredBut.size());
    } else {
        settings::setValue(settings::kConnection, before);
        m_resultText =
            formatText(create ? texts::kFullCreateFailed : texts::kFullRestoreFailed,
                       {database, server, result.startsWith(QLatin1String("InUse:")) ? result.mid(6) : result});
    }
}

ServiceParams DbWizardLogic::adminService() const
{
    // With ownAdmin off, the connection's own admin name and password are used.
    return {kvTrim(m_fields.server),
            m_fields.ownAdmin ? m_fields.adminName : m_connection.AdminName(),
            m_fields.ownAdmin ? m_fields.adminPassword : m_connection.AdminPassword(),
            {}};
}

bool DbWizardLogic::passwordAccepted(const QString& password) const
{
    try {
        // Opening a service as the database user tests the password: building it is enough, and a
        // refused login raises FbError.
        Service service({kvTrim(m_fields.server), m_connection.UserName(), password, {}});
        return true;
    } catch (const FbError&) {
        return false;
    }
}

void DbWizardLogic::ensureOwnPassword()
{
    // The default is the same in every installation; a password of its own that works stays, as
    // the other workstations of this server use it.
    const QString current = m_connection.Password();
    if (current != settings::kDbPasswordDefault && passwordAccepted(current))
        return;
    // Otherwise a new password is set on the existing user, or the user is added, and the password
    // is stored in settings and kept for the result page.
    const QString password = newDatabasePassword();
    Service service(adminService());
    if (service.userExists(m_connection.UserName()))
        service.setUserPassword(m_connection.UserName(), password);
    else
        service.addUser(m_connection.UserName(), password);
    settings::setValue(settings::kDbPassword, password);
    m_newPassword = password;
}

bool DbWizardLogic::databaseExists(const ServiceParams& admin) const
{
    try {
        Attachment attachment;
        // Attaching as admin tells whether the database is there.
        attachment.attach({serverConnection(), admin.user, admin.password, QStringLiteral("UTF8"), 3, {}});
        attachment.close();
        return true;
    } catch (const FbError& error) {
        // Only an I/O error (-902 with kGdsIoError) means the database is missing; any other
        // failure counts as present.
        return !(error.sqlCode() == -902 && error.gdsCode() == kGdsIoError);
    }
}

QString DbWizardLogic::testConnection(const QString& password, bool& refused) const
{
    // refused is reset on every call, so the retry loop in serverTest ends once a password is
    // accepted or a different error comes.
    refused = false;
    const QString name = serverConnection();
    try {
        Attachment test;
        // Returns OK, kToDoDb when the database is missing, or an error text. refused is set only
        // when the login fails.
        test.attach({name, m_connection.UserName(), password, QStringLiteral("UTF8"), 3, QStringLiteral("RDB$ADMIN")});
        test.close();
        return QStringLiteral("OK");
    } catch (const FbError& error) {
        if (error.sqlCode() == -902 && error.gdsCode() == kGdsIoError)
            return texts::kToDoDb;
        if (error.sqlCode() == -902 && error.gdsCode() == kGdsLoginFailed) {
            refused = true;
            return formatFbText(texts::kTestLoginError, {name}, error);
        }
        if (error.sqlCode() == -902 && error.gdsCode() == kGdsNetworkError)
            return formatFbText(texts::kServerNetworkError, {kvTrim(m_fields.server)}, error);
        return formatFbText(texts::kTestOtherError, {name}, error);
    }
}

QString DbWizardLogic::serverTest()
{
    const QString server = kvTrim(m_fields.server);
    const QString database = kvTrim(m_fields.database);
    // The trimmed values are written back, so later pages and serverConnection use them.
    m_fields.server = server;
    m_fields.database = database;
    const ServiceParams admin = adminService();

    QString version;
    // The server version is checked first, and a mismatch shows the reported version next to the
    // supported list.
    if (!m_connection.ServerVersionOk(server, admin.user, admin.password, version))
        return formatText(texts::kServerIncompatible, {version, supportedServers().join(QStringLiteral(", "))});

    // An FbError from userExists or addUser lands in the outer catch as a failed user addition;
    // the inner catch reports connection errors.
    try {
        std::unique_ptr<Service> service;
        try {
            service = std::make_unique<Service>(admin);
        } catch (const FbError& error) {
            if (error.sqlCode() == -902 && error.gdsCode() == kGdsLoginFailed)
                return formatFbText(texts::kServerLoginError, {server}, error);
            if (error.sqlCode() == -902 && error.gdsCode() == kGdsNetworkError)
                return formatFbText(texts::kServerNetworkError, {server}, error);
            return formatFbText(texts::kServerOtherError, {server}, error);
        }
        // A new user never gets the password every installation shares.
        if (!service->userExists(m_connection.UserName())) {
            const QString password = newDatabasePassword();
            service->addUser(m_connection.UserName(), password);
            settings::setValue(settings::kDbPassword, password);
            m_newPassword = password;
        }
    } catch (const FbError& error) {
        return formatFbText(texts::kAddUserFailed, {}, error);
    }

    bool refused = false;
    QString result = testConnection(m_connection.Password(), refused);
    // The server refuses the password before it looks for the database: a database that is not
    // there yet is made without knowing the user's old password.
    if (refused && !databaseExists(admin))
        return texts::kToDoDb;
    // Another workstation made the database and holds its password: the user types it in.
    while (refused) {
        const std::optional<QString> typed = interaction().askText(
            texts::kDbPasswordCaption,
            formatText(texts::kDbPasswordPrompt, {m_connection.UserName(), serverConnection()}), {}, true);
        // A cancelled or empty answer ends the loop and returns the last refusal text.
        if (!typed || typed->isEmpty())
            break;
        result = testConnection(*typed, refused);
        // A typed password is stored once the server accepts it, even when the database is still
        // missing.
        if (result == QLatin1String("OK") || result == texts::kToDoDb)
            settings::setValue(settings::kDbPassword, *typed);
    }
    return result;
}

bool DbWizardLogic::next()
{
    switch (m_page) {
    case WizardPage::Page01_Start:
        enter(m_fields.embedded ? WizardPage::Page20_EmbStart : WizardPage::Page30_FullLogin);
        return true;
    case WizardPage::Page20_EmbStart:
        enter(m_fields.createEmbedded ? WizardPage::Page21_EmbCreated : WizardPage::Page22_EmbRestore);
        return true;
    case WizardPage::Page22_EmbRestore:
    case WizardPage::Page33_FullRestore: {
        QString& file = m_page == WizardPage::Page22_EmbRestore ? m_fields.embeddedFile : m_fields.fullFile;
        file = kvTrim(file);
        // An empty name or a missing file keeps the wizard on this page with an error.
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            interaction().error(formatText(texts::kFileNotFound, {file}));
            return false;
        }
        enter(m_page == WizardPage::Page22_EmbRestore ? WizardPage::Page23_EmbRestored
                                                      : WizardPage::Page34_FullRestored);
        return true;
    }
    case WizardPage::Page30_FullLogin: {
        m_fields.server = kvTrim(m_fields.server);
        m_fields.database = kvTrim(m_fields.database);
        if (m_fields.server.isEmpty() || m_fields.database.isEmpty()) {
            interaction().error(texts::kServerFieldsRequired);
            return false;
        }
        // OK leads to the logged page, kToDoDb to the create-or-restore choice, and any other text
        // keeps the wizard on this page.
        const QString result = serverTest();
        if (result == QLatin1String("OK")) {
            enter(WizardPage::Page39_FullLogged);
            return true;
        }
        if (result == texts::kToDoDb) {
            enter(WizardPage::Page31_FullCreateOrRestore);
            return true;
        }
        interaction().error(formatText(texts::kServerTestFailed, {result}));
        return false;
    }
    case WizardPage::Page31_FullCreateOrRestore:
        enter(m_fields.createFull ? WizardPage::Page32_FullCreated : WizardPage::Page33_FullRestore);
        return true;
    // Result pages have no next step, and false leaves the page as it is.
    default:
        return false;
    }
}

void DbWizardLogic::back()
{
    // Going back undoes nothing already done on the page being left, such as a created database or
    // a changed setting.
    if (m_history.empty())
        return;
    m_page = m_history.back();
    m_history.pop_back();
}

bool DbWizardLogic::finish()
{
    // Finish is allowed only on a successful result page.
    return state().canFinish;
}

void DbWizardLogic::cancel()
{
    // The connection read at construction is put back, undoing what a successful branch stored.
    if (kvTrim(settings::value(settings::kConnection)) != m_initialConnection)
        settings::setValue(settings::kConnection, m_initialConnection);
}

} // namespace orvina::db
