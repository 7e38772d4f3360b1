#pragma once
// "Stáhnout a nainstalovat" and "Jen stáhnout": the backup before a reinstall, the verified download
// and the hand-over of the package to the system's package installer. Nothing is fetched for an
// unsigned or not newer offer; nothing is installed or saved that the release key did not sign.
#include "internet/Download.h"
#include "internet/ReleaseKey.h"

#include <QString>
#include <QStringList>
#include <functional>

class QSettings;

namespace orvina::internet {

// The installer command of the pre-database settings; "<file>" stands for the package's path. A
// setting of this user only: a command in the shared database would run on every workstation.
inline const QString kInstallerCommandKey = QStringLiteral("Settings/InstallerCommand");
inline const QString kInstallerCommandDefault = QStringLiteral("pkexec apt-get install -y <file>");
inline const QString kDisabledVersionKey = QStringLiteral("DisabledVersion");

struct InstallerCommand {
    QString program;
    QStringList arguments;
};
// Split like a shell would split words, never run by one; every "<file>" argument becomes the path
// (appended when there is none).
InstallerCommand installerCommand(const QString& commandLine, const QString& packagePath);

class UpdateInstall {
public:
    struct Hooks {
        // The database backup into the file: "OK:" + path on success, else the message.
        std::function<QString(const QString& target)> backup;
        // Runs the download (with its window); without it the download runs here.
        std::function<DownloadOutcome(TDownload& download)> download;
        // Called while the installer runs (keeps the windows painted).
        std::function<void()> whileInstalling;
        // Where the private download folders are made; the temporary folder when empty.
        QString downloadParent;
    };

    // `verifier` other than the built-in release key only in tests (a throw-away key).
    UpdateInstall(QSettings& settings, QString dataFolder, WebSettings web, Hooks hooks,
                  const ReleaseVerifier& verifier = ReleaseVerifier::builtIn());

    // The backup file of a reinstall in the data folder.
    QString backupPath() const;

    // Backup, download, verify, install. True only when the installer ran and reported success;
    // "DbUpdateBackup" stays only then.
    bool install(const TVersionInfo& info);
    // Download and verify, then copy to `target`. True when saved.
    bool save(const TVersionInfo& info, const QString& target);

private:
    // The verified package in `folder`, or empty after the message was shown.
    QString downloadVerified(const TVersionInfo& info, const QString& folder);
    QString downloadTemplate() const;
    void forgetBackup();

    QSettings& m_settings;
    QString m_dataFolder;
    WebSettings m_web;
    Hooks m_hooks;
    const ReleaseVerifier& m_verifier;
};

} // namespace orvina::internet
