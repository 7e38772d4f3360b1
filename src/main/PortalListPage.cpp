/*
 * Registers the two window actions of the portal submission list and fills the list window's print
 * hooks. Both actions open the list through openPortalList, the second in report mode. Both print
 * hooks go through previewReport, which builds a report over the running program's database and
 * shows what the given preparation returns.
 */
#include "PortalListPage.h"

#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "platform/Interaction.h"
#include "portal/ui/FormPodaniList.h"
#include "print/PortalListReport.h"
#include "print/ui/ReportPreview.h"
#include "records/Firma.h"

namespace orvina {

namespace {

void openPortalList(TFormMain_ORVINA& main, bool reportMode)
{
    const std::shared_ptr<TFirma> firma = main.sharedCurrentFirma();
    // Without a selected organisation the action does nothing.
    if (!firma)
        return;
    portal::TFormPodaniList window(*TDM::instance(), *firma, main.agenda(), reportMode, &main);
    // Modal: the window lives on this stack frame, and the action returns only after it closes.
    window.exec();
}

// Prepares a report of the running program and shows its preview; a failure is told.
void previewReport(QWidget* parent, const std::function<print::PreparedReport(print::TReport&)>& prepare)
{
    TDM& dm = *TDM::instance();
    print::TReport report(dm.connection().database(), print::programReportContext(dm));
    print::showReport(print::prepareOrTell(interaction(), [&] { return prepare(report); }), parent);
}

} // namespace

void connectPortalList(QHash<QString, TFormMain_ORVINA::WindowAction>& windows)
{
    auto& hooks = portal::TFormPodaniList::hooks();
    hooks.printList = [](int agenda, const QList<portal::TPVSSoubRec>& items, const QDate& from, const QDate& to,
                         QWidget* parent) {
        // The lambda captures the hook's arguments by reference; this holds because previewReport
        // is done with them before the hook returns.
        previewReport(parent, [&](print::TReport& report) {
            return report.PrintPortalList(agenda, print::portalListItems(items), from, to);
        });
    };
    hooks.printProtocol = [](int fileId, const QByteArray& answer, QWidget* parent) {
        previewReport(parent, [&](print::TReport& report) { return report.PrintErrorProtocol(fileId, answer); });
    };
    windows.insert(QStringLiteral("actPodaniSeznam"), [](TFormMain_ORVINA& main) { openPortalList(main, false); });
    windows.insert(QStringLiteral("actReportPrehledPodani"),
                   [](TFormMain_ORVINA& main) { openPortalList(main, true); });
}

} // namespace orvina
