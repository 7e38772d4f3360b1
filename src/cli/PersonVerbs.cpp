// person list --file ID | show ID | add --file ID --set COLUMN=VALUE ... | edit ID --set COLUMN=VALUE ...
// | delete ID... --yes
#include "cli/CliErrors.h"
#include "cli/Records.h"
#include "cli/Session.h"
#include "cli/SetValues.h"
#include "cli/Texts.h"
#include "cli/Verbs.h"
#include "forms/ColumnRules.h"
#include "records/PersonRows.h"
#include "records/RowSnapshot.h"
#include "records/Soubor.h"
#include "records/Zamestnanec.h"

namespace orvina::cli {

namespace {

// Name, usage line and summary of each person action, looked up by takeAction, actionUsage and
// actionSummary.
const QList<ActionInfo> kActions = {
    {QStringLiteral("list"), QStringLiteral("list --file ID"), QStringLiteral("The insured persons of a file.")},
    {QStringLiteral("show"), QStringLiteral("show ID"), QStringLiteral("Every column of one person.")},
    {QStringLiteral("add"), QStringLiteral("add --file ID --set COLUMN=VALUE ..."),
     QStringLiteral("A new person in a file that is being edited; columns of the agenda's person table "
                    "(dates as yyyy-mm-dd, day-and-month columns as typed on the form, e.g. 1.1.).")},
    {QStringLiteral("edit"), QStringLiteral("edit ID --set COLUMN=VALUE ..."),
     QStringLiteral("Changes columns of a person in a file that is being edited: only the given values that differ "
                    "are written, and only while no other workstation changed them since they were read.")},
    {QStringLiteral("delete"), QStringLiteral("delete ID... --yes"), QStringLiteral("Removes persons for good.")},
};

// The person verb: the first argument picks list, show, add, edit or delete. Every person is
// reached through find, which also checks that its file is one of the user's.
class PersonVerbs : public VerbGroup {
public:
    bool usesCryptoOrXml() const override { return false; }
    QList<Verb> verbs() const override
    {
        return {{QStringLiteral("person"), QStringLiteral("Insured persons: list, show, add, edit, delete.")}};
    }

    int run(Session& session, const QString& verb, const QStringList& arguments) override
    {
        const auto action = takeAction(verb, verbs().first().summary, kActions, arguments, session.out());
        if (!action)
            return kExitOk;
        const QString& name = *action;
        VerbArguments args(verb, actionUsage(verb, kActions, name), actionSummary(kActions, name));
        // --file is registered only for list and add; edit, show and delete take the file from the
        // person instead.
        if (name == QLatin1String("list") || name == QLatin1String("add"))
            args.addOption({QStringLiteral("file"), QStringLiteral("The submission file."), QStringLiteral("ID")});
        if (name == QLatin1String("add") || name == QLatin1String("edit"))
            args.addSetOption();
        if (!args.parse(arguments.mid(1), session.out()))
            return kExitOk;
        // Opened only after parsing, so usage errors and help need no database.
        session.open();

        if (name == QLatin1String("list")) {
            args.noMoreThan(0);
            // Rows are loaded for the file's typ, and their upper-case column names are lowered to
            // the keys that Output expects.
            const auto file = loadSoubor(session, args.idValue(QStringLiteral("file")));
            QList<QVariantMap> rows;
            for (const QVariantMap& row : persons::LoadRows(file->id, file->typ, session.database()))
                rows << Output::lowerKeys(row);
            session.output().list(rows, {QStringLiteral("id"), QStringLiteral("rodcis"), QStringLiteral("prijmeni"),
                                         QStringLiteral("jmeno"), QStringLiteral("modif")});
            return kExitOk;
        }
        if (name == QLatin1String("show")) {
            args.noMoreThan(1);
            // find refuses both an unknown ID and a person in a file the user cannot load.
            const PersonRow person = find(session, args.requiredId(0, QStringLiteral("ID")));
            session.output().object(
                Output::lowerKeys(person.row),
                {QStringLiteral("id"), QStringLiteral("soubor"), QStringLiteral("prijmeni"), QStringLiteral("jmeno")});
            return kExitOk;
        }
        if (name == QLatin1String("add"))
            return add(session, args);
        if (name == QLatin1String("edit"))
            return edit(session, args);

        // Reached for delete, the only action left. The IDs are read before --yes is checked, so a
        // bad ID is reported even without --yes.
        const QList<int> ids = args.idsFrom(0, QStringLiteral("ID"));
        if (!session.options().yes)
            throw Failure(texts::kNeedsYes.arg(QStringLiteral("person delete")));
        // 0 means no agenda has been seen yet. Every person is checked before DeletePersons runs,
        // so one failing check deletes nothing. Example: IDs whose persons have agendas 1 and 2
        // stop with kMixedAgendas.
        int agenda = 0;
        for (const int id : ids) {
            const PersonRow person = find(session, id);
            const auto file = loadSoubor(session, person.fileId());
            if (file->readOnly())
                throw ReadOnlyFileError(*file);
            if (agenda != 0 && agenda != person.agenda)
                throw Failure(texts::kMixedAgendas);
            agenda = person.agenda;
        }
        TZamestnanec::DeletePersons(ids, agenda, session.database());
        session.output().object({{QStringLiteral("deleted"), int(ids.size())}});
        return kExitOk;
    }

private:
    // Returns the person only after loadSoubor has accepted its file; any failure throws instead
    // of returning.
    static PersonRow find(Session& session, int id)
    {
        const auto person = persons::Find(id, session.database());
        if (!person)
            throw Failure(texts::kNoPerson.arg(id));
        loadSoubor(session, person->fileId()); // the user's own organisations only
        return *person;
    }

