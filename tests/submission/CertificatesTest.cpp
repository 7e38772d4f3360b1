// Certificate stores over real OpenSSL certificates made in the test.
#include "CertTestSupport.h"

#include "common/TestSupport.h"
#include "core/Clock.h"
#include "datamodule/DataModule.h"
#include "platform/ScriptedInteraction.h"
#include "records/Firma.h"
#include "submission/Certificates.h"
#include "submission/Texts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <gtest/gtest.h>

using namespace orvina;
using test::CertOptions;
using test::TestCert;

namespace {

// The fixed test instant, in UTC. Every validity window and days-left figure below is measured
// from it, so the results do not depend on the real date.
const QDateTime kNow(QDate(2026, 6, 15), QTime(10, 0), Qt::UTC);

// Each test gets its own empty certificate root and a frozen clock. The store registry is a
// process-wide singleton, so its root must be redirected before any import.
class CertificatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is frozen before any certificate is made, so validity options built from kNow
        // line up with what the stores see.
        Clock::setFixed(kNow);
        ASSERT_TRUE(m_root.isValid());
        // Points the shared store registry at a fresh "certs" folder inside this test's temporary
        // directory, so stores from earlier tests never show up.
        CertificateStores::instance().setRoot(m_root.path() + QStringLiteral("/certs"));
        m_files.setAutoRemove(true);
    }
    void TearDown() override
    {
        // Both the chooser and the clock are global. Without this reset, a lambda capturing this
        // test's locals, or the frozen time, would carry over into later tests.
        setCertificateChooser({});
        Clock::setFixed({});
    }

    // Imports a certificate file (no key) into a store.
    TestCert addCert(const CertOptions& options, const QString& store = QStringLiteral("My"))
    {
        const TestCert cert = test::makeCertificate(options);
        // Naming the file after the thumbprint keeps several imports in one test from overwriting
        // each other.
        const QString path = test::writeFile(m_files.path(), cert.thumbprint + QStringLiteral(".cer"), cert.der);
        // EXPECT is used rather than ASSERT because the helper returns a value; a failed import is
        // recorded and the test goes on.
        EXPECT_TRUE(CertificateStores::instance().importFile(path, store));
        return cert;
    }
    // Imports a PKCS#12 identity into a store, answering the password prompt.
    TestCert addIdentity(const CertOptions& options, const QString& store = QStringLiteral("My"))
    {
        TestCert cert;
        // The same password builds the PKCS#12 file and answers the prompt. The stored-files test
        // later searches the disk for it.
        const QByteArray p12 = test::makePkcs12(options, QStringLiteral("tajné heslo"), &cert);
        const QString path = test::writeFile(m_files.path(), cert.thumbprint + QStringLiteral(".p12"), p12);
        // The script lives only for this import. Its one queued answer feeds the password prompt
        // that importFile raises for the PKCS#12 file.
        ScopedScriptedInteraction script;
        script.pushText(QStringLiteral("tajné heslo"));
        EXPECT_TRUE(CertificateStores::instance().importFile(path, store));
        return cert;
    }
    // Builds options that end daysLeft days after kNow. For example, 50.5 gives 50.5 × 86400 =
    // 4363200 seconds, which the days-left code reports as 50.
    static CertOptions days(double daysLeft)
    {
        CertOptions options;
        options.notAfter = kNow.addSecs(qint64(daysLeft * 86400));
        return options;
    }

    QTemporaryDir m_root;
    QTemporaryDir m_files;
};

