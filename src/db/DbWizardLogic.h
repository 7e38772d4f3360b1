#pragma once
// The connection wizard without its window: pages, transitions, texts and checks. The window
// copies its fields in, calls next/back/finish/cancel and shows state().
#include "db/Fb.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace orvina::db {

class TDbConnection;

enum class WizardPage {
    Page01_Start = 1,
    Page20_EmbStart = 20,
    Page21_EmbCreated = 21,
    Page22_EmbRestore = 22,
    Page23_EmbRestored = 23,
    Page30_FullLogin = 30,
    Page31_FullCreateOrRestore = 31,
    Page32_FullCreated = 32,
    Page33_FullRestore = 33,
    Page34_FullRestored = 34,
    Page39_FullLogged = 39,
};

// What the user typed or chose; the window keeps it in step with its controls.
struct WizardFields {
    bool embedded = true;       // rbEmbedded / rbServer
    bool createEmbedded = true; // rbCreateEmbeded / rbRestoreEmbeded
    QString embeddedFile;       // page 22
    QString server;             // edServer
    QString database;           // edDatabase
    bool ownAdmin = false;      // rbLoginOwn
    QString adminName;
    QString adminPassword;
    bool createFull = true; // rbCreateFull / rbRestoreFull
    QString fullFile;       // page 33
};

struct WizardPageState {
    WizardPage page = WizardPage::Page01_Start;
    QString title; // "Přímé připojení", ...
    QString subtitle;
    QString text; // the result or prompt text of the page
    bool resultPage = false;
    bool success = false; // result pages: information or error icon
    bool canBack = false;
    bool canNext = false;
    bool canFinish = false;
    // A result page right after the program's user got a new password on the server: the
    // password, shown this once for the other workstations, and what it is for.
    QString newPassword;
    QString newPasswordNote;
};

class DbWizardLogic {
public:
    explicit DbWizardLogic(TDbConnection& connection);

    WizardFields& fields() { return m_fields; }
    const WizardFields& fields() const { return m_fields; }
    WizardPage page() const { return m_page; }
    WizardPageState state() const;
    QString caption() const;

    // Next: checks the page and moves on (running the page's work); false when it stays.
    bool next();
    void back();
    // Finish: true when the wizard ends with OK.
    bool finish();
    // Cancel: the connection setting goes back to what it was when the wizard opened.
    void cancel();

    // The server test of the login page: "OK", "ToDo:DB" or the error text.
    QString serverTest();

private:
    void enter(WizardPage page);
    void runEmbedded(bool create);
    void runServer(bool create);
    QString serverConnection() const;
    ServiceParams adminService() const;
    bool passwordAccepted(const QString& password) const;
    void ensureOwnPassword();
    // Asked as the administrator; any answer but "file not found" counts as there.
    bool databaseExists(const ServiceParams& admin) const;
    // "OK", "ToDo:DB" or the error text; `refused` when the server did not take the password.
    QString testConnection(const QString& password, bool& refused) const;

    TDbConnection& m_connection;
    WizardFields m_fields;
    WizardPage m_page = WizardPage::Page01_Start;
    std::vector<WizardPage> m_history;
    QString m_initialConnection;
    QString m_resultText;
    bool m_success = false;
    bool m_loginFilled = false;
    bool m_firstStart = false; // no connection set and no database file when the wizard opened
    QString m_newPassword;     // set on the server by this wizard, for the result page
};

} // namespace orvina::db
