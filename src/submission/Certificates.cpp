/*
 * Keeps certificates in folder stores under a root folder and reads, imports and describes them
 * with OpenSSL. Each store is a subfolder holding certificate files and PKCS#12 identities named
 * by the certificate's SHA-1 thumbprint, and load pairs them by that name. importFile copies a
 * file into a store, while privateKey and openPrivateKey open an identity with a password. Keys
 * opened by privateKey and importFile are cached per thumbprint under the mutex until the root
 * changes or forgetKeys runs. The free functions find, select, describe and warn about
 * certificates on top of CertificateStores::instance(), and selection is shown through the chooser
 * set by setCertificateChooser.
 */
#include "submission/Certificates.h"

#include "core/Clock.h"
#include "core/DateTimeFormat.h"
#include "datamodule/DataModule.h"
#include "platform/AppFolders.h"
#include "platform/Interaction.h"
#include "platform/PrivateFiles.h"
#include "records/Firma.h"
#include "submission/Cms.h"
#include "submission/OpensslHandles.h"
#include "submission/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <mutex>

namespace orvina {

namespace {

using namespace ossl;
using Pkcs12Ptr = std::unique_ptr<PKCS12, Deleter<PKCS12, PKCS12_free>>;
using BnPtr = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;

// PKCS#12 files from older tools use RC2 and 3DES, which live in the legacy provider.
void loadProviders()
{
    LoadCryptoProviders();
}

// Returns the memory BIO's contents decoded as UTF-8; the data itself stays owned by the BIO.
QString bioText(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QString::fromUtf8(data, size);
}

QString nameText(const X509_NAME* name)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    // Produces the RFC 2253 form without escaping non-ASCII bytes, so UTF-8 names stay readable,
    // and with ", " between the parts; distinguishedNameCN later splits this text at the commas.
    const unsigned long flags = (XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB & ~XN_FLAG_SEP_MASK) | XN_FLAG_SEP_CPLUS_SPC;
    X509_NAME_print_ex(bio.get(), name, 0, flags);
    return bioText(bio.get());
}

QString commonName(const X509_NAME* name)
{
    // Only the first common name entry is read; a missing entry or a failed conversion gives an
    // empty string.
    const int index = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    if (index < 0)
        return {};
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index)));
    if (length < 0)
        return {};
    const QString result = QString::fromUtf8(reinterpret_cast<const char*>(utf8), length);
    OPENSSL_free(utf8);
    return result;
}

QDateTime asn1Time(const ASN1_TIME* time)
{
    // A missing or unparsable time yields an invalid QDateTime, which makes isValidAt false.
    // struct tm counts years from 1900 and months from 0, so both are shifted, and the result is
    // in UTC.
    struct tm parts {};
    if (!time || ASN1_TIME_to_tm(time, &parts) != 1)
        return {};
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

QByteArray toDer(X509* x509)
{
    unsigned char* out = nullptr;
    // With a null output pointer, i2d_X509 allocates the buffer; the bytes are copied into the
    // QByteArray and the buffer is freed.
    const int length = i2d_X509(x509, &out);
    if (length <= 0)
        return {};
    QByteArray der(reinterpret_cast<const char*>(out), length);
    OPENSSL_free(out);
    return der;
}

Certificate describe(X509* x509)
{
    Certificate c;
    c.der = toDer(x509);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int mdLength = 0;
    // The thumbprint is the uppercase hex of the SHA-1 over the DER, 40 characters long. Stores
    // name their key and certificate files after it, and FindCertificate compares against it.
    X509_digest(x509, EVP_sha1(), md, &mdLength);
    c.thumbprint = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(md), int(mdLength)).toHex()).toUpper();
    c.subject = nameText(X509_get_subject_name(x509));
    c.issuer = nameText(X509_get_issuer_name(x509));
    c.subjectCN = commonName(X509_get_subject_name(x509));
    c.issuerCN = commonName(X509_get_issuer_name(x509));
    c.notBefore = asn1Time(X509_get0_notBefore(x509));
    c.notAfter = asn1Time(X509_get0_notAfter(x509));
    // OpenSSL counts versions from 0, so a v3 certificate reports 2 and is stored as 3.
    c.version = int(X509_get_version(x509)) + 1;
    BnPtr serial(ASN1_INTEGER_to_BN(X509_get0_serialNumber(x509), nullptr));
    if (serial) {
        // The serial number is kept as hex from BN_bn2hex and is left empty if the conversion
        // fails.
        char* hex = BN_bn2hex(serial.get());
        c.serialNumber = QString::fromLatin1(hex);
        OPENSSL_free(hex);
    }
    // A certificate without a key usage extension counts as allowing signatures, because OpenSSL
    // then reports every usage bit.
    c.digitalSignature = (X509_get_key_usage(x509) & KU_DIGITAL_SIGNATURE) != 0;
    return c;
}

