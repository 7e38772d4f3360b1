#pragma once
// The reports about submission files: each operation loads its layout (and query) from the
// resource bundle, gathers the variables and rows, and returns the filled-in report for preview,
// printing or PDF.
#include "print/PreparedReport.h"
#include "print/ReportTemplate.h"
#include "print/ReportVariables.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <optional>

namespace orvina {
class TDataCfgTree;
class TDM;
class TFirma;
class TSoubor;
class Interaction;
namespace db {
class Attachment;
}
namespace portal {
class TResponseInfo;
}
} // namespace orvina

namespace orvina::print {

// What every report takes from the program rather than from the file.
struct ReportContext {
    QString appTitle;
    QString appVersion;
    SubmissionSettings settings;
    QString userName; // the logged-in user, for the portal list
};

SubmissionSettings loadSubmissionSettings(TDataCfgTree& tree);
// The running program's title, version, settings and user.
ReportContext programReportContext(TDM& dm);

// One submission found on the portal, as the portal list shows it.
struct PortalListItem {
    QString orgNazev, orgNazevOrg, orgIco; // empty when the item has no organisation here
    QString fileName;
    QString correlationId;
    int errorNumber = 0;
    QDateTime time;
    bool accepted = false;
};

enum class ReportKind { Overview, Copy, Accompanying, Protocol };

class TReport {
public:
    TReport(db::Attachment& database, ReportContext context);

    PreparedReport PrintOverview(int fileId);
    PreparedReport PrintCopy(int fileId);
    // By the file's state: the data-medium accompanying form for 1, the error protocol for 5, else
    // the electronic accompanying form. `answer` is used by the error protocol (else the stored one).
    PreparedReport PrintDefault(int fileId, const QByteArray& answer = {});
    // The accompanying form; always with the file's organisation (a form without the employer is
    // of no use to the agency).
    PreparedReport PrintAccompanying(int fileId, bool dataMedium);
    // The agency's error protocol of `answer`, or of the file's stored answer when it is empty.
    PreparedReport PrintErrorProtocol(int fileId, const QByteArray& answer = {});
    PreparedReport PrintPortalList(int agenda, const QList<PortalListItem>& items, const QDate& from, const QDate& to);

    // The report of a kind as the command line and the main window name them.
    PreparedReport Print(ReportKind kind, int fileId);

    // The file's stored answer, decompressed; empty when none or unreadable.
    QByteArray StoredAnswer(int fileId);
    QString ErrorText(int number);

    // "REPORT_<agenda><number>_<kind>" with "HTML" for the layout and "SQL" for its query.
    // The text resource of a layout or query; raises "Nelze načíst definici ..." when it is missing.
    static QString LoadDefinition(const QString& name, bool query);
    static QString DefinitionName(int agenda, const QString& number, const QString& kind);

private:
    struct Loaded;
    Loaded load(int fileId);
    PreparedReport accompanying(const Loaded& loaded, bool dataMedium);
    PreparedReport errorProtocol(const Loaded& loaded, const QByteArray& answer);
    PreparedReport dataReport(int fileId, const QString& pattern, const QString& title);
    PreparedReport finish(const QString& name, const QString& title, const ReportVariables& variables,
                          const ReportRows& rows = {});
    ReportRows queryRows(const QString& name, int fileId);
    ReportVariables baseVariables(const Loaded& loaded) const;

    db::Attachment& m_database;
    ReportContext m_context;
};

// Runs the preparation of a report; an error is told as "Při vytváření sestavy došlo k chybě"
// and gives nothing.
std::optional<PreparedReport> prepareOrTell(Interaction& interaction, const std::function<PreparedReport()>& prepare);

} // namespace orvina::print
