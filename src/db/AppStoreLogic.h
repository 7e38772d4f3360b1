#pragma once
// Moving the data folder: checks, the copy of the database, its test and the re-opening.
#include <QString>
#include <functional>

namespace orvina::db {

class TDbConnection;

// A folder on a network file system (NFS, CIFS, SMB) or given as a UNC path.
bool isNetworkFolder(const QString& folder);
bool isNetworkFileSystemType(long type);

class AppStoreLogic {
public:
    struct Hooks {
        std::function<bool()> sendingRunning; // a sending session to the portal is running
        std::function<void()> reopen;         // the opening of the start-up runs again
    };
    enum class Result { Unchanged, Refused, Cancelled, Moved, Failed };

    AppStoreLogic(TDbConnection& connection, Hooks hooks);

    static bool canChange(int userId) { return userId == 0; }
    QString currentFolder() const; // without the trailing separator
    static QString defaultFolder();

    // The move to another folder, with its questions and messages.
    Result apply(const QString& folder);

private:
    TDbConnection& m_connection;
    Hooks m_hooks;
};

} // namespace orvina::db
