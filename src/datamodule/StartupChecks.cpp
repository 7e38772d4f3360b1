/*
 * Checks the machine before the database is opened: the files the build needs are listed in test
 * order and the first missing one is reported. The Firebird folders come from the loaded client
 * library itself. libraryTest looks at the OpenSSL legacy provider, two ciphers and libxml2
 * features, and returns a ready message naming the library and its compiled version.
 */
#include "datamodule/StartupChecks.h"

#include "datamodule/CryptoProviders.h"
#include "datamodule/Texts.h"
#include "platform/AppFolders.h"
#include "platform/ResourceLibrary.h"

#include <QFileInfo>
#include <dlfcn.h>
#include <firebird/Interface.h>
#include <libxml/parser.h>
#include <libxml/xmlversion.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>

namespace orvina::StartupChecks {

QString firebirdClientLibrary()
{
    Dl_info info{};
    // dladdr reports the shared object that holds the address of fb_get_master_interface, which is
    // the client library actually loaded. canonicalFilePath resolves links and gives an empty
    // string when the file does not exist.
    if (dladdr(reinterpret_cast<void*>(&Firebird::fb_get_master_interface), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
    return {};
}

QString firebirdRootFolder()
{
    Firebird::IMaster* master = Firebird::fb_get_master_interface();
    if (!master)
        return {};
    Firebird::IConfigManager* config = master->getConfigManager();
    // Without a master interface, a config manager or a root directory, the result is empty.
    const char* root = config ? config->getRootDirectory() : nullptr;
    return root ? AppFolders::withSlash(QString::fromLocal8Bit(root)) : QString();
}

QList<RequiredFile> requiredFiles(const QString& programFolder)
{
    QList<RequiredFile> files;
    files.append({AppFolders::withSlash(programFolder), QString::fromLatin1(ResourceLibrary::kFileName)});
    const QString client = firebirdClientLibrary();
    const QFileInfo clientInfo(client);
    files.append({AppFolders::withSlash(clientInfo.absolutePath()),
                  client.isEmpty() ? QStringLiteral("libfbclient.so") : clientInfo.fileName()});
    const QString root = firebirdRootFolder();
    // These three are looked up under the root folder; an empty root makes firstMissing report
    // firebird.msg.
    for (const char* name : {"firebird.msg", "intl/libfbintl.so", "plugins/libEngine12.so"})
        files.append({root, QString::fromLatin1(name)});
    return files;
}

std::optional<RequiredFile> firstMissing(const QList<RequiredFile>& files)
{
    for (const RequiredFile& file : files) {
        // An empty folder counts as missing, so an unknown location stops the start-up just as a
        // missing file does. An empty list gives nullopt.
        if (file.folder.isEmpty() || !QFileInfo::exists(file.folder + file.name))
            return file;
    }
    return std::nullopt;
}

QString libraryTest()
{
    const int sslMajor = int(OPENSSL_VERSION_MAJOR);
    const int sslMinor = int(OPENSSL_VERSION_MINOR);
    const QString crypto = QStringLiteral("libcrypto.so.%1").arg(sslMajor);
    // The arguments fill kLibraryTest in order: the message and library name go into %1 and %2,
    // then the major and minor into %3 and %4. With OpenSSL 3.0 the second line reads
    // "(libcrypto.so.3 verze 3.0)".
    if (!loadCryptoProviders())
        return texts::kLibraryTest
            .arg(QStringLiteral("Poskytovatel legacy knihovny OpenSSL (šifra RC4) nelze načíst."), crypto)
            .arg(sslMajor)
            .arg(sslMinor);
    for (const char* cipherName : {"RC4", "DES-EDE3-CBC"}) {
        // The fetch uses the default library context and fails when no loaded provider implements
        // the cipher. A fetched cipher is reference-counted and has to be freed again.
        EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, cipherName, nullptr);
        if (!cipher)
            return texts::kLibraryTest
                .arg(QStringLiteral("Šifra %1 není k dispozici.").arg(QString::fromLatin1(cipherName)), crypto)
                .arg(sslMajor)
                .arg(sslMinor);
        EVP_CIPHER_free(cipher);
    }
    // LIBXML_VERSION is major * 10000 + minor * 100 + micro: 20912 gives 20912 / 10000 = 2 and 209
    // % 100 = 9, so "2.9".
    if (!xmlHasFeature(XML_WITH_SCHEMAS) || !xmlHasFeature(XML_WITH_XPATH))
        return texts::kLibraryTest
            .arg(QStringLiteral("Knihovna libxml2 nepodporuje schémata XML."), QStringLiteral("libxml2.so.2"))
            .arg(LIBXML_VERSION / 10000)
            .arg((LIBXML_VERSION / 100) % 100);
    return {};
}

} // namespace orvina::StartupChecks
