#include "app/PortalSessions.h"

#include "portal/FeederList.h"

#include <QCoreApplication>

namespace orvina {

bool PortalSessions::anyRunning() const
{
    return portal::TFeederList::instance().Any();
}

bool PortalSessions::isBusy(int fileId) const
{
    return portal::TFeederList::instance().IsFileRunning(fileId);
}

void PortalSessions::stopAll()
{
    // The handlers of the final reports remove the threads from the list; they run between the waits.
    portal::TFeederList::instance().StopAll([] { QCoreApplication::processEvents(); });
}

} // namespace orvina
