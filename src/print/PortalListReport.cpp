/*
 * Turns the portal list's submission records into report rows, one row per record, in the same
 * order.
 */
#include "print/PortalListReport.h"

#include "portal/PVSSoubRec.h"
#include "records/Firma.h"

namespace orvina::print {

QList<PortalListItem> portalListItems(const QList<portal::TPVSSoubRec>& items)
{
    QList<PortalListItem> list;
    for (const portal::TPVSSoubRec& item : items) {
        PortalListItem row;
        // Without an organisation, the three organisation fields stay empty.
        if (item.firma) {
            row.orgNazev = item.firma->nazev;
            row.orgNazevOrg = item.firma->nazevorg;
            row.orgIco = item.firma->ico;
        }
        row.fileName = item.fileName;
        row.correlationId = item.corrid;
        row.errorNumber = item.responseCode;
        row.time = item.time;
        // Any icon other than the accepted one counts as not accepted.
        row.accepted = item.icon == portal::IconAccepted;
        list.append(row);
    }
    return list;
}

} // namespace orvina::print
