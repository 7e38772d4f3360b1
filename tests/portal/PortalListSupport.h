#pragma once
// The portal list of five submissions for the list tests of the logic, the command line and the
// window: the portal holds them, the database holds the local files of some.
#include "common/DatabaseFixture.h"
#include "portal/GatewaySimulator.h"

#include <QString>
#include <functional>

namespace orvina::test {

inline const QString kListSender = QStringLiteral("ORV-LIST");
inline const QString kCorrAccepted = QStringLiteral("K-ACCEPTED");       // local file of the user
inline const QString kCorrRejected = QStringLiteral("K-REJECTED");       // local file, with a protocol
inline const QString kCorrForeign = QStringLiteral("K-FOREIGN");         // another user's organisation
inline const QString kCorrDeletedFile = QStringLiteral("K-DELETEDFILE"); // a deleted local file
inline const QString kCorrPortalOnly = QStringLiteral("K-PORTALONLY");   // no local file; deletes with acks

// The five submissions of kListSender, agenda 1; the one portal-only asks its delete twice more
// with a poll interval of 0.
bool preloadFiveSubmissions(const GatewaySimulator& sim);

// What the database holds for them; ids of what the tests look at.
struct ListDatabase {
    int user = 0;
    int firma = 0;
    int foreignFirma = 0;
    int acceptedFile = 0;
    int rejectedFile = 0;
};
// `exec` runs a statement with parameters, `newId` gives an id; the user gets the id 7.
using ExecStatement = std::function<void(const QString& sql, const QVariantMap& params)>;
ListDatabase fillListDatabase(const ExecStatement& exec, const std::function<int()>& newId);

// A database with the local files and a simulator holding the five submissions.
class PortalListFixture : public DatabaseFixture {
protected:
    void SetUp() override;

    GatewaySimulator sim{GatewaySimulator::Scheme::Http};
    ListDatabase ids;
};

} // namespace orvina::test
