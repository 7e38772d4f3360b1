#pragma once
// Settings (with the database password), the database, backups, logs and certificate stores are
// the user's alone: folders 0700, files 0600.
#include <QString>

namespace orvina::PrivateFiles {

// Takes every right of the group and of others away from a file (0600) or a folder (0700); a
// missing path is left alone. False when the rights cannot be set.
bool restrict(const QString& path);
// Creates the folder with its parents; the folder itself becomes owner-only.
bool makeFolder(const QString& folder);
// The folder and the files directly in it; sub-folders keep their own rules.
void restrictFolderAndFiles(const QString& folder);
// An empty owner-only file when missing, else the file tightened; its folder becomes owner-only.
// Writers that replace the file (QSaveFile) keep the rights of the file they replace.
void ensurePrivateFile(const QString& path);
// Files and folders this process creates from now on are the user's alone.
void restrictNewFiles();

} // namespace orvina::PrivateFiles