// Every certificate of a file: PEM blocks, else one DER certificate.
std::vector<X509Ptr> readCertificates(const QByteArray& bytes)
{
    std::vector<X509Ptr> result;
    BioPtr bio(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
    // Reads PEM blocks until the next one fails. The failure at the end of the data leaves an
    // error on the OpenSSL queue, which is cleared so later calls do not see it.
    while (X509* x509 = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr))
        result.emplace_back(x509);
    ERR_clear_error();
    // The whole buffer is tried once as a single DER certificate only when no PEM block was found.
    // A file of two PEM blocks gives two entries, a binary .cer gives one, and anything else gives
    // none.
    if (result.empty()) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
        if (X509* x509 = d2i_X509(nullptr, &p, long(bytes.size())))
            result.emplace_back(x509);
        ERR_clear_error();
    }
    return result;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CertificateError(texts::kCertReadError.arg(QDir::toNativeSeparators(path)));
    return file.readAll();
}

// The folder of a store (names are not case-sensitive, as on the system the lists were written
// for), tightened to the owner; empty when there is none.
QString existingStore(const QString& root, const QString& name)
{
    // The first subfolder whose name matches ignoring case wins, so "my" finds a folder "My". The
    // returned path ends with a slash: callers append file names to it and chop the slash to get
    // the store name.
    const QDir base(root);
    for (const QString& entry : base.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            PrivateFiles::restrictFolderAndFiles(base.filePath(entry));
            return base.filePath(entry) + QLatin1Char('/');
        }
    return {};
}

// Owner-only from the moment the file exists: a private key must never be readable by others.
void writePrivateFile(const QString& path, const QByteArray& bytes)
{
    // NewOnly fails on an existing file, so any old file is removed first, and the owner-only
    // permissions are set when the file is created. A short write or a failed flush throws.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.flush())
        throw CertificateError(texts::kCertWriteError.arg(QDir::toNativeSeparators(path)));
}

QByteArray pemOf(const QByteArray& der)
{
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    // Converts DER back to a PEM block for the .crt files that importFile writes.
    X509Ptr x509(d2i_X509(nullptr, &p, long(der.size())));
    BioPtr bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), x509.get());
    return bioText(bio.get()).toLatin1();
}

enum class Pkcs12Result { Ok, WrongPassword, Broken };

// Opens an identity with a password; an empty password is tried both as "" and as none.
Pkcs12Result openPkcs12(const QByteArray& bytes, const QString& password, X509Ptr& cert, std::shared_ptr<EVP_PKEY>& key)
{
    loadProviders();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    // Bytes that do not parse as PKCS#12 are Broken; otherwise the loop below starts from
    // WrongPassword.
    Pkcs12Ptr p12(d2i_PKCS12(nullptr, &p, long(bytes.size())));
    if (!p12) {
        ERR_clear_error();
        return Pkcs12Result::Broken;
    }
    QByteArray pass = password.toUtf8();
    // An empty password is tried both as "" and as no password; a given password is tried once.
    const char* candidates[] = {pass.constData(), nullptr};
    const int count = password.isEmpty() ? 2 : 1;
    Pkcs12Result result = Pkcs12Result::WrongPassword;
    for (int i = 0; i < count && result != Pkcs12Result::Ok; ++i) {
        const char* candidate = candidates[i];
        // A MAC that fails for this candidate keeps WrongPassword and moves on to the next
        // candidate. A length of -1 means a zero-terminated string, and 0 goes with the null
        // password. A parse failure after a good MAC counts as Broken.
        if (PKCS12_mac_present(p12.get()) && !PKCS12_verify_mac(p12.get(), candidate, candidate ? -1 : 0))
            continue;
        EVP_PKEY* pkey = nullptr;
        X509* x509 = nullptr;
        STACK_OF(X509)* ca = nullptr;
        if (PKCS12_parse(p12.get(), candidate, &pkey, &x509, &ca) != 1) {
            result = Pkcs12Result::Broken;
            continue;
        }
        // The extra chain certificates are not kept.
        freeCertStack(ca);
        cert.reset(x509);
        key.reset(pkey, EVP_PKEY_free);
        result = Pkcs12Result::Ok;
    }
    // The UTF-8 copy of the password is overwritten before it is released, and the errors left by
    // failed attempts are cleared.
    pass.fill('\0');
    ERR_clear_error();
    return result;
}