TEST_F(CertificatesTest, StoresListCertificatesWithThumbprintKeyAndUsage)
{
    // Three certificates over two stores: an identity with a key, a certificate without the
    // signing usage, and one with no key-usage extension at all.
    const TestCert identity = addIdentity({});
    CertOptions noSigning;
    noSigning.commonName = QStringLiteral("Šifrování");
    noSigning.digitalSignature = false;
    const TestCert encryptOnly = addCert(noSigning);
    CertOptions noExtension;
    noExtension.keyUsage = false;
    const TestCert anyUse = addCert(noExtension, QStringLiteral("CA"));

    CertificateList list;
    // The store list may have a space after the comma. Both stores are read into one list, giving
    // three entries.
    ASSERT_TRUE(LoadStoreCertificates(QStringLiteral("My, CA"), list));
    ASSERT_EQ(list.size(), 3);
    QHash<QString, Certificate> byThumbprint;
    for (const Certificate& c : list)
        byThumbprint.insert(c.thumbprint, c);
    ASSERT_TRUE(byThumbprint.contains(identity.thumbprint));
    EXPECT_TRUE(byThumbprint[identity.thumbprint].hasPrivateKey);
    EXPECT_TRUE(byThumbprint[identity.thumbprint].digitalSignature);
    EXPECT_EQ(byThumbprint[identity.thumbprint].subjectCN, QStringLiteral("Jan Novák"));
    EXPECT_FALSE(byThumbprint[encryptOnly.thumbprint].hasPrivateKey);
    EXPECT_FALSE(byThumbprint[encryptOnly.thumbprint].digitalSignature);
    EXPECT_TRUE(byThumbprint[anyUse.thumbprint].digitalSignature); // no extension: any use
    EXPECT_EQ(byThumbprint[anyUse.thumbprint].store, QStringLiteral("CA"));
    EXPECT_EQ(list.first().thumbprint.size(), 40);
}

