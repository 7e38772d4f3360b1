#pragma once
#include <QString>
#include <functional>

namespace orvina {
class TSimpleVersion;
}

namespace orvina::db {

class Attachment;
class Transaction;

// What the upgrade shows while it works (the upgrade window; nothing in tests).
class UpgradeObserver {
public:
    virtual ~UpgradeObserver() = default;
    virtual void showWindow() {}
    virtual void setLabel(const QString&) {}
    virtual void setProgress(int /*executed*/, int /*total*/) {}
    virtual void hideWindow() {}
};

// Brings a database from its schema version to the program's by running the scripts of the
// versions in between. A version is major * 100 + minor.
class TDbUpgrade {
public:
    using ScriptSource = std::function<QString(const QString& resourceName)>; // empty: no script

    TDbUpgrade(Attachment& attachment, int appVersion, ScriptSource source = {});

    static int versionNumber(const TSimpleVersion& version);
    static QString versionText(int version);          // "%d.%.2d"
    static QString resourceName(int version);         // "SQL_UPGRADE_%d%.2d"
    static int readDbVersion(Attachment& attachment); // -1 when unknown

    int DbVersion() const { return m_dbVersion; }
    int AppVersion() const { return m_appVersion; }
    void setObserver(UpgradeObserver* observer) { m_observer = observer; }

    // Runs the scripts of every version above the database's up to the program's; raises on a
    // failing script (the versions before it stay installed).
    void Upgrade();
    // Runs one script; its data statements run in the given transaction when there is one.
    void RunScript(int version, const QString& resourceName, Transaction* dataTransaction = nullptr);
    // Writes the version; a failure leaves the held version as it was and is not reported.
    bool SetDbVersion(int version);

private:
    void installVersion(int version);

    Attachment& m_attachment;
    int m_appVersion;
    int m_dbVersion;
    ScriptSource m_source;
    UpgradeObserver* m_observer = nullptr;
    UpgradeObserver m_silent;
};

// The version check after the database has been opened.
struct VersionCheck {
    bool proceed = false; // open the database (upgraded)
    bool versionChanged = false;
    int previousVersion = -1;
    int dbVersion = -1;        // after the upgrade
    bool refusedNewer = false; // the user did not open a database newer than the program
    QString question;          // the question asked, empty when none
};

struct VersionCheckHooks {
    std::function<void()> hideSplash;
    std::function<void()> showSplash;
    UpgradeObserver* observer = nullptr;
    TDbUpgrade::ScriptSource source;
};

// Asks when the versions cannot be compared safely, then upgrades. Raises when the upgrade fails
// (the caller closes the database and opens it again without an upgrade).
VersionCheck CheckDbVersion(Attachment& attachment, int appVersion, const VersionCheckHooks& hooks);

} // namespace orvina::db
