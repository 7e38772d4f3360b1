#include "internet/ReleaseKey.h"

#include <QFile>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace orvina::internet {

namespace {

constexpr qsizetype kSignatureSize = 64;

} // namespace

void ReleaseVerifier::KeyFree::operator()(EVP_PKEY* key) const
{
    EVP_PKEY_free(key);
}

const ReleaseVerifier& ReleaseVerifier::builtIn()
{
    static const ReleaseVerifier key{QByteArray(kReleaseKeyPem)};
    return key;
}

ReleaseVerifier::ReleaseVerifier(const QByteArray& publicKeyPem)
{
    BIO* bio = BIO_new_mem_buf(publicKeyPem.constData(), int(publicKeyPem.size()));
    if (!bio)
        return;
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    // Only Ed25519: an RSA or EC key here would be a different promise than the one published.
    if (key && EVP_PKEY_get_base_id(key) == EVP_PKEY_ED25519)
        m_key.reset(key);
    else
        EVP_PKEY_free(key);
    ERR_clear_error();
}

ReleaseVerifier::~ReleaseVerifier() = default;

bool ReleaseVerifier::verifyFile(const QString& path, const QByteArray& signature, QString* error) const
{
    if (!m_key) {
        *error = QStringLiteral("no usable release key");
        return false;
    }
    if (signature.size() != kSignatureSize) {
        *error = QStringLiteral("no signature");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    // Ed25519 signs the message as a whole: the package is mapped rather than read into memory.
    const qint64 size = file.size();
    const uchar* data = size > 0 ? file.map(0, size) : nullptr;
    static const uchar empty = 0;
    if (size > 0 && !data) {
        *error = file.errorString();
        return false;
    }
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const bool ok = context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, m_key.get()) == 1 &&
                    EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.constData()),
                                     size_t(signature.size()), data ? data : &empty, size_t(size)) == 1;
    EVP_MD_CTX_free(context);
    if (!ok) {
        ERR_clear_error(); // a refused signature is an answer, not an error for the next OpenSSL user
        *error = QStringLiteral("signature does not match");
    }
    return ok;
}

} // namespace orvina::internet