    // The --set pairs by column, each checked as the person editor or the agenda's form takes it.
    static QVariantMap checkedSets(Session& session, const VerbArguments& args, const TSoubor& file)
    {
        // Writable columns and their rules depend on the file's typ. The file's rok() is passed on
        // to checkedValue along with each value.
        const QStringList columns = persons::WritableColumns(file.typ, session.database());
        const ColumnRules rules = ColumnRules::persons(file.typ, session.database());
        QVariantMap values;
        for (const auto& [column, value] : args.sets()) {
            if (!columns.contains(column))
                throw UsageError(texts::kUnknownColumn.arg(column, columns.join(QStringLiteral(", "))));
            values.insert(column, checkedValue(rules, column, value, file.rok()));
        }
        return values;
    }

    // Takes no positional argument: the file comes from --file, and the person's id is the one
    // Insert answers.
    static int add(Session& session, const VerbArguments& args)
    {
        args.noMoreThan(0);
        const auto file = loadSoubor(session, args.idValue(QStringLiteral("file")));
        const QVariantMap values = checkedSets(session, args, *file);
        const int id = persons::Insert(*file, values, session.database());
        session.output().object({{QStringLiteral("id"), id}});
        return kExitOk;
    }

    // Unlike add, edit refuses a read-only file. A ConcurrentChangeError from Update becomes a
    // Failure naming the person by id and by "PRIJMENI JMENO". simplified() drops the stray space
    // when either part is empty.
    static int edit(Session& session, const VerbArguments& args)
    {
        args.noMoreThan(1);
        const PersonRow person = find(session, args.requiredId(0, QStringLiteral("ID")));
        const auto file = loadSoubor(session, person.fileId());
        if (file->readOnly())
            throw ReadOnlyFileError(*file);
        const QVariantMap values = checkedSets(session, args, *file);
        QStringList written;
        try {
            written = persons::Update(person, values, session.database());
        } catch (const ConcurrentChangeError&) {
            const QString name = QStringLiteral("%1 %2").arg(person.row.value(QStringLiteral("PRIJMENI")).toString(),
                                                             person.row.value(QStringLiteral("JMENO")).toString());
            throw Failure(texts::kPersonChanged.arg(person.id()).arg(name.simplified()));
        }
        // The written column names are turned into a QVariantList, so JSON shows an array and text
        // joins them with ", ".
        QVariantList columnsWritten;
        for (const QString& column : written)
            columnsWritten << column;
        session.output().object({{QStringLiteral("id"), person.id()}, {QStringLiteral("written"), columnsWritten}},
                                {QStringLiteral("id"), QStringLiteral("written")});
        return kExitOk;
    }
};

} // namespace

// Added to the front registry by addFrontVerbs.
std::unique_ptr<VerbGroup> makePersonVerbs()
{
    return std::make_unique<PersonVerbs>();
}

} // namespace orvina::cli
