// file list | show | add | lock | unlock | copy | move | delete
#include "cli/CliErrors.h"
#include "cli/Records.h"
#include "cli/Session.h"
#include "cli/SetValues.h"
#include "cli/Texts.h"
#include "cli/Verbs.h"
#include "forms/ColumnRules.h"
#include "forms/EditorLogic.h"
#include "records/Agenda.h"
#include "records/Firma.h"
#include "records/PensionFormat.h"
#include "records/Soubor.h"

namespace orvina::cli {

namespace {

const QList<ActionInfo> kActions = {
    {QStringLiteral("list"), QStringLiteral("list [--org ID] [--agenda 1|2]"),
     QStringLiteral("The files of the user's organisations (or of one) in both agendas (or one).")},
    {QStringLiteral("show"), QStringLiteral("show ID"), QStringLiteral("One file with its state and note.")},
    {QStringLiteral("add"),
     QStringLiteral("add --org ID --agenda 1|2 --year Y --name N [--format reldp|eldp09] [--set poznamka=TEXT]"),
     QStringLiteral("A new file of an organisation.")},
    {QStringLiteral("lock"), QStringLiteral("lock ID --yes"),
     QStringLiteral("Marks a sent file as accepted (the confirmation came by other means).")},
    {QStringLiteral("unlock"), QStringLiteral("unlock ID --yes"),
     QStringLiteral("Returns a file to editing; its stored submission is removed.")},
    {QStringLiteral("copy"), QStringLiteral("copy ID --to-org ID"),
     QStringLiteral("Copies a file with its persons to another organisation.")},
    {QStringLiteral("move"), QStringLiteral("move ID --to-org ID"),
     QStringLiteral("Moves a file with its persons to another organisation.")},
    {QStringLiteral("delete"), QStringLiteral("delete ID --yes"),
     QStringLiteral("Removes a file with its persons for good.")},
};

// Columns for list and show output, in this order.
const QStringList kListColumns = {QStringLiteral("id"),  QStringLiteral("firma"), QStringLiteral("typ"),
                                  QStringLiteral("rok"), QStringLiteral("stav"),  QStringLiteral("nazev")};

// Any --agenda value other than the pension or sickness number is a usage error.
int agendaValue(const VerbArguments& args)
{
    const int agenda = VerbArguments::parseId(args.value(QStringLiteral("agenda")));
    if (agenda != Agenda::Pension && agenda != Agenda::Sickness)
        throw UsageError(texts::kBadAgenda);
    return agenda;
}

class FileVerbs : public VerbGroup {
public:
    bool usesCryptoOrXml() const override { return false; }
    QList<Verb> verbs() const override
    {
        return {{QStringLiteral("file"),
                 QStringLiteral("Submission files: list, show, add, lock, unlock, copy, move, delete.")}};
    }

    int run(Session& session, const QString& verb, const QStringList& arguments) override
    {
        const auto action = takeAction(verb, verbs().first().summary, kActions, arguments, session.out());
        if (!action)
            return kExitOk;
        VerbArguments args(verb, actionUsage(verb, kActions, *action), actionSummary(kActions, *action));
        const QString& name = *action;
        // Options are declared only for the actions that use them, before the arguments are
        // parsed.
        if (name == QLatin1String("list") || name == QLatin1String("add")) {
            args.addOption({QStringLiteral("org"), QStringLiteral("The organisation."), QStringLiteral("ID")});
            args.addOption({QStringLiteral("agenda"), QStringLiteral("1 pension, 2 sickness insurance."),
                            QStringLiteral("AGENDA")});
        }
        if (name == QLatin1String("add")) {
            args.addOption(
                {QStringLiteral("year"), QStringLiteral("The year of the forms (2004..2099)."), QStringLiteral("Y")});
            args.addOption({QStringLiteral("name"), QStringLiteral("The file's name."), QStringLiteral("N")});
            args.addOption({QStringLiteral("format"),
                            QStringLiteral("A pension file's document format (default reldp, the original)."),
                            QStringLiteral("reldp|eldp09")});
            args.addSetOption();
        }
        if (name == QLatin1String("copy") || name == QLatin1String("move"))
            args.addOption(
                {QStringLiteral("to-org"), QStringLiteral("The target organisation."), QStringLiteral("ID")});
        // The first argument is the action word, so it is skipped here.
        if (!args.parse(arguments.mid(1), session.out()))
            return kExitOk;
        session.open();
        if (name == QLatin1String("list"))
            return list(session, args);
        if (name == QLatin1String("add"))
            return add(session, args);

        // Every remaining action takes the file id as its single positional argument.
        args.noMoreThan(1);
        const auto file = loadSoubor(session, args.requiredId(0, QStringLiteral("ID")));
        if (name == QLatin1String("show"))
            return show(session, *file);
        // A busy file refuses every action except show.
        if (file->busy())
            throw Failure(texts::kFileBusy.arg(file->id));
        if (name == QLatin1String("lock") || name == QLatin1String("unlock")) {
            const bool lock = name == QLatin1String("lock");
            // The editor logic first says whether the file's state allows the step. A false result
            // from Lock or Unlock then ends in Failure with no text of its own.
            const bool available =
                lock ? soubedit::LockAvailable(file->stav()) : soubedit::UnlockAvailable(file->stav());
            if (!available)
                throw Failure(texts::kStateForbids.arg(soubedit::StateText(*file).first, name));
            const bool done =
                lock ? soubedit::Lock(*file, session.database()) : soubedit::Unlock(*file, session.database());
            if (!done)
                throw Failure(QString()); // the question said why
            // The same file object is shown after the call.
            return show(session, *file);
        }
        if (name == QLatin1String("copy") || name == QLatin1String("move")) {
            const bool copy = name == QLatin1String("copy");
            const auto target = loadFirma(session, args.idValue(QStringLiteral("to-org")));
            // The chooser is given the target as its only choice, together with the source
            // organisation and the copy flag; accept(0) picks that choice.
            const CopyMoveChooser chooser({{target->id, target->nazev}}, file->firma, copy);
            if (!chooser.accept(0))
                throw Failure(QString()); // told by the chooser
            // The output holds the id returned by CopyOrMoveFile.
            const int id = TSoubor::CopyOrMoveFile(file->id, target->id, copy, session.database());
            session.output().object({{QStringLiteral("id"), id}});
            return kExitOk;
        }
        // delete
        if (!session.options().yes)
            throw Failure(texts::kNeedsYes.arg(QStringLiteral("file delete")));
        // Reached only with the global --yes switch; the output repeats the id with deleted set to
        // 1.
        TSoubor::DeleteFile(file->id, session.database());
        session.output().object({{QStringLiteral("id"), file->id}, {QStringLiteral("deleted"), 1}});
        return kExitOk;
    }

private:
    // --org narrows the list to one organisation, otherwise all of the user's organisations are
    // used. --agenda narrows it to one agenda, otherwise both are used. Rows are gathered per
    // organisation, then per agenda, in that order.
    static int list(Session& session, const VerbArguments& args)
    {
        args.noMoreThan(0);
        QList<std::shared_ptr<TFirma>> firmy;
        if (args.isSet(QStringLiteral("org")))
            firmy << std::shared_ptr<TFirma>(loadFirma(session, args.idValue(QStringLiteral("org"))));
        else
            firmy = TFirma::LoadList(session.userId(), session.database());
        QList<int> agendas{Agenda::Pension, Agenda::Sickness};
        if (args.isSet(QStringLiteral("agenda")))
            agendas = {agendaValue(args)};
        QList<QVariantMap> rows;
        for (const auto& firma : firmy)
            for (const int agenda : agendas)
                for (const auto& file : TSoubor::LoadList(firma->id, agenda, false, session.database()))
                    rows << souborValues(*file);
        session.output().list(rows, kListColumns);
        return kExitOk;
    }

