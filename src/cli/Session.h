#pragma once
#include "cli/CliInteraction.h"
#include "cli/Output.h"

#include <QString>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

namespace orvina {
class TDM;
namespace db {
class Attachment;
class TDbConnection;
} // namespace db
} // namespace orvina

namespace orvina::cli {

struct GlobalOptions {
    QString dataFolder;  // instead of "Settings/DatabasePath"
    QString database;    // "host:path" or the embedded file, instead of "Settings/Connection"
    QString user;        // name or id; empty: the first user of the login list
    QString passwordEnv; // the variable that holds the login password
    bool json = false;
    bool yes = false;
    // Whether the start-up checks the crypto and XML libraries: for verbs that use them.
    bool libraryTest = true;
};

// One run of the program: its options, output, questions, the database and the logged-in user.
class Session {
public:
    Session(const GlobalOptions& options, QTextStream& out, QTextStream& err);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const GlobalOptions& options() const { return m_options; }
    Output& output() { return m_output; }
    QTextStream& out() { return m_out; }
    // Progress for people; never part of the JSON document on stdout.
    QTextStream& err() { return m_err; }
    CliInteraction& questions() { return m_interaction; }

    // The data module with the opened database and the logged-in user; throws Failure.
    TDM& open();
    TDM& dm() { return *m_dm; }
    db::Attachment& database();
    int userId() const;
    bool isAdministrator() const { return userId() == 0; }
    void requireAdministrator() const;

private:
    // --data-folder and --database change the settings of this process only: the program reads
    // them from a private copy of the user's settings.
    void overlaySettings();
    static QString openFailure(db::TDbConnection& connection, const QString& result);
    bool login(TDM& dm);

    GlobalOptions m_options;
    QTextStream& m_out;
    QTextStream& m_err;
    Output m_output;
    CliInteraction m_interaction;
    std::unique_ptr<QTemporaryDir> m_settingsCopy;
    std::unique_ptr<TDM> m_dm;
    QString m_loginError;
};

} // namespace orvina::cli
