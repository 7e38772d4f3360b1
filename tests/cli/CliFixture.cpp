/*
 * Helpers that build orvina-cli argument lists, plus the fixture's server-database and step
 * recipes. sets and setArgs turn column/value pairs into "--set column=value" pairs, and the
 * operator+ overloads prepend one word to a list, so nested calls build a command from right to
 * left. The step recipes capture JSON ids under names such as "org" and "file" for runSteps to
 * substitute into later steps. sendableFileSteps also writes certificate files and stores their
 * paths and thumbprints in m_vars before its steps run.
 */
#include "CliFixture.h"

#include "db/DbConnect.h"
#include "db/DbTestSupport.h"
#include "db/Fb.h"
#include "submission/CertTestSupport.h"

#include <QDate>

namespace orvina::clitest {

// The "id" of a JSON answer.
QString jsonId(const Result& result)
{
    // A missing or non-numeric "id" gives toInt() 0, so the result is then "0", never empty.
    return QString::number(QJsonDocument::fromJson(result.out.toUtf8()).object().value(QStringLiteral("id")).toInt());
}

QStringList sets(const QList<std::pair<const char*, QString>>& values)
{
    QStringList args;
    for (const auto& [column, value] : values)
        args << QStringLiteral("--set") << QString::fromLatin1(column) + QLatin1Char('=') + value;
    return args;
}

QStringList setArgs(const QVariantMap& columns)
{
    QStringList args;
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        const QVariant& value = it.value();
        const QString text =
            value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate) : value.toString();
        args << QStringLiteral("--set") << it.key() + QLatin1Char('=') + text;
    }
    return args;
}

QStringList operator+(const char* first, const QStringList& rest)
{
    // With the parentheses used in the recipes, "org" + ("add" + list) yields "org", "add", then
    // the list.
    return QStringList{QString::fromUtf8(first)} + rest;
}

QStringList operator+(const QString& first, const QStringList& rest)
{
    return QStringList{first} + rest;
}

QStringList args(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

QString CliTest::createServerDatabase(const QString& stem, QString* why)
{
    test::loadBundle();
    const QString admin = test::testAdminPassword();
    // The process id in the file name keeps databases of concurrently running test processes
    // apart.
    const QString name = QStringLiteral("127.0.0.1:/var/lib/firebird/3.0/data/%1-%2.fdb")
                             .arg(stem)
                             .arg(QCoreApplication::applicationPid());
    db::TDbConnection connection;
    try {
        db::Service service({QStringLiteral("127.0.0.1"), QStringLiteral("SYSDBA"), admin});
        // The SA user is added only when absent, with the password taken from the connection
        // object.
        if (!service.userExists(QStringLiteral("SA")))
            service.addUser(QStringLiteral("SA"), connection.Password());
    } catch (const db::FbError& error) {
        *why = QStringLiteral("no test server on 127.0.0.1: ") + error.message();
        return {};
    }
    // Both settings are set only around CreateDatabase and cleared before its result is checked,
    // so a failure leaves them cleared too.
    test::setSetting(db::settings::kConnection, name);
    test::setSetting(db::settings::kAdminPassword, admin);
    const QString created = connection.CreateDatabase();
    connection.Close();
    test::setSetting(db::settings::kConnection, {});
    test::setSetting(db::settings::kAdminPassword, {});
    // Any answer other than "OK" is handed back as the reason.
    if (created != QStringLiteral("OK")) {
        *why = created;
        return {};
    }
    return name;
}

void CliTest::dropServerDatabase(const QString& name)
{
    // Every Firebird error is swallowed, so a missing database or server makes the drop do
    // nothing.
    try {
        db::Attachment attachment;
        attachment.attach({name, QStringLiteral("SYSDBA"), test::testAdminPassword()});
        attachment.drop();
    } catch (const db::FbError&) {
    }
}

std::vector<Step> CliTest::pensionFileSteps(const QStringList& organisation)
{
    // Each JSON step's captured id fills the {org} placeholder of the next step.
    return {
        {"init", args({"init"}), 0},
        {"organisation", "--json" + ("org" + ("add" + organisation)), 0, {}, {}, QStringLiteral("org")},
        {"pension file",
         args({"--json", "file", "add", "--org", "{org}", "--agenda", "1", "--year", "2026", "--name", "ELDP"}),
         0,
         {},
         {},
         QStringLiteral("file")},
    };
}

std::vector<Step> CliTest::sendableFileSteps()
{
    test::TestCert signer;
    // The values are in m_vars before the steps are returned, so {p12}, {thumbprint}, {agency} and
    // {agency_thumbprint} are replaced when runSteps starts each command.
    m_vars.insert(QStringLiteral("p12"), test::writeFile(m_home, QStringLiteral("podpis.p12"),
                                                         test::makePkcs12({}, QStringLiteral("Heslo-p12"), &signer)));
    m_vars.insert(QStringLiteral("thumbprint"), signer.thumbprint);
    test::CertOptions agencyOptions;
    agencyOptions.commonName = QStringLiteral("CSSZ podání");
    const test::TestCert agency = test::makeCertificate(agencyOptions);
    m_vars.insert(QStringLiteral("agency"), test::writeFile(m_home, QStringLiteral("cssz.cer"), agency.der));
    m_vars.insert(QStringLiteral("agency_thumbprint"), agency.thumbprint);
    // The passphrase reaches the program only through $P12, matching "--passphrase-env P12";
    // runSteps checks that this passphrase never appears in the output.
    const QMap<QString, QString> key{{QStringLiteral("P12"), QStringLiteral("Heslo-p12")}};
    return {
        {"init", args({"init"}), 0},
        {"organisation",
         "--json" + ("org" + ("add" + sets({{"nazev", QStringLiteral("Firma")},
                                            {"nazevorg", QStringLiteral("Firma s.r.o.")},
                                            {"ico", QStringLiteral("12345678")},
                                            {"psc", QStringLiteral("11000")}}))),
         0,
         {},
         {},
         QStringLiteral("org")},
        {"file",
         args({"--json", "file", "add", "--org", "{org}", "--agenda", "1", "--year", "2026", "--name", "ELDP"}),
         0,
         {},
         {},
         QStringLiteral("file")},
        {"person",
         "person" + ("add" + ("--file" + ("{file}" + sets({{"prijmeni", QStringLiteral("Novák")},
                                                           {"datumnar", QStringLiteral("1980-05-01")}})))),
         0},
        {"signer", args({"cert", "import", "--store", "My", "{p12}", "--passphrase-env", "P12"}), 0, {}, {}, {}, key},
        {"agency", args({"cert", "import", "--store", "CA", "{agency}"}), 0},
        {"organisation signs", args({"org", "edit", "{org}", "--set", "certifikat={thumbprint}"}), 0},
        {"agency certificate", args({"config", "set", "Settings\\PVS\\CertThumbprint", "{agency_thumbprint}"}), 0},
    };
}

} // namespace orvina::clitest
