#pragma once
// The main window's view of the running sending sessions: the process-wide list of transfer threads.
#include "app/MainWindowState.h"

namespace orvina {

class PortalSessions : public SendingSessions {
public:
    bool anyRunning() const override;
    bool isBusy(int fileId) const override;
    // Stops every conversation and waits for their final reports, at most 15 times 200 ms.
    void stopAll() override;
};

} // namespace orvina
