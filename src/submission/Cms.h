#pragma once
// The two CMS structures of a submission, over the exact bytes the agency checks: a detached
// signature and the encrypted content for the agency's certificate.
#include <QByteArray>
#include <QString>
#include <stdexcept>

typedef struct evp_pkey_st EVP_PKEY;

namespace orvina {

class CmsError : public std::runtime_error {
public:
    explicit CmsError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Triple DES unless the setting names RC4 exactly ("3DES", empty and anything else: Triple DES).
enum class ContentCipher { TripleDes, Rc4 };
ContentCipher CipherFromSetting(const QString& algorithm);

// The bytes that are signed and encrypted: the document text as UTF-16LE, without a byte-order mark.
QByteArray DocumentBytes(const QString& documentText);

// Detached signed-data in DER: SHA-256, RSA PKCS#1 v1.5, the signer's certificate included, the
// content taken as binary (no MIME canonicalisation).
QByteArray CmsSignDetached(const QByteArray& content, const QByteArray& signerDer, EVP_PKEY* key);
// Enveloped-data in DER for one recipient (key transport RSA PKCS#1 v1.5): Triple DES with its
// 168-bit key or RC4 with 128 bits.
QByteArray CmsEncrypt(const QByteArray& content, const QByteArray& recipientDer, ContentCipher cipher);

// Both ready for the envelope, as Base64 on one line.
QString Base64Text(const QByteArray& der);

// Makes RC4 and 3DES available (legacy provider beside the default one); idempotent.
void LoadCryptoProviders();

} // namespace orvina
