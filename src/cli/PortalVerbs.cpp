// portal-list --org ID --agenda 1|2 [--from DATE --to DATE] [--pdf OUT] | portal-delete --corrid ID --yes
#include "cli/CliErrors.h"
#include "cli/Language.h"
#include "cli/Records.h"
#include "cli/Session.h"
#include "cli/TextLayoutApplication.h"
#include "cli/Texts.h"
#include "cli/Verbs.h"
#include "core/Clock.h"
#include "datamodule/DataModule.h"
#include "portal/ListOutcome.h"
#include "portal/LocalFileMatch.h"
#include "portal/ReqList.h"
#include "portal/Texts.h"
#include "print/PortalListReport.h"
#include "print/ReportDocument.h"
#include "records/Firma.h"
#include "records/User.h"

namespace orvina::cli {

namespace {

// Dates for --from and --to are read only in this pattern; a value that does not parse is rejected
// rather than replaced by the default.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// A missing option yields the fallback, but a given value that is not a valid date throws
// UsageError naming both the option and the raw text, so a typo never silently widens the period.
QDate dateValue(const VerbArguments& args, const QString& name, const QDate& fallback)
{
    if (!args.isSet(name))
        return fallback;
    const QDate date = QDate::fromString(args.value(name), kDateFormat);
    if (!date.isValid())
        throw UsageError(texts::kBadDate.arg(name, args.value(name)));
    return date;
}

int agendaValue(const VerbArguments& args)
{
    const QString text = args.value(QStringLiteral("agenda"));
    // Only the exact strings "1" and "2" pass, so values such as "01", " 2" or "3" are usage
    // errors rather than being converted by toInt.
    if (text == QLatin1String("1") || text == QLatin1String("2"))
        return text.toInt();
    throw UsageError(texts::kBadListAgenda);
}

// Runs one exchange to its end; a failed one is told the way the window's Status page tells it.
std::shared_ptr<const portal::ReqListResult> exchange(Session& session, const portal::ReqListQuery& query)
{
    // The data module supplies the configuration the transfer settings are read from.
    TDM& dm = session.dm();
    TUser user;
    // The user record is loaded from the database for the session's user id because
    // BuildListRequest needs it together with the query.
    user.Load(session.userId(), session.database());
    const portal::TransferSettings settings = portal::TransferSettings::fromSettings(dm.cfg());
    // Any refusal text from the settings stops the exchange before a request is built or sent, and
    // the message names the configured endpoint.
    if (!settings.plainHttpRefusal().isEmpty())
        throw Failure(texts::kPlainHttpRefused.arg(settings.endPoint));
    portal::TReqList request(portal::BuildListRequest(query, user), settings);
    request.Execute();
    auto result = request.Result();
    // The matcher serves here only to turn protocol error numbers into texts inside
    // describeOutcome; the lambda captures it by reference, which holds because describeOutcome is
    // called while it is in scope.
    portal::LocalFileMatcher lookup(session.database(), session.userId());
    const portal::ListOutcome outcome =
        portal::describeOutcome(*result, [&lookup](int number) { return lookup.errorText(number); });
    // A shown outcome becomes one Failure message: the description, then one "birth number:
    // message" line per person, and the detail only when there are no person lines and it is
    // marked visible. With two person lines the message has three lines and no detail.
    if (outcome.show) {
        QString text = CliInteraction::plain(outcome.description);
        for (const portal::ProtocolLine& line : outcome.persons)
            text += QStringLiteral("\n%1: %2").arg(line.birthNumber, line.message);
        if (outcome.persons.isEmpty() && outcome.detailVisible)
            text += QLatin1Char('\n') + CliInteraction::plain(outcome.detail);
        throw Failure(text);
    }
    // An outcome that is not shown but still not ReqListOk also fails, so callers only ever
    // receive an OK result and can read its response without checking.
    if (result->status != portal::ReqListOk)
        throw Failure(reused(portal::texts::kListBroken, texts::kListBrokenEnglish));
    return result;
}

// The keys are the column names that list prints; organisation and type come from the item's
// display text for those columns, and soubor_id is carried in each row without being a printed
// column.
QVariantMap itemValues(const portal::TPVSSoubRec& item)
{
    return {{QStringLiteral("datum"), item.timeStamp},
            {QStringLiteral("status"), item.status},
            {QStringLiteral("corrid"), item.corrid},
            {QStringLiteral("soubor_id"), item.fileId},
            {QStringLiteral("soubor"), item.fileName},
            {QStringLiteral("organizace"), item.text(portal::ColumnFirma)},
            {QStringLiteral("typ"), item.text(portal::ColumnType)}};
}

class PortalVerbs : public VerbGroup {
public:
    std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) const override
    {
        return makeTextLayoutApplication(argc, argv);
    }

