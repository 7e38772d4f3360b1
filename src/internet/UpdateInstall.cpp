/*
 * Carries out the two update paths, reinstalling and saving only. Both first refuse an offer that
 * cannot be used, then download into a private temporary folder through downloadVerified, which
 * deletes and reports any package that fails the package check. Before downloading, install also
 * writes a database backup through the backup hook and records its path in the settings. Every
 * later failure calls forgetBackup to drop that record again, so only a successful installer run
 * leaves it. The installer command comes from this user's settings and is split into program and
 * arguments by installerCommand.
 */
#include "internet/UpdateInstall.h"

#include "core/BuildInfo.h"
#include "db/DbConnect.h"
#include "db/DbMaintenance.h"
#include "internet/PackageCheck.h"
#include "internet/Texts.h"
#include "platform/Interaction.h"
#include "platform/Kelvora.h"
#include "platform/StartupLog.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace orvina::internet {

namespace {

void showError(const QString& text)
{
    // Every error in this file is shown through this one modal message, which has only an Ok
    // button and the product's title as its caption.
    interaction().message({MessageKind::Error, text, TKelvora::instance().title(), Buttons::Ok, Answer::Ok});
}

bool offerAcceptable(const TVersionInfo& info)
{
    // offerRefusal judges the offer against the running build's version. An empty text means the
    // offer is acceptable; any other text is shown and the offer is refused.
    const QString refusal = offerRefusal(info, QString::fromLatin1(build::kVersion));
    if (!refusal.isEmpty())
        showError(refusal);
    return refusal.isEmpty();
}

} // namespace

InstallerCommand installerCommand(const QString& commandLine, const QString& packagePath)
{
    QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty())
        words = QProcess::splitCommand(kInstallerCommandDefault);
    InstallerCommand command;
    command.program = words.takeFirst();
    bool placed = false;
    // Only a word that equals the marker is replaced, so a word that merely contains it is passed
    // unchanged. A command that names the marker twice passes the path twice.
    for (QString& word : words) {
        if (word == QLatin1String("<file>")) {
            word = packagePath;
            placed = true;
        }
    }
    if (!placed)
        words.append(packagePath);
    command.arguments = words;
    return command;
}

UpdateInstall::UpdateInstall(QSettings& settings, QString dataFolder, WebSettings web, Hooks hooks,
                             const ReleaseVerifier& verifier)
    : m_settings(settings), m_dataFolder(std::move(dataFolder)), m_web(std::move(web)), m_hooks(std::move(hooks)),
      m_verifier(verifier)
{
}

QString UpdateInstall::backupPath() const
{
    return QDir(m_dataFolder).filePath(TKelvora::instance().productKey() + QStringLiteral("_update.zip"));
}

QString UpdateInstall::downloadTemplate() const
{
    // An empty downloadParent falls back to the system's temporary folder. QTemporaryDir replaces
    // the trailing XXXXXX with random characters.
    const QDir parent(m_hooks.downloadParent.isEmpty() ? QDir::tempPath() : m_hooks.downloadParent);
    return parent.filePath(QStringLiteral("orvina-update-XXXXXX"));
}

void UpdateInstall::forgetBackup()
{
    // The next start would otherwise offer to restore a backup of a reinstall that never happened.
    m_settings.remove(db::maintenance::kUpdateBackup);
    // sync writes the removal out at once instead of waiting for a later save.
    m_settings.sync();
}

QString UpdateInstall::downloadVerified(const TVersionInfo& info, const QString& folder)
{
    TDownload job(info, m_web, folder);
    // Whichever way the job runs, a failed outcome is reported with the offer's details and gives
    // an empty path.
    const DownloadOutcome outcome = m_hooks.download ? m_hooks.download(job) : job.run();
    if (!outcome.ok()) {
        showError(outcome.message(info));
        return {};
    }
    // A refused file is deleted before the message is shown, so neither install nor save can pick
    // it up.
    const QString refusal = packageRefusal(outcome.path, info, QString::fromLatin1(build::kVersion), m_verifier);
    if (!refusal.isEmpty()) {
        QFile::remove(outcome.path);
        showError(refusal);
        return {};
    }
    return outcome.path;
}

