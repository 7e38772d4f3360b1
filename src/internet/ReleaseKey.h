#pragma once
// The maker's release key: an Ed25519 public key built into the program (packaging/release-key.pub.pem
// at build time) that every update package must be signed with before it is installed.
#include <QByteArray>
#include <QString>
#include <memory>

typedef struct evp_pkey_st EVP_PKEY;

namespace orvina::internet {

class ReleaseVerifier {
public:
    // The key built into the program.
    static const ReleaseVerifier& builtIn();
    // Another public key (PEM); the tests sign with a throw-away key.
    explicit ReleaseVerifier(const QByteArray& publicKeyPem);
    ~ReleaseVerifier();
    ReleaseVerifier(const ReleaseVerifier&) = delete;
    ReleaseVerifier& operator=(const ReleaseVerifier&) = delete;

    // False when the PEM is not an Ed25519 public key; such a verifier accepts nothing.
    bool usable() const { return m_key != nullptr; }
    // True when `signature` is this key's Ed25519 signature of the whole file.
    bool verifyFile(const QString& path, const QByteArray& signature, QString* error) const;

private:
    struct KeyFree {
        void operator()(EVP_PKEY* key) const;
    };
    std::unique_ptr<EVP_PKEY, KeyFree> m_key;
};

// The PEM text of the built-in key (generated from ORVINA_RELEASE_KEY).
extern const char* const kReleaseKeyPem;

} // namespace orvina::internet
