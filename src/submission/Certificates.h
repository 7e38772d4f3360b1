#pragma once
// Certificate stores: one folder per store name below "<data folder>/certs/". A store holds
// certificates as PEM or DER files and signing identities as PKCS#12 files named after the
// certificate's thumbprint ("<THUMBPRINT>.p12" beside "<THUMBPRINT>.crt"). The PKCS#12 file stays
// encrypted on disk; its password is asked when the key is first needed and the key is then kept in
// memory for the rest of the process.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

typedef struct evp_pkey_st EVP_PKEY;

namespace orvina {

class TDM;

class CertificateError : public std::runtime_error {
public:
    explicit CertificateError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

struct Certificate {
    QString thumbprint; // SHA-1 of the DER form, upper-case hexadecimal
    QString subject;    // "CN=..., O=..., C=CZ"
    QString issuer;
    QString subjectCN;
    QString issuerCN;
    QDateTime notBefore;
    QDateTime notAfter;
    int version = 0;               // 1 to 3
    QString serialNumber;          // upper-case hexadecimal
    bool digitalSignature = false; // key usage allows signing (no key-usage extension: any use)
    bool hasPrivateKey = false;
    QString store;   // folder name of the store
    QString file;    // the certificate file
    QString keyFile; // the PKCS#12 identity, empty without a private key
    QByteArray der;

    // Within the validity period; trust and revocation are not checked.
    bool isValid() const;
    bool isValidAt(const QDateTime& moment) const;
};
using CertificateList = QList<Certificate>;

// Reads a certificate from DER bytes; throws CertificateError for anything else.
Certificate certificateFromDer(const QByteArray& der);
// The value of "CN" of a distinguished name, cut at every comma into name=value pairs.
QString distinguishedNameCN(const QString& name);

class CertificateStores {
public:
    static const QStringList kStandardStores; // created on first use

    // The stores of the process: below the data folder of the data module.
    static CertificateStores& instance();

    explicit CertificateStores(const QString& root = {});
    void setRoot(const QString& root);
    QString root() const;

    // Letters, digits, "_" and "-": the name becomes a folder name.
    static bool isValidStoreName(const QString& name);
    static QStringList splitStoreList(const QString& storeList);

    // Every certificate of the listed stores, in list order. A name that is not a store is an error
    // of the whole list (CertificateError).
    CertificateList load(const QString& storeList) const;
    // The folder of an existing store, or empty.
    QString storeFolder(const QString& name) const;

    // Imports a .p12/.pfx identity (asking its password, again after a wrong one) or the
    // certificates of a .pem/.crt/.cer file into the store (created when missing). Returns the
    // imported certificate, none when the password prompt was cancelled; throws CertificateError.
    std::optional<Certificate> importFile(const QString& path, const QString& storeName);

    // The private key of a certificate with an identity file; asks the password once per process
    // (again after a wrong one, which is reported). Null when cancelled or unreadable.
    std::shared_ptr<EVP_PKEY> privateKey(const Certificate& certificate);
    void forgetKeys();
    // The private key opened with the given passphrase and not kept (signing asks for it each
    // time). Raises CertificateError naming the certificate for a wrong passphrase or a broken file.
    static std::shared_ptr<EVP_PKEY> openPrivateKey(const Certificate& certificate, const QString& passphrase);

private:
    void ensureStandardStores() const;
    QString createStore(const QString& name) const;

    QString m_root;
    mutable QMutex m_mutex;
    std::map<QString, std::shared_ptr<EVP_PKEY>> m_keys; // by thumbprint
};

// The selection dialog: the chosen index into the list, or none.
using CertificateChooser =
    std::function<std::optional<int>(const QString& title, const QString& text, const CertificateList& list)>;
void setCertificateChooser(CertificateChooser chooser);

// The operations of the program over the process's stores. Loading says whether the stores could
// be read; finding and selecting give none for a certificate that is not there (or not chosen) and
// throw CertificateError for a store list that cannot be read, which is not the same.
bool LoadStoreCertificates(const QString& storeList, CertificateList& collection);
std::optional<Certificate> FindCertificate(const QString& thumbprint, const QString& storeList);
std::optional<Certificate> SelectEncryptionCertificate(bool agencyOnly, const QString& storeList);
std::optional<Certificate> SelectSigningCertificate(bool signingOnly, const QString& storeList);
// Our stores check only the validity period, which is all the program wants; kept so that each
// validity test reads as before.
void SetTimeValidityCheck(Certificate& certificate);
int CertificateDaysLeft(const std::optional<Certificate>& certificate);
QString CertificateWarning(const std::optional<Certificate>& certificate, bool signing);
// The six rows (caption, value) of the details list; none for no certificate.
QList<QPair<QString, QString>> CertificateDetails(const std::optional<Certificate>& certificate);

// The stores below the data module's data folder, and the organisations' certificate cache on top
// of its signing stores.
void installCertificateStores(TDM& dm);
// The login's warning for the user's signing certificate; a store that cannot be read gives its
// error as the warning.
QString SigningCertificateWarning(TDM& dm, const QString& thumbprint);

} // namespace orvina
