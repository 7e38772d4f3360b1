#pragma once
#include <QByteArray>
#include <QString>

namespace orvina::db {

// Extracts the entries of a zip archive (a file or bytes in memory) into a folder. Only the file
// name of each entry is used, so an entry can never land outside the folder. With `onlyName`
// set, just the entry of that name (case-insensitive) is extracted. Each entry is written under a
// temporary name and renamed when complete: a failure (a bad checksum, a full disk, a write
// error) leaves nothing behind, and an entry larger than the free space of the folder's file
// system is refused before anything is written. Returns an error text, empty on success.
QString extractZip(const QString& archivePath, const QString& folder, const QString& onlyName = {});
QString extractZipData(const QByteArray& archive, const QString& folder, const QString& onlyName = {});
// Extracts the entry of that name (case-insensitive) from a cabinet archive into a folder, by the
// same rules.
QString extractCab(const QString& archivePath, const QString& folder, const QString& onlyName);
// The content of the first entry (in archive order) whose name ends with `suffix`
// (case-insensitive), read in memory; empty when there is none, it is damaged or it holds more
// than `maxBytes`.
QByteArray readZipEntry(const QByteArray& archive, const QString& suffix, qint64 maxBytes);
// A new archive holding one file under its own name.
QString writeZip(const QString& archivePath, const QString& filePath);

} // namespace orvina::db
