// The update check and the package download against a local HTTPS server with a test CA, the
// package handed to a recording stand-in for the system's installer.
#include "common/TestSupport.h"
#include "core/BuildInfo.h"
#include "core/Zlib.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "db/DbMaintenance.h"
#include "internet/PackageCheck.h"
#include "internet/ReleaseKey.h"
#include "internet/ReleaseNotes.h"
#include "internet/StaticHttpsServer.h"
#include "internet/Texts.h"
#include "internet/UpdateInstall.h"
#include "internet/WebVer.h"
#include "platform/ExLog.h"
#include "platform/Kelvora.h"
#include "platform/ScriptedInteraction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <zlib.h>

namespace orvina::internet {
namespace {

QByteArray versionFile(const QString& version, const QString& url, qint64 size, const QByteArray& sha256,
                       const QString& info = QString())
{
    return QStringLiteral(
               "; published with the package\r\n[Other]\r\nVersion=99.0\r\n[orvina]\r\nVersion=%1\r\nURL=%2\r\n"
               "Size=%3\r\nSHA256=%4\r\nInfo=%5\r\n")
        .arg(version, url, QString::number(size), QString::fromLatin1(sha256), info)
        .toUtf8();
}

const QByteArray kHash = QByteArray(64, 'a');

// A tool run to its end; its standard output (a failure fails the test).
QByteArray runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// A Debian package as dpkg-deb builds it, with an incompressible payload of 300 kB.
QByteArray debianPackage(const QString& folder, const QString& name, const QString& version)
{
    const QDir tree(QDir(folder).filePath(name + QLatin1Char('_') + version));
    tree.mkpath(QStringLiteral("DEBIAN"));
    tree.mkpath(QStringLiteral("usr/lib/orvina"));
    QFile control(tree.filePath(QStringLiteral("DEBIAN/control")));
    EXPECT_TRUE(control.open(QIODevice::WriteOnly));
    control.write(QStringLiteral("Package: %1\nVersion: %2\nArchitecture: all\nMaintainer: Test <test@example.cz>\n"
                                 "Description: test package\n")
                      .arg(name, version)
                      .toUtf8());
    control.close();
    QFile payload(tree.filePath(QStringLiteral("usr/lib/orvina/payload")));
    EXPECT_TRUE(payload.open(QIODevice::WriteOnly));
    payload.write(randomBytes(300000));
    payload.close();
    const QString deb = tree.path() + QStringLiteral(".deb");
    runTool(QStringLiteral("dpkg-deb"),
            {QStringLiteral("--root-owner-group"), QStringLiteral("--build"), tree.path(), deb});
    QFile built(deb);
    EXPECT_TRUE(built.open(QIODevice::ReadOnly));
    return built.readAll();
}

struct ThrowAwayKey {
    QString privatePath;
    QByteArray publicPem;
};

ThrowAwayKey throwAwayKey(const QString& folder, const QString& name,
                          const QString& algorithm = QStringLiteral("ed25519"))
{
    ThrowAwayKey key{QDir(folder).filePath(name + QStringLiteral(".pem")), {}};
    runTool(QStringLiteral("openssl"), {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), algorithm,
                                        QStringLiteral("-out"), key.privatePath});
    key.publicPem = runTool(QStringLiteral("openssl"), {QStringLiteral("pkey"), QStringLiteral("-in"), key.privatePath,
                                                        QStringLiteral("-pubout")});
    return key;
}

// A detached signature of the file as openssl makes it.
QByteArray opensslSignature(const ThrowAwayKey& key, const QString& file)
{
    return runTool(QStringLiteral("openssl"),
                   {QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"),
                    QStringLiteral("-inkey"), key.privatePath, QStringLiteral("-in"), file});
}

TEST(ReleaseKeyTest, OnlyTheKeysOwnSignatureOfTheWholeFileVerifies)
{
    // The key built into the program is a usable Ed25519 key: a broken build input would refuse every update.
    EXPECT_TRUE(ReleaseVerifier::builtIn().usable());
    QTemporaryDir folder;
    const ThrowAwayKey key = throwAwayKey(folder.path(), QStringLiteral("release"));
    const ThrowAwayKey other = throwAwayKey(folder.path(), QStringLiteral("other"));
    const std::pair<const char*, QByteArray> unusable[] = {
        {"RSA", throwAwayKey(folder.path(), QStringLiteral("rsa"), QStringLiteral("RSA")).publicPem},
        {"Ed448", throwAwayKey(folder.path(), QStringLiteral("ed448"), QStringLiteral("ed448")).publicPem},
        {"not PEM", "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"},
        {"empty", {}},
    };
    for (const auto& [name, pem] : unusable)
        EXPECT_FALSE(ReleaseVerifier(pem).usable()) << name;

    const QString file = folder.filePath(QStringLiteral("package.deb"));
    const auto write = [&file](const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    };
    const QByteArray content = randomBytes(100000);
    write(content);
    const QByteArray signature = opensslSignature(key, file);
    const QByteArray otherSignature = opensslSignature(other, file);
    QByteArray flipped = signature;
    flipped[5] = char(flipped[5] ^ 0x20);
    QByteArray changed = content;
    changed[99999] = char(changed[99999] ^ 1);
    const ReleaseVerifier verifier(key.publicPem);
    ASSERT_TRUE(verifier.usable());
    const struct {
        const char* name;
        QByteArray content;
        QByteArray signature;
        bool verifies;
    } cases[] = {
        {"signed", content, signature, true},
        {"last byte changed", changed, signature, false},
        {"one byte short", content.left(content.size() - 1), signature, false},
        {"signature flipped", content, flipped, false},
        {"another key", content, otherSignature, false},
        {"signature cut", content, signature.left(63), false},
        {"no signature", content, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.content);
        QString error;
        EXPECT_EQ(verifier.verifyFile(file, c.signature, &error), c.verifies) << error.toStdString();
        EXPECT_EQ(error.isEmpty(), c.verifies);
    }
    QString error;
    EXPECT_FALSE(ReleaseVerifier(other.publicPem)
                     .verifyFile(folder.filePath(QStringLiteral("missing")), otherSignature, &error));
}

TEST(PackageCheckTest, ReadsTheControlFieldsAndTheUpstreamVersion)
{
    QTemporaryDir folder;
    const QString deb = folder.filePath(QStringLiteral("p.deb"));
    QFile out(deb);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(debianPackage(folder.path(), QStringLiteral("orvina"), QStringLiteral("1:7.9.0-2")));
    out.close();
    QString error;
    const auto fields = readPackageFields(deb, &error);
    ASSERT_TRUE(fields) << error.toStdString();
    EXPECT_EQ(fields->package, QStringLiteral("orvina"));
    EXPECT_EQ(fields->version, QStringLiteral("1:7.9.0-2"));
    const auto notAPackage = QDir(folder.path()).filePath(QStringLiteral("orvina_7.9.0_amd64"));
    EXPECT_FALSE(readPackageFields(notAPackage, &error));
    EXPECT_FALSE(error.isEmpty());

    const std::pair<const char*, const char*> versions[] = {
        {"7.9.0-1", "7.9.0"}, {"1:7.9.0-2", "7.9.0"}, {"7.9.0", "7.9.0"}, {"7.9.0-rc1-1", "7.9.0-rc1"}};
    for (const auto& [debian, upstream] : versions)
        EXPECT_EQ(upstreamVersion(QString::fromLatin1(debian)), QString::fromLatin1(upstream)) << debian;
}

TEST(VersionFileTest, ReadsTheProductsSectionAndRefusesWhatCannotBeVerified)
{
    const struct {
        const char* name;
        QByteArray file;
        QString error; // empty: usable
    } cases[] = {
        {"usable", versionFile(QStringLiteral("7.1.0.3"), QStringLiteral("https://h/p.deb"), 10, kHash), {}},
        {"plain http", versionFile(QStringLiteral("7.1"), QStringLiteral("http://h/p.deb"), 10, kHash),
         texts::kVersionFileBadUrl},
        {"user info", versionFile(QStringLiteral("7.1"), QStringLiteral("https://u:p@h/p.deb"), 10, kHash),
         texts::kVersionFileBadUrl},
        {"no hash", versionFile(QStringLiteral("7.1"), QStringLiteral("https://h/p.deb"), 10, {}),
         texts::kVersionFileBadHash},
        {"short hash", versionFile(QStringLiteral("7.1"), QStringLiteral("https://h/p.deb"), 10, QByteArray(62, 'a')),
         texts::kVersionFileBadHash},
        {"not hex", versionFile(QStringLiteral("7.1"), QStringLiteral("https://h/p.deb"), 10, QByteArray(64, 'g')),
         texts::kVersionFileBadHash},
        {"no size", versionFile(QStringLiteral("7.1"), QStringLiteral("https://h/p.deb"), 0, kHash),
         texts::kVersionFileBadSize},
        {"bad version", versionFile(QStringLiteral("7.x"), QStringLiteral("https://h/p.deb"), 10, kHash),
         texts::kVersionFileBadVersion},
        {"other product only", "[Other]\nVersion=1\n", texts::kVersionFileNoSection},
        {"binary", QByteArray("[Orvina]\0Version=1", 18), texts::kVersionFileUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VersionFileResult parsed = parseVersionFile(c.file, QStringLiteral("Orvina"));
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(parsed.ok(), c.error.isEmpty());
    }
    const VersionFileResult usable = parseVersionFile(cases[0].file, QStringLiteral("Orvina"));
    ASSERT_TRUE(usable.ok());
    EXPECT_EQ(usable.info->Version, QStringLiteral("7.1.0.3"));
    EXPECT_EQ(usable.info->Size, 10);
    EXPECT_EQ(usable.info->SHA256, QByteArray(32, char(0xAA)));
}

TEST(VersionFileTest, OfferComparesNumbersAndHonoursTheDisabledVersion)
{
    const auto parsed = [](const QString& version) {
        return parseVersionFile(versionFile(version, QStringLiteral("https://h/p.deb"), 10, kHash),
                                QStringLiteral("Orvina"));
    };
    const struct {
        QString published, running, disabled;
        OfferDecision decision;
    } cases[] = {
        {QStringLiteral("2.1.0.12"), QStringLiteral("2.1.0.5"), {}, OfferDecision::Offer},
        {QStringLiteral("2.1"), QStringLiteral("2.1.0.0"), {}, OfferDecision::UpToDate},
        {QStringLiteral("2.0.9"), QStringLiteral("2.1"), {}, OfferDecision::UpToDate},
        {QStringLiteral("2.2"), QStringLiteral("2.1"), QStringLiteral("2.2.0"), OfferDecision::UpToDate},
        {QStringLiteral("2.3"), QStringLiteral("2.1"), QStringLiteral("2.2"), OfferDecision::Offer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.published.toStdString() + " vs " + c.running.toStdString());
        EXPECT_EQ(decideOffer(parsed(c.published), c.running, c.disabled), c.decision);
    }
    EXPECT_EQ(decideOffer(VersionFileResult{}, QStringLiteral("1"), {}), OfferDecision::BadDescription);
}

TEST(VersionFileTest, PackageNameCannotLeaveItsFolderOrBecomeAnOption)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://h/dl/orvina_7.1.0_amd64.deb", "orvina_7.1.0_amd64.deb"},
        {"https://h/dl/..%2F..%2Fetc%2Fpasswd", "passwd.deb"},
        {"https://h/dl/-rf%20x.deb", "rfx.deb"},
        {"https://h/", "orvina-update.deb"},
        {"https://h/setup.exe?x=1", "setup.exe.deb"},
    };
    for (const auto& [url, name] : cases)
        EXPECT_EQ(packageFileName(QString::fromLatin1(url)), QString::fromLatin1(name)) << url;
}

