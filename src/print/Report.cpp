/*
 * Builds the reports about submission files and returns each as a PreparedReport holding rendered
 * HTML. Each public Print method loads the file record and its firma through load(). It gathers
 * layout variables through baseVariables and the ReportVariables setters, and the data reports
 * also fetch rows by running a query resource in queryRows. finish then loads the layout resource
 * and renders it with those variables and rows. A missing resource, a missing file or a query with
 * the wrong parameters raises std::runtime_error through fail, and prepareOrTell turns that into a
 * message for the user. TReport keeps only a reference to the database attachment, so the
 * attachment must outlive it.
 */
#include "print/Report.h"

#include "core/BuildInfo.h"
#include "datamodule/CfgTree.h"
#include "datamodule/DataModule.h"
#include "db/Fb.h"
#include "platform/Interaction.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"
#include "platform/StartupLog.h"
#include "portal/ErrorProtocol.h"
#include "portal/PVSResp.h"
#include "portal/ProtocolTable.h"
#include "portal/ResponseInfo.h"
#include "portal/SessionStore.h"
#include "print/Texts.h"
#include "records/Agenda.h"
#include "records/Firma.h"
#include "records/RecordLookup.h"
#include "records/Soubor.h"
#include "records/User.h"

#include <stdexcept>

namespace orvina::print {

namespace {

// The kinds end the resource names that DefinitionName builds, and the numbers form their middle
// part; for example, agenda 3 with kOverviewNumber and kLayoutKind gives "REPORT_301_HTML".
const QString kLayoutKind = QStringLiteral("HTML");
const QString kQueryKind = QStringLiteral("SQL");
const QString kOverviewNumber = QStringLiteral("01");
const QString kCopyNumber = QStringLiteral("02");
const QString kFileParameter = QStringLiteral("soubor");
// These are compared with TSoubor::stav() in PrintDefault and Print to pick the form; every other
// state gets the electronic accompanying form.
constexpr int kStateOnMedium = 1;
constexpr int kStateRejected = 5;

// Every error in this file leaves through here; the message goes in as UTF-8, and prepareOrTell
// reads it back with fromUtf8, so the Czech texts come through whole.
[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

void logRowCount(qsizetype rows)
{
    logEntry(QStringLiteral("MemoryDataset"), QStringLiteral("RecCnt=%1").arg(rows));
}

// The columns the protocol layout shows besides the standard three.
void addProtocolFields(portal::TProtocolTable& table)
{
    using Kind = portal::TProtocolTable::FieldKind;
    // Each one is added as a String of kTextSize; errorProtocol copies every field of the table
    // into its rows, so a name added here becomes a column the report_pvs_err layout can use.
    for (const char* name : {"col2", "col3", "errNum"})
        table.addField(QLatin1String(name), Kind::String, portal::TProtocolTable::kTextSize);
}

QVariantMap listRow(const PortalListItem& item)
{
    // Texts are cut to 50 characters (10 for the ICO), the timestamp is reduced to its date, which
    // valueText later prints as d.M.yyyy, and the bool becomes a text; unlike queryRows, the keys
    // keep their mixed case.
    return {{QStringLiteral("org_Nazev"), item.orgNazev.left(50)},
            {QStringLiteral("org_NazevOrg"), item.orgNazevOrg.left(50)},
            {QStringLiteral("org_ICO"), item.orgIco.left(10)},
            {QStringLiteral("sp_Nazev"), item.fileName.left(50)},
            {QStringLiteral("sp_CorrID"), item.correlationId.left(50)},
            {QStringLiteral("sp_PVSErr"), item.errorNumber},
            {QStringLiteral("sp_Datum"), item.time.date()},
            {QStringLiteral("sp_Status"), item.accepted ? texts::kAccepted : texts::kNotAccepted}};
}

} // namespace

SubmissionSettings loadSubmissionSettings(TDataCfgTree& tree)
{
    // A missing SameDate entry reads as false, so dp_Dne is then left out of the accompanying
    // form.
    TDataCfg podani(tree, QStringLiteral("Settings\\Podani"));
    SubmissionSettings settings;
    settings.ossz = podani.ReadString(QStringLiteral("OSSZ"));
    settings.pracovnik = podani.ReadString(QStringLiteral("Pracovnik"));
    settings.misto = podani.ReadString(QStringLiteral("Misto"));
    settings.sameDate = podani.ReadBool(QStringLiteral("SameDate"), false);
    return settings;
}

ReportContext programReportContext(TDM& dm)
{
    ReportContext context;
    context.appTitle = TKelvora::instance().title();
    context.appVersion = QString::fromLatin1(build::kVersion);
    context.settings = loadSubmissionSettings(dm.cfg());
    // userName stays empty when no user is logged in, and the portal list then shows no user.
    if (const TUser* user = TUser::current())
        context.userName = user->Nazev();
    return context;
}

// Only exceptions derived from std::exception are caught; their text is put into kReportFailed and
// shown through the interaction, and the caller gets nullopt in place of a report.
std::optional<PreparedReport> prepareOrTell(Interaction& interaction, const std::function<PreparedReport()>& prepare)
{
    try {
        return prepare();
    } catch (const std::exception& e) {
        interaction.error(texts::kReportFailed.arg(QString::fromUtf8(e.what())));
    }
    return std::nullopt;
}

// Owns both records; after load() the file is never null, but the firma is null when FindFirma
// finds none.
struct TReport::Loaded {
    std::unique_ptr<TSoubor> file;
    std::unique_ptr<TFirma> firma;
};

TReport::TReport(db::Attachment& database, ReportContext context) : m_database(database), m_context(std::move(context))
{
}

QString TReport::DefinitionName(int agenda, const QString& number, const QString& kind)
{
    // The first arg fills %1 and the pair fills %2 and %3, so agenda 2 with "02" and "SQL" gives
    // "REPORT_202_SQL".
    return QStringLiteral("REPORT_%1%2_%3").arg(agenda).arg(number, kind);
}

QString TReport::LoadDefinition(const QString& name, bool query)
{
    logEntry(QStringLiteral("Load report"), name);
    const QString text = ResourceLibrary::instance().rawText(name);
    // A resource holding only whitespace counts as missing; the query flag only chooses which
    // message is raised.
    if (text.trimmed().isEmpty())
        fail((query ? texts::kCannotLoadQuery : texts::kCannotLoadLayout).arg(name));
    return text;
}

TReport::Loaded TReport::load(int fileId)
{
    Loaded loaded;
    loaded.file = records::FindSoubor(fileId, m_database);
    // A missing file is an error, while a missing firma is not: the org_ variables are then simply
    // left unset.
    if (!loaded.file)
        fail(texts::kFileNotFound.arg(fileId));
    loaded.firma = TFirma::FindFirma(loaded.file->firma, m_database);
    return loaded;
}

ReportVariables TReport::baseVariables(const Loaded& loaded) const
{
    ReportVariables variables;
    variables.setApplication(m_context.appTitle, m_context.appVersion);
    // app_Aplikace is always set, but org_ and sp_ variables appear only for the records that were
    // found.
    if (loaded.firma)
        variables.setOrganisation(*loaded.firma);
    if (loaded.file)
        variables.setFile(*loaded.file);
    return variables;
}

PreparedReport TReport::finish(const QString& name, const QString& title, const ReportVariables& variables,
                               const ReportRows& rows)
{
    // The footer is the app_Aplikace value, which is empty if it was never set; partials are
    // loaded through LoadDefinition as well, so a missing partial raises the layout message.
    const QString layout = LoadDefinition(name, false);
    PreparedReport report;
    report.name = name;
    report.title = title;
    report.footer = variables.value(QStringLiteral("app_Aplikace")).toString();
    report.html = renderLayout(name, layout, variables, rows,
                               [](const QString& partial) { return LoadDefinition(partial, false); });
    return report;
}

ReportRows TReport::queryRows(const QString& name, int fileId)
{
    const QString sql = LoadDefinition(name, true);
    // The read-only transaction is committed only after every row has been read.
    db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, sql);
    // The bundle's queries take the file and nothing else.
    const QStringList parameters = query.paramNames();
    // The query must have exactly one parameter, named soubor in any case; one using both :soubor
    // and :rok is rejected, with both names listed in the message.
    if (parameters.size() != 1 || parameters.first().compare(kFileParameter, Qt::CaseInsensitive) != 0)
        fail(texts::kQueryParameters.arg(name, parameters.join(QStringLiteral(", "))));
    query.setParam(kFileParameter, fileId);
    query.execute();
    ReportRows rows;
    while (query.next()) {
        const QVariantMap row = query.row();
        QVariantMap lower;
        // The keys are lowered so that layouts use lower-case column names whatever case the
        // database returns, so "SP_NAZEV" becomes "sp_nazev"; two columns that differ only in case
        // collapse into one entry.
        for (auto it = row.begin(); it != row.end(); ++it)
            lower.insert(it.key().toLower(), it.value());
        rows.append(lower);
    }
    transaction.commit();
    return rows;
}

PreparedReport TReport::dataReport(int fileId, const QString& number, const QString& title)
{
    const Loaded loaded = load(fileId);
    // The file's typ picks both the query and the layout, so each agenda has its own pair of
    // definitions.
    const int agenda = loaded.file->typ;
    const ReportRows rows = queryRows(DefinitionName(agenda, number, kQueryKind), fileId);
    return finish(DefinitionName(agenda, number, kLayoutKind), title, baseVariables(loaded), rows);
}

PreparedReport TReport::PrintOverview(int fileId)
{
    return dataReport(fileId, kOverviewNumber, texts::kTitleOverview);
}

PreparedReport TReport::PrintCopy(int fileId)
{
    return dataReport(fileId, kCopyNumber, texts::kTitleCopy);
}

PreparedReport TReport::PrintDefault(int fileId, const QByteArray& answer)
{
    const Loaded loaded = load(fileId);
    // The file is loaded once here, and the Loaded record is passed on rather than read again.
    switch (loaded.file->stav()) {
    case kStateOnMedium:
        return accompanying(loaded, true);
    case kStateRejected:
        return errorProtocol(loaded, answer);
    default:
        return accompanying(loaded, false);
    }
}

PreparedReport TReport::PrintAccompanying(int fileId, bool dataMedium)
{
    return accompanying(load(fileId), dataMedium);
}

PreparedReport TReport::accompanying(const Loaded& loaded, bool dataMedium)
{
    portal::TResponseInfo info;
    // Only the correlation ID and the sending time come from the file; the other fields of the
    // response info keep their defaults.
    info.CorrelationID = loaded.file->corrid;
    info.MsgTime = loaded.file->odeslano;
    ReportVariables variables = baseVariables(loaded);
    variables.setAccompanying(m_context.settings, info);
    variables.setAnswer(info, [this](int number) { return ErrorText(number); });
    // For example, typ 4 on a data medium gives "REPORT_DP_4_CD", and the electronic form gives
    // "REPORT_DP_4_PVS"; no rows are passed.
    const QString name = QStringLiteral("REPORT_DP_%1_%2")
                             .arg(loaded.file->typ)
                             .arg(dataMedium ? QStringLiteral("CD") : QStringLiteral("PVS"));
    return finish(name, texts::kTitleAccompanying, variables);
}

PreparedReport TReport::PrintErrorProtocol(int fileId, const QByteArray& answer)
{
    return errorProtocol(load(fileId), answer);
}

PreparedReport TReport::errorProtocol(const Loaded& loaded, const QByteArray& answer)
{
    // An empty answer falls back to the stored one, and StoredAnswer gives an empty array when it
    // fails, so the protocol may be parsed from nothing.
    const QByteArray text = answer.isEmpty() ? StoredAnswer(loaded.file->id) : answer;
    portal::TProtocolTable table;
    addProtocolFields(table);
    portal::TResponseInfo info;
    // The response writes into the table and info through these pointers, so both must stay alive
    // until Parse has returned, as they do within this scope.
    info.Rows = &table;
    portal::TPVSResp response;
    response.Info = &info;
    // Whether or not parsing succeeds, the report is built from whatever was filled in; only a
    // failure that sets ParseError is logged.
    if (!response.Parse(text) && response.ParseError)
        logEntry(QStringLiteral("Error ParseXML"));
    logRowCount(table.rowCount());

    ReportVariables variables = baseVariables(loaded);
    const ErrorTextLookup lookup = [this](int number) { return ErrorText(number); };
    variables.setAccompanying(m_context.settings, info);
    variables.setAnswer(info, lookup);
    variables.setProtocol(info, lookup);
    ReportRows rows;
    // Each row maps every field name of the table, including those added by addProtocolFields, to
    // that row's value.
    for (int row = 0; row < table.rowCount(); ++row) {
        QVariantMap values;
        for (const auto& field : table.fields())
            values.insert(field.name, table.value(row, field.name));
        rows.append(values);
    }
    return finish(QStringLiteral("report_pvs_err"), texts::kTitleErrorProtocol, variables, rows);
}

PreparedReport TReport::PrintPortalList(int agenda, const QList<PortalListItem>& items, const QDate& from,
                                        const QDate& to)
{
    ReportRows rows;
    for (const PortalListItem& item : items)
        rows.append(listRow(item));
    logRowCount(rows.size());
    // The portal list has no file and no organisation, so it sets only the application and list
    // variables.
    ReportVariables variables;
    variables.setApplication(m_context.appTitle, m_context.appVersion);
    variables.setPortalList(Agenda::displayName(agenda), from, to, m_context.userName);
    return finish(QStringLiteral("report_podani"), texts::kTitlePortalList, variables, rows);
}

PreparedReport TReport::Print(ReportKind kind, int fileId)
{
    switch (kind) {
    case ReportKind::Overview:
        return PrintOverview(fileId);
    case ReportKind::Copy:
        return PrintCopy(fileId);
    case ReportKind::Accompanying:
        // The data-medium choice follows state 1 as in PrintDefault, but a rejected file still
        // gets an accompanying form here; the file is loaded once more inside PrintAccompanying.
        return PrintAccompanying(fileId, load(fileId).file->stav() == kStateOnMedium);
    case ReportKind::Protocol:
        return PrintErrorProtocol(fileId);
    }
    // This line is reached only for a value outside the enumerators.
    return PrintOverview(fileId);
}

QByteArray TReport::StoredAnswer(int fileId)
{
    try {
        // Any std::exception from the store is swallowed, including one raised while
        // decompressing.
        return portal::SessionStore(m_database).StoredAnswer(fileId);
    } catch (const std::exception&) {
        return {}; // an unreadable answer prints as an empty protocol
    }
}

QString TReport::ErrorText(int number)
{
    return portal::LookupErrorText(m_database, number);
}

} // namespace orvina::print
