/*
 * Sets up, for each submission test, a database holding one organisation and one pension file,
 * plus certificate stores rooted in the test's own temporary folder that hold the test PKI's
 * signer identity and agency certificate. SetUp runs the base fixture first because every later
 * step writes through exec and database(). Certificates are imported by writing their bytes to a
 * file in the home folder and handing that path to the stores. settings() ties each build to the
 * imported thumbprints and to m_passphrase, and counts every passphrase request in
 * m_passphraseAsked. TearDown calls forgetKeys on the stores before the base fixture is torn down.
 */
#include "SubmissionFixture.h"

#include "submission/Certificates.h"

#include <QFile>

namespace orvina::test {

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unreadable file is not reported here; the import that follows simply receives empty
    // bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void SubmissionFixture::SetUp()
{
    DatabaseFixture::SetUp();
    // Every path below is built inside this temporary folder, so the test stops if it could not be
    // created.
    ASSERT_TRUE(m_home.isValid());
    // Each test's imports land in a store folder under its own temporary home.
    CertificateStores::instance().setRoot(m_home.filePath(QStringLiteral("certs")));
    m_signerThumbprint = importIdentity(readAll(testPki().signerP12), kPkiPassword, QStringLiteral("My"));
    m_agencyThumbprint = importCertificate(testPki().agencyDer, QStringLiteral("CA"));
    // The user with id 0 gets the signer's thumbprint; settings() builds with userId 0, so builds
    // sign with this identity.
    setUserCertificate(m_signerThumbprint);
    const int firma = newId();
    exec(QStringLiteral("insert into firmy (id, nazev, nazevorg, psc, vs, ico, del) values "
                        "(:id, 'Firma', 'Firma s.r.o.', '11000', '1234567890', '12345678', 0)"),
         {{QStringLiteral("id"), firma}});
    m_firma = TFirma::FindFirma(firma, database());
    // Stops the test if the organisation just inserted cannot be loaded, since m_firma is
    // dereferenced by every build.
    ASSERT_TRUE(m_firma);
    m_file = addFile(firma, 1, QStringLiteral("ELDP 2026"));
}

void SubmissionFixture::TearDown()
{
    CertificateStores::instance().forgetKeys();
    DatabaseFixture::TearDown();
}

int SubmissionFixture::addCheckedPerson(int fileId, const QString& surname, int modif)
{
    // The person is added first and then given a birth date and the modif mark, which defaults to
    // 1 (checked).
    const int id = addPerson(fileId, 1, surname);
    exec(QStringLiteral("update p_eldp set datumnar = '1980-05-01', modif = :m where id = :id"),
         {{QStringLiteral("m"), modif}, {QStringLiteral("id"), id}});
    return id;
}

QString SubmissionFixture::importIdentity(const QByteArray& p12, const QString& password, const QString& store)
{
    // The same file name is reused and truncated on each import, so only the latest bytes are
    // read.
    const QString path = m_home.filePath(QStringLiteral("import.p12"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(p12);
    file.close();
    // The password is queued before the import asks for it and the queue is cleared afterwards, so
    // an unused answer does not stay queued for a later prompt.
    m_script.pushText(password);
    const std::optional<Certificate> imported = CertificateStores::instance().importFile(path, store);
    m_script.clear();
    // A failed import returns an empty thumbprint.
    return imported ? imported->thumbprint : QString();
}

QString SubmissionFixture::importCertificate(const QByteArray& der, const QString& store)
{
    const QString path = m_home.filePath(QStringLiteral("import.cer"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(der);
    file.close();
    const std::optional<Certificate> imported = CertificateStores::instance().importFile(path, store);
    return imported ? imported->thumbprint : QString();
}

void SubmissionFixture::setUserCertificate(const QString& thumbprint)
{
    // Upsert on id, so calling it again only replaces the thumbprint of user 0.
    exec(QStringLiteral("update or insert into uziv (id, nazev, pvs_cert) values (0, 'Správce', :t) matching (id)"),
         {{QStringLiteral("t"), thumbprint}});
}

GeneratorSettings SubmissionFixture::settings()
{
    GeneratorSettings s;
    // The generator gets its own cloned connection rather than the fixture's.
    s.connection = dm().connection().CloneConnection();
    s.dataFolder = m_home.filePath(QStringLiteral("data"));
    s.userId = 0;
    s.encryptThumbprint = m_agencyThumbprint;
    s.version = QStringLiteral("7.0");
    // A null m_passphrase answers nullopt, while an empty but non-null string is returned as the
    // passphrase; every call counts.
    s.passphrase = [this](const Certificate&) -> std::optional<QString> {
        ++m_passphraseAsked;
        if (m_passphrase.isNull())
            return std::nullopt;
        return m_passphrase;
    };
    return s;
}

std::unique_ptr<TSoubor> SubmissionFixture::loadFile(int id)
{
    auto file = std::make_unique<TSoubor>();
    file->id = id;
    file->Refresh(database());
    return file;
}

int SubmissionFixture::build(int fileId, const GeneratorRunner& runner)
{
    std::unique_ptr<TSoubor> file = loadFile(fileId);
    // The loaded file lives only for this call, and settings() is built fresh each time.
    return BuildSubmission(*file, *m_firma, runner, settings(), database());
}

void SubmissionFixture::storeEarlierSubmission(int fileId, int person)
{
    // Stores "OLD" as the file's submission, then marks the file as sent and sets the person's
    // modif to 2.
    exec(QStringLiteral("execute procedure sp_insert_or_update_submissions (:id, 1, 0, :data)"),
         {{QStringLiteral("id"), fileId}, {QStringLiteral("data"), QByteArray("OLD")}});
    exec(QStringLiteral("update soubory set corrid = 'C-1', odeslano = '2026-01-05 10:00:00' where id = :id"),
         {{QStringLiteral("id"), fileId}});
    exec(QStringLiteral("update p_eldp set modif = 2 where id = :id"), {{QStringLiteral("id"), person}});
}

QByteArray SubmissionFixture::storedSubmission(int fileId)
{
    // When no row matches, the result converts to an empty byte array.
    return scalar(QStringLiteral("select submission from submissions where soubor = :id"),
                  {{QStringLiteral("id"), fileId}})
        .toByteArray();
}

} // namespace orvina::test