TEST(ReleaseNotesTest, HtmlAsItIsRtfAsTextArchivesUnpacked)
{
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}{\\*\\generator x;}"
                           "\\f0 Nov\\'e9 tiskopisy\\par \\b ELDP\\b0  2027\\par}";
    const struct {
        const char* name;
        QByteArray bytes;
        const char* url;
        QString html;
        QString text;
    } cases[] = {
        {"html", "<p>Novinky</p>", "https://h/notes.htm", QStringLiteral("<p>Novinky</p>"), {}},
        {"rtf", rtf, "https://h/notes.rtf", {}, QStringLiteral("Nové tiskopisy\nELDP 2027")},
        {"zlib stream", zlibCompress("<b>x</b>"), "https://h/notes.bzip", QStringLiteral("<b>x</b>"), {}},
        {"zip with rtf",
         TExLog::zipOneEntry(QStringLiteral("zmeny.rtf"), rtf),
         "https://h/notes.zip",
         {},
         QStringLiteral("Nové tiskopisy\nELDP 2027")},
        {"zip without rtf", TExLog::zipOneEntry(QStringLiteral("zmeny.txt"), "text"), "https://h/notes.zip", {}, {}},
        {"broken zlib", "not a stream", "https://h/notes.bzip", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReleaseNotes notes = decodeReleaseNotes(c.bytes, QString::fromLatin1(c.url));
        EXPECT_EQ(notes.html, c.html);
        EXPECT_EQ(notes.text, c.text);
    }
}

