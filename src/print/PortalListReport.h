#pragma once
// The printed overview of the portal's list of submissions, from the items the list window and the
// command line hold.
#include "print/Report.h"

namespace orvina::portal {
struct TPVSSoubRec;
}

namespace orvina::print {

QList<PortalListItem> portalListItems(const QList<portal::TPVSSoubRec>& items);

} // namespace orvina::print
