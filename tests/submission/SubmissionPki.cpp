/*
 * Builds a throwaway PKI by running the openssl command-line tool: a self-signed CA, then a signer
 * and an agency certificate each signed by that CA, the signer's key and certificate exported to
 * PKCS#12 under kPkiPassword, and DER copies of both issued certificates. Every required openssl
 * step goes through must(), which throws std::runtime_error carrying the command line and
 * openssl's output, so a broken setup fails loudly. testPki() keeps the result in a function-local
 * static, so openssl runs once per process, and the files live in a static temporary folder that
 * lasts until exit.
 */
#include "SubmissionPki.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>

namespace orvina::test {

OpensslRun runOpenssl(const QStringList& arguments)
{
    QProcess process;
    // Merging stderr into stdout lets an error message end up in the output that must() puts into
    // its exception.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    process.waitForFinished(60000);
    // A crash reports -1 instead of an exit code, so must() treats it as a failure.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
}

namespace {

void must(const QStringList& arguments)
{
    const OpensslRun run = runOpenssl(arguments);
    if (run.exitCode != 0)
        throw std::runtime_error("openssl " + arguments.join(QLatin1Char(' ')).toStdString() + ": " +
                                 run.output.toStdString());
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

QByteArray derOf(const QString& pem)
{
    // The DER copy sits next to the PEM with a suffix added, e.g. signer.crt becomes
    // signer.crt.der.
    const QString der = pem + QStringLiteral(".der");
    must({QStringLiteral("x509"), QStringLiteral("-in"), pem, QStringLiteral("-outform"), QStringLiteral("DER"),
          QStringLiteral("-out"), der});
    return readAll(der);
}

// A key and a certificate issued by the CA (or by itself without one).
void issue(const QString& folder, const QString& name, const QString& subject, const QString& keyUsage, bool byCa)
{
    const QString key = folder + QLatin1Char('/') + name + QStringLiteral(".key");
    const QString crt = folder + QLatin1Char('/') + name + QStringLiteral(".crt");
    const QString ext = folder + QLatin1Char('/') + name + QStringLiteral(".ext");
    QFile extFile(ext);
    if (!extFile.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the extensions");
    // The extensions file makes the issued certificate a non-CA one with exactly the given key
    // usages, marked critical; it is applied at signing via -extfile.
    extFile.write(QStringLiteral("keyUsage=critical,%1\nbasicConstraints=CA:FALSE\n").arg(keyUsage).toUtf8());
    extFile.close();
    const QString csr = folder + QLatin1Char('/') + name + QStringLiteral(".csr");
    // -nodes leaves the key unencrypted so signing needs no password, and -utf8 lets the subject
    // carry non-ASCII names such as Novák.
    must({QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
          QStringLiteral("-nodes"), QStringLiteral("-utf8"), QStringLiteral("-subj"), subject,
          QStringLiteral("-keyout"), key, QStringLiteral("-out"), csr});
    QStringList sign{QStringLiteral("x509"),     QStringLiteral("-req"),
                     QStringLiteral("-in"),      csr,
                     QStringLiteral("-days"),    QStringLiteral("365"),
                     QStringLiteral("-extfile"), ext,
                     QStringLiteral("-out"),     crt};
    // Signing by the CA reads ca.crt and ca.key from the same folder, so the CA must be made
    // first; -CAcreateserial writes a serial file there. Otherwise the request is signed with its
    // own key.
    if (byCa)
        sign << QStringLiteral("-CA") << folder + QStringLiteral("/ca.crt") << QStringLiteral("-CAkey")
             << folder + QStringLiteral("/ca.key") << QStringLiteral("-CAcreateserial");
    else
        sign << QStringLiteral("-key") << key;
    must(sign);
}

Pki makePki()
{
    // Static, so the folder outlives this call and is removed only at process exit.
    static QTemporaryDir dir;
    Pki pki;
    pki.folder = dir.path();
    const QString f = pki.folder;
    // The CA is self-signed for ten years with CA:TRUE and only certificate and CRL signing
    // usages.
    must({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
          QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("3650"), QStringLiteral("-subj"),
          QStringLiteral("/C=CZ/O=Test/CN=Orvina Test CA"), QStringLiteral("-addext"),
          QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
          QStringLiteral("keyUsage=critical,keyCertSign,cRLSign"), QStringLiteral("-keyout"),
          f + QStringLiteral("/ca.key"), QStringLiteral("-out"), f + QStringLiteral("/ca.crt")});
    issue(f, QStringLiteral("signer"), QStringLiteral("/C=CZ/O=Firma s.r.o./CN=Jan Novák"),
          QStringLiteral("digitalSignature,nonRepudiation"), true);
    issue(f, QStringLiteral("agency"), QStringLiteral("/C=CZ/O=CSSZ/CN=CSSZ podani"),
          QStringLiteral("keyEncipherment,dataEncipherment"), true);
    pki.caCert = f + QStringLiteral("/ca.crt");
    pki.signerCert = f + QStringLiteral("/signer.crt");
    pki.signerKey = f + QStringLiteral("/signer.key");
    pki.signerP12 = f + QStringLiteral("/signer.p12");
    pki.agencyCert = f + QStringLiteral("/agency.crt");
    pki.agencyKey = f + QStringLiteral("/agency.key");
    // The PKCS#12 export needs the signer's key and certificate, so it follows both issue() calls.
    must({QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-inkey"), pki.signerKey,
          QStringLiteral("-in"), pki.signerCert, QStringLiteral("-passout"), QStringLiteral("pass:") + kPkiPassword,
          QStringLiteral("-out"), pki.signerP12});
    pki.signerDer = derOf(pki.signerCert);
    pki.agencyDer = derOf(pki.agencyCert);
    return pki;
}

} // namespace

const Pki& testPki()
{
    // Initialised once; if makePki throws, the language retries the initialisation on the next
    // call.
    static const Pki pki = makePki();
    return pki;
}

} // namespace orvina::test