    QList<Verb> verbs() const override
    {
        return {{QStringLiteral("portal-list"),
                 QStringLiteral("The organisation's submissions on the portal in a period, with their local files.")},
                {QStringLiteral("portal-delete"),
                 QStringLiteral("Deletes a submission from the portal's temporary store (its state at the agency "
                                "stays).")}};
    }

    int run(Session& session, const QString& verb, const QStringList& arguments) override
    {
        // Every verb name other than "portal-delete" is handled as a listing.
        return verb == QLatin1String("portal-delete") ? remove(session, verb, arguments)
                                                      : list(session, verb, arguments);
    }

private:
    int list(Session& session, const QString& verb, const QStringList& arguments)
    {
        VerbArguments args(verb,
                           QStringLiteral("portal-list --org ID --agenda 1|2 [--from DATE --to DATE] [--pdf OUT]"),
                           verbs().at(0).summary + QStringLiteral(" The period is 99 days back to tomorrow unless "
                                                                  "given (YYYY-MM-DD); --pdf prints the overview."));
        args.addOption({QStringLiteral("org"), QStringLiteral("The organisation."), QStringLiteral("ID")});
        args.addOption({QStringLiteral("agenda"), QStringLiteral("1 pension, 2 sickness insurance."),
                        QStringLiteral("N"), QStringLiteral("1")});
        args.addOption({QStringLiteral("from"), QStringLiteral("First day of the period."), QStringLiteral("DATE")});
        args.addOption({QStringLiteral("to"), QStringLiteral("Last day of the period."), QStringLiteral("DATE")});
        args.addOption(
            {QStringLiteral("pdf"), QStringLiteral("Also print the list into this PDF file."), QStringLiteral("OUT")});
        // A false result from parse ends the verb with kExitOk before the database is opened or
        // the portal is contacted.
        if (!args.parse(arguments, session.out()))
            return kExitOk;
        // No positional arguments are accepted.
        args.noMoreThan(0);
        const int agenda = agendaValue(args);
        // The default period is computed from the program clock's date, not from the given
        // options.
        const QDate today = Clock::now().date();
        portal::ReqListQuery query;
        query.kind = portal::DATA_REQUEST;
        query.agenda = agenda;
        // Each end of the period falls back on its own, so giving only --from keeps the default
        // end date.
        query.from = dateValue(args, QStringLiteral("from"), portal::ListPeriodStart(today));
        query.to = dateValue(args, QStringLiteral("to"), portal::ListPeriodEnd(today));
        // The database must be open before the organisation lookup; the data module is kept for
        // the PDF report context.
        TDM& dm = session.open();
        // loadFirma throws when the organisation is missing or belongs to another user, so no
        // request is sent for someone else's organisation.
        const auto firma = loadFirma(session, args.idValue(QStringLiteral("org")));
        // The variable symbol sent to the portal is derived from the organisation and the agenda
        // together.
        query.variableSymbol = portal::ListVariableSymbol(*firma, agenda);

        const auto result = exchange(session, query);
        QList<portal::TPVSSoubRec> items = portal::itemsFromRecords(result->resp.Records, agenda);
        portal::LocalFileMatcher matcher(session.database(), session.userId());
        // A matching error is only warned about on stderr: the list and the PDF are still
        // produced, and the error changes only the exit code.
        const QString matchError = matcher.match(items);
        if (!matchError.isEmpty())
            session.err() << reused(portal::texts::kListMatchFailed.arg(matchError), texts::kListMatchFailedEnglish,
                                    {matchError})
                          << Qt::endl;
        // Both the printed list and the PDF use this date order, because the PDF is built from the
        // same items.
        portal::sortItems(items, portal::ColumnDate, true);

        QList<QVariantMap> rows;
        for (const portal::TPVSSoubRec& item : items)
            rows.append(itemValues(item));
        // These keys fix the column order of the listing.
        session.output().list(rows, {QStringLiteral("datum"), QStringLiteral("status"), QStringLiteral("corrid"),
                                     QStringLiteral("soubor"), QStringLiteral("organizace"), QStringLiteral("typ")});
        session.output().note(portal::listSummary(items, 0));
        // The PDF uses the query's effective period, defaults included, so its heading matches
        // what was actually asked.
        if (args.isSet(QStringLiteral("pdf"))) {
            print::TReport report(session.database(), print::programReportContext(dm));
            print::ReportDocument(report.PrintPortalList(agenda, print::portalListItems(items), query.from, query.to))
                .writePdf(args.value(QStringLiteral("pdf")));
        }
        // A matching error makes the verb exit with kExitFailure even though the output was
        // written.
        return matchError.isEmpty() ? kExitOk : kExitFailure;
    }

