#pragma once
#include "app/ui/FormMain_ORVINA.h"

namespace orvina {

// "&Přehled všech podání" opens the portal list of the selected organisation and agenda; "Přehled
// podání" loads the list in report mode, prints it and closes. The list prints through the reports.
void connectPortalList(QHash<QString, TFormMain_ORVINA::WindowAction>& windows);

} // namespace orvina