bool UpdateInstall::install(const TVersionInfo& info)
{
    // No backup and no download for an offer that could never be installed.
    if (!offerAcceptable(info))
        return false;
    // The user is told the reinstall steps, naming the backup file, before anything happens. An
    // older file at that path is removed, so a leftover cannot pass for the new backup.
    const QString backup = backupPath();
    interaction().message({MessageKind::Information,
                           db::formatText(texts::kReinstallSteps, {QFileInfo(backup).fileName()}),
                           texts::kNewVersionCaption, Buttons::Ok, Answer::Ok});
    QFile::remove(backup);
    // Without a backup hook the result is empty, which fails the "OK:" check, so install stops
    // there.
    const QString result = m_hooks.backup ? m_hooks.backup(backup) : QString();
    if (!result.startsWith(QLatin1String("OK:"))) {
        forgetBackup();
        showError(texts::kBackupFailed + QLatin1Char('\r') + result);
        return false;
    }
    // mid(3) strips "OK:", so "OK:/data/x.zip" stores "/data/x.zip". The record is synced before
    // the download and the installation start.
    m_settings.setValue(db::maintenance::kUpdateBackup, result.mid(3));
    m_settings.sync();

    // A folder of this user's alone (0700), removed with the object.
    QTemporaryDir folder(downloadTemplate());
    if (!folder.isValid()) {
        forgetBackup();
        showError(db::formatText(texts::kDownloadWriteError, {folder.errorString()}));
        return false;
    }
    const QString package = downloadVerified(info, folder.path());
    if (package.isEmpty()) {
        forgetBackup();
        return false;
    }

    const InstallerCommand command =
        installerCommand(m_settings.value(kInstallerCommandKey, kInstallerCommandDefault).toString(), package);
    logEntry(QStringLiteral("Installer"),
             command.program + QLatin1Char(' ') + command.arguments.join(QLatin1Char(' ')));
    QProcess installer;
    // Merging the channels puts stdout and stderr into the one buffer that is read for the failure
    // message.
    installer.setProcessChannelMode(QProcess::MergedChannels);
    installer.start(command.program, command.arguments);
    // The installer gets up to 30 seconds to start. A program that cannot be started fails here,
    // and the message includes the offer's address.
    if (!installer.waitForStarted(30000)) {
        forgetBackup();
        showError(db::formatText(texts::kInstallerNotStarted, {command.program, installer.errorString(), info.URL}));
        return false;
    }
    // Waiting in 100 ms slices, instead of one blocking wait, gives the whileInstalling hook a
    // turn between slices.
    while (!installer.waitForFinished(100)) {
        if (m_hooks.whileInstalling)
            m_hooks.whileInstalling();
    }
    if (installer.exitStatus() != QProcess::NormalExit || installer.exitCode() != 0) {
        // Nothing was installed (refused authorisation, a broken package): no restore at the next start.
        forgetBackup();
        // Only the last 2000 characters of the trimmed output are shown, decoded in the local
        // encoding.
        const QString output = QString::fromLocal8Bit(installer.readAll()).trimmed().right(2000);
        showError(db::formatText(texts::kInstallerFailed, {QString::number(installer.exitCode()), output}));
        return false;
    }
    // Success is the only path that keeps the backup record for the next start.
    return true;
}

bool UpdateInstall::save(const TVersionInfo& info, const QString& target)
{
    if (!offerAcceptable(info))
        return false;
    // A folder of this user's alone (0700), removed with the object.
    QTemporaryDir folder(downloadTemplate());
    if (!folder.isValid()) {
        showError(db::formatText(texts::kDownloadWriteError, {folder.errorString()}));
        return false;
    }
    const QString package = downloadVerified(info, folder.path());
    if (package.isEmpty())
        return false;
    // Only the verified package reaches the user's folder, and whole or not at all.
    const QString fresh = target + QStringLiteral(".part");
    // A leftover ".part" file from an earlier attempt is removed first, because QFile::copy
    // refuses to overwrite an existing file.
    QFile::remove(fresh);
    if (!QFile::copy(package, fresh)) {
        showError(db::formatText(texts::kDownloadWriteError, {QDir::toNativeSeparators(target)}));
        return false;
    }
    // QFile::rename also refuses an existing target, so the old file is removed before the rename.
    QFile::remove(target);
    if (!QFile::rename(fresh, target)) {
        QFile::remove(fresh);
        showError(db::formatText(texts::kDownloadWriteError, {QDir::toNativeSeparators(target)}));
        return false;
    }
    // The confirmation names the target in native separators, the same form the error messages
    // use.
    interaction().message({MessageKind::Information,
                           db::formatText(texts::kDownloadDone, {QDir::toNativeSeparators(target)}),
                           texts::kNewVersionCaption, Buttons::Ok, Answer::Ok});
    return true;
}

} // namespace orvina::internet
