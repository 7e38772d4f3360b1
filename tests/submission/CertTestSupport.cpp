/*
 * Builds self-signed X.509 test certificates and returns each one as DER, PEM and an upper-case
 * SHA-1 thumbprint, optionally packed with its private key as PKCS#12. It also writes byte buffers
 * to files. build() makes a fresh X509, describe() serialises it, and the public functions free it
 * afterwards. Every certificate carries, and is signed by, one RSA key created on first use, so
 * all outputs share the same key pair. Certificates differ only in serial, dates, names and key
 * usage. Signing, PKCS#12 creation and file-writing failures throw std::runtime_error.
 */
#include "CertTestSupport.h"

#include "core/Clock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace orvina::test {

namespace {

// The key is generated once, on the first call, as a function-local static and then reused for
// every certificate, so 2048-bit generation is paid once per process.
EVP_PKEY* sharedKey()
{
    static EVP_PKEY* key = EVP_RSA_gen(2048);
    return key;
}

// Returns a new X509 that the caller must release with X509_free.
X509* build(const CertOptions& options)
{
    // The counter is pre-incremented, so the first certificate gets serial 1001, and every later
    // call in the process gets a distinct serial.
    static long serial = 1000;
    X509* x509 = X509_new();
    // Version value 2 encodes X.509 v3, which the key-usage extension below requires.
    X509_set_version(x509, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x509), ++serial);
    const QDateTime now = Clock::now();
    // Invalid dates fall back to Clock::now(). Under a fixed clock of 2026-06-15 10:00 UTC the
    // defaults are 2026-06-14 10:00 and 2027-06-15 10:00.
    const QDateTime from = options.notBefore.isValid() ? options.notBefore : now.addDays(-1);
    const QDateTime to = options.notAfter.isValid() ? options.notAfter : now.addDays(365);
    ASN1_TIME_set(X509_getm_notBefore(x509), time_t(from.toSecsSinceEpoch()));
    ASN1_TIME_set(X509_getm_notAfter(x509), time_t(to.toSecsSinceEpoch()));
    X509_NAME* name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("CZ"), -1, -1, 0);
    const QByteArray org = options.organisation.toUtf8();
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(org.constData()), -1,
                               -1, 0);
    const QByteArray cn = options.commonName.toUtf8();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.constData()), -1,
                               -1, 0);
    // The issuer is the subject name itself, and the signature below uses the same key, which
    // makes the certificate self-signed.
    X509_set_issuer_name(x509, name);
    X509_set_pubkey(x509, sharedKey());
    if (options.keyUsage) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, x509, x509, nullptr, nullptr, 0);
        // Both variants are marked critical. With digitalSignature off, only keyEncipherment is
        // present, so the certificate has no signing usage.
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_key_usage,
                                                  options.digitalSignature ? "critical,digitalSignature,nonRepudiation"
                                                                           : "critical,keyEncipherment");
        X509_add_ext(x509, ext, -1);
        X509_EXTENSION_free(ext);
    }
    if (X509_sign(x509, sharedKey(), EVP_sha256()) <= 0)
        throw std::runtime_error("signing the test certificate failed");
    return x509;
}

// i2d_X509 with a null output pointer makes OpenSSL allocate the buffer, which is copied and then
// released. PEM goes through a memory BIO the same way. The thumbprint hashes the DER bytes,
// giving 40 upper-case hex characters.
TestCert describe(X509* x509)
{
    TestCert result;
    unsigned char* out = nullptr;
    const int length = i2d_X509(x509, &out);
    result.der = QByteArray(reinterpret_cast<const char*>(out), length);
    OPENSSL_free(out);
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, x509);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    result.pem = QByteArray(data, size);
    BIO_free(bio);
    result.thumbprint =
        QString::fromLatin1(QCryptographicHash::hash(result.der, QCryptographicHash::Sha1).toHex().toUpper());
    return result;
}

} // namespace

// The certificate is freed once described, so the result holds only copies of its encodings.
TestCert makeCertificate(const CertOptions& options)
{
    X509* x509 = build(options);
    TestCert result = describe(x509);
    X509_free(x509);
    return result;
}

// describe() runs before the X509 is freed, so the optional descriptor matches the certificate
// inside the bundle. The zero arguments leave algorithms, iteration counts and key type to
// OpenSSL's defaults.
QByteArray makePkcs12(const CertOptions& options, const QString& password, TestCert* certificate)
{
    X509* x509 = build(options);
    if (certificate)
        *certificate = describe(x509);
    const QByteArray pass = password.toUtf8();
    PKCS12* p12 = PKCS12_create(pass.constData(), "test", sharedKey(), x509, nullptr, 0, 0, 0, 0, 0);
    // Freed before the failure check, so the throw below leaves nothing of it behind.
    X509_free(x509);
    if (!p12)
        throw std::runtime_error("PKCS12_create failed");
    unsigned char* out = nullptr;
    const int length = i2d_PKCS12(p12, &out);
    QByteArray bytes(reinterpret_cast<const char*>(out), length);
    OPENSSL_free(out);
    PKCS12_free(p12);
    return bytes;
}

// WriteOnly truncates an existing file of the same name. A failed open or a short write throws
// instead of returning a path.
QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("writing a test file failed");
    return path;
}

} // namespace orvina::test
