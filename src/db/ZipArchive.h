#pragma once
#include <QByteArray>
#include <QString>

namespace orvina::db {

// Extracts the entries of a zip archive (a file or bytes in memory) into a folder. Only the file
// name of each entry is used, so an entry can never land outside the folder. With `onlyName`
// set, just the entry of that name (case-insensitive) is extracted. Returns an error text, empty
// on success.
QString extractZip(const QString& archivePath, const QString& folder, const QString& onlyName = {});
QString extractZipData(const QByteArray& archive, const QString& folder, const QString& onlyName = {});
// Extracts the entry of that name (case-insensitive) from a cabinet archive into a folder.
QString extractCab(const QString& archivePath, const QString& folder, const QString& onlyName);
// A new archive holding one file under its own name.
QString writeZip(const QString& archivePath, const QString& filePath);

} // namespace orvina::db
