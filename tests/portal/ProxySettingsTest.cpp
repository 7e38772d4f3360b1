// The proxy of the portal traffic as the settings tree keeps it.
#include "portal/ProxySettings.h"
#include "common/DatabaseFixture.h"
#include "datamodule/CfgTree.h"
#include "records/PasswordCipher.h"

using namespace orvina;
using namespace orvina::portal;

namespace {

class ProxySettingsTest : public test::DatabaseFixture {
protected:
    void store(bool active, const QString& password, bool ciphered)
    {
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

} // namespace
