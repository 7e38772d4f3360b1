// org list | show ID | add --set COLUMN=VALUE ... | edit ID --set COLUMN=VALUE ...
#include "cli/CliErrors.h"
#include "cli/Records.h"
#include "cli/Session.h"
#include "cli/SetValues.h"
#include "cli/Texts.h"
#include "cli/Verbs.h"
#include "forms/ColumnRules.h"
#include "forms/EditorLogic.h"
#include "records/Firma.h"

#include <optional>

namespace orvina::cli {

namespace {

// Name, usage line and summary of each org action. takeAction, actionUsage and actionSummary look
// an action up here by its name.
const QList<ActionInfo> kActions = {
    {QStringLiteral("list"), QStringLiteral("list"), QStringLiteral("The organisations of the logged-in user.")},
    {QStringLiteral("show"), QStringLiteral("show ID"), QStringLiteral("One organisation with its note.")},
    {QStringLiteral("add"), QStringLiteral("add --set COLUMN=VALUE ..."),
     QStringLiteral("A new organisation, checked as the organisation editor checks it.")},
    {QStringLiteral("edit"), QStringLiteral("edit ID --set COLUMN=VALUE ..."),
     QStringLiteral("Changes columns of an organisation (certifikat: the signing certificate's thumbprint).")},
};

// The columns of "firmy" that the organisation editor writes.
const std::pair<const char*, QString FirmaForm::*> kColumns[] = {
    {"nazev", &FirmaForm::nazev},   {"nazevorg", &FirmaForm::nazevorg},
    {"ulice", &FirmaForm::ulice},   {"cislo", &FirmaForm::cislo},
    {"obec", &FirmaForm::obec},     {"psc", &FirmaForm::psc},
    {"ico", &FirmaForm::ico},       {"vs", &FirmaForm::vs},
    {"vs_jes", &FirmaForm::vs_jes}, {"ossz", &FirmaForm::ossz},
    {"stat", &FirmaForm::stat},     {"statico", &FirmaForm::statico},
    {"okres", &FirmaForm::okres},   {"certifikat", &FirmaForm::certifikat},
};

// Applies each --set pair to the form, in the order sets() gives them. A later pair for the same
// column overwrites an earlier one. poznamka is taken as given, without the column rules. Any
// other column must be listed in kColumns, or a UsageError names every accepted column.
void applySets(Session& session, const VerbArguments& args, FirmaForm& form)
{
    const ColumnRules rules = ColumnRules::organisation(session.database());
    for (const auto& [column, value] : args.sets()) {
        if (column == QLatin1String("poznamka")) {
            form.poznamka = value;
            continue;
        }
        // Stays null when the column matches no kColumns entry.
        QString FirmaForm::*field = nullptr;
        QStringList names;
        // The loop runs to the end even after a match, because the full name list is needed for
        // the error message.
        for (const auto& [name, member] : kColumns) {
            names << QString::fromLatin1(name);
            if (column == QLatin1String(name))
                field = member;
        }
        if (!field)
            throw UsageError(
                texts::kUnknownColumn.arg(column, names.join(QStringLiteral(", ")) + QStringLiteral(", poznamka")));
        // The value is checked against the organisation column rules before the form takes it,
        // e.g. "--set ico=..." ends up in FirmaForm::ico.
        checkedValue(rules, column, value);
        form.*field = value;
    }
}

// A changed certifikat is checked by requireSigningCertificate before Save runs. All field errors
// from firmaedit::Save are joined, one per line, into a single Failure. On success, the firma's id
// as it stands after Save is printed.
int save(Session& session, const FirmaForm& form, TFirma& firma)
{
    if (form.certifikat != firma.certifikat)
        requireSigningCertificate(session, form.certifikat);
    const QList<FieldError> errors = firmaedit::Save(form, firma, session.database());
    if (!errors.isEmpty()) {
        QStringList messages;
        for (const FieldError& error : errors)
            messages << error.text;
        throw Failure(CliInteraction::plain(messages.join(QLatin1Char('\n'))));
    }
    session.output().object({{QStringLiteral("id"), firma.id}});
    return kExitOk;
}

// The org verb: the first argument picks list, show, add or edit, and the rest are parsed for that
// action alone.
class OrgVerbs : public VerbGroup {
public:
    bool usesCryptoOrXml() const override { return false; }
    QList<Verb> verbs() const override
    {
        return {{QStringLiteral("org"), QStringLiteral("Organisations: list, show, add, edit.")}};
    }

    int run(Session& session, const QString& verb, const QStringList& arguments) override
    {
        // takeAction sees all the arguments; an empty answer ends the run successfully without
        // parsing further.
        const auto action = takeAction(verb, verbs().first().summary, kActions, arguments, session.out());
        if (!action)
            return kExitOk;
        VerbArguments args(verb, actionUsage(verb, kActions, *action), actionSummary(kActions, *action));
        // --set is registered only for add and edit, so the parser rejects it for list and show.
        if (*action == QLatin1String("add") || *action == QLatin1String("edit"))
            args.addSetOption();
        // mid(1) drops the action word, which takeAction has already consumed.
        if (!args.parse(arguments.mid(1), session.out()))
            return kExitOk;
        // Opened only after parsing, so a usage error or help needs no database.
        session.open();

        if (*action == QLatin1String("list")) {
            args.noMoreThan(0);
            QList<QVariantMap> rows;
            // Only the organisations tied to the logged-in user's id are listed.
            for (const auto& firma : TFirma::LoadList(session.userId(), session.database()))
                rows << firmaValues(*firma);
            session.output().list(rows, {QStringLiteral("id"), QStringLiteral("nazev"), QStringLiteral("ico"),
                                         QStringLiteral("obec"), QStringLiteral("uziv")});
            return kExitOk;
        }
        if (*action == QLatin1String("show")) {
            args.noMoreThan(1);
            const auto firma = loadFirma(session, args.requiredId(0, QStringLiteral("ID")));
            QVariantMap values = firmaValues(*firma);
            // The note lives apart from the record and is read by table name and id.
            values.insert(QStringLiteral("poznamka"),
                          firmaedit::LoadNote(QStringLiteral("firmy"), firma->id, session.database()));
            session.output().object(values,
                                    {QStringLiteral("id"), QStringLiteral("nazev"), QStringLiteral("nazevorg")});
            return kExitOk;
        }
        if (*action == QLatin1String("add")) {
            args.noMoreThan(0);
            // A new organisation belongs to the logged-in user, and its form starts from an empty
            // TFirma.
            TFirma firma;
            firma.uziv = session.userId();
            FirmaForm form = firmaedit::FromFirma(firma);
            applySets(session, args, form);
            return save(session, form, firma);
        }
        args.noMoreThan(1);
        const auto firma = loadFirma(session, args.requiredId(0, QStringLiteral("ID")));
        FirmaForm form = firmaedit::FromFirma(*firma);
        // Emptied so that the form holds a note only when a --set poznamka gives one.
        form.poznamka.reset();
        applySets(session, args, form);
        return save(session, form, *firma);
    }
};

} // namespace

// Added to the front registry by addFrontVerbs.
std::unique_ptr<VerbGroup> makeOrgVerbs()
{
    return std::make_unique<OrgVerbs>();
}

} // namespace orvina::cli