// About 4 MiB of zlib stream that would inflate to 4 GiB: one compressed mebibyte of zeros,
// repeated. Each copy ends byte-aligned (sync flush) and refers back only to zeros, so the copies
// stay valid one after the other.
QByteArray zlibBomb()
{
    const QByteArray zeros(1 << 20, '\0');
    QByteArray first(1 << 16, '\0');
    z_stream stream{};
    deflateInit(&stream, 9);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
    stream.avail_in = uInt(zeros.size());
    stream.next_out = reinterpret_cast<Bytef*>(first.data());
    stream.avail_out = uInt(first.size());
    deflate(&stream, Z_SYNC_FLUSH);
    first.resize(first.size() - qsizetype(stream.avail_out));
    deflateEnd(&stream);
    const QByteArray block = first.mid(2); // after the stream's header
    QByteArray bomb = first.left(2);
    for (int i = 0; i < 4096; ++i)
        bomb += block;
    return bomb;
}

long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(ReleaseNotesTest, CompressedBombsGiveNoNotes)
{
    const QByteArray bomb = zlibBomb();
    ASSERT_LT(bomb.size(), 6 * 1024 * 1024);
    // It is a valid stream: its first 64 MiB inflate without an error.
    {
        z_stream stream{};
        ASSERT_EQ(inflateInit(&stream), Z_OK);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bomb.constData()));
        stream.avail_in = uInt(bomb.size());
        QByteArray out(1 << 20, '\1');
        for (int mib = 0; mib < 64; ++mib) {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            ASSERT_EQ(inflate(&stream, Z_NO_FLUSH), Z_OK);
        }
        inflateEnd(&stream);
        EXPECT_EQ(out, QByteArray(1 << 20, '\0'));
    }
    // Measured before anything large is made here: the peak is a high-water mark, and the 4 GiB the
    // stream promises would pass any bound at once (a sanitized run's own overhead stays far below).
    const long before = peakMemoryKiB();
    EXPECT_FALSE(decodeReleaseNotes(bomb, QStringLiteral("https://h/notes.bzip")).available());
    if (test::kPeakMemoryTellsUse) {
        EXPECT_LT(peakMemoryKiB() - before, 32 * 1024);
    }
    // An archive entry far larger than any release notes.
    const QByteArray bigRtf = QByteArray("{\\rtf1 ") + QByteArray(16 << 20, 'a') + QByteArray("}");
    EXPECT_FALSE(decodeReleaseNotes(TExLog::zipOneEntry(QStringLiteral("zmeny.rtf"), bigRtf),
                                    QStringLiteral("https://h/notes.zip"))
                     .available());
}

