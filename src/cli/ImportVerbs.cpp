// import --org ID --agenda 1|2 [--year Y] [--name N] [--codepage NAME] PATH… | import --file ID PATH…
#include "cli/CliErrors.h"
#include "cli/Records.h"
#include "cli/Session.h"
#include "cli/SetValues.h"
#include "cli/Texts.h"
#include "cli/Verbs.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "forms/ColumnRules.h"
#include "import/ImportRunner.h"
#include "records/Agenda.h"
#include "records/Firma.h"
#include "records/Soubor.h"

#include <QElapsedTimer>
#include <QFile>
#include <filesystem>

namespace orvina::cli {

namespace {

// A long import reports how far it got about once a second; a short one stays quiet.
constexpr qint64 kProgressInterval = 1000;

// The import verb. It turns the options into an ImportRequest and rejects empty files before the
// database is opened. It then checks the target file or organisation and runs ImportRunner,
// reporting progress on stderr. It ends by printing the file, the counts and the warnings.
class ImportVerbs : public VerbGroup {
public:
    QList<Verb> verbs() const override
    {
        return {{QStringLiteral("import"),
                 QStringLiteral("Imports a payroll DBF table or RELDP XML documents into a new or an existing file.")}};
    }

    int run(Session& session, const QString& verb, const QStringList& arguments) override
    {
        // The usage shows both forms: a new file needs --org and --agenda, and an existing one
        // needs --file; --codepage fits either.
        VerbArguments args(verb,
                           QStringLiteral("import --org ID --agenda 1|2 [--year Y] [--name N] [--codepage NAME] "
                                          "PATH...\n"
                                          "       orvina-cli import --file ID [--codepage NAME] PATH..."),
                           verbs().first().summary +
                               QStringLiteral(" A new file is created as the import wizard creates it and removed "
                                              "again when the import fails; a failed import stores nothing."));
        args.addOption(
            {QStringLiteral("org"), QStringLiteral("The organisation of a new file."), QStringLiteral("ID")});
        args.addOption(
            {QStringLiteral("agenda"), QStringLiteral("1 pension, 2 sickness insurance."), QStringLiteral("AGENDA")});
        args.addOption({QStringLiteral("year"),
                        QStringLiteral("The year of the forms (2004..2099); default the previous year."),
                        QStringLiteral("Y")});
        args.addOption({QStringLiteral("name"),
                        QStringLiteral("The new file's name; default from the setting Settings\\Import."),
                        QStringLiteral("N")});
        args.addOption(
            {QStringLiteral("file"), QStringLiteral("An existing file to import into."), QStringLiteral("ID")});
        args.addOption({QStringLiteral("codepage"),
                        QStringLiteral("The code page of a DBF table whose mark is wrong (windows-1250, IBM852, "
                                       "windows-1252 ...); default the table's mark."),
                        QStringLiteral("NAME")});
        // When parse answers false, the verb ends successfully without opening the database or
        // importing anything.
        if (!args.parse(arguments, session.out()))
            return kExitOk;
        ImportRequest request = requestOf(args);
        // Only existing regular files of size zero are refused here. A missing path or a directory
        // passes on to the runner, because is_regular_file is then false. When file_size fails
        // with an error_code, it yields the maximum size value rather than 0, so such a file also
        // passes.
        for (const QString& path : std::as_const(request.paths)) {
            // An empty file is no table and no document; said plainly before any parser sees it.
            std::error_code error;
            // encodeName gives the local 8-bit name, so a path with non-ASCII letters maps to the
            // same file that Qt would open.
            const std::filesystem::path file(QFile::encodeName(path).toStdString());
            if (std::filesystem::is_regular_file(file, error) && std::filesystem::file_size(file, error) == 0)
                throw Failure(texts::kImportEmpty.arg(path));
        }
        // The data module supplies both the connection and the import-name switch that the runner
        // needs below.
        TDM& dm = session.open();
        // A given name is checked against the rules of the file's "nazev" column before any import
        // starts.
        if (!request.name.isEmpty())
            checkedValue(ColumnRules::file(session.database()), QStringLiteral("nazev"), request.name);
        // The target is loaded first, so a wrong ID fails before anything is written. For a new
        // file the organisation is loaded only as a check, and its result is not kept.
        if (request.fileId) {
            const auto file = loadSoubor(session, request.fileId);
            if (file->busy())
                throw Failure(texts::kFileBusy.arg(file->id));
        } else {
            loadFirma(session, request.firma);
        }
        ImportProgress progress;
        QElapsedTimer shown;
        shown.start();
        // Prints at most once per kProgressInterval milliseconds, and never within the first one.
        // Example: calls at 300, 1100, 1500 and 2200 ms print only at 1100 and 2200, since the
        // restart at 1100 leaves 1500 only 400 ms later. The callback captures progress, shown and
        // session by reference, so it must not outlive this call.
        progress.onImported = [&](int imported) {
            if (shown.elapsed() < kProgressInterval)
                return;
            shown.restart();
            session.err() << texts::kImportProgress.count(progress.total.load()).arg(imported) << Qt::endl;
        };
        // The runner writes through the data module's database connection and takes its importName
        // switch.
        ImportRunner runner(dm.connection().database(), dm.switches().importName);
        const ImportOutcome outcome = runner.Run(request, progress);
        // A failed outcome becomes one Failure carrying the runner's error as plain text.
        if (!outcome.ok)
            throw Failure(CliInteraction::plain(outcome.error));
        // Warnings are kept as a list, so JSON output gets an array, while text output joins them
        // with ", ".
        QVariantList warnings;
        for (const QString& warning : outcome.warnings)
            warnings << CliInteraction::plain(warning);
        // File, imported and total lead the text output; warnings follow them.
        session.output().object({{QStringLiteral("file"), outcome.fileId},
                                 {QStringLiteral("imported"), outcome.imported},
                                 {QStringLiteral("total"), outcome.total},
                                 {QStringLiteral("warnings"), warnings}},
                                {QStringLiteral("file"), QStringLiteral("imported"), QStringLiteral("total")});
        return kExitOk;
    }

private:
    // Validates in a fixed order: PATH is checked first, then the choice of target, then agenda
    // and year. --file rules out --org, --agenda, --year and --name, and gives a request with only
    // paths, codePage and fileId. Without --file, both --org and --agenda are required.
    static ImportRequest requestOf(const VerbArguments& args)
    {
        ImportRequest request;
        request.paths = args.positional();
        request.codePage = args.value(QStringLiteral("codepage")).trimmed();
        if (request.paths.isEmpty())
            throw UsageError(texts::kMissingArgument.arg(QStringLiteral("PATH"), QStringLiteral("import")));
        const bool newFile = args.isSet(QStringLiteral("org")) || args.isSet(QStringLiteral("agenda")) ||
                             args.isSet(QStringLiteral("year")) || args.isSet(QStringLiteral("name"));
        if (args.isSet(QStringLiteral("file"))) {
            if (newFile)
                throw UsageError(texts::kImportTarget);
            request.fileId = args.idValue(QStringLiteral("file"));
            return request;
        }
        if (!args.isSet(QStringLiteral("org")) || !args.isSet(QStringLiteral("agenda")))
            throw UsageError(texts::kImportTarget);
        request.firma = args.idValue(QStringLiteral("org"));
        request.agenda = VerbArguments::parseId(args.value(QStringLiteral("agenda")));
        // The agenda is parsed as a number and must equal Pension or Sickness, which the help text
        // gives as 1 and 2.
        if (request.agenda != Agenda::Pension && request.agenda != Agenda::Sickness)
            throw UsageError(texts::kBadAgenda);
        // The year bounds are inclusive: 2004 and 2099 pass, while 2003 and 2100 fail. An unset
        // year keeps ImportRequest's own default.
        if (args.isSet(QStringLiteral("year"))) {
            request.year = VerbArguments::parseId(args.value(QStringLiteral("year")));
            if (request.year < 2004 || request.year > 2099)
                throw UsageError(texts::kBadYear);
        }
        request.name = args.value(QStringLiteral("name"));
        return request;
    }
};

} // namespace

// Added to the front registry by addFrontVerbs, so import runs in the front program.
std::unique_ptr<VerbGroup> makeImportVerbs()
{
    return std::make_unique<ImportVerbs>();
}

} // namespace orvina::cli
