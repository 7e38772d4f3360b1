// Building a 10,000-person pension submission (walk, document, signature, encryption, storing)
// against the floor measured in the same run: libxml2 copying and serialising the same document
// plus OpenSSL CMS signing and encrypting the same UTF-16LE bytes.
#include "../tests/submission/CertTestSupport.h"

#include "BenchDatabase.h"
#include "core/Zlib.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"
#include "platform/ScriptedInteraction.h"
#include "records/Firma.h"
#include "records/Soubor.h"
#include "submission/Certificates.h"
#include "submission/Cms.h"
#include "submission/Generator.h"
#include "submission/Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using namespace orvina;

namespace {

constexpr int kPersons = 10000;
constexpr int kRounds = 3;

// Writes the bytes to folder/name and imports that file into the named store. It returns the
// certificate's thumbprint, or an empty string when the import yields none.
QString import(const QString& folder, const QString& name, const QByteArray& bytes, const QString& store)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    const std::optional<Certificate> c = CertificateStores::instance().importFile(path, store);
    return c ? c->thumbprint : QString();
}

// Inserts kPersons rows in one transaction, with ids drawn from the GR_ID generator. Birth numbers
// are 80 followed by i padded to eight digits, so i = 42 gives 8000000042. Surnames are Novák plus
// i and the income is 300000 + i, while all other columns are literals.
void fill(db::Attachment& database, int fileId)
{
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    db::Query insert(transaction,
                     QStringLiteral("insert into p_eldp (id, soubor, rodcis, prijmeni, jmeno, titul, ulice, cp, obec, "
                                    "psc, datumnar, mistonar, x1kod, x1od, x1do, x1dny, x1vymzak, x1m01, x1m02, x1m03, "
                                    "x1m04, x1m05, x1m06, x1m07, x1m08, x1m09, x1m10, x1m11, x1m12, modif) values "
                                    "(gen_id(GR_ID, 1), :f, :r, :p, 'Jan', 'Ing.', 'Dlouhá', '12/3', 'Praha', "
                                    "'11000', '1980-05-01', 'Brno', '1', '1.1.', '31.12.', 365, :v, 1, 1, 1, 1, 1, 1, "
                                    "1, 1, 1, 1, 1, 1, 1)"));
    for (int i = 0; i < kPersons; ++i) {
        insert.setParam(QStringLiteral("f"), fileId);
        insert.setParam(QStringLiteral("r"), QStringLiteral("80%1").arg(i, 8, 10, QLatin1Char('0')));
        insert.setParam(QStringLiteral("p"), QStringLiteral("Novák%1").arg(i));
        insert.setParam(QStringLiteral("v"), 300000 + i);
        insert.execute();
    }
    transaction.commit();
}

// Parsing happens before the timer starts and freeing after it stops. The span therefore covers
// only the copy, the dump to text, the conversion to signed bytes, the detached signature and the
// encryption.
double floorSeconds(const QString& documentText, const QByteArray& signerDer, EVP_PKEY* key,
                    const QByteArray& agencyDer)
{
    const QByteArray utf8 = documentText.toUtf8();
    xmlDocPtr source = xmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    QElapsedTimer timer;
    timer.start();
    xmlDocPtr copy = xmlCopyDoc(source, 1);
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, copy, xmlDocGetRootElement(copy), 0, 0);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    const QByteArray bytes = DocumentBytes(text);
    const QByteArray signature = CmsSignDetached(bytes, signerDer, key);
    const QByteArray body = CmsEncrypt(bytes, agencyDer, ContentCipher::TripleDes);
    const double seconds = timer.nsecsElapsed() / 1e9;
    xmlBufferFree(buffer);
    xmlFreeDoc(copy);
    xmlFreeDoc(source);
    // An empty signature or body is reported, but its time is still returned.
    if (signature.isEmpty() || body.isEmpty())
        std::fprintf(stderr, "floor produced nothing\n");
    return seconds;
}

// The best times of one statement in a transaction of its own, the blob and the statement apart
// from the commit (which with forced writes waits for every page on the disk).
struct StoreTimes {
    // Both start at 1e9 so the first measurement replaces them. After that, each keeps its best.
    double write = 1e9;
    double commit = 1e9;

