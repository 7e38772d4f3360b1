// Conversations through Debian's tinyproxy on loopback (scripts/services.d/tinyproxy.sh), with and
// without basic authentication and from the environment, and the connection test.
#include "portal/TransferSupport.h"

#include "common/TestSupport.h"
#include "portal/Pinger.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvina;
using namespace orvina::portal;
using test::GatewaySimulator;

namespace {

// The values of tests/portal/proxy-test.env.
QString proxyValue(const char* name)
{
    // Runs submission conversations and the pinger through two loopback proxies. One proxy is open
    // and one asks for basic authentication, and their host, ports and credentials come from a
    // key=value env file. The ProxyTransfer fixture runs each test for an HTTP and an HTTPS
    // gateway simulator. It first pings through the open proxy, so a proxy that is not running
    // fails set-up, then starts the simulator and sends logging into a temporary data folder. Each
    // test runs one TFeeder conversation through a chosen proxy and checks its last status, the
    // simulator's recorded requests or the socket log. Further tests cover a proxy taken from the
    // environment and TPinger's results when called directly and when run on its thread.
    QFile file(test::sourceDir() + QStringLiteral("/tests/portal/proxy-test.env"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // Matching on the name followed by '=' stops a key from matching a longer key that only starts
    // with it, and trimming the value also drops a trailing '\r' that splitting on '\n' leaves
    // behind.
    const QByteArray prefix = QByteArray(name) + '=';
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(prefix.size()).trimmed());
    }
    // A missing key records a non-fatal failure and returns an empty string, so the caller goes on
    // with empty settings and fails later on its own checks.
    ADD_FAILURE() << "no " << name << " in proxy-test.env";
    return {};
}

// The default password is read from the env file each time the argument is omitted, and callers
// pass another one to provoke a refusal. Without authentication the open proxy's port is used and
// user and password stay empty.
TProxySettings proxy(bool withAuthentication, const QString& password = proxyValue("ORVINA_PROXY_PASSWORD"))
{
    TProxySettings settings;
    settings.active = true;
    settings.host = proxyValue("ORVINA_PROXY_HOST");
    settings.port = proxyValue(withAuthentication ? "ORVINA_PROXY_AUTH_PORT" : "ORVINA_PROXY_PORT");
    if (withAuthentication) {
        settings.user = proxyValue("ORVINA_PROXY_USER");
        settings.password = password;
    }
    return settings;
}

// The open proxy names itself in the Via header of what it passes on.
bool cameThroughTheOpenProxy(const GatewaySimulator& sim)
{
    // Only the first recorded request is examined, and an empty record means nothing reached the
    // simulator, which counts as not proxied.
    const QJsonArray requests = sim.requests();
    return !requests.isEmpty() && requests.first()
                                      .toObject()
                                      .value(QStringLiteral("via"))
                                      .toString()
                                      .contains(QStringLiteral("orvina-test-open"));
}

// sim is built from the test parameter when the fixture is constructed, before SetUp runs, and
// data's temporary folder lives as long as the fixture, so socketLog can still read it after run.
class ProxyTransfer : public ::testing::TestWithParam<GatewaySimulator::Scheme> {
protected:
    GatewaySimulator sim{GetParam()};
    TransferSettings settings;
    QTemporaryDir data;

    void SetUp() override
    {
        // The proxies must run: a missing one is a broken test set-up, not a skipped test.
        const PingResult open = TPinger::Ping({QStringLiteral("http://127.0.0.1:1/")}, proxy(false));
        // Port 1 on loopback serves as a target nothing answers on. A code of -1 means no proxy
        // answered at all, while any HTTP code, even an error for the dead target, proves the open
        // proxy is running.
        ASSERT_NE(open.code, -1) << "no proxy on 127.0.0.1:" << proxyValue("ORVINA_PROXY_PORT").toStdString()
                                 << "; run scripts/services.d/tinyproxy.sh";
        QString error;
        ASSERT_TRUE(sim.start(&error)) << error.toStdString();
        // Logging is switched on so that socketLog has a file to read, and the log goes into the
        // temporary directory, which is removed with the fixture.
        settings = test::transferSettings(sim);
        settings.log = true;
        settings.dataFolder = data.path();
    }

