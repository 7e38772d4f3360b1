#pragma once
#include <QString>

class QSettings;

namespace orvina {

// The folders the program works in. Folder paths always end with "/".
namespace AppFolders {

QString programFolder();     // folder of the executable
QString defaultDataFolder(); // <generic data location>/Kelvora/<product key>/
QString legacyDataFolder();  // <generic data location>/<executable base name>/
// "Settings/DatabasePath" trimmed, else the default; created owner-only when missing.
QString dataFolder(QSettings& settings);
// Start-up migration: a legacy folder holding the embedded database becomes the data folder; an
// empty "DatabasePath" is filled with the folder chosen. The folder and its files are tightened to
// the owner.
QString migrateDataFolder(QSettings& settings);
// A folder of this user's own for lock files and sockets: the runtime folder when it is a writable
// folder, else one named after the user in the temporary folder (never the temporary folder
// itself), created owner-only.
QString privateRuntimeFolder();
QString privateRuntimeFolder(const QString& runtimeCandidate);
// Writable test of a folder: a sub-folder and a file named "$dummy$.~~~" are created and removed.
bool isWritable(const QString& folder);
QString withSlash(const QString& folder);

} // namespace AppFolders
} // namespace orvina
