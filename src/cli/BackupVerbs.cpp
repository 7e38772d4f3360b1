// backup OUT.zip|OUT.fbk | restore IN --yes | maintain
#include "cli/CliErrors.h"
#include "cli/Language.h"
#include "cli/Session.h"
#include "cli/Texts.h"
#include "cli/Verbs.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "db/DbMaintenance.h"
#include "db/Texts.h"

#include <QDir>
#include <QFileInfo>

namespace orvina::cli {

namespace {

// Serves backup, restore and maintain; usesCryptoOrXml returning false is what the entry point
// stores as the session's libraryTest option.
class BackupVerbs : public VerbGroup {
public:
    bool usesCryptoOrXml() const override { return false; }
    QList<Verb> verbs() const override
    {
        return {
            {QStringLiteral("backup"),
             QStringLiteral("Backs the database up into OUT.zip or OUT.fbk (OUT.zip for a name without extension); "
                            "an existing file is replaced only with --yes.")},
            {QStringLiteral("restore"),
             QStringLiteral("Replaces the database by the backup IN.zip, IN.fbk or IN.cab (needs --yes).")},
            {QStringLiteral("maintain"), QStringLiteral("Rebuilds the embedded database by a backup and restore.")}};
    }

    int run(Session& session, const QString& verb, const QStringList& arguments) override
    {
        const bool maintain = verb == QLatin1String("maintain");
        // The summary is taken by position in verbs(): 0 for backup, 2 for maintain and 1 for
        // anything else, so that list's order must stay as it is.
        const QString summary = verbs().at(verb == QLatin1String("backup") ? 0 : maintain ? 2 : 1).summary;
        // The usage line reads "backup OUT", "restore IN" or just "maintain".
        VerbArguments args(
            verb,
            maintain ? verb : verb + (verb == QLatin1String("backup") ? QStringLiteral(" OUT") : QStringLiteral(" IN")),
            summary);
        // When parse returns false the verb stops with exit code 0 and does no work.
        if (!args.parse(arguments, session.out()))
            return kExitOk;
        // maintain accepts no positional argument, the others at most one, which required then
        // insists on.
        args.noMoreThan(maintain ? 0 : 1);
        if (maintain)
            return runMaintenance(session);
        const QString file =
            args.required(0, verb == QLatin1String("backup") ? QStringLiteral("OUT") : QStringLiteral("IN"));
        return verb == QLatin1String("backup") ? backup(session, file) : restore(session, file);
    }

private:
    static int backup(Session& session, const QString& file)
    {
        // The window asks before it replaces a file; a script says so with --yes.
        const QString target = db::TDbConnection::backupTarget(file);
        if (!target.isEmpty() && QFileInfo::exists(target) && !session.options().yes)
            throw Failure(texts::kBackupExists.arg(QDir::toNativeSeparators(target)));
        // BackupTo answers "OK:" followed by the written path; any other text is its error, put
        // into both the translated and the English message.
        const QString result = session.open().connection().BackupTo(file);
        if (!result.startsWith(QLatin1String("OK:")))
            throw Failure(reused(CliInteraction::plain(db::formatText(db::texts::kBackupFailed, {result})),
                                 texts::kBackupFailedEnglish, {result}));
        session.output().object({{QStringLiteral("backup"), QDir::toNativeSeparators(result.mid(3))}});
        return kExitOk;
    }

    static int restore(Session& session, const QString& file)
    {
        // Without --yes this is a usage error, exit code 2, and the database is not touched.
        if (!session.options().yes)
            throw UsageError(texts::kRestoreNeedsYes);
        TDM& dm = session.open();
        db::TDbConnection& connection = dm.connection();
        // The connection is closed for the restore and reopened right after it whatever the
        // result, so the session is open again before any failure is reported.
        connection.Close();
        // The database in place stays until the restored one opens and is ours (then it is kept
        // under a dated name, given as "previous").
        const QString result = connection.RestoreFrom(file);
        const QString opened = connection.Open();
        // A result starting with kRestoredBut carries its own message after that prefix, which is
        // told without the prefix.
        if (result.startsWith(db::TDbConnection::kRestoredBut))
            throw Failure(CliInteraction::plain(result.mid(db::TDbConnection::kRestoredBut.size())));
        // "InUse:" results get the in-use message; any other non-OK text goes into the
        // restore-failed message.
        if (result != QLatin1String("OK"))
            throw Failure(result.startsWith(QLatin1String("InUse:"))
                              ? reused(CliInteraction::plain(db::texts::kRestoreInUse), texts::kRestoreInUseEnglish)
                              : reused(CliInteraction::plain(db::formatText(db::texts::kRestoreFailed, {result})),
                                       texts::kRestoreFailedEnglish, {result}));
        // The maintenance date is stored only after a restore that reported OK, before the reopen
        // is checked.
        db::StoreMaintenanceDate();
        if (opened != QLatin1String("OK"))
            throw Failure(CliInteraction::plain(opened));
        session.output().object({{QStringLiteral("database"), connection.DatabaseName()},
                                 {QStringLiteral("restored_from"), file},
                                 {QStringLiteral("previous"), connection.previousKeptAs()}});
        return kExitOk;
    }

    // Only the embedded database can be maintained; each status the maintenance reports becomes a
    // note in the output, its number ignored.
    static int runMaintenance(Session& session)
    {
        TDM& dm = session.open();
        db::TDbConnection& connection = dm.connection();
        if (!connection.IsEmbedded())
            throw Failure(texts::kMaintenanceEmbeddedOnly);
        db::TMaintenance maintenance(connection,
                                     {[&session](int, const QString& status) { session.output().note(status); }});
        QString failure;
        // Only EDbMaintenance is caught, so after it the database is still reopened; a maintenance
        // failure is reported ahead of a failed reopen.
        try {
            maintenance.run();
        } catch (const db::EDbMaintenance& error) {
            failure = CliInteraction::plain(error.text());
        }
        const QString opened = connection.Open();
        if (!failure.isEmpty())
            throw Failure(failure);
        if (opened != QLatin1String("OK"))
            throw Failure(CliInteraction::plain(opened));
        session.output().object(
            {{QStringLiteral("database"), connection.DatabaseName()}, {QStringLiteral("maintained"), true}});
        return kExitOk;
    }
};

} // namespace

std::unique_ptr<VerbGroup> makeBackupVerbs()
{
    return std::make_unique<BackupVerbs>();
}

} // namespace orvina::cli