TEST(InstallerCommandTest, FileTakesItsPlaceAsOneArgument)
{
    const QString file = QStringLiteral("/tmp/a b/p.deb");
    const struct {
        QString command;
        QString program;
        QStringList arguments;
    } cases[] = {
        {kInstallerCommandDefault,
         QStringLiteral("pkexec"),
         {QStringLiteral("apt-get"), QStringLiteral("install"), QStringLiteral("-y"), file}},
        {QStringLiteral("\"/opt/my tools/inst\" --yes"),
         QStringLiteral("/opt/my tools/inst"),
         {QStringLiteral("--yes"), file}},
        {QStringLiteral("inst <file>; rm -rf ~"),
         QStringLiteral("inst"),
         {QStringLiteral("<file>;"), QStringLiteral("rm"), QStringLiteral("-rf"), QStringLiteral("~"), file}},
        {QString(),
         QStringLiteral("pkexec"),
         {QStringLiteral("apt-get"), QStringLiteral("install"), QStringLiteral("-y"), file}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        const InstallerCommand command = installerCommand(c.command, file);
        EXPECT_EQ(command.program, c.program);
        EXPECT_EQ(command.arguments, c.arguments);
    }
}

class UpdateOverHttps : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Started before the database is open: a child must not inherit the engine's lock files.
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
        // The program as it starts (the backup runs through the database's services).
        TKelvora::instance().setProductKey(QStringLiteral("Orvina"));
        ASSERT_TRUE(QFile::copy(test::buildDir() + QStringLiteral("/bin/ovres.rcc"),
                                program.filePath(QStringLiteral("ovres.rcc"))));
        settings.reset(newAppSettings());
        settings->setValue(db::settings::kDatabasePath, data.path() + QLatin1Char('/'));
        settings->remove(db::settings::kConnection);
        settings->remove(db::maintenance::kUpdateBackup);
        settings->sync();
        TDM::Hooks hooks;
        hooks.runWizard = [](db::TDbConnection& connection) {
            return connection.CreateDatabase() == QLatin1String("OK");
        };
        hooks.browserCheck = [] { return true; };
        m_dm = std::make_unique<TDM>(CommandLine{}, program.path(), hooks);
        ASSERT_TRUE(m_dm->create()) << script.lastMessageText().toStdString();
        web.caFile = server.caFile();
        web.idleTimeoutMs = 20000;
        key = throwAwayKey(work.path(), QStringLiteral("release"));
        otherKey = throwAwayKey(work.path(), QStringLiteral("other"));
        verifier = std::make_unique<ReleaseVerifier>(key.publicPem);
        package = debianPackage(work.path(), QStringLiteral("orvina"), QStringLiteral("7.9.0-1"));
        info = signedOffer(QStringLiteral("orvina_7.9.0_amd64.deb"), package, key);
        ASSERT_EQ(info.Version, QStringLiteral("7.9.0"));
        settings->setValue(kInstallerCommandKey,
                           QStringLiteral("\"%1\" \"%2/record_installer.py\" \"%3\" <file>")
                               .arg(QStringLiteral(ORVINA_PYTHON3), test::staticHttpsToolDir(), record()));
    }
    void TearDown() override
    {
        qunsetenv("ORVINA_INSTALLER_EXIT");
        if (m_dm)
            m_dm->destroy();
    }
    TDM& dm() { return *m_dm; }

    // The package on the server and its offer as the maker's script writes it.
    TVersionInfo signedOffer(const QString& name, const QByteArray& bytes, const ThrowAwayKey& signer)
    {
        const QString path = work.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        server.put(name, bytes);
        const QByteArray section =
            runTool(test::sourceDir() + QStringLiteral("/scripts/sign-release.sh"),
                    {QStringLiteral("--other-key"), signer.privatePath, path, server.url(QString())});
        const VersionFileResult parsed = parseVersionFile(section, QStringLiteral("Orvina"));
        EXPECT_TRUE(parsed.ok()) << parsed.error.toStdString() << section.toStdString();
        return parsed.info.value_or(TVersionInfo{});
    }

    QString record() const { return records.filePath(QStringLiteral("installer.json")); }
    QJsonObject recorded() const
    {
        QFile file(record());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }
    UpdateInstall installer()
    {
        UpdateInstall::Hooks hooks;
        hooks.backup = [this](const QString& target) { return dm().connection().BackupTo(target); };
        // Downloads go below this test's own folder, so that leftovers can be seen.
        hooks.downloadParent = tmp.path();
        return UpdateInstall(*settings, dm().dataFolder(), web, hooks, *verifier);
    }
    QStringList leftovers() const
    {
        return QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir program;
    QTemporaryDir data;
    ScopedScriptedInteraction script;
    std::unique_ptr<TDM> m_dm;
    test::StaticHttpsServer server;
    QByteArray package;
    WebSettings web;
    TVersionInfo info;
    QTemporaryDir work; // packages and keys of the maker
    ThrowAwayKey key;
    ThrowAwayKey otherKey;
    std::unique_ptr<ReleaseVerifier> verifier;
    QTemporaryDir tmp;
    QTemporaryDir records;
    std::unique_ptr<QSettings> settings;
};

