/*
 * Reads the schema version from the ver table and compares it with the program's version. When the
 * two cannot be compared safely it asks the user first, then runs one upgrade script for each
 * version number between them. CheckDbVersion builds a TDbUpgrade, whose constructor reads the
 * database version once; Upgrade then walks the numbers upward, and installVersion runs each
 * script it finds and commits the script's data together with the new version row. m_dbVersion
 * follows what was last committed and is read again when another program has moved the version on.
 * Progress goes to the observer given to setObserver, or to the built-in silent one.
 */
#include "db/DbUpgrade.h"

#include "core/SimpleVersion.h"
#include "db/Fb.h"
#include "db/ScriptRunner.h"
#include "platform/Interaction.h"
#include "platform/ResourceLibrary.h"
#include "platform/StartupLog.h"

#include <QThread>

namespace orvina::db {

namespace {
// Each of these questions is answered Yes or No, and No stops the opening of the database.
const QString kAskUnknownDb = QStringLiteral(
    "Nelze zjistit verzi databáze.\r\rPokračování v otevírání databáze může způsobit její nevratné poškození.\r"
    "Otevřít databázi?");
const QString kAskUnknownApp = QStringLiteral(
    "Nelze zjistit verzi aplikace.\r\rPokračování v otevírání databáze může způsobit její nevratné poškození.\r"
    "Otevřít databázi?");
const QString kAskNewerDb =
    QStringLiteral("Verze databáze je vyšší než verze aplikace.\r\rPokračování v otevírání databáze může způsobit její "
                   "nevratné poškození.\rOtevřít databázi?");
// %1 takes versionText, so version 312 shows as 3.12.
const QString kUpgrading = QStringLiteral("Probíhá upgrade databáze na verzi %1...");
} // namespace

// The database version is read only here; the later methods update m_dbVersion as they commit
// versions.
TDbUpgrade::TDbUpgrade(Attachment& attachment, int appVersion, ScriptSource source)
    : m_attachment(attachment), m_appVersion(appVersion), m_dbVersion(readDbVersion(attachment)),
      m_source(std::move(source))
{
    // An empty source falls back to the application's resource library, looked up by resource
    // name.
    if (!m_source)
        m_source = [](const QString& name) { return ResourceLibrary::instance().rawText(name); };
}

int TDbUpgrade::versionNumber(const TSimpleVersion& version)
{
    // Version 3.12 becomes 3 * 100 + 12 = 312; a part that does not convert counts as 0 through
    // toInt.
    return version.major().toInt() * 100 + version.minor().toInt();
}

QString TDbUpgrade::versionText(int version)
{
    // The minor part is padded to two digits: 305 becomes "3.05" and 312 becomes "3.12".
    return QStringLiteral("%1.%2").arg(version / 100).arg(version % 100, 2, 10, QLatin1Char('0'));
}

QString TDbUpgrade::resourceName(int version)
{
    // 305 gives SQL_UPGRADE_305 and 1203 gives SQL_UPGRADE_1203.
    return QStringLiteral("SQL_UPGRADE_%1%2").arg(version / 100).arg(version % 100, 2, 10, QLatin1Char('0'));
}

int TDbUpgrade::readDbVersion(Attachment& attachment)
{
    // -1 covers both an empty ver table and any database error, such as a missing table.
    try {
        Transaction transaction(attachment, TransactionKind::ReadOnly);
        Query query(transaction, QStringLiteral("select max(ver) from ver"));
        query.execute();
        // max() returns one row even on an empty table, and its value is then null.
        const QVariant value = query.next() ? query.value(0) : QVariant();
        query.close();
        transaction.commit();
        // A value that does not convert gives 0, which callers treat like unknown because they
        // test for <= 0.
        return value.isNull() ? -1 : value.toInt();
    } catch (const FbError&) {
        return -1;
    }
}

void TDbUpgrade::RunScript(int version, const QString& name, Transaction* dataTransaction)
{
    const QString script = m_source(name);
    // A missing or empty script is not an error, and nothing is run.
    if (script.isEmpty())
        return;
    // The silent observer keeps the progress callback valid when no observer was set.
    UpgradeObserver* observer = m_observer ? m_observer : &m_silent;
    ScriptRunner runner(m_attachment);
    runner.run(
        script,
        [observer](int executed, int total) {
            observer->setProgress(executed, total);
            if (total < 100)
                QThread::msleep(2); // short scripts stay visible
        },
        dataTransaction);
    Q_UNUSED(version);
}

bool TDbUpgrade::SetDbVersion(int version)
{
    // Only the row whose ver equals m_dbVersion is changed, and oldver keeps the previous number;
    // m_dbVersion changes only after the commit succeeds.
    try {
        Transaction transaction(m_attachment, TransactionKind::ReadWrite);
        Query query(
            transaction,
            QStringLiteral("update ver set ver = %1, oldver = %2 where ver = %2").arg(version).arg(m_dbVersion));
        query.execute();
        transaction.commit();
        m_dbVersion = version;
        return true;
    } catch (const FbError&) {
        return false;
    }
}

void TDbUpgrade::installVersion(int version)
{
    const QString name = resourceName(version);
    // A version with no script is skipped without touching the label or the stored version;
    // Upgrade writes the program version at the end.
    if (m_source(name).isEmpty())
        return;
    UpgradeObserver* observer = m_observer ? m_observer : &m_silent;
    const QString label = kUpgrading.arg(versionText(version));
    observer->setLabel(label);
    observer->setProgress(0, 1);
    logEntry(QStringLiteral("CheckDbVersion"), label);

    if (m_dbVersion <= 0) {
        // No version row to hold: the script's data is committed once the whole script has run
        // (a failed script leaves none of it), and the version is written afterwards.
        Transaction data(m_attachment, TransactionKind::ReadWrite);
        RunScript(version, name, &data);
        data.commit();
        // The return value is ignored; a failed write leaves m_dbVersion as it was.
        SetDbVersion(version);
        return;
    }
    // The version row stays locked from before the script until its data and the new version are
    // committed together, so that two programs never run the same script.
    Transaction hold(m_attachment, TransactionKind::ReadWrite);
    {
        bool held = false;
        try {
            // The row lock belongs to the hold transaction. A row already changed by another
            // program raises or finds no row.
            Query lock(hold, QStringLiteral("select ver from ver where ver = :ver with lock"));
            lock.setParam(QStringLiteral("ver"), m_dbVersion);
            lock.execute();
            held = lock.next();
            lock.close();
        } catch (const FbError&) {
            held = false; // the row was changed by the program that held it
        }
        if (!held) {
            // Another program has moved the version on meanwhile.
            hold.rollback();
            // If the committed version already reaches this one, the script is not run again;
            // otherwise the install starts over against the new version row.
            m_dbVersion = readDbVersion(m_attachment);
            if (m_dbVersion >= version)
                return;
            installVersion(version);
            return;
        }
    }
    RunScript(version, name, &hold);
    // The update runs in the same hold transaction, so the script's data, the new version and the
    // end of the lock are committed together below.
    Query update(hold, QStringLiteral("update ver set ver = :new, oldver = :old where ver = :old"));
    update.setParam(QStringLiteral("new"), version);
    update.setParam(QStringLiteral("old"), m_dbVersion);
    update.execute();
    hold.commit();
    m_dbVersion = version;
}

void TDbUpgrade::Upgrade()
{
    // Nothing is done when the database is already at or above the program version.
    if (m_dbVersion >= m_appVersion)
        return;
    UpgradeObserver* observer = m_observer ? m_observer : &m_silent;
    observer->showWindow();
    try {
        // The loop steps one number at a time, so going from 305 to 312 tries 306 through 312, and
        // numbers without a script are skipped in installVersion.
        for (int version = m_dbVersion + 1; version <= m_appVersion; ++version) {
            if (m_dbVersion >= version)
                continue; // reached by another program meanwhile
            installVersion(version);
        }
    } catch (...) {
        observer->hideWindow();
        throw;
    }
    // When the last versions had no script, the program version is still written, so the database
    // ends at m_appVersion.
    if (m_dbVersion < m_appVersion)
        SetDbVersion(m_appVersion);
    observer->hideWindow();
}

VersionCheck CheckDbVersion(Attachment& attachment, int appVersion, const VersionCheckHooks& hooks)
{
    VersionCheck result;
    TDbUpgrade upgrade(attachment, appVersion, hooks.source);
    upgrade.setObserver(hooks.observer);
    const int dbVersion = upgrade.DbVersion();
    result.dbVersion = dbVersion;
    QString caption;
    // The order decides which question is asked: an unknown database version first, then an
    // unknown program version, then a database newer than the program.
    if (dbVersion <= 0) {
        result.question = kAskUnknownDb;
        caption = QStringLiteral("Chyba");
    } else if (appVersion <= 0) {
        result.question = kAskUnknownApp;
        caption = QStringLiteral("Varování");
    } else if (appVersion < dbVersion) {
        result.question = kAskNewerDb;
        caption = QStringLiteral("Varování");
    }
    bool proceed = true;
    if (!result.question.isEmpty()) {
        proceed = interaction().message({MessageKind::Error, result.question, caption, Buttons::YesNo, Answer::No}) ==
                  Answer::Yes;
        // Only the newer-database refusal is flagged; refusing an unknown version just returns
        // with proceed false.
        if (!proceed && appVersion > 0 && dbVersion > 0 && appVersion < dbVersion)
            result.refusedNewer = true;
    }
    // The question is logged whether or not one was asked, and it is empty when none was.
    logEntry(QStringLiteral("CheckDatabase"), result.question);
    result.proceed = proceed;
    if (!proceed)
        return result;
    // This is also reached when the user accepted a newer database: Upgrade then returns at once,
    // yet versionChanged is still set. An unknown version (-1) starts the loop at 0.
    if (dbVersion != appVersion) {
        result.versionChanged = true;
        result.previousVersion = dbVersion;
        // The splash stays hidden if Upgrade throws, because showSplash is then skipped.
        if (hooks.hideSplash)
            hooks.hideSplash();
        upgrade.Upgrade();
        result.dbVersion = upgrade.DbVersion();
        if (hooks.showSplash)
            hooks.showSplash();
    }
    return result;
}

} // namespace orvina::db
