/*
 * Builds the two CMS structures of a submission with OpenSSL, a detached SHA-256 signature and
 * enveloped data for one recipient, each returned as DER bytes. Each public call loads the
 * providers and clears OpenSSL's error queue first, so that a CmsError raised through fail()
 * carries only the errors of that call. Helpers turn certificate DER and content bytes into
 * OpenSSL objects held by owning pointers, so every exit, a throw included, frees them.
 */
#include "submission/Cms.h"

#include "datamodule/CryptoProviders.h"
#include "submission/OpensslHandles.h"

#include <QStringEncoder>
#include <QStringList>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace orvina {

namespace {

using namespace ossl;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo, CMS_ContentInfo_free>>;
using CipherPtr = std::unique_ptr<EVP_CIPHER, Deleter<EVP_CIPHER, EVP_CIPHER_free>>;

// OpenSSL's queued errors as one text, the queue left empty.
QString opensslErrors()
{
    QStringList lines;
    // ERR_get_error removes the code it returns and gives 0 on an empty queue, which ends the
    // loop.
    while (const unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        lines << QString::fromUtf8(buffer);
    }
    // With nothing queued the message is just "OpenSSL", so a CmsError never has empty text.
    return lines.isEmpty() ? QStringLiteral("OpenSSL") : lines.join(QStringLiteral("; "));
}

[[noreturn]] void fail()
{
    throw CmsError(opensslErrors());
}

X509Ptr certificateFrom(const QByteArray& der)
{
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    X509Ptr x509(d2i_X509(nullptr, &p, long(der.size())));
    if (!x509)
        fail();
    return x509;
}

BioPtr memoryOf(const QByteArray& bytes)
{
    // The memory BIO reads the bytes in place, so the QByteArray must outlive it; in both callers
    // the content parameter does.
    BioPtr bio(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
    if (!bio)
        fail();
    return bio;
}

QByteArray derOf(CMS_ContentInfo* cms)
{
    BioPtr out(BIO_new(BIO_s_mem()));
    if (!out || i2d_CMS_bio(out.get(), cms) != 1)
        fail();
    char* data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    // BIO_get_mem_data points into the BIO's own buffer; the QByteArray copies it before `out` is
    // freed on return.
    return QByteArray(data, int(size));
}

} // namespace

CmsError::CmsError(const QString& message) : std::runtime_error(message.toStdString())
{
}

void LoadCryptoProviders()
{
    loadCryptoProviders();
}

ContentCipher CipherFromSetting(const QString& algorithm)
{
    // The comparison is case-sensitive: "rc4" gives Triple DES.
    return algorithm == QLatin1String("RC4") ? ContentCipher::Rc4 : ContentCipher::TripleDes;
}

QByteArray DocumentBytes(const QString& documentText)
{
    // The encoder's default flags write no byte-order mark.
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    return encoder.encode(documentText);
}

QByteArray CmsSignDetached(const QByteArray& content, const QByteArray& signerDer, EVP_PKEY* key)
{
    LoadCryptoProviders();
    ERR_clear_error();
    if (!key)
        throw CmsError(QStringLiteral("no private key"));
    const X509Ptr signer = certificateFrom(signerDer);
    const BioPtr in = memoryOf(content);
    // CMS_PARTIAL so that the digest can be named before the data are read.
    const unsigned flags = CMS_DETACHED | CMS_BINARY | CMS_PARTIAL;
    // With CMS_PARTIAL, CMS_sign returns a structure without signers, so CMS_add1_signer can add
    // one with SHA-256 before CMS_final reads the content and signs it.
    CmsPtr cms(CMS_sign(nullptr, nullptr, nullptr, nullptr, flags));
    if (!cms || !CMS_add1_signer(cms.get(), signer.get(), key, EVP_sha256(), CMS_BINARY))
        fail();
    if (CMS_final(cms.get(), in.get(), nullptr, CMS_DETACHED | CMS_BINARY) != 1)
        fail();
    return derOf(cms.get());
}

QByteArray CmsEncrypt(const QByteArray& content, const QByteArray& recipientDer, ContentCipher cipher)
{
    LoadCryptoProviders();
    ERR_clear_error();
    X509StackPtr recipients(sk_X509_new_null());
    X509Ptr recipient = certificateFrom(recipientDer);
    if (!recipients || !sk_X509_push(recipients.get(), recipient.get()))
        fail();
    // Released only after a successful push; had the push failed, `recipient` would still free the
    // certificate.
    recipient.release(); // owned by the stack now
    // A null library context uses the providers loaded above, where RC4 and DES-EDE3-CBC come from
    // the legacy one.
    CipherPtr evp(EVP_CIPHER_fetch(nullptr, cipher == ContentCipher::Rc4 ? "RC4" : "DES-EDE3-CBC", nullptr));
    if (!evp)
        fail();
    const BioPtr in = memoryOf(content);
    // Without CMS_DETACHED the encrypted content is part of the structure; CMS_BINARY passes the
    // bytes through unchanged.
    CmsPtr cms(CMS_encrypt(recipients.get(), in.get(), evp.get(), CMS_BINARY));
    if (!cms)
        fail();
    return derOf(cms.get());
}

QString Base64Text(const QByteArray& der)
{
    // Base64 output is ASCII, so Latin-1 decoding is exact; toBase64's default adds no line
    // breaks.
    return QString::fromLatin1(der.toBase64());
}

} // namespace orvina