    QByteArray socketLog() const
    {
        // The log is expected in the fixed subfolder 41 of the data folder.
        QFile file(data.filePath(QStringLiteral("41/socket.log")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    int run(const TProxySettings& through)
    {
        // A copy of the fixture's settings, so each call can use a different proxy without
        // changing the settings shared by the fixture.
        TransferSettings proxied = settings;
        proxied.proxy = through;
        auto f =
            std::make_unique<TFeeder>(test::transferFile(), test::submissionRequest(QStringLiteral("sim:")), proxied);
        // The last element of what runConversation returns is taken as the outcome of the whole
        // conversation.
        return test::runConversation(*f).back();
    }
};

TEST_P(ProxyTransfer, ConversationGoesThroughTheOpenProxy)
{
    EXPECT_EQ(run(proxy(false)), StatusAccepted);
    // The Via header can only be seen over plain HTTP; over HTTPS the proxy tunnels encrypted
    // bytes and cannot add headers to the request.
    if (GetParam() == GatewaySimulator::Scheme::Http) {
        EXPECT_TRUE(cameThroughTheOpenProxy(sim));
    }
}

TEST_P(ProxyTransfer, AuthenticatingProxyNeverSeesItsPasswordInTheLog)
{
    EXPECT_EQ(run(proxy(true)), StatusAccepted);
    const QByteArray log = socketLog();
    const QByteArray password = proxyValue("ORVINA_PROXY_PASSWORD").toUtf8();
    // Basic credentials are the base64 of "user:password", the form sent in a Proxy-Authorization
    // header. Neither that form nor the plain password may appear in the log, and both places must
    // show asterisks instead.
    const QByteArray basic = (proxyValue("ORVINA_PROXY_USER").toUtf8() + ':' + password).toBase64();
    EXPECT_FALSE(log.contains(password));
    EXPECT_FALSE(log.contains(basic));
    EXPECT_TRUE(log.contains("Proxy-Authorization: Basic ********")) << log.constData();
    EXPECT_TRUE(log.contains("HTTPTunnelPass=********"));
}

TEST_P(ProxyTransfer, WrongProxyPasswordIsAnHttpFailure)
{
    // A wrong password ends as an HTTP failure, and the empty request record shows the proxy
    // refused before anything was forwarded to the simulator.
    EXPECT_EQ(run(proxy(true, QStringLiteral("wrong-Heslo"))), StatusHttpFailure);
    EXPECT_FALSE(socketLog().contains("wrong-Heslo"));
    EXPECT_EQ(sim.requests().size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Schemes, ProxyTransfer,
                         ::testing::Values(GatewaySimulator::Scheme::Http, GatewaySimulator::Scheme::Https));

// Without an own proxy the environment's applies, as everywhere on Linux.
TEST(ProxyFromEnvironment, AppliesWhenTheOwnProxyIsNotActive)
{
    GatewaySimulator sim(GatewaySimulator::Scheme::Http);
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    const QByteArray address = "http://127.0.0.1:" + proxyValue("ORVINA_PROXY_PORT").toUtf8();
    qputenv("http_proxy", address);
    // Both spellings of the exclusion list are removed so that a loopback exclusion in the
    // environment cannot bypass the proxy. The feeder's settings have no proxy of their own, so
    // only the environment can route it.
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
    TFeeder f(test::transferFile(), test::submissionRequest(QStringLiteral("sim:acks=0")), test::transferSettings(sim));
    const int last = test::runConversation(f).back();
    // Cleared right after the conversation so that later tests in the same process are not routed
    // through the proxy.
    qunsetenv("http_proxy");
    EXPECT_EQ(last, StatusAccepted);
    EXPECT_TRUE(cameThroughTheOpenProxy(sim));
}

TEST(Pinger, AnswersWithTheCodeOfTheLastAddressTried)
{
    GatewaySimulator sim(GatewaySimulator::Scheme::Http);
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    const QString open = sim.baseUrl() + QStringLiteral("/control/health");
    const QString missing = sim.baseUrl() + QStringLiteral("/nothing");
    const QString closed = QStringLiteral("http://127.0.0.1:1/");
    // The code is the one of the last address tried. For example, {missing, closed} yields -1
    // because the 404 does not end the search, while {closed, missing} yields 404.
    const struct {
        QStringList addresses;
        TProxySettings proxy;
        int code;
    } cases[] = {
        {{open}, {}, 200},
        {{closed}, {}, -1},
        {{closed, open}, {}, 200},
        {{missing, closed}, {}, -1},
        {{closed, missing}, {}, 404},
        {{open}, proxy(true), 200},
        {{open}, proxy(true, QStringLiteral("wrong")), 401}, // tinyproxy refuses with 401
    };
    // SCOPED_TRACE labels a failure with the case's addresses, since several cases expect the same
    // code.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.addresses.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(TPinger::Ping(c.addresses, c.proxy).code, c.code);
    }
}

TEST(Pinger, ReportsFromItsThread)
{
    GatewaySimulator sim(GatewaySimulator::Scheme::Https);
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    // Pings the HTTPS simulator with no proxy, passing the simulator's CA file as the third
    // argument.
    TPinger pinger({sim.baseUrl() + QStringLiteral("/control/health")}, {}, sim.caFile());
    int code = 0;
    // Both start at values Finished is not expected to report here, so the checks prove the signal
    // arrived.
    int milliseconds = -1;
    // DirectConnection runs the lambda in the pinger's thread as Finished is emitted, so no event
    // loop is needed in this thread. The wait below makes sure both values are written before they
    // are read.
    QObject::connect(
        &pinger, &TPinger::Finished, &pinger,
        [&](int c, int ms) {
            code = c;
            milliseconds = ms;
        },
        Qt::DirectConnection);
    pinger.start();
    // A 20-second timeout turns a hung pinger into a failure instead of a blocked test run.
    ASSERT_TRUE(pinger.wait(20000));
    EXPECT_EQ(code, 200);
    EXPECT_GE(milliseconds, 0);
}

} // namespace