CertificateChooser g_chooser;

// The store list's certificates; the narrowing happens before the dialog.
std::optional<Certificate> select(const QString& storeList, const std::function<bool(const Certificate&)>& filter,
                                  const QString& title, const QString& text)
{
    // Without a chooser nothing is loaded or shown.
    if (!g_chooser)
        return std::nullopt;
    // A store that cannot be read is an error, not an empty store.
    const CertificateList all = CertificateStores::instance().load(storeList);
    CertificateList offered;
    for (const Certificate& c : all)
        if (!filter || filter(c))
            offered.append(c);
    // The chooser returns an index into offered; a missing or out-of-range index counts as a
    // cancel.
    const std::optional<int> chosen = g_chooser(title, text, offered);
    if (!chosen || *chosen < 0 || *chosen >= offered.size())
        return std::nullopt;
    return offered.at(*chosen);
}

class StoreCertificateLookup : public CertificateLookup {
public:
    explicit StoreCertificateLookup(TDM& dm) : m_dm(dm) {}
    // Gives the panels the days left and whether a private key file exists. It returns nothing
    // when the certificate is not found, is not valid now, or its store cannot be read.
    std::optional<CertificateState> findSigning(const QString& thumbprint) override
    {
        std::optional<Certificate> found;
        try {
            found = FindCertificate(thumbprint, m_dm.switches().signStores);
        } catch (const CertificateError&) {
            // The panels only show whether the certificate is usable; the editors and the
            // submission report the store's error.
        }
        if (!found)
            return std::nullopt;
        return CertificateState{CertificateDaysLeft(found), found->hasPrivateKey};
    }

private:
    TDM& m_dm;
};

} // namespace

// The message is kept as UTF-8 through toStdString.
CertificateError::CertificateError(const QString& message) : std::runtime_error(message.toStdString())
{
}

bool Certificate::isValid() const
{
    return isValidAt(Clock::now());
}

bool Certificate::isValidAt(const QDateTime& moment) const
{
    // Both ends are inclusive, and an invalid date at either end makes the certificate invalid.
    return notBefore.isValid() && notAfter.isValid() && notBefore <= moment && moment <= notAfter;
}

Certificate certificateFromDer(const QByteArray& der)
{
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    X509Ptr x509(d2i_X509(nullptr, &p, long(der.size())));
    // Errors are cleared before the check, so a failed parse leaves nothing on the OpenSSL queue;
    // the message is given an empty file name.
    ERR_clear_error();
    if (!x509)
        throw CertificateError(texts::kCertBadFile.arg(QString()));
    return describe(x509.get());
}

QString distinguishedNameCN(const QString& name)
{
    // Splits the DN text at commas and returns the value of the first part whose key is CN,
    // ignoring case: "CN=Signer, O=Office" gives "Signer".
    for (const QString& pair : name.split(QLatin1Char(','))) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq > 0 && pair.left(eq).trimmed().compare(QStringLiteral("CN"), Qt::CaseInsensitive) == 0)
            return pair.mid(eq + 1).trimmed();
    }
    return {};
}