TEST_F(UpdateOverHttps, VersionCheckReadsThePublishedFile)
{
    const auto check = [this](const QByteArray& file) {
        server.put(QStringLiteral("orvina.inf"), file);
        TWebVer job(server.url(QStringLiteral("orvina.inf")), web, TKelvora::instance().productKey());
        EXPECT_EQ(job.run(), 1);
        return job.parsed();
    };
    const QByteArray hex = info.SHA256.toHex();
    EXPECT_EQ(
        decideOffer(check(versionFile(QStringLiteral("7.9.0"), info.URL, info.Size, hex)), QStringLiteral("7.1"), {}),
        OfferDecision::Offer);
    ASSERT_TRUE(TWebVer::received());
    EXPECT_EQ(TWebVer::received()->SHA256, info.SHA256);
    EXPECT_EQ(
        decideOffer(check(versionFile(QStringLiteral("7.1"), info.URL, info.Size, hex)), QStringLiteral("7.1"), {}),
        OfferDecision::UpToDate);
    EXPECT_EQ(
        decideOffer(check(versionFile(QStringLiteral("7.0.9"), info.URL, info.Size, hex)), QStringLiteral("7.1"), {}),
        OfferDecision::UpToDate);
    EXPECT_EQ(decideOffer(check(versionFile(QStringLiteral("7.9.0"), info.URL, info.Size, hex)), QStringLiteral("7.1"),
                          QStringLiteral("7.9")),
              OfferDecision::UpToDate);

    TWebVer missing(server.url(QStringLiteral("nothing.inf")), web, QStringLiteral("Orvina"));
    EXPECT_EQ(missing.run(), -404);
    EXPECT_EQ(fetchErrorText(-404), texts::kNotFound);
    WebSettings untrusted = web;
    untrusted.caFile = server.otherCaFile();
    TWebVer wrongCa(server.url(QStringLiteral("orvina.inf")), untrusted, QStringLiteral("Orvina"));
    EXPECT_LT(wrongCa.run(), 0);
    EXPECT_TRUE(wrongCa.answer().tlsFailure);
    TWebVer plain(QStringLiteral("http://127.0.0.1:1/orvina.inf"), web, QStringLiteral("Orvina"));
    EXPECT_EQ(plain.run(), -1);
}

