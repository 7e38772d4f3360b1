// The envelope's signature and encryption checked by the openssl command line: the signature
// verifies against the document's UTF-16LE bytes and the test CA, the body decrypts with the
// agency's key to exactly those bytes.
#include "SubmissionPki.h"

#include "common/TestSupport.h"
#include "submission/Certificates.h"
#include "submission/Envelope.h"
#include "submission/EnvelopeNamespaces.h"
#include "submission/Texts.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvina;
using test::runOpenssl;
using test::testPki;

namespace {

// Czech letters and a character outside windows-1250: the bytes must be UTF-16LE, not a code page.
const QString kDocument = QStringLiteral("<RELDP version=\"1.0\"><reldp><client bno=\"8010101234\"><name "
                                         "sur=\"Dvořáková\" fir=\"Žofie\"/></client></reldp></RELDP>");

// Builds the path from the source tree's resources/templates folder, the given name and ".xml". A
// file that cannot be opened yields an empty array, which LoadTemplateText then receives
// unchanged.
QByteArray templateBytes(const QString& name)
{
    QFile file(test::sourceDir() + QStringLiteral("/resources/templates/") + name + QStringLiteral(".xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the text of the first element with this name. Attributes on the opening tag are skipped
// by [^>]*, and the captured text may hold no '<', which suits the base64 in Signature and Body.
// No match gives an empty string, so the base64 decodes to nothing and openssl fails on it.
QString between(const QString& text, const QString& element)
{
    const QRegularExpression re(QStringLiteral("<%1[^>]*>([^<]*)</%1>").arg(element));
    const QRegularExpressionMatch match = re.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Writes the bytes into the temporary folder and returns the full path for openssl. The same name
// is reused in each loop round, so every round replaces the previous round's signature and body
// files.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Takes the test signer's certificate from its DER and points keyFile at the PKCS#12 file, so
// openPrivateKey can open the key with the test password.
Certificate signer()
{
    Certificate c = certificateFromDer(testPki().signerDer);
    c.keyFile = testPki().signerP12;
    return c;
}

class EnvelopeTest : public ::testing::Test {
protected:
    // A fresh temporary folder for each test, removed together with the fixture.
    QTemporaryDir m_dir;

    // An envelope of the agenda signed and encrypted with the algorithm setting.
    QString build(TCSSZEnvelope& envelope, const QString& algorithm)
    {
        // The template is chosen by the envelope's own templateName, so the same helper serves
        // both the RELDP and the PRODHL envelope. The template is loaded first, the content is set
        // before Sign, and Sign runs before Encrypt, the order every test here relies on.
        envelope.LoadTemplateText(templateBytes(envelope.templateName()));
        envelope.SetProductName(QStringLiteral("Orvina"));
        envelope.SetVersion(QStringLiteral("7.0"));
        envelope.SetContent(kDocument);
        const Certificate s = signer();
        // The key belongs to the returned smart pointer and lives until build returns, so it is
        // still alive when Sign receives the raw pointer.
        const auto key = CertificateStores::openPrivateKey(s, test::kPkiPassword);
        envelope.Sign(s, key.get());
        // The body is encrypted for the agency's certificate. CipherFromSetting turns the setting
        // string into a cipher; the first test's cases show which strings pick which cipher.
        envelope.Encrypt(certificateFromDer(testPki().agencyDer), CipherFromSetting(algorithm));
        return envelope.XmlText();
    }
};

TEST_F(EnvelopeTest, SignatureAndBodyPassOpensslForEitherCipher)
{
    // Two bytes per QChar, low byte first, so "<R" becomes '<',0,'R',0. A single-byte code page
    // would give half the size, and the letter outside windows-1250 could not be encoded at all.
    const QByteArray documentBytes = DocumentBytes(kDocument);
    ASSERT_EQ(documentBytes.size(), kDocument.size() * 2);
    ASSERT_EQ(documentBytes.left(4), QByteArray("<\0R\0", 4));
    const QString content = writeFile(m_dir, QStringLiteral("document.bin"), documentBytes);
    // In kDocument only the digits of the client's bno attribute contain '8', so the copy differs
    // in that one value and keeps the same length.
    const QString tampered = writeFile(m_dir, QStringLiteral("tampered.bin"),
                                       DocumentBytes(QString(kDocument).replace(QLatin1Char('8'), QLatin1Char('9'))));

    struct Case {
        QString setting;
        const char* cipherName; // as "openssl cms -cmsout -print" names it
    };
    // Only the exact "RC4" selects RC4. An empty setting, the lower-case "rc4" and "AES" all end
    // in triple DES, as the expected names show.
    const Case cases[] = {{QStringLiteral("RC4"), "rc4"},
                          {QStringLiteral("3DES"), "des-ede3-cbc"},
                          {QString(), "des-ede3-cbc"},
                          {QStringLiteral("rc4"), "des-ede3-cbc"},
                          {QStringLiteral("AES"), "des-ede3-cbc"}};
    for (const Case& c : cases) {
        // Labels every failure with the setting, so failing rounds can be told apart.
        SCOPED_TRACE(c.setting.toStdString());
        // A new envelope each round, so nothing from the previous cipher's build carries over.
        TRELDPEnvelope envelope;
        const QString text = build(envelope, c.setting);
        // The surname is in the document in clear. Finding it in the envelope text would mean the
        // content left the encrypted body.
        EXPECT_FALSE(text.contains(QStringLiteral("Dvořáková"))) << "document in clear";
        EXPECT_FALSE(text.startsWith(QStringLiteral("<?xml")));

        // Signature and Body hold base64 DER. It is decoded to binary files, because openssl reads
        // them with -inform DER.
        const QString signature =
            writeFile(m_dir, QStringLiteral("signature.der"),
                      QByteArray::fromBase64(between(text, QStringLiteral("Signature")).toLatin1()));
        const QString body = writeFile(m_dir, QStringLiteral("body.der"),
                                       QByteArray::fromBase64(between(text, QStringLiteral("Body")).toLatin1()));
        // Verifies a detached signature. -content supplies the document bytes, -binary keeps
        // openssl from translating line endings in them, and -CAfile anchors the signer's chain at
        // the test CA. The list is completed on each call with either the true or the tampered
        // content file.
        const QStringList verify{QStringLiteral("cms"),
                                 QStringLiteral("-verify"),
                                 QStringLiteral("-binary"),
                                 QStringLiteral("-inform"),
                                 QStringLiteral("DER"),
                                 QStringLiteral("-in"),
                                 signature,
                                 QStringLiteral("-CAfile"),
                                 testPki().caCert,
                                 QStringLiteral("-out"),
                                 m_dir.filePath(QStringLiteral("verified.bin")),
                                 QStringLiteral("-content")};
        const test::OpensslRun good = runOpenssl(verify + QStringList{content});
        EXPECT_EQ(good.exitCode, 0) << good.output.toStdString();
        // The same signature checked against the changed bytes must fail. This shows the signature
        // covers the content and not just the certificate.
        EXPECT_NE(runOpenssl(verify + QStringList{tampered}).exitCode, 0) << "a changed document must not verify";

        // Printing the encrypted body shows its content cipher and key transport. rsaEncryption
        // means the content key is wrapped with the agency's RSA key.
        const test::OpensslRun printed =
            runOpenssl({QStringLiteral("cms"), QStringLiteral("-cmsout"), QStringLiteral("-print"),
                        QStringLiteral("-inform"), QStringLiteral("DER"), QStringLiteral("-in"), body});
        EXPECT_TRUE(printed.output.contains(c.cipherName)) << printed.output.toStdString();
        EXPECT_TRUE(printed.output.contains("rsaEncryption"));

        const QString decrypted = m_dir.filePath(QStringLiteral("decrypted.bin"));
        // Removed first, so a decrypted.bin from an earlier round cannot pass the comparison if
        // openssl writes nothing this time.
        QFile::remove(decrypted);
        // The legacy provider is loaded next to the default one because OpenSSL 3 keeps RC4 in the
        // legacy provider. -recip with the agency's certificate selects that recipient's key.
        const test::OpensslRun opened = runOpenssl(
            {QStringLiteral("cms"), QStringLiteral("-decrypt"), QStringLiteral("-provider"), QStringLiteral("legacy"),
             QStringLiteral("-provider"), QStringLiteral("default"), QStringLiteral("-binary"),
             QStringLiteral("-inform"), QStringLiteral("DER"), QStringLiteral("-in"), body, QStringLiteral("-recip"),
             testPki().agencyCert, QStringLiteral("-inkey"), testPki().agencyKey, QStringLiteral("-out"), decrypted});
        ASSERT_EQ(opened.exitCode, 0) << opened.output.toStdString();
        QFile out(decrypted);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        // The decrypted body must be exactly the UTF-16LE bytes that the signature was checked
        // against.
        EXPECT_EQ(out.readAll(), documentBytes);
    }
}

TEST_F(EnvelopeTest, SignatureCarriesTheSignerCertificateAndSha256)
{
    TPRODHLEnvelope envelope;
    // A PRODHL envelope. Its root is Message in the employer namespace, and its vendor attributes
    // come from SetProductName and SetVersion in build.
    const QString text = build(envelope, QStringLiteral("3DES"));
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("<Message xmlns=\"%1\"").arg(QLatin1String(envelope_ns::kEmployerEnvelope))));
    EXPECT_TRUE(text.contains(QStringLiteral("productName=\"Orvina\" version=\"7.0\"")));
    const QString signature = writeFile(m_dir, QStringLiteral("signature.der"),
                                        QByteArray::fromBase64(between(text, QStringLiteral("Signature")).toLatin1()));
    const test::OpensslRun printed =
        runOpenssl({QStringLiteral("cms"), QStringLiteral("-cmsout"), QStringLiteral("-print"),
                    QStringLiteral("-inform"), QStringLiteral("DER"), QStringLiteral("-in"), signature});
    EXPECT_TRUE(printed.output.contains("sha256")) << printed.output.toStdString();
    // "eContent: <ABSENT>" in the printout means the signed data carries no content, so the
    // document travels only in the encrypted body.
    EXPECT_TRUE(printed.output.contains("eContent: <ABSENT>")) << "the signature must be detached";
    // pkcs7 -print_certs lists the certificates embedded in the signature. Finding the signer's
    // common name there shows that the signer's certificate travels inside the signature.
    const test::OpensslRun certs =
        runOpenssl({QStringLiteral("pkcs7"), QStringLiteral("-print_certs"), QStringLiteral("-inform"),
                    QStringLiteral("DER"), QStringLiteral("-in"), signature});
    EXPECT_TRUE(certs.output.contains("Jan Nov")) << certs.output.toStdString();
}

TEST_F(EnvelopeTest, DamagedTemplatesAreRefusedWithTheirMessage)
{
    const QString name = QStringLiteral("RELDP_ENVELOPE_TEMPLATE");
    const QString ns = QLatin1String(envelope_ns::kReldpEnvelope);
    struct Case {
        QByteArray xml;
        QString message;
    };
    const QString header = QStringLiteral("<Header><Signature/><Vendor productName=\"\" version=\"\"/></Header>");
    // Empty bytes and unclosed XML are reported as unreadable. Well-formed templates report an
    // XPath with ns1 bound to the agency namespace: without Body the Body path, without Signature
    // the Signature path. Under another namespace the Signature path is reported, even though all
    // the local names are present.
    const Case cases[] = {
        {QByteArray(), texts::kEnvelopeTemplateUnreadable.arg(name)},
        {QByteArray("<RELDPMessage><Header>"), texts::kEnvelopeTemplateUnreadable.arg(name)},
        {QStringLiteral("<RELDPMessage xmlns=\"%1\">%2</RELDPMessage>").arg(ns, header).toUtf8(),
         texts::kEnvelopeTemplateNode.arg(name, QStringLiteral("/ns1:RELDPMessage/ns1:Body"))},
        {QStringLiteral("<RELDPMessage xmlns=\"%1\"><Header><Vendor/></Header><Body/></RELDPMessage>").arg(ns).toUtf8(),
         texts::kEnvelopeTemplateNode.arg(name, QStringLiteral("/ns1:RELDPMessage/ns1:Header/ns1:Signature"))},
        // The right names in another namespace are not the agency's envelope.
        {QStringLiteral("<RELDPMessage xmlns=\"urn:other\">%1<Body/></RELDPMessage>").arg(header).toUtf8(),
         texts::kEnvelopeTemplateNode.arg(name, QStringLiteral("/ns1:RELDPMessage/ns1:Header/ns1:Signature"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml.toStdString());
        TRELDPEnvelope envelope;
        // LoadTemplateText must throw EnvelopeError for every case. If it returns normally,
        // ADD_FAILURE records that the template was accepted.
        try {
            envelope.LoadTemplateText(c.xml);
            ADD_FAILURE() << "accepted";
        } catch (const EnvelopeError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST_F(EnvelopeTest, WrongPassphraseNamesTheCertificate)
{
    try {
        // A wrong passphrase must throw CertificateError. Its message is kCertKeyWrongPassword
        // filled with the certificate's subject name.
        CertificateStores::openPrivateKey(signer(), QStringLiteral("špatné"));
        ADD_FAILURE() << "opened";
    } catch (const CertificateError& e) {
        EXPECT_EQ(e.message(), texts::kCertKeyWrongPassword.arg(QStringLiteral("Jan Novák")));
    }
}

} // namespace
