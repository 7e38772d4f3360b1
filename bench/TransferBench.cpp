// What the transfer thread costs per exchange against a bare libcurl post of the same bytes, both
// against the gateway simulator on loopback in the same run: conversations with polls at the minimum
// interval, each exchange timed from its "connecting" report to the report after its answer, against
// bare posts after the same pause (the ratio); and conversations answered at once, which also pay the
// start of a thread each, against bare posts back to back.
#include "portal/GatewaySimulator.h"

#include "common/TestSupport.h"
#include "portal/Feeder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <curl/curl.h>
#include <vector>

using namespace orvina;
using namespace orvina::portal;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TPVSReq submission(const QString& sender)
{
    TPVSReq request(QString::fromUtf8(
        readFile(test::sourceDir() + QStringLiteral("/resources/templates/PVS_ENVELOPE_TEMPLATE.xml"))));
    request.SetAgenda(1);
    request.SenderID = sender;
    request.Password = QStringLiteral("heslo");
    request.Keys = {{QStringLiteral("vars"), QStringLiteral("29510001")}};
    auto body = std::make_shared<XmlDocument>();
    body->parse(readFile(test::sourceDir() + QStringLiteral("/tests/fixtures/portal/agency_envelope.xml")));
    request.Body = body;
    return request;
}

// Processor time of every thread of this process.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// The floor: one easy handle per post, as the thread uses, and nothing else.
bool barePost(const QByteArray& url, const QByteArray& body)
{
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/xml; charset=windows-1250");
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return code == CURLE_OK && status == 200;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qunsetenv("http_proxy");
    test::GatewaySimulator sim(test::GatewaySimulator::Scheme::Http);
    QString error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return 1;
    }
    TransferSettings settings;
    settings.endPoint = sim.gatewayUrl();
    const QString sender = QStringLiteral("sim:acks=0");
    const QByteArray body = submission(sender).BuildRequestBody();
    const QByteArray url = sim.gatewayUrl().toUtf8();
    const int rounds = 40;

    // Warm both paths (simulator threads, name lookup, the XML library).
    barePost(url, body);
    TFeeder(TransferFile{}, submission(sender), settings).Execute();

    // Medians: other work on the machine lands on single rounds, not on the middle of them.
    QElapsedTimer timer;
    std::vector<double> bare, fed, bareCpu, fedCpu;
    for (int i = 0; i < rounds; ++i) {
        double cpu = cpuMs();
        timer.start();
        if (!barePost(url, body)) {
            std::fprintf(stderr, "bare post failed\n");
            return 1;
        }
        bare.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        bareCpu.push_back(cpuMs() - cpu);
        cpu = cpuMs();
        timer.start();
        TFeeder feeder(TransferFile{i + 1}, submission(sender), settings);
        feeder.start();
        feeder.wait();
        fed.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        fedCpu.push_back(cpuMs() - cpu);
        if (feeder.LastStatus() != StatusAccepted) {
            std::fprintf(stderr, "conversation ended with status %d\n", feeder.LastStatus());
            return 1;
        }
    }
    const double bareMs = median(bare);
    const double feederMs = median(fed);
    const double bareCpuMs = median(bareCpu);
    const double feederCpuMs = median(fedCpu);

    // Polls at the minimum interval: five acknowledgements, so six exchanges and five waits. An exchange
    // runs from its "connecting" report to the report that follows its answer (waiting or final), so
    // the waits and the moment the system takes to wake the thread after them stay out.
    const int waits = 5;
    std::vector<double> polled;
    double conversationMs = 0;
    int lastStatus = 0;
    for (int i = 0; i < 3; ++i) {
        TFeeder polling(TransferFile{99}, submission(QStringLiteral("sim:acks=%1,poll=0").arg(waits)), settings);
        QElapsedTimer clock;
        qint64 exchangeStart = -1;
        QObject::connect(
            &polling, &TFeeder::Report, &polling,
            [&](quint8 status, quint64) {
                if (status == StatusConnecting) {
                    exchangeStart = clock.nsecsElapsed();
                } else if ((status == StatusWaiting || isFinalStatus(status)) && exchangeStart >= 0) {
                    polled.push_back(static_cast<double>(clock.nsecsElapsed() - exchangeStart) / 1e6);
                    exchangeStart = -1;
                }
            },
            Qt::DirectConnection);
        clock.start();
        polling.start();
        polling.wait();
        conversationMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        lastStatus = polling.LastStatus();
    }
    const double perPolledExchangeMs = median(polled);

    // The floor of a polled exchange: the same bare post after the same second of quiet, since caches
    // and the simulator's threads have gone cold by then.
    std::vector<double> bareAfterPause;
    for (int i = 0; i < waits + 1; ++i) {
        QThread::msleep(1000 * TransferSettings::kMinPollIntervalSec);
        timer.start();
        barePost(url, body);
        bareAfterPause.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    const double bareAfterPauseMs = median(bareAfterPause);

    std::printf("body bytes=%lld rounds=%d\n", static_cast<long long>(body.size()), rounds);
    std::printf("medians\n");
    std::printf("bare libcurl post: %.3f ms per exchange (%.3f ms processor time)\n", bareMs, bareCpuMs);
    std::printf("transfer thread, submission answered at once: %.3f ms per exchange (%.2fx the bare post; "
                "%.3f ms processor time, %.2fx)\n",
                feederMs, feederMs / bareMs, feederCpuMs, feederCpuMs / bareCpuMs);
    std::printf("conversations with %d polls at the minimum interval (status %d, %.1f ms each): %.3f ms per "
                "exchange against %.3f ms of a bare post after the same pause (%.2fx)\n",
                waits, lastStatus, conversationMs, perPolledExchangeMs, bareAfterPauseMs,
                perPolledExchangeMs / bareAfterPauseMs);
    // The figure the goal is about: the polled conversation's cost per exchange against the floor.
    std::printf("ratio=%.3f\n", bareAfterPauseMs / perPolledExchangeMs);
    return 0;
}
