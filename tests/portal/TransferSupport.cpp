/*
 * Builds the pieces every transfer test shares: a submission request read from the agency envelope
 * fixture, settings aimed at a running simulator, a file record, and a way to run one conversation
 * and get its statuses back. StatusRecorder hooks the feeder's Report signal with a direct
 * connection, so statuses are stored on the transfer thread under a mutex. runConversation creates
 * the recorder before it starts the thread, so no early status is lost, and keeps it alive until
 * the thread ends. countRequests filters the simulator's log of the requests it received.
 */
#include "portal/TransferSupport.h"

#include "common/TestSupport.h"
#include "portal/PortalTestSupport.h"

#include <QFile>
#include <QJsonObject>

using namespace orvina::portal;

namespace orvina::test {

TPVSReq submissionRequest(const QString& sender)
{
    // The request starts from the envelope template and then has its sender, password, address and
    // keys overwritten.
    TPVSReq request(envelopeTemplate());
    request.SetAgenda(1);
    request.SenderID = sender;
    request.Password = kPortalPassword;
    request.EmailAddress = QStringLiteral("mzdy@firma.cz");
    request.Keys = {{QStringLiteral("vars"), QStringLiteral("29510001")}};
    auto body = std::make_shared<XmlDocument>();
    // EXPECT rather than ASSERT because the function returns a value: a broken fixture fails the
    // test, but the request is still returned.
    EXPECT_TRUE(body->parse(readPortalFixture(QStringLiteral("agency_envelope.xml"))));
    request.Body = body;
    return request;
}

TransferSettings transferSettings(const GatewaySimulator& sim)
{
    TransferSettings settings;
    settings.endPoint = sim.gatewayUrl();
    settings.caFile = sim.caFile();
    // Short pauses and a 30 s limit keep retry scenarios to a few seconds.
    settings.socketTimeoutMs = 10000;
    settings.timeLimit = std::chrono::seconds(30);
    settings.retryPause = std::chrono::milliseconds(50);
    // The simulator's plain http variant: the explicit switch a test set-up needs.
    settings.plainHttpAllowed = true;
    return settings;
}

TransferFile transferFile(int id)
{
    TransferFile file;
    file.id = id;
    file.name = QStringLiteral("ELDP 2006");
    file.agenda = 1;
    return file;
}

StatusRecorder::StatusRecorder(TFeeder& feeder)
{
    // DirectConnection runs the lambda on the emitting transfer thread, hence the lock. The feeder
    // is the context object, so the connection ends with the feeder. The recorder must outlive
    // every report the feeder can still emit.
    QObject::connect(
        &feeder, &TFeeder::Report, &feeder,
        [this](quint8 status, quint64) {
            std::lock_guard guard(m_lock);
            m_statuses.push_back(status);
        },
        Qt::DirectConnection);
}

std::vector<int> StatusRecorder::statuses() const
{
    std::lock_guard guard(m_lock);
    // Returns a copy taken under the lock, so a caller can read while the thread is still
    // reporting.
    return m_statuses;
}

// Only consecutive repeats of StatusSending or StatusWaiting collapse, and other repeats stay. For
// example {1,2,3,3,3,4,6,7,7,2,4} becomes {1,2,3,4,6,7,2,4}.
std::vector<int> StatusRecorder::condensed() const
{
    std::vector<int> result;
    for (int status : statuses()) {
        const bool progress = status == StatusSending || status == StatusWaiting;
        if (!(progress && !result.empty() && result.back() == status))
            result.push_back(status);
    }
    return result;
}

std::vector<int> runConversation(TFeeder& feeder)
{
    StatusRecorder recorder(feeder);
    feeder.start();
    // A timeout after 60 s fails the test, but the statuses recorded so far are still returned for
    // the comparison.
    EXPECT_TRUE(feeder.wait(60000));
    return recorder.condensed();
}

// Each simulator request is a JSON object, and a request counts only when both its qualifier and
// its function match.
int countRequests(const GatewaySimulator& sim, const QString& qualifier, const QString& function)
{
    int count = 0;
    for (const auto& value : sim.requests()) {
        const QJsonObject request = value.toObject();
        if (request.value(QStringLiteral("qualifier")).toString() == qualifier &&
            request.value(QStringLiteral("function")).toString() == function)
            ++count;
    }
    return count;
}

} // namespace orvina::test
