#pragma once
// Certificates made on the spot with OpenSSL, in the shapes the stores must tell apart.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace orvina::test {

struct CertOptions {
    QString commonName = QStringLiteral("Jan Novák");
    QString organisation = QStringLiteral("Firma s.r.o.");
    QDateTime notBefore;          // invalid: a day before now
    QDateTime notAfter;           // invalid: a year after now
    bool keyUsage = true;         // with a key-usage extension
    bool digitalSignature = true; // digitalSignature in it (else keyEncipherment only)
};

struct TestCert {
    QByteArray der;
    QByteArray pem;
    QString thumbprint; // upper-case hex SHA-1 of the DER form, computed independently
};

TestCert makeCertificate(const CertOptions& options);
// The certificate with its private key as PKCS#12.
QByteArray makePkcs12(const CertOptions& options, const QString& password, TestCert* certificate = nullptr);
// Writes bytes to a new file in the folder; returns its path.
QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes);

} // namespace orvina::test