    // The document format is added only for pension files. The note comes from the soubory table.
    // An interrupted sending adds a warning, which appears both in the object and as a note.
    static int show(Session& session, const TSoubor& file)
    {
        QVariantMap values = souborValues(file);
        if (file.typ == Agenda::Pension)
            values.insert(QStringLiteral("format"), PensionFormatName(file.format));
        values.insert(QStringLiteral("poznamka"),
                      firmaedit::LoadNote(QStringLiteral("soubory"), file.id, session.database()));
        const bool interrupted = SendingInterrupted(file);
        if (interrupted)
            values.insert(QStringLiteral("warning"), texts::kPossiblyDelivered.arg(file.id));
        session.output().object(values, kListColumns);
        if (interrupted)
            session.output().note(texts::kPossiblyDelivered.arg(file.id));
        session.output().note(texts::kFileSummary.count(file.personCount)
                                  .arg(Agenda::displayName(file.typ), soubedit::StateText(file).first));
        return kExitOk;
    }

    // Checks the name against the file column rules, then the year range, the --set entries and
    // the format, and only then reads the agenda. A format other than Reldp is allowed only for
    // pension files.
    static int add(Session& session, const VerbArguments& args)
    {
        args.noMoreThan(0);
        const auto firma = loadFirma(session, args.idValue(QStringLiteral("org")));
        // --org is read first, so a missing --org is reported by idValue before this combined
        // message for agenda, year or name.
        if (!args.isSet(QStringLiteral("agenda")) || !args.isSet(QStringLiteral("year")) ||
            !args.isSet(QStringLiteral("name")))
            throw UsageError(
                texts::kMissingArgument.arg(QStringLiteral("--agenda, --year or --name"), QStringLiteral("file add")));
        SouborForm form;
        form.nazev = args.value(QStringLiteral("name"));
        checkedValue(ColumnRules::file(session.database()), QStringLiteral("nazev"), form.nazev);
        form.rok = VerbArguments::parseId(args.value(QStringLiteral("year")));
        // Years outside 2004..2099 are refused, so 2003 and 2100 both fail.
        if (form.rok < 2004 || form.rok > 2099)
            throw UsageError(texts::kBadYear);
        // Only the poznamka column may be set; when it is given more than once, the last value
        // wins.
        for (const auto& [column, value] : args.sets()) {
            if (column != QLatin1String("poznamka"))
                throw UsageError(texts::kUnknownColumn.arg(column, QStringLiteral("poznamka")));
            form.poznamka = value;
        }
        if (args.isSet(QStringLiteral("format"))) {
            const auto format = PensionFormatFromName(args.value(QStringLiteral("format")));
            if (!format)
                throw UsageError(texts::kBadFormat.arg(args.value(QStringLiteral("format"))));
            form.format = *format;
        }
        TSoubor file;
        file.firma = firma->id;
        file.typ = agendaValue(args);
        // A file whose typ is not 1 accepts only Reldp, so --format eldp09 with --agenda 2 is a
        // usage error.
        if (file.typ != 1 && form.format != PensionFormat::Reldp)
            throw UsageError(texts::kFormatPensionOnly);
        // Only the first field error is reported. On success the output prints the file.id that
        // Save left in file.
        const QList<FieldError> errors = soubedit::Save(form, file, session.database());
        if (!errors.isEmpty())
            throw Failure(CliInteraction::plain(errors.first().text));
        session.output().object({{QStringLiteral("id"), file.id}});
        return kExitOk;
    }
};

} // namespace

std::unique_ptr<VerbGroup> makeFileVerbs()
{
    return std::make_unique<FileVerbs>();
}

} // namespace orvina::cli
