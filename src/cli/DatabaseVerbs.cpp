// init | info
#include "cli/CliErrors.h"
#include "cli/Language.h"
#include "cli/Session.h"
#include "cli/Texts.h"
#include "cli/Verbs.h"
#include "core/BuildInfo.h"
#include "datamodule/DataModule.h"
#include "datamodule/Texts.h"
#include "db/DbConnect.h"
#include "platform/AppFolders.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"
#include "records/RecordLookup.h"

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace orvina::cli {

namespace {

class DatabaseVerbs : public VerbGroup {
public:
    bool usesCryptoOrXml() const override { return false; }
    QList<Verb> verbs() const override
    {
        return {{QStringLiteral("init"),
                 QStringLiteral("Creates the embedded database in the data folder when there is none.")},
                {QStringLiteral("info"), QStringLiteral("Database, schema and server versions, numbers of records.")}};
    }

    int run(Session& session, const QString& verb, const QStringList& arguments) override
    {
        // The usage line is just the verb. The summary is the matching entry of verbs(), index 0
        // for init and 1 for info.
        VerbArguments args(verb, verb, verb == QLatin1String("init") ? verbs().at(0).summary : verbs().at(1).summary);
        if (!args.parse(arguments, session.out()))
            return kExitOk;
        args.noMoreThan(0);
        return verb == QLatin1String("init") ? init(session) : info(session);
    }

private:
    // Loads the resource bundle for this build's major.minor version and refuses a server
    // connection. It creates the embedded database only when its file is missing. An existing file
    // is reported with created false and still exits 0.
    static int init(Session& session)
    {
        // The template lives in the resource bundle beside the program.
        const QString bundle = QString::fromLatin1(ResourceLibrary::kFileName);
        if (ResourceLibrary::instance().load(AppFolders::programFolder() + bundle,
                                             QString::fromLatin1(build::kMajorMinor)) !=
            ResourceLibrary::LoadResult::Ok)
            throw Failure(reused(CliInteraction::plain(orvina::texts::kLibraryNotLoaded.arg(bundle)),
                                 texts::kLibraryNotLoadedEnglish, {bundle}));
        db::TDbConnection connection;
        // init creates only an embedded database; a server connection ends in Failure.
        if (!connection.IsEmbedded())
            throw Failure(texts::kInitServer);
        const QString path = connection.DatabaseName();
        if (QFileInfo::exists(path)) {
            session.output().note(texts::kDatabaseExists.arg(path));
            session.output().object({{QStringLiteral("database"), path}, {QStringLiteral("created"), false}});
            return kExitOk;
        }
        // Folder rights are checked before CreateDatabase, so the user gets a worded message
        // instead of an error from the engine.
        requireWritableFolder(QFileInfo(path).absolutePath());
        const QString result = connection.CreateDatabase();
        // The connection is closed whatever CreateDatabase returned, before the result is checked.
        connection.Close();
        // Any result other than the exact text "OK" fails with an empty message.
        if (result != QStringLiteral("OK"))
            throw Failure(QString()); // the error box went to stderr
        session.output().note(texts::kDatabaseCreated.arg(path));
        session.output().object({{QStringLiteral("database"), path}, {QStringLiteral("created"), true}});
        return kExitOk;
    }

    // The folder of the new database, or the nearest folder above it that exists (the data folder is
    // made on the way), must let this user create in it: said in words before the engine tries.
    static void requireWritableFolder(const QString& folder)
    {
        QString existing = folder;
        // Climbs to parent folders until one exists or the root is reached; the root's
        // absolutePath is itself. For example, "/srv/a/b" with only "/srv" existing climbs through
        // "/srv/a" to "/srv".
        while (!QFileInfo::exists(existing) && QFileInfo(existing).absolutePath() != existing)
            existing = QFileInfo(existing).absolutePath();
        if (!QFileInfo(existing).isDir())
            throw Failure(texts::kFolderNotAFolder.arg(existing));
        // Both write and search rights are required. The message names the database file when the
        // folder itself exists, and otherwise the data folder still to be made under it.
        if (::access(QFile::encodeName(existing).constData(), W_OK | X_OK) != 0)
            throw Failure(texts::kFolderNoRight.arg(existing, existing == folder ? texts::kTheDatabaseFile
                                                                                 : texts::kTheDataFolder.arg(folder)));
    }

    static int info(Session& session)
    {
        TDM& dm = session.open();
        // Record counts and server versions both come from the session's database. The first
        // version entry is the server version, and it is empty when the list is empty.
        const records::RecordCounts counts = records::CountRecords(session.database());
        const QStringList versions = session.database().versionInfo();
        // The count keys are left out of the second list, which names only the descriptive keys.
        session.output().object({{QStringLiteral("database"), dm.connection().DatabaseName()},
                                 {QStringLiteral("embedded"), dm.connection().IsEmbedded()},
                                 {QStringLiteral("schema_version"), dm.dbVersion()},
                                 {QStringLiteral("server_version"), versions.value(0)},
                                 {QStringLiteral("data_folder"), dm.dataFolder()},
                                 {QStringLiteral("user"), dm.userId()},
                                 {QStringLiteral("firmy"), counts.firmy},
                                 {QStringLiteral("soubory"), counts.soubory},
                                 {QStringLiteral("p_eldp"), counts.personsPension},
                                 {QStringLiteral("p_prodhl"), counts.personsSickness},
                                 {QStringLiteral("uziv"), counts.users}},
                                {QStringLiteral("database"), QStringLiteral("embedded"),
                                 QStringLiteral("schema_version"), QStringLiteral("server_version"),
                                 QStringLiteral("data_folder"), QStringLiteral("user")});
        return kExitOk;
    }
};

} // namespace

std::unique_ptr<VerbGroup> makeDatabaseVerbs()
{
    return std::make_unique<DatabaseVerbs>();
}

} // namespace orvina::cli
