#pragma once
// Conversations of the transfer thread against the gateway simulator: the request, the settings, and
// a run that records every status reported.
#include "portal/GatewaySimulator.h"

#include "portal/Feeder.h"
#include "portal/PVSReq.h"

#include <QList>
#include <QTemporaryDir>
#include <memory>
#include <mutex>
#include <vector>

namespace orvina::test {

inline const QString kPortalPassword = QStringLiteral("Heslo&<žluťoučký>\"kůň'");

// A submission of the sender (a scenario when it starts with "sim:") with the agency envelope fixture.
portal::TPVSReq submissionRequest(const QString& sender);
// Fast pauses and a short limit, for the simulator's address and CA.
portal::TransferSettings transferSettings(const GatewaySimulator& sim);
portal::TransferFile transferFile(int id = 41);

// The statuses of one conversation in order; repeated progress reports (3 and 7) count once.
class StatusRecorder {
public:
    explicit StatusRecorder(portal::TFeeder& feeder);
    std::vector<int> statuses() const;
    std::vector<int> condensed() const;

private:
    mutable std::mutex m_lock;
    std::vector<int> m_statuses;
};

// Runs the conversation on its thread to its end and returns the condensed statuses.
std::vector<int> runConversation(portal::TFeeder& feeder);

// Requests the simulator received with the qualifier and function.
int countRequests(const GatewaySimulator& sim, const QString& qualifier, const QString& function);

} // namespace orvina::test
