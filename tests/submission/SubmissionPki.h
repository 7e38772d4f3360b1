#pragma once
// A small PKI made with the openssl command line, independent of the program's own code: a test CA,
// a signer issued by it (with its PKCS#12 identity) and the agency's encryption certificate with a
// key of its own.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvina::test {

struct Pki {
    QString folder;
    QString caCert;
    QString signerCert, signerKey, signerP12; // the identity is protected by kPkiPassword
    QString agencyCert, agencyKey;
    QByteArray signerDer, agencyDer;
};

inline const QString kPkiPassword = QStringLiteral("Tajné heslo 1");

// Made once per process in a folder that lives as long as the process.
const Pki& testPki();

struct OpensslRun {
    int exitCode = -1;
    QByteArray output;
};
OpensslRun runOpenssl(const QStringList& arguments);

} // namespace orvina::test