TEST_F(CertificatesTest, FindCertificateFindsOnlyValidCertificatesOfExistingStores)
{
    const TestCert valid = addIdentity({});
    CertOptions expired;
    expired.notBefore = kNow.addDays(-400);
    expired.notAfter = kNow.addSecs(-1);
    const TestCert old = addCert(expired);
    CertOptions future;
    future.notBefore = kNow.addDays(1);
    const TestCert early = addCert(future);

    // Each case pairs a thumbprint and a store list with whether FindCertificate returns a
    // certificate. The lookup ignores the case of both thumbprint and store name, and it requires
    // kNow to lie inside the validity window. An empty store list is simply "not found".
    struct Case {
        const char* what;
        QString thumbprint;
        QString stores;
        bool found;
    } cases[] = {
        {"valid", valid.thumbprint, QStringLiteral("My"), true},
        {"lower case", valid.thumbprint.toLower(), QStringLiteral("My"), true},
        {"store name in other case", valid.thumbprint, QStringLiteral("my"), true},
        {"expired", old.thumbprint, QStringLiteral("My"), false},
        {"not yet valid", early.thumbprint, QStringLiteral("My"), false},
        {"malformed", QStringLiteral("XYZ"), QStringLiteral("My"), false},
        {"empty thumbprint", QString(), QStringLiteral("My"), false},
        {"empty store list", valid.thumbprint, QString(), false},
        {"store elsewhere", valid.thumbprint, QStringLiteral("CA,Addressbook"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindCertificate(c.thumbprint, c.stores).has_value(), c.found) << c.what;
    // A store list that cannot be read is an error of the whole lookup, not "not found".
    EXPECT_THROW(FindCertificate(valid.thumbprint, QStringLiteral("My,Nikde")), CertificateError);
    // From the root, "../certs/My" would lead back into the My folder itself; even so, a store
    // name containing a path is rejected as an error rather than followed.
    EXPECT_THROW(FindCertificate(valid.thumbprint, QStringLiteral("../certs/My")), CertificateError);
}

TEST_F(CertificatesTest, SelectionsOfferOnlyTheRightCertificates)
{
    CertOptions agency;
    agency.commonName = QStringLiteral("CSSZ - sifrovani");
    agency.organisation = QStringLiteral("Česká správa sociálního zabezpečení");
    // The agency certificate goes to CA, another authority's certificate to Addressbook, and an
    // expired copy of the agency options to CA again.
    const TestCert agencyCert = addCert(agency, QStringLiteral("CA"));
    CertOptions other;
    other.commonName = QStringLiteral("Jiný úřad");
    const TestCert otherCert = addCert(other, QStringLiteral("Addressbook"));
    CertOptions agencyExpired = agency;
    agencyExpired.notBefore = kNow.addDays(-30);
    agencyExpired.notAfter = kNow.addDays(-1);
    addCert(agencyExpired, QStringLiteral("CA"));

    // For signing, My holds the identity with a key and a certificate lacking both key and signing
    // usage.
    const TestCert signer = addIdentity({});
    CertOptions noSigning;
    noSigning.digitalSignature = false;
    addCert(noSigning);

    QStringList offered;
    QString shownTitle;
    // The chooser records the title and the offered thumbprints and picks the first one, or
    // nothing for an empty list. This lets each call's filtering be read from offered.
    setCertificateChooser([&](const QString& title, const QString&, const CertificateList& list) -> std::optional<int> {
        shownTitle = title;
        offered.clear();
        for (const Certificate& c : list)
            offered.append(c.thumbprint);
        return list.isEmpty() ? std::nullopt : std::optional<int>(0);
    });

    auto chosen = SelectEncryptionCertificate(true, QStringLiteral("CA,Addressbook"));
    ASSERT_TRUE(chosen);
    // With filtering on, only the valid agency certificate remains of the three in CA and
    // Addressbook.
    EXPECT_EQ(offered, QStringList{agencyCert.thumbprint});
    EXPECT_EQ(chosen->thumbprint, agencyCert.thumbprint);
    EXPECT_EQ(shownTitle, texts::kCertSelectEncryptionTitle);
    // With filtering off, all three are offered, including the expired agency copy and the other
    // authority's certificate.
    SelectEncryptionCertificate(false, QStringLiteral("CA,Addressbook"));
    EXPECT_EQ(offered.size(), 3);
    EXPECT_TRUE(offered.contains(otherCert.thumbprint));

    chosen = SelectSigningCertificate(true, QStringLiteral("My"));
    // Filtering keeps only the identity, whereas with filtering off both certificates in My are
    // offered.
    EXPECT_EQ(offered, QStringList{signer.thumbprint});
    EXPECT_EQ(shownTitle, texts::kCertSelectSigningTitle);
    SelectSigningCertificate(false, QStringLiteral("My"));
    EXPECT_EQ(offered.size(), 2);

    // Nothing chosen: no certificate. A store list that cannot be read: an error, no dialog.
    setCertificateChooser([](const QString&, const QString&, const CertificateList&) { return std::nullopt; });
    // A chooser that picks nothing makes the selection return no certificate rather than throw.
    EXPECT_FALSE(SelectSigningCertificate(true, QStringLiteral("My")));
    bool asked = false;
    setCertificateChooser([&](const QString&, const QString&, const CertificateList&) -> std::optional<int> {
        asked = true;
        return 0;
    });
    // The missing store throws before the chooser is reached, which the untouched asked flag
    // confirms.
    EXPECT_THROW(SelectSigningCertificate(true, QStringLiteral("Nikde")), CertificateError);
    EXPECT_FALSE(asked);
}

TEST_F(CertificatesTest, DaysLeftAndWarnings)
{
    // Each call imports a fresh identity into My and looks it up by its own thumbprint, so
    // certificates from earlier cases stay in the store without disturbing later ones.
    const auto identity = [this](double daysLeft) {
        return FindCertificate(addIdentity(days(daysLeft)).thumbprint, QStringLiteral("My"));
    };
    // Days left are truncated to whole days: 99.5 gives 99 and 0.5 gives 0. The signing warning
    // appears below 100 days, so 99 and 0 warn while 100 and 101 stay silent.
    struct Case {
        double days;
        int expectedDays;
        QString signingWarning;
    } cases[] = {
        {99.5, 99, QStringLiteral("Platnost podpisového certifikátu vyprší za 99 dní.")},
        {100.2, 100, QString()},
        {101.9, 101, QString()},
        {0.5, 0, QStringLiteral("Platnost podpisového certifikátu vyprší za 0 dní.")},
    };
    for (const Case& c : cases) {
        const std::optional<Certificate> cert = identity(c.days);
        ASSERT_TRUE(cert) << c.days;
        EXPECT_EQ(CertificateDaysLeft(cert), c.expectedDays) << c.days;
        EXPECT_EQ(CertificateWarning(cert, true), c.signingWarning) << c.days;
    }

    // With 30.5 days left, an encryption certificate reads 30 days and warns with the encryption
    // wording.
    std::optional<Certificate> encryption = identity(30.5);
    EXPECT_EQ(CertificateWarning(encryption, false),
              QStringLiteral("Platnost šifrovacího certifikátu vyprší za 30 dní."));

    // A certificate without key cannot sign; an expired one is invalid; none says nothing.
    const std::optional<Certificate> noKey = FindCertificate(addCert(days(200)).thumbprint, QStringLiteral("My"));
    EXPECT_EQ(CertificateWarning(noKey, true), texts::kCertNoPrivateKey);
    EXPECT_EQ(CertificateWarning(noKey, false), QString());
    // The expired case is a copy edited in memory, because FindCertificate does not return a
    // certificate past its end. One minute past the end already gives -1 days.
    std::optional<Certificate> expired = noKey;
    expired->notAfter = kNow.addSecs(-60);
    EXPECT_EQ(CertificateDaysLeft(expired), -1);
    EXPECT_EQ(CertificateWarning(expired, true), QStringLiteral("Podpisový certifikát je neplatný."));
    EXPECT_EQ(CertificateWarning(expired, false), QStringLiteral("Šifrovací certifikát je neplatný."));
    EXPECT_EQ(CertificateWarning(std::nullopt, true), QString());
    // An absent certificate reports -1 days, the same as an expired one.
    EXPECT_EQ(CertificateDaysLeft(std::nullopt), -1);
}

TEST_F(CertificatesTest, WrongPkcs12PasswordIsReportedAndAskedAgain)
{
    TestCert cert;
    const QByteArray p12 = test::makePkcs12({}, QStringLiteral("správné"), &cert);
    const QString path = test::writeFile(m_files.path(), QStringLiteral("ja.pfx"), p12);
    {
        ScopedScriptedInteraction script;
        // Two answers are queued. The wrong one produces exactly one message, kCertWrongPassword,
        // and the prompt appears again and gets the right one.
        script.pushText(QStringLiteral("špatné"));
        script.pushText(QStringLiteral("správné"));
        const auto imported = CertificateStores::instance().importFile(path, QStringLiteral("My"));
        ASSERT_TRUE(imported);
        EXPECT_EQ(imported->thumbprint, cert.thumbprint);
        ASSERT_EQ(script.messages().size(), 1);
        EXPECT_EQ(script.messages().first().text, texts::kCertWrongPassword);
    }
    {
        // Cancelling the prompt imports nothing and is no error.
        ScopedScriptedInteraction script;
        script.pushCancel();
        // Cancelling yields an empty result rather than a CertificateError, and the CA store must
        // still be empty afterwards.
        EXPECT_FALSE(CertificateStores::instance().importFile(path, QStringLiteral("CA")));
        CertificateList list;
        ASSERT_TRUE(LoadStoreCertificates(QStringLiteral("CA"), list));
        EXPECT_TRUE(list.isEmpty());
    }

    // A new session asks for the key once, again after a wrong password, then keeps it in memory.
    CertificateStores::instance().forgetKeys();
    const std::optional<Certificate> found = FindCertificate(cert.thumbprint, QStringLiteral("My"));
    ASSERT_TRUE(found);
    {
        ScopedScriptedInteraction script;
        script.pushCancel();
        // A cancelled prompt gives a null key.
        EXPECT_EQ(CertificateStores::instance().privateKey(*found), nullptr);
    }
    {
        ScopedScriptedInteraction script;
        script.pushText(QStringLiteral("x"));
        // The wrong answer "x" adds one message; the right one then unlocks the 2048-bit key that
        // the test helper generated.
        script.pushText(QStringLiteral("správné"));
        const auto key = CertificateStores::instance().privateKey(*found);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(EVP_PKEY_get_bits(key.get()), 2048);
        EXPECT_EQ(script.messages().size(), 1);
        // After the script is cleared, a second request returns the same key object and shows
        // nothing, so it came from memory.
        script.clear();
        EXPECT_EQ(CertificateStores::instance().privateKey(*found), key);
        EXPECT_TRUE(script.shown().isEmpty());
    }
}

TEST_F(CertificatesTest, StoredFilesAreOwnerOnlyAndHoldNoPassword)
{
    const TestCert identity = addIdentity({});
    const QString folder = CertificateStores::instance().storeFolder(QStringLiteral("My"));
    ASSERT_FALSE(folder.isEmpty());
    const QStringList files = QDir(folder).entryList(QDir::Files);
    // One identity import leaves two files in the store folder, and neither may be readable or
    // writable by group or others.
    EXPECT_EQ(files.size(), 2);
    for (const QString& name : files) {
        const QFile::Permissions permissions = QFile::permissions(QDir(folder).filePath(name));
        EXPECT_FALSE(permissions & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther))
            << qPrintable(name);
    }
    // Walks every file under the root, subfolders included, and checks that none contains the
    // UTF-8 bytes of the import password.
    QDirIterator it(CertificateStores::instance().root(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        EXPECT_FALSE(content.contains(QStringLiteral("tajné heslo").toUtf8())) << qPrintable(file.fileName());
    }
    // The thumbprint is appended directly to storeFolder, so the folder path carries its trailing
    // separator.
    EXPECT_TRUE(QFile::exists(folder + identity.thumbprint + QStringLiteral(".p12")));

    // Loosened since (copied in by hand, restored from a backup): the next opening tightens it.
    const QString key = folder + identity.thumbprint + QStringLiteral(".p12");
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(key, everyone));
    // The folder and the root also get execute bits for everyone, so they stay traversable while
    // loosened.
    ASSERT_TRUE(QFile::setPermissions(folder, everyone | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(CertificateStores::instance().root(),
                                      everyone | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    // Opening the store still finds the single certificate. It also strips the group and other
    // bits from the key file, the folder and the root.
    EXPECT_EQ(CertificateStores::instance().load(QStringLiteral("My")).size(), 1);
    const QFile::Permissions others = QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther;
    for (const QString& path : {key, folder, CertificateStores::instance().root()})
        EXPECT_FALSE(QFile::permissions(path) & others) << qPrintable(path);
}

TEST_F(CertificatesTest, BadImportsAreReportedAndLeaveTheStoreAlone)
{
    const QString junk = test::writeFile(m_files.path(), QStringLiteral("junk.cer"), QByteArray("not a certificate"));
    const QString junkP12 = test::writeFile(m_files.path(), QStringLiteral("junk.p12"), QByteArray("not pkcs12"));
    const TestCert cert = test::makeCertificate({});
    const QString good = test::writeFile(m_files.path(), QStringLiteral("good.pem"), cert.pem);
    // One password answer is queued for any password prompt that these imports raise.
    ScopedScriptedInteraction script;
    script.pushText(QStringLiteral("heslo"));

    // Each case must throw CertificateError. The message is compared only when the case gives one,
    // so the missing-file case checks just the throw.
    struct Case {
        const char* what;
        QString path;
        QString store;
        QString message;
    } cases[] = {
        {"not a certificate", junk, QStringLiteral("My"), texts::kCertBadFile.arg(QStringLiteral("junk.cer"))},
        {"not PKCS#12", junkP12, QStringLiteral("My"), texts::kCertNoIdentity.arg(QStringLiteral("junk.p12"))},
        {"store with a path", good, QStringLiteral("../My"), texts::kCertBadStoreName.arg(QStringLiteral("../My"))},
        {"store with a slash", good, QStringLiteral("a/b"), texts::kCertBadStoreName.arg(QStringLiteral("a/b"))},
        {"missing file", m_files.path() + QStringLiteral("/none.cer"), QStringLiteral("My"), QString()},
    };
    for (const Case& c : cases) {
        try {
            CertificateStores::instance().importFile(c.path, c.store);
            // Reached only when importFile returned instead of throwing.
            ADD_FAILURE() << c.what;
        } catch (const CertificateError& e) {
            if (!c.message.isEmpty())
                EXPECT_EQ(e.message(), c.message) << c.what;
        }
    }
    // After all the failed imports, My lists no certificates and its folder holds no files, so no
    // partial copy was left behind.
    CertificateList list;
    ASSERT_TRUE(LoadStoreCertificates(QStringLiteral("My"), list));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(QDir(CertificateStores::instance().storeFolder(QStringLiteral("My"))).entryList(QDir::Files).isEmpty());

    // A PEM file with its certificate imports into a new store.
    ASSERT_TRUE(CertificateStores::instance().importFile(good, QStringLiteral("Vlastni_1")));
    EXPECT_TRUE(FindCertificate(cert.thumbprint, QStringLiteral("Vlastni_1")));
}

TEST_F(CertificatesTest, DetailsRows)
{
    CertOptions options;
    options.commonName = QStringLiteral("Marie Dvořáková");
    const TestCert cert = addCert(options);
    const auto rows = CertificateDetails(FindCertificate(cert.thumbprint, QStringLiteral("My")));
    // Six rows come in a fixed order. This self-made certificate has the same issuer and subject
    // name, so rows 0 and 1 both hold the common name. Dates and serial are checked only by label,
    // and the serial also for being non-empty.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0], qMakePair(texts::kCertIssuedTo, QStringLiteral("Marie Dvořáková")));
    EXPECT_EQ(rows[1], qMakePair(texts::kCertIssuer, QStringLiteral("Marie Dvořáková")));
    EXPECT_EQ(rows[2].first, texts::kCertValidFrom);
    EXPECT_EQ(rows[3].first, texts::kCertValidTo);
    EXPECT_EQ(rows[4], qMakePair(texts::kCertVersion, QStringLiteral("3")));
    EXPECT_EQ(rows[5].first, texts::kCertSerial);
    EXPECT_FALSE(rows[5].second.isEmpty());
    EXPECT_TRUE(CertificateDetails(std::nullopt).isEmpty());
    // distinguishedNameCN finds the CN part wherever it sits in the name, and returns an empty
    // string when there is none.
    EXPECT_EQ(distinguishedNameCN(QStringLiteral("C=CZ, CN=Jan, O=X")), QStringLiteral("Jan"));
    EXPECT_EQ(distinguishedNameCN(QStringLiteral("O=X")), QString());
}

TEST_F(CertificatesTest, OrganisationCacheAndLoginWarningUseTheSigningStores)
{
    TDM dm(CommandLine{}, test::buildDir() + QStringLiteral("/bin"));
    // Makes this data module's store switches the source of the organisation certificate lookups.
    // The install(nullptr) at the end removes it, so no later test reaches this dm after it is
    // destroyed.
    installCertificateStores(dm);
    const TestCert identity = addIdentity(days(50.5));
    const TestCert noKey = addCert(days(300));

    TFirma firma;
    // TFirma caches what it learns about its certificate. After certifikat changes,
    // ResetCertificateCache is needed before CertDays and CertHasKey see the new certificate.
    firma.certifikat = identity.thumbprint;
    // With 50.5 days left, this reads as 50.
    EXPECT_EQ(firma.CertDays(), 50);
    EXPECT_TRUE(firma.CertHasKey());
    firma.certifikat = noKey.thumbprint;
    firma.ResetCertificateCache();
    EXPECT_EQ(firma.CertDays(), 300);
    EXPECT_FALSE(firma.CertHasKey());

    EXPECT_EQ(SigningCertificateWarning(dm, identity.thumbprint),
              QStringLiteral("Platnost podpisového certifikátu vyprší za 50 dní."));
    // With CA as the only signing store, the identity in My is not found: days become -1 and the
    // warning is empty, as for no certificate at all.
    dm.switches().signStores = QStringLiteral("CA");
    firma.ResetCertificateCache();
    EXPECT_EQ(firma.CertDays(), -1);
    EXPECT_EQ(SigningCertificateWarning(dm, identity.thumbprint), QString());
    // A signing store list that cannot be read is told at the login, not passed over.
    dm.switches().signStores = QStringLiteral("My,Nikde");
    EXPECT_EQ(SigningCertificateWarning(dm, identity.thumbprint),
              QStringLiteral("Úložiště certifikátů \"Nikde\" neexistuje."));
    CertificateLookup::install(nullptr);
}

} // namespace