// ensureStandardStores creates these four stores under every root.
const QStringList CertificateStores::kStandardStores = {QStringLiteral("My"), QStringLiteral("CA"),
                                                        QStringLiteral("Root"), QStringLiteral("Addressbook")};

CertificateStores& CertificateStores::instance()
{
    // One shared instance serves the whole program and is created on first use.
    static CertificateStores stores;
    return stores;
}

CertificateStores::CertificateStores(const QString& root)
{
    setRoot(root);
}

void CertificateStores::setRoot(const QString& root)
{
    // Cached keys belong to the old root's identities, so they are dropped along with it.
    QMutexLocker lock(&m_mutex);
    m_root = root;
    m_keys.clear();
}

QString CertificateStores::root() const
{
    QMutexLocker lock(&m_mutex);
    // An explicit root is used as given. Otherwise the root is the certs subfolder of the data
    // module's data folder, or of the default data folder when no data module exists. Either
    // result ends with a slash.
    if (!m_root.isEmpty())
        return AppFolders::withSlash(m_root);
    const QString data = TDM::instance() ? TDM::instance()->dataFolder() : AppFolders::defaultDataFolder();
    return AppFolders::withSlash(data) + QStringLiteral("certs/");
}

bool CertificateStores::isValidStoreName(const QString& name)
{
    // Only letters, digits, underscore and hyphen are accepted, so a name cannot hold a path
    // separator or a dot and always names one folder directly under the root.
    if (name.isEmpty())
        return false;
    for (const QChar ch : name)
        if (!ch.isLetterOrNumber() && ch != QLatin1Char('_') && ch != QLatin1Char('-'))
            return false;
    return true;
}