TEST_F(UpdateOverHttps, ExactlyThePublishedPackageIsHandedToTheInstaller)
{
    EXPECT_TRUE(installer().install(info));
    const QJsonObject call = recorded();
    EXPECT_EQ(call.value(QStringLiteral("sha256")).toString().toLatin1(), info.SHA256.toHex());
    EXPECT_EQ(call.value(QStringLiteral("mode")).toString(), QStringLiteral("0o600"));
    const QString handed = call.value(QStringLiteral("args")).toArray().last().toString();
    EXPECT_TRUE(handed.endsWith(QStringLiteral("/orvina_7.9.0_amd64.deb"))) << handed.toStdString();
    EXPECT_TRUE(handed.startsWith(tmp.path() + QStringLiteral("/orvina-update-"))) << handed.toStdString();
    // The reinstall's backup is there for the next start; the download folder is gone.
    const QString backup = settings->value(db::maintenance::kUpdateBackup).toString();
    EXPECT_TRUE(QFile::exists(backup)) << backup.toStdString();
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();

    // "Jen stáhnout": the verified package where the user chose.
    const QString target = records.filePath(QStringLiteral("saved.deb"));
    EXPECT_TRUE(installer().save(info, target));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), package);
}

TEST_F(UpdateOverHttps, RefusedDownloadKeepsNothingAndLeavesNoPendingRestore)
{
    server.put(QStringLiteral("short.deb"), package.left(package.size() - 1000));
    server.put(QStringLiteral("long.deb"), package + "tail");
    TVersionInfo wrongHash = info;
    wrongHash.SHA256[0] = char(wrongHash.SHA256[0] ^ 1);
    TVersionInfo shortBody = info;
    shortBody.URL = server.url(QStringLiteral("short.deb"));
    TVersionInfo longBody = info;
    longBody.URL = server.url(QStringLiteral("long.deb"));
    TVersionInfo missing = info;
    missing.URL = server.url(QStringLiteral("gone.deb"));
    TVersionInfo unsignedOffer = info;
    unsignedOffer.Signature.clear();
    TVersionInfo badSignature = info;
    badSignature.Signature[10] = char(badSignature.Signature[10] ^ 1);
    const TVersionInfo otherKeySigned = signedOffer(QStringLiteral("orvina_7.9.0_amd64.deb"), package, otherKey);
    const TVersionInfo otherName =
        signedOffer(QStringLiteral("orvina-tools_7.9.0_amd64.deb"),
                    debianPackage(work.path(), QStringLiteral("orvina-tools"), QStringLiteral("7.9.0-1")), key);
    TVersionInfo otherVersion =
        signedOffer(QStringLiteral("orvina_7.8.0_amd64.deb"),
                    debianPackage(work.path(), QStringLiteral("orvina"), QStringLiteral("7.8.0-1")), key);
    otherVersion.Version = QStringLiteral("7.9.0");
    const TVersionInfo notNewer =
        signedOffer(QStringLiteral("orvina_7.0.0_amd64.deb"),
                    debianPackage(work.path(), QStringLiteral("orvina"), QStringLiteral("7.0.0-1")), key);
    const QString packageName = QStringLiteral("orvina_7.9.0_amd64.deb");
    const struct {
        const char* name;
        TVersionInfo info;
        QString caFile;
        QString messageStart;
    } cases[] = {
        {"wrong hash", wrongHash, server.caFile(), texts::kDownloadHashMismatch.left(30)},
        {"short body", shortBody, server.caFile(), QStringLiteral("Stažený soubor short.deb nemá velikost")},
        {"long body", longBody, server.caFile(), QStringLiteral("Stažený soubor long.deb nemá velikost")},
        {"HTTP 404", missing, server.caFile(), QStringLiteral("Chyba 404 při stahování souboru")},
        {"wrong CA", info, server.otherCaFile(), texts::kDownloadTls.left(30)},
        {"unsigned", unsignedOffer, server.caFile(), db::formatText(texts::kPackageUnsigned, {packageName})},
        {"bad signature", badSignature, server.caFile(), db::formatText(texts::kPackageBadSignature, {packageName})},
        {"another key", otherKeySigned, server.caFile(), db::formatText(texts::kPackageBadSignature, {packageName})},
        {"another package", otherName, server.caFile(),
         db::formatText(texts::kPackageWrongName, {QStringLiteral("orvina-tools_7.9.0_amd64.deb"),
                                                   QStringLiteral("orvina-tools"), kPackageName})},
        {"another version", otherVersion, server.caFile(),
         db::formatText(texts::kPackageWrongVersion, {QStringLiteral("orvina_7.8.0_amd64.deb"),
                                                      QStringLiteral("7.8.0-1"), QStringLiteral("7.9.0")})},
        {"not newer", notNewer, server.caFile(),
         db::formatText(texts::kPackageNotNewer, {QStringLiteral("7.0.0"), QString::fromLatin1(build::kVersion)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        web.caFile = c.caFile;
        EXPECT_FALSE(installer().install(c.info));
        EXPECT_FALSE(QFile::exists(record()));
        EXPECT_FALSE(settings->contains(db::maintenance::kUpdateBackup));
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(script.lastMessageText().startsWith(c.messageStart)) << script.lastMessageText().toStdString();

        const QString target = records.filePath(QStringLiteral("saved.deb"));
        EXPECT_FALSE(installer().save(c.info, target));
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
    }
}

TEST_F(UpdateOverHttps, InstallerThatFailsOrCannotStartLeavesNoPendingRestore)
{
    qputenv("ORVINA_INSTALLER_EXIT", "126"); // pkexec: authorisation refused
    EXPECT_FALSE(installer().install(info));
    EXPECT_TRUE(QFile::exists(record()));
    EXPECT_FALSE(settings->contains(db::maintenance::kUpdateBackup));
    EXPECT_TRUE(script.lastMessageText().contains(QStringLiteral("126")));

    settings->setValue(kInstallerCommandKey, records.filePath(QStringLiteral("no-such-installer")));
    EXPECT_FALSE(installer().install(info));
    EXPECT_FALSE(settings->contains(db::maintenance::kUpdateBackup));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();

    // A failed backup downloads nothing.
    UpdateInstall::Hooks hooks;
    hooks.backup = [](const QString&) { return QStringLiteral("Disk full"); };
    hooks.downloadParent = tmp.path();
    QFile::remove(record());
    qunsetenv("ORVINA_INSTALLER_EXIT");
    EXPECT_FALSE(UpdateInstall(*settings, dm().dataFolder(), web, hooks).install(info));
    EXPECT_FALSE(QFile::exists(record()));
    EXPECT_FALSE(settings->contains(db::maintenance::kUpdateBackup));
}

} // namespace
} // namespace orvina::internet