    int remove(Session& session, const QString& verb, const QStringList& arguments)
    {
        // Here --agenda may be omitted.
        VerbArguments args(verb, QStringLiteral("portal-delete --corrid ID [--agenda 1|2] --yes"),
                           verbs().at(1).summary);
        args.addOption(
            {QStringLiteral("corrid"), QStringLiteral("The correlation id of the submission."), QStringLiteral("ID")});
        args.addOption({QStringLiteral("agenda"), QStringLiteral("1 pension, 2 sickness insurance."),
                        QStringLiteral("N"), QStringLiteral("1")});
        args.addOption({QStringLiteral("yes"), QStringLiteral("Confirms the delete.")});
        if (!args.parse(arguments, session.out()))
            return kExitOk;
        args.noMoreThan(0);
        // The id is trimmed, so an id that is only whitespace counts as missing.
        const QString corrid = args.value(QStringLiteral("corrid")).trimmed();
        if (corrid.isEmpty())
            throw UsageError(texts::kMissingArgument.arg(QStringLiteral("--corrid"), verb));
        const int agenda = agendaValue(args);
        // Confirmation comes either from this verb's --yes or from the session-wide yes option,
        // and it is checked before the database is opened or anything is sent.
        if (!args.isSet(QStringLiteral("yes")) && !session.options().yes)
            throw Failure(texts::kNeedsYes.arg(verb));
        // The database is opened because exchange reads the user and the settings through the
        // session.
        session.open();
        portal::ReqListQuery query;
        query.kind = portal::DELETE_REQUEST;
        query.agenda = agenda;
        query.corrid = corrid;
        // The result is discarded: exchange throws on any failure or non-OK status, so reaching
        // the next line means the portal reported the delete as done.
        exchange(session, query);
        session.output().object({{QStringLiteral("corrid"), corrid}, {QStringLiteral("deleted"), true}},
                                {QStringLiteral("corrid"), QStringLiteral("deleted")});
        return kExitOk;
    }
};

} // namespace

std::unique_ptr<VerbGroup> makePortalVerbs()
{
    return std::make_unique<PortalVerbs>();
}

} // namespace orvina::cli