    void measure(db::Attachment& database, const QString& statement, const QVariantMap& parameters)
    {
        QElapsedTimer timer;
        // The write span covers the transaction start, statement prepare, binding and execution.
        // The commit is timed separately.
        timer.start();
        db::Transaction transaction(database, db::TransactionKind::ReadWrite);
        db::Query save(transaction, statement);
        for (auto it = parameters.begin(); it != parameters.end(); ++it)
            save.setParam(it.key(), it.value());
        save.execute();
        write = std::min(write, timer.nsecsElapsed() / 1e9);
        timer.restart();
        transaction.commit();
        commit = std::min(commit, timer.nsecsElapsed() / 1e9);
    }
};

// Storing the envelope as the generator stores it, as it is and compressed.
void storeFigures(db::Attachment& database, int fileId, const QByteArray& envelope)
{
    // Each mode stores the same envelope kRounds times under the same file id. It keeps the best
    // time of each step and the size stored.
    for (const bool zipped : {false, true}) {
        StoreTimes times;
        double compress = 1e9;
        qsizetype stored = 0;
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            // Compression is timed on its own. For the uncompressed mode the figure is printed as
            // 0.
            const QByteArray data = zipped ? zlibCompress(envelope) : envelope;
            compress = std::min(compress, timer.nsecsElapsed() / 1e9);
            stored = data.size();
            times.measure(database,
                          QStringLiteral("execute procedure sp_insert_or_update_submissions (:id, 1, :zip, :data)"),
                          {{QStringLiteral("id"), fileId},
                           {QStringLiteral("zip"), zipped ? 1 : 0},
                           {QStringLiteral("data"), data}});
        }
        std::printf("store %s (%lld bytes): compress %.3f s, blob and statement %.3f s, commit %.3f s\n",
                    zipped ? "compressed" : "as it is", static_cast<long long>(stored), zipped ? compress : 0.0,
                    times.write, times.commit);
    }
}

