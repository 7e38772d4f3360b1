// build --file-id ID [--passphrase-env VAR] | save --file-id ID --out PATH [--passphrase-env VAR]
#include "cli/CliErrors.h"
#include "cli/Records.h"
#include "cli/Session.h"
#include "cli/Texts.h"
#include "cli/Verbs.h"
#include "datamodule/DataModule.h"
#include "records/Soubor.h"
#include "submission/Generator.h"
#include "submission/PodaniSave.h"

namespace orvina::cli {

namespace {

// Other failures were already written to stderr as the logic reported them.
QString failureText(int result, bool keyWithoutPassphrase)
{
    // kBuildNothing is tested before the positive check, so it keeps its own text whatever its
    // value; any other positive result is a count that goes into kPersonBlocksBuild.
    if (result == kBuildNothing)
        return texts::kNothingBuilt;
    if (result > 0)
        return texts::kPersonBlocksBuild.arg(result);
    // For a zero or negative result the text is empty, unless the signing key asked for a
    // passphrase and none was given.
    return keyWithoutPassphrase ? texts::kPassphraseNeeded : QString();
}

// One group serves both verbs; run tells build and save apart by the verb's name.
class SubmissionVerbs : public VerbGroup {
public:
    QList<Verb> verbs() const override
    {
        return {
            {QStringLiteral("build"), QStringLiteral("Builds, signs, encrypts and stores the submission of a file.")},
            {QStringLiteral("save"), QStringLiteral("Builds the submission of a file when needed and saves it to a "
                                                    "file; the file is then marked as saved.")}};
    }

    int run(Session& session, const QString& verb, const QStringList& arguments) override
    {
        const bool save = verb == QLatin1String("save");
        // The help summary is taken from verbs() by position (1 for save, 0 for build), so
        // reordering that list changes the help each verb shows.
        VerbArguments args(verb,
                           save ? QStringLiteral("save --file-id ID --out PATH [--passphrase-env VAR]")
                                : QStringLiteral("build --file-id ID [--passphrase-env VAR]"),
                           (save ? verbs().at(1).summary : verbs().at(0).summary) +
                               QStringLiteral(" The passphrase of the signing key comes from the environment "
                                              "variable named by --passphrase-env; questions take their default "
                                              "answer unless --yes is given."));
        // --file as in every other verb that takes a file; --file-id stays for existing scripts.
        args.addOption({{QStringLiteral("file-id"), QStringLiteral("file")},
                        QStringLiteral("The submission file."),
                        QStringLiteral("ID")});
        args.addOption({QStringLiteral("passphrase-env"),
                        QStringLiteral("The variable that holds the passphrase of the signing key."),
                        QStringLiteral("VAR")});
        if (save)
            args.addOption(
                {QStringLiteral("out"), QStringLiteral("Where to save the submission."), QStringLiteral("PATH")});
        // When parse returns false, run ends with kExitOk and opens no database.
        if (!args.parse(arguments, session.out()))
            return kExitOk;
        // The verb takes no positional arguments.
        args.noMoreThan(0);
        if (save && args.value(QStringLiteral("out")).isEmpty())
            throw UsageError(texts::kMissingArgument.arg(QStringLiteral("--out"), verb));
        // The passphrase variable is read before the database is opened and before anything is
        // built.
        const std::optional<QString> passphrase = args.environmentValue(QStringLiteral("passphrase-env"));
        TDM& dm = session.open();
        const auto file = loadSoubor(session, args.idValue(QStringLiteral("file-id")));
        const auto firma = loadFirma(session, file->firma);
        // save refuses a file whose state forbids hand-over; the message warns that the file may
        // already have been delivered when its sending was interrupted, and otherwise shows the
        // file's state.
        if (save && !file->HandOverAllowed())
            throw Failure(SendingInterrupted(*file) ? texts::kPossiblyDelivered.arg(file->id)
                                                    : texts::kSaveStateForbids.arg(file->StateText()));

        // save also goes through the build, so the stored submission exists before it is written
        // out; a failed build throws, so no file is written.
        ensureStoredSubmission(session, *file, *firma, passphrase);
        if (!save) {
            session.output().object({{QStringLiteral("file"), file->id}, {QStringLiteral("stored"), true}});
            return kExitOk;
        }
        const QString path = args.value(QStringLiteral("out"));
        // Declining the overwrite fails with an empty message.
        if (!ConfirmOverwrite(path))
            throw Failure(QString());
        const SubmissionSaveResult saved = SaveSubmissionToFile(*file, path, dm.dataFolder(), session.database());
        if (!saved.ok)
            throw Failure(CliInteraction::plain(saved.message));
        session.output().object({{QStringLiteral("file"), path},
                                 {QStringLiteral("bytes"), saved.size},
                                 {QStringLiteral("persons"), saved.count}});
        return kExitOk;
    }
};

} // namespace

void ensureStoredSubmission(Session& session, TSoubor& file, const TFirma& firma,
                            const std::optional<QString>& passphrase)
{
    GeneratorSettings settings = GeneratorSettings::FromDataModule(session.dm());
    bool keyWithoutPassphrase = false;
    // The callback records whether the key asked for a passphrase while none was given, so that a
    // failed build can say a passphrase is needed.
    settings.passphrase = [&passphrase, &keyWithoutPassphrase](const Certificate&) {
        keyWithoutPassphrase = !passphrase;
        return passphrase;
    };
    const int built = BuildSubmission(file, firma, RunHeadless, settings, session.database());
    // Any result other than kBuildStored throws Failure; its text is empty where the logic has
    // already written the reason to stderr.
    if (built != kBuildStored)
        throw Failure(failureText(built, keyWithoutPassphrase));
}

std::unique_ptr<VerbGroup> makeSubmissionVerbs()
{
    return std::make_unique<SubmissionVerbs>();
}

} // namespace orvina::cli