QStringList CertificateStores::splitStoreList(const QString& storeList)
{
    QStringList names;
    // Splits at commas and trims each part: "My, CA,,Root" gives My, CA and Root.
    for (const QString& part : storeList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

void CertificateStores::ensureStandardStores() const
{
    // Checked on every opening: a store copied in or loosened since must not stay readable to others.
    PrivateFiles::makeFolder(root());
    // The stores a system always has exist here too, so the default lists find them.
    for (const QString& name : kStandardStores)
        createStore(name);
}

// An invalid name gives an empty path rather than an error; a valid name gives an empty path only
// when its folder does not exist.
QString CertificateStores::storeFolder(const QString& name) const
{
    if (!isValidStoreName(name))
        return {};
    ensureStandardStores();
    return existingStore(root(), name);
}

QString CertificateStores::createStore(const QString& name) const
{
    // A folder that matches ignoring case is reused, and existingStore also restricts its
    // permissions. Otherwise the folder is made under the given name, and a failure throws.
    if (!isValidStoreName(name))
        throw CertificateError(texts::kCertBadStoreName.arg(name));
    const QString base = root();
    const QString existing = existingStore(base, name);
    if (!existing.isEmpty())
        return existing;
    const QString folder = QDir(base).filePath(name);
    if (!PrivateFiles::makeFolder(folder))
        throw CertificateError(texts::kCertWriteError.arg(QDir::toNativeSeparators(folder)));
    return folder + QLatin1Char('/');
}

CertificateList CertificateStores::load(const QString& storeList) const
{
    // Any invalid or missing store in the list throws, so one bad name fails the whole list, while
    // an unreadable file inside a store is skipped.
    CertificateList collection;
    for (const QString& name : splitStoreList(storeList)) {
        if (!isValidStoreName(name))
            throw CertificateError(texts::kCertBadStoreName.arg(name));
        const QString folder = storeFolder(name);
        if (folder.isEmpty())
            throw CertificateError(texts::kCertNoStore.arg(name));
        const QDir dir(folder);
        // Certificate files are read in case-insensitive name order, which keeps the order of the
        // result stable.
        const QStringList files = dir.entryList(
            {QStringLiteral("*.crt"), QStringLiteral("*.cer"), QStringLiteral("*.pem"), QStringLiteral("*.der")},
            QDir::Files, QDir::Name | QDir::IgnoreCase);
        const QStringList identities = dir.entryList({QStringLiteral("*.p12"), QStringLiteral("*.pfx")}, QDir::Files);
        for (const QString& fileName : files) {
            QFile file(dir.filePath(fileName));
            if (!file.open(QIODevice::ReadOnly))
                continue; // an unreadable file is not the whole store's failure
            for (const X509Ptr& x509 : readCertificates(file.readAll())) {
                Certificate c = describe(x509.get());
                // The store name is the folder's last component; chopped(1) removes the trailing
                // slash first.
                c.store = QFileInfo(folder.chopped(1)).fileName();
                c.file = file.fileName();
                // An identity is paired with a certificate when its base name equals the
                // thumbprint ignoring case, for example abcd.p12 for thumbprint ABCD.
                // hasPrivateKey records only that such a file exists.
                for (const QString& identity : identities)
                    if (QFileInfo(identity).completeBaseName().compare(c.thumbprint, Qt::CaseInsensitive) == 0)
                        c.keyFile = dir.filePath(identity);
                c.hasPrivateKey = !c.keyFile.isEmpty();
                collection.append(c);
            }
        }
    }
    return collection;
}

std::optional<Certificate> CertificateStores::importFile(const QString& path, const QString& storeName)
{
    if (!isValidStoreName(storeName))
        throw CertificateError(texts::kCertBadStoreName.arg(storeName));
    // The file is read before any store is touched, so an unreadable file changes nothing.
    const QByteArray bytes = readFile(path);
    const QString shownName = QFileInfo(path).fileName();
    const QString suffix = QFileInfo(path).suffix().toLower();
    ensureStandardStores();
    if (suffix == QLatin1String("p12") || suffix == QLatin1String("pfx")) {
        X509Ptr cert;
        std::shared_ptr<EVP_PKEY> key;
        // Asks again after each wrong password. A cancel returns no certificate, and a file that
        // cannot be parsed throws.
        for (;;) {
            const std::optional<QString> password =
                interaction().askText(texts::kCertImportCaption, texts::kCertFilePassword.arg(shownName), {}, true);
            if (!password)
                return std::nullopt;
            const Pkcs12Result result = openPkcs12(bytes, *password, cert, key);
            if (result == Pkcs12Result::Ok)
                break;
            if (result == Pkcs12Result::Broken)
                throw CertificateError(texts::kCertNoIdentity.arg(shownName));
            interaction().error(texts::kCertWrongPassword, texts::kCertImportCaption);
        }
        // The identity must hold both a certificate and the private key that matches it.
        if (!cert || !key || X509_check_private_key(cert.get(), key.get()) != 1) {
            ERR_clear_error();
            throw CertificateError(texts::kCertNoIdentity.arg(shownName));
        }
        Certificate c = describe(cert.get());
        const QString folder = createStore(storeName);
        // The original PKCS#12 bytes and a PEM copy of its certificate are written under the
        // thumbprint, replacing any earlier files of the same certificate, so load pairs them.
        writePrivateFile(folder + c.thumbprint + QStringLiteral(".p12"), bytes);
        writePrivateFile(folder + c.thumbprint + QStringLiteral(".crt"), pemOf(c.der));
        c.store = QFileInfo(folder.chopped(1)).fileName();
        c.file = folder + c.thumbprint + QStringLiteral(".crt");
        c.keyFile = folder + c.thumbprint + QStringLiteral(".p12");
        c.hasPrivateKey = true;
        QMutexLocker lock(&m_mutex);
        // The key opened during import is cached, so privateKey does not ask for the password
        // again until the cache is cleared.
        m_keys[c.thumbprint] = key;
        return c;
    }
    const std::vector<X509Ptr> certificates = readCertificates(bytes);
    if (certificates.empty())
        throw CertificateError(texts::kCertBadFile.arg(shownName));
    const QString folder = createStore(storeName);
    std::optional<Certificate> first;
    // Every certificate in the file is written as its own .crt file. One whose identity is already
    // in the store is marked as having a private key, and the first certificate is returned.
    for (const X509Ptr& x509 : certificates) {
        Certificate c = describe(x509.get());
        c.store = QFileInfo(folder.chopped(1)).fileName();
        c.file = folder + c.thumbprint + QStringLiteral(".crt");
        writePrivateFile(c.file, pemOf(c.der));
        if (QFile::exists(folder + c.thumbprint + QStringLiteral(".p12"))) {
            c.keyFile = folder + c.thumbprint + QStringLiteral(".p12");
            c.hasPrivateKey = true;
        }
        if (!first)
            first = c;
    }
    return first;
}

std::shared_ptr<EVP_PKEY> CertificateStores::privateKey(const Certificate& certificate)
{
    {
        // The lock is held only for the cache lookup, not while the file is read or the password
        // is asked for.
        QMutexLocker lock(&m_mutex);
        const auto it = m_keys.find(certificate.thumbprint);
        if (it != m_keys.end())
            return it->second;
    }
    if (certificate.keyFile.isEmpty())
        return nullptr;
    QByteArray bytes;
    try {
        bytes = readFile(certificate.keyFile);
    } catch (const CertificateError& e) {
        interaction().error(e.message(), texts::kCertKeyCaption);
        return nullptr;
    }
    // The prompt names the common name, or the full subject when there is none.
    const QString who = certificate.subjectCN.isEmpty() ? certificate.subject : certificate.subjectCN;
    for (;;) {
        const std::optional<QString> password =
            interaction().askText(texts::kCertKeyCaption, texts::kCertKeyPassword.arg(who), {}, true);
        if (!password)
            return nullptr;
        X509Ptr cert;
        std::shared_ptr<EVP_PKEY> key;
        const Pkcs12Result result = openPkcs12(bytes, *password, cert, key);
        // A wrong password asks again. A broken file, or one without a key, reports an error and
        // ends with no key. A key that opens is cached under the thumbprint.
        if (result == Pkcs12Result::Broken || (result == Pkcs12Result::Ok && !key)) {
            interaction().error(texts::kCertNoIdentity.arg(QDir::toNativeSeparators(certificate.keyFile)),
                                texts::kCertKeyCaption);
            return nullptr;
        }
        if (result == Pkcs12Result::Ok) {
            QMutexLocker lock(&m_mutex);
            m_keys[certificate.thumbprint] = key;
            return key;
        }
        interaction().error(texts::kCertWrongPassword, texts::kCertKeyCaption);
    }
}

std::shared_ptr<EVP_PKEY> CertificateStores::openPrivateKey(const Certificate& certificate, const QString& passphrase)
{
    // Unlike privateKey, this takes the passphrase directly, throws instead of prompting and
    // leaves the cache unchanged.
    const QString who = certificate.subjectCN.isEmpty() ? certificate.subject : certificate.subjectCN;
    if (certificate.keyFile.isEmpty())
        throw CertificateError(texts::kCertNoIdentity.arg(QDir::toNativeSeparators(certificate.file)));
    X509Ptr cert;
    std::shared_ptr<EVP_PKEY> key;
    const Pkcs12Result result = openPkcs12(readFile(certificate.keyFile), passphrase, cert, key);
    if (result == Pkcs12Result::WrongPassword)
        throw CertificateError(texts::kCertKeyWrongPassword.arg(who));
    if (result == Pkcs12Result::Broken || !key)
        throw CertificateError(texts::kCertNoIdentity.arg(QDir::toNativeSeparators(certificate.keyFile)));
    return key;
}

void CertificateStores::forgetKeys()
{
    // Drops the cached keys, so the next privateKey call asks for the password again.
    QMutexLocker lock(&m_mutex);
    m_keys.clear();
}

void setCertificateChooser(CertificateChooser chooser)
{
    g_chooser = std::move(chooser);
}

// Turns any exception from load into false with an empty collection.
bool LoadStoreCertificates(const QString& storeList, CertificateList& collection)
{
    collection.clear();
    try {
        collection = CertificateStores::instance().load(storeList);
        return true;
    } catch (const std::exception&) {
        collection.clear();
        return false;
    }
}

std::optional<Certificate> FindCertificate(const QString& thumbprint, const QString& storeList)
{
    // The thumbprint is trimmed and uppercased to match describe's uppercase hex. An empty one
    // finds nothing without loading any store.
    const QString wanted = thumbprint.trimmed().toUpper();
    if (wanted.isEmpty())
        return std::nullopt;
    // A store that cannot be read is an error, not a certificate that is missing.
    CertificateList all = CertificateStores::instance().load(storeList);
    // Returns the first match that is valid now, so an expired match gives nothing, just like a
    // missing one.
    for (Certificate& c : all) {
        SetTimeValidityCheck(c);
        if (c.thumbprint == wanted && c.isValid())
            return c;
    }
    return std::nullopt;
}

std::optional<Certificate> SelectEncryptionCertificate(bool agencyOnly, const QString& storeList)
{
    std::function<bool(const Certificate&)> filter;
    if (agencyOnly)
        filter = [](const Certificate& c) {
            return c.isValid() && c.subject.contains(QStringLiteral("CSSZ"), Qt::CaseInsensitive);
        };
    return select(storeList, filter, texts::kCertSelectEncryptionTitle, texts::kCertSelectEncryptionText);
}

std::optional<Certificate> SelectSigningCertificate(bool signingOnly, const QString& storeList)
{
    std::function<bool(const Certificate&)> filter;
    if (signingOnly)
        filter = [](const Certificate& c) { return c.isValid() && c.digitalSignature; };
    return select(storeList, filter, texts::kCertSelectSigningTitle, texts::kCertSelectSigningText);
}

void SetTimeValidityCheck(Certificate&)
{
}

int CertificateDaysLeft(const std::optional<Certificate>& certificate)
{
    if (!certificate || !certificate->isValid())
        return -1;
    // Counts whole days left, truncated: 36 hours gives 1 and less than a day gives 0. A missing
    // or invalid certificate gives -1.
    return int(Clock::now().secsTo(certificate->notAfter) / 86400);
}

QString CertificateWarning(const std::optional<Certificate>& certificate, bool signing)
{
    if (!certificate)
        return {};
    // The checks run in order: invalid, then signing without a key, then fewer than 100 days left.
    // So 99 days warns and 100 does not, and no certificate gives no warning.
    if (!certificate->isValid())
        return texts::kCertInvalid.arg(signing ? texts::kCertSigningWord : texts::kCertEncryptionWord);
    if (signing && !certificate->hasPrivateKey)
        return texts::kCertNoPrivateKey;
    const int days = CertificateDaysLeft(certificate);
    if (days < 100)
        return texts::kCertExpiresIn.arg(signing ? texts::kCertSigningWordGen : texts::kCertEncryptionWordGen)
            .arg(days);
    return {};
}

QList<QPair<QString, QString>> CertificateDetails(const std::optional<Certificate>& certificate)
{
    if (!certificate)
        return {};
    const auto local = [](const QDateTime& moment) {
        // Dates are shown in local time.
        return formatDateTime(QStringLiteral("d.m.yyyy h:nn:ss"), moment.toLocalTime());
    };
    // Holder and issuer show only the common names taken from the DN text.
    return {{texts::kCertIssuedTo, distinguishedNameCN(certificate->subject)},
            {texts::kCertIssuer, distinguishedNameCN(certificate->issuer)},
            {texts::kCertValidFrom, local(certificate->notBefore)},
            {texts::kCertValidTo, local(certificate->notAfter)},
            {texts::kCertVersion, QString::number(certificate->version)},
            {texts::kCertSerial, certificate->serialNumber}};
}

void installCertificateStores(TDM& dm)
{
    // The root follows the data module's data folder (see root()), which the wizard may change.
    static std::unique_ptr<StoreCertificateLookup> lookup;
    // The static keeps the lookup alive after this call, since install receives only a raw
    // pointer. A later call replaces it with a lookup bound to the new data module.
    lookup = std::make_unique<StoreCertificateLookup>(dm);
    CertificateLookup::install(lookup.get());
}

QString SigningCertificateWarning(TDM& dm, const QString& thumbprint)
{
    try {
        // A store error becomes the warning text itself.
        return CertificateWarning(FindCertificate(thumbprint, dm.switches().signStores), true);
    } catch (const CertificateError& error) {
        return error.message();
    }
}

} // namespace orvina