// What the database's page size and forced writes do to storing the same envelope: a scratch
// database per combination, the blob written and committed the way the generator does it.
void pageSizeFigures(const QString& folder, const QByteArray& envelope)
{
    // Creates six scratch databases, one per pair of page size and forced-write setting, each
    // named after its pair inside folder.
    for (const int pageSize : {4096, 8192, 16384}) {
        for (const bool forced : {true, false}) {
            const QString path = QDir(folder).filePath(QStringLiteral("pages-%1-%2.fdb").arg(pageSize).arg(forced));
            const db::ConnectParams params{path, QStringLiteral("SYSDBA"), {}, QStringLiteral("UTF8"), 3};
            {
                // Detached at the end of this scope, so the file is free before gfix runs on it
                // and before the timed attachment opens it.
                db::Attachment creating;
                creating.create(params, pageSize, QStringLiteral("WIN1250"));
                db::Transaction transaction(creating, db::TransactionKind::ReadWrite);
                db::Query(transaction, QStringLiteral("create table stored (id integer, data blob sub_type 0)"))
                    .execute();
                transaction.commit();
                creating.detach();
            }
            // New databases write every page through to the disk; gfix turns that off for the
            // comparison.
            if (!forced && QProcess::execute(QStringLiteral("gfix"),
                                             {QStringLiteral("-write"), QStringLiteral("async"),
                                              QStringLiteral("-user"), QStringLiteral("SYSDBA"), path}) != 0) {
                std::printf("pages of %5d bytes: gfix could not turn forced writes off\n", pageSize);
                // A combination whose forced writes stay on is skipped, so it is never reported as
                // if they were off.
                continue;
            }
            db::Attachment database;
            database.attach(params);
            StoreTimes times;
            // Runs kRounds inserts with ids 0 to kRounds - 1, each in its own transaction, keeping
            // the best write and commit.
            for (int round = 0; round < kRounds; ++round)
                times.measure(database, QStringLiteral("insert into stored (id, data) values (:id, :data)"),
                              {{QStringLiteral("id"), round}, {QStringLiteral("data"), envelope}});
            database.detach();
            std::printf("pages of %5d bytes, forced writes %-3s: blob and statement %.3f s, commit %.3f s\n", pageSize,
                        forced ? "on" : "off", times.write, times.commit);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    bench::useHome(home);
    QCoreApplication app(argc, argv);
    const std::unique_ptr<TDM> dmOwner = bench::openDatabase();
    if (!dmOwner)
        return 1;
    TDM& dm = *dmOwner;
    db::Attachment& database = dm.connection().database();

    ScriptedInteraction script;
    // The scripted interaction answers the program's prompts. The text pushed below is there for
    // the PKCS#12 import that follows it.
    setInteraction(&script);
    // Puts the certificate stores under the temporary home, so the run never writes to the user's
    // stores.
    CertificateStores::instance().setRoot(home.filePath(QStringLiteral("certs")));
    test::TestCert signer;
    test::CertOptions agencyOptions;
    agencyOptions.commonName = QStringLiteral("CSSZ");
    script.pushText(QStringLiteral("heslo"));
    const QString signerThumbprint =
        import(home.path(), QStringLiteral("s.p12"), test::makePkcs12({}, QStringLiteral("heslo"), &signer),
               QStringLiteral("My"));
    const test::TestCert agency = test::makeCertificate(agencyOptions);
    // Imports the agency certificate into the CA store as the encryption recipient, while the
    // signer's certificate goes into My.
    const QString agencyThumbprint = import(home.path(), QStringLiteral("a.cer"), agency.der, QStringLiteral("CA"));

    // The update or insert makes sure user 0 exists, whether or not the fresh database already
    // holds it.
    const int firmaId = 1, fileId = 2;
    {
        db::Transaction transaction(database, db::TransactionKind::ReadWrite);
        db::Query(transaction, QStringLiteral("insert into firmy (id, nazev, nazevorg, psc, vs, ico, del) values "
                                              "(1, 'Firma', 'Firma s.r.o.', '11000', '1234567890', '12345678', 0)"))
            .execute();
        db::Query(transaction, QStringLiteral("insert into soubory (id, firma, nazev, typ, rok, stav, del) values "
                                              "(2, 1, 'Bench', 1, 2026, 0, 0)"))
            .execute();
        db::Query(transaction,
                  QStringLiteral("update or insert into uziv (id, nazev) values (0, 'Správce') matching (id)"))
            .execute();
        transaction.commit();
    }
    fill(database, fileId);
    const std::unique_ptr<TFirma> firma = TFirma::FindFirma(firmaId, database);
    TFirma signingFirma;
    // A copy of the firm whose certifikat is the signer's thumbprint, so the build signs with the
    // imported certificate.
    signingFirma.Assign(*firma);
    signingFirma.certifikat = signerThumbprint;

    GeneratorSettings settings;
    settings.connection = dm.connection().CloneConnection();
    settings.dataFolder = home.filePath(QStringLiteral("data"));
    settings.encryptThumbprint = agencyThumbprint;
    settings.version = QStringLiteral("7.0");
    settings.submissionsLimit = kPersons;
    // Supplies the passphrase for any certificate without prompting.
    settings.passphrase = [](const Certificate&) { return std::optional<QString>(QStringLiteral("heslo")); };

    double buildSeconds = 0;
    // Seconds from the start to each status the generator announces, best of the rounds.
    std::map<QString, double> phases;
    // Performs one full build and returns the seconds until BuildSubmission returns. It also sets
    // buildSeconds to the moment the storing status arrived, which leaves storage out.
    auto buildOnce = [&](bool saveXml) {
        TSoubor file;
        file.id = fileId;
        file.Refresh(database);
        GeneratorSettings s = settings;
        s.saveXml = saveXml;
        QElapsedTimer timer;
        qint64 untilStoring = 0;
        // The generator announces the storing: up to there it has built, signed and encrypted.
        const GeneratorRunner runner = [&](SubmissionGenerator& generator) {
            QObject::connect(&generator, &SubmissionGenerator::status, [&](const QString& text) {
                const qint64 now = timer.nsecsElapsed();
                if (text == texts::kGenStatusStoring)
                    untilStoring = now;
                // Phases are recorded only in the measured runs, with saveXml false. Each status
                // keeps its earliest time across the rounds.
                if (!text.isEmpty() && !saveXml) {
                    auto [at, added] = phases.try_emplace(text, now / 1e9);
                    if (!added)
                        at->second = std::min(at->second, now / 1e9);
                }
            });
            RunHeadless(generator);
        };
        timer.start();
        const int result = BuildSubmission(file, signingFirma, runner, s, database);
        const double seconds = timer.nsecsElapsed() / 1e9;
        buildSeconds = untilStoring / 1e9;
        if (result != kBuildStored) {
            std::fprintf(stderr, "build failed (%d): %s\n", result, qPrintable(script.lastMessageText()));
            // A failed build ends the process and prints the scripted interaction's last message.
            std::exit(1);
        }
        return seconds;
    };
    buildOnce(true); // warm-up; leaves the document for the floor
    QFile copy(QDir(settings.dataFolder).filePath(QStringLiteral("%1/podani.xml").arg(fileId)));
    copy.open(QIODevice::ReadOnly);
    QString documentText = QString::fromUtf8(copy.readAll());
    // Removes everything up to and including the first newline before the text becomes the floor's
    // input.
    documentText.remove(0, documentText.indexOf(QLatin1Char('\n')) + 1);

    Certificate signerCertificate = certificateFromDer(signer.der);
    // The private key is opened from the .p12 file the import placed in the My store, named by the
    // thumbprint.
    signerCertificate.keyFile = QDir(CertificateStores::instance().storeFolder(QStringLiteral("My")))
                                    .filePath(signerThumbprint + QStringLiteral(".p12"));
    const auto key = CertificateStores::openPrivateKey(signerCertificate, QStringLiteral("heslo"));

    double program = 1e9, built = 1e9, floor = 1e9;
    // Each round keeps the best of three figures: the full program with storing, the program up to
    // storing, and the floor.
    for (int round = 0; round < kRounds; ++round) {
        program = std::min(program, buildOnce(false));
        built = std::min(built, buildSeconds);
        floor = std::min(floor, floorSeconds(documentText, signer.der, key.get(), agency.der));
    }
    // The signed bytes are UTF-16LE, two per QString unit, hence size * 2.
    std::printf("persons: %d, document: %lld characters (%lld bytes signed)\n", kPersons,
                static_cast<long long>(documentText.size()), static_cast<long long>(documentText.size() * 2));
    std::printf("program, build (walk + document + sign + encrypt): %.3f s, %.0f persons/s\n", built, kPersons / built);
    std::printf("program, build and store (the database commits the envelope): %.3f s, %.0f persons/s\n", program,
                kPersons / program);
    std::printf("floor (libxml2 copy + serialise, CMS sign + encrypt): %.3f s, %.0f persons/s\n", floor,
                kPersons / floor);
    // Sorting the pairs by seconds lists the statuses in the order they were reached.
    std::vector<std::pair<double, QString>> reached;
    for (const auto& [text, seconds] : phases)
        reached.emplace_back(seconds, text);
    std::sort(reached.begin(), reached.end());
    for (const auto& [seconds, text] : reached)
        std::printf("  reached after %.3f s: %s\n", seconds, qPrintable(text));
    {
        db::Transaction transaction(database, db::TransactionKind::ReadOnly);
        db::Query stored(transaction, QStringLiteral("select submission from submissions where soubor = :id"));
        stored.setParam(QStringLiteral("id"), fileId);
        stored.execute();
        // When no envelope is stored, both storage comparisons are skipped.
        if (stored.next()) {
            const QByteArray envelope = stored.value(0).toByteArray();
            storeFigures(database, fileId, envelope);
            pageSizeFigures(home.path(), envelope);
        }
    }
    // Above 1, the build beats the floor: a floor of 0.6 s against a build of 0.5 s prints 1.200.
    std::printf("ratio=%.3f (build against the floor)\n", floor / built);
    std::printf("ratio_with_store=%.3f\n", floor / program);
    // Cleared before the script object goes out of scope at the end of main.
    setInteraction(nullptr);
    dm.connection().Close();
    return 0;
}
