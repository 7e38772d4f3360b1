// The proxy of the portal traffic as the settings tree keeps it.
#include "portal/ProxySettings.h"
#include "common/DatabaseFixture.h"
#include "datamodule/CfgTree.h"
#include "portal/Connection.h"
#include "portal/Feeder.h"
#include "records/PasswordCipher.h"

#include <QElapsedTimer>
#include <future>

using namespace orvina;
using namespace orvina::portal;

namespace {

// Writes the proxy section with the address padded by spaces, so trimming is checked. The password
// is ciphered with PasswordCipher only when asked, and the CipherPwd flag tells the reader which
// form it finds.
class ProxySettingsTest : public test::DatabaseFixture {
protected:
    void store(bool active, const QString& password, bool ciphered)
    {
        // The section path comes from TProxySettings::kPath, so the values land where Read looks
        // for them.
        TDataCfg section(dm().cfg(), QString::fromLatin1(TProxySettings::kPath));
        section.WriteBool(QStringLiteral("Active"), active);
        section.WriteString(QStringLiteral("Addr"), QStringLiteral(" proxy.firma.cz "));
        section.WriteString(QStringLiteral("Port"), QStringLiteral("3128"));
        section.WriteString(QStringLiteral("Name"), QStringLiteral("mzdy"));
        section.WriteString(QStringLiteral("Password"),
                            ciphered ? PasswordCipher::instance().encode(password) : password);
        section.WriteBool(QStringLiteral("CipherPwd"), ciphered);
    }
};

TEST_F(ProxySettingsTest, OwnProxyIsReadOnlyWhenActiveAndItsPasswordDeciphered)
{
    const QString password = QStringLiteral("Tajné-heslo 1");
    const struct {
        bool active;
        bool ciphered;
        QString address;
        QString password;
    } cases[] = {
        {false, true, QString(), QString()},
        {true, true, QStringLiteral("proxy.firma.cz:3128"), password},
        {true, false, QStringLiteral("proxy.firma.cz:3128"), password},
    };
    // Inactive gives an empty address, user and password, though they are stored. Active gives
    // "host:port" with the spaces trimmed and the same password whether it was stored ciphered or
    // plain.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.active << c.ciphered);
        store(c.active, password, c.ciphered);
        const TProxySettings proxy = TProxySettings::Read(dm().cfg());
        EXPECT_EQ(proxy.active, c.active);
        EXPECT_EQ(proxy.address(), c.address);
        EXPECT_EQ(proxy.password, c.password);
        EXPECT_EQ(proxy.user, c.active ? QStringLiteral("mzdy") : QString());
    }
}

// Without an own proxy the system's configuration decides, address by address (here through the
// environment, which Qt reads as a desktop without its own settings does).
TEST_F(ProxySettingsTest, WithoutTheOwnProxyTheSystemsConfigurationIsAsked)
{
    // Sets a variable for the scope of the test. On leaving it restores the old value, or unsets
    // the variable if it was absent, so no case leaks into other tests.
    struct Env {
        const char* name;
        QByteArray old;
        Env(const char* n, const QByteArray& value) : name(n), old(qgetenv(n)) { qputenv(name, value); }
        ~Env() { old.isNull() ? qunsetenv(name) : qputenv(name, old); }
    };
    const Env http("http_proxy", "http://proxy.firma.cz:3128");
    const Env https("https_proxy", "http://proxy.firma.cz:3128");
    // no_proxy names the intranet host, which the last case expects to go direct (an empty
    // address).
    const Env noProxy("no_proxy", "intranet.firma.cz");
    TProxySettings own;
    own.active = true;
    own.host = QStringLiteral("vlastni.firma.cz");
    own.port = QStringLiteral("8080");
    const struct {
        const char* name;
        bool ownActive;
        const char* url;
        const char* address;
    } cases[] = {
        {"the own proxy wins", true, "https://portal.example/gateway", "vlastni.firma.cz:8080"},
        {"the system's proxy", false, "https://portal.example/gateway", "proxy.firma.cz:3128"},
        {"plain http too", false, "http://portal.example/gateway", "proxy.firma.cz:3128"},
        {"an exception of the system", false, "https://intranet.firma.cz/podani", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case copies the own proxy and changes only whether it is active.
        TProxySettings given = own;
        given.active = c.ownActive;
        const TProxySettings used = EffectiveProxy(given, QString::fromLatin1(c.url));
        EXPECT_EQ(used.address(), QString::fromLatin1(c.address));
    }
}

// A system configuration that does not answer (a proxy script that never arrives) is not waited for:
// the exchange goes direct after the limit; one that answers in time is used.
TEST_F(ProxySettingsTest, ASystemConfigurationThatDoesNotAnswerIsNotWaitedFor)
{
    // Restore's destructor releases the blocked lookup even when an expectation fails, then resets
    // the lookup hook with an empty function.
    const auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    struct Restore {
        std::shared_ptr<std::promise<void>> release;
        ~Restore()
        {
            release->set_value();
            SetSystemProxyLookup({});
        }
    } const restore{release};
    // This lookup blocks until released, like a proxy script that never arrives.
    SetSystemProxyLookup([released](const QNetworkProxyQuery&) {
        released.wait();
        return QList<QNetworkProxy>{QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("pozde.firma.cz"), 3128)};
    });
    QElapsedTimer timer;
    timer.start();
    // After the 200 ms limit EffectiveProxy gives up and returns an inactive proxy, so the
    // exchange goes direct; staying under 5 seconds shows it did not wait.
    EXPECT_FALSE(
        EffectiveProxy({}, QStringLiteral("https://portal.example/gateway"), std::chrono::milliseconds(200)).active);
    EXPECT_LT(timer.elapsed(), 5000);

    // A lookup that answers at once is used under the default limit.
    SetSystemProxyLookup([](const QNetworkProxyQuery&) {
        return QList<QNetworkProxy>{QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("vcas.firma.cz"), 3128)};
    });
    EXPECT_EQ(EffectiveProxy({}, QStringLiteral("https://portal.example/gateway")).address(),
              QStringLiteral("vcas.firma.cz:3128"));
}

// The extra trusted CA of the settings reaches the portal's exchanges.
TEST_F(ProxySettingsTest, TrustedCaFileOfTheSettingsIsUsedByTheTransfer)
{
    // Without the setting, the transfer has no extra CA file.
    EXPECT_TRUE(TransferSettings::fromSettings(dm().cfg()).caFile.isEmpty());
    {
        TDataCfg section(dm().cfg(), QString::fromLatin1(kCaFileSection));
        // The stored path is padded with spaces; both readers below must return it trimmed.
        section.WriteString(QString::fromLatin1(kCaFileKey), QStringLiteral(" /etc/firma/ca.pem "));
    }
    EXPECT_EQ(ReadTrustedCaFile(dm().cfg()), QStringLiteral("/etc/firma/ca.pem"));
    EXPECT_EQ(TransferSettings::fromSettings(dm().cfg()).caFile, QStringLiteral("/etc/firma/ca.pem"));
}

} // namespace
