#pragma once
// The gateway simulator of tests/tools/gateway-sim as a child process of a test, and a tiny HTTP
// client to talk to it. The simulator picks a free loopback port itself and says which; it is stopped
// when the object goes, so tests can run in parallel.
#include <QByteArray>
#include <QJsonArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <ostream>

namespace orvina::test {

struct HttpAnswer {
    int curlCode = 0; // CURLE_OK when the exchange completed
    QString curlError;
    long status = 0;
    QByteArray body;
};

class GatewaySimulator {
public:
    enum class Scheme { Http, Https };

    explicit GatewaySimulator(Scheme scheme, const QString& defaultScenario = QString());
    ~GatewaySimulator();
    GatewaySimulator(const GatewaySimulator&) = delete;
    GatewaySimulator& operator=(const GatewaySimulator&) = delete;

    // Starts it and waits until it listens; false with the reason in *error otherwise.
    bool start(QString* error);
    void stop();

    QString baseUrl() const { return m_baseUrl; }
    // Where the program posts its first message.
    QString gatewayUrl() const { return m_baseUrl + QStringLiteral("/gateway"); }
    // The test CA that signed the HTTPS certificate; empty for HTTP.
    QString caFile() const;

    HttpAnswer post(const QString& url, const QByteArray& body, long timeoutMs = 20000) const;
    HttpAnswer get(const QString& url) const;
    // Every request the simulator received, as it recorded them.
    QJsonArray requests() const;
    // Chooses the scenario of a sender id through the control end point.
    bool setScenario(const QString& sender, const QString& scenario) const;

private:
    Scheme m_scheme;
    QString m_defaultScenario;
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_baseUrl;
};

inline void PrintTo(GatewaySimulator::Scheme scheme, std::ostream* out)
{
    *out << (scheme == GatewaySimulator::Scheme::Http ? "HTTP" : "HTTPS");
}

} // namespace orvina::test
