#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace orvina {

// What this build needs on the machine before it may open the database.
namespace StartupChecks {

struct RequiredFile {
    QString folder; // with a trailing "/"
    QString name;   // as shown in the message, relative to the folder
};

// The files the program cannot run without, in the order they are tested: the resource bundle
// beside the executable and the Firebird client, messages, character sets and embedded engine
// under the Firebird root folder.
QList<RequiredFile> requiredFiles(const QString& programFolder);
// The first missing file, or nothing.
std::optional<RequiredFile> firstMissing(const QList<RequiredFile>& files);

// The Firebird root folder and the client library path as the loaded client library reports them.
QString firebirdRootFolder();
QString firebirdClientLibrary();

// Crypto and XML support for signing and encrypting (RC4 and Triple DES through OpenSSL's legacy
// provider; XML schemas in libxml2). Empty when fine, else the message to show.
QString libraryTest();
// Cipher and TLS support for the gateway (OpenSSL TLS client, AES, SHA-256; libcurl with TLS).
bool browserTest();

} // namespace StartupChecks
} // namespace orvina
