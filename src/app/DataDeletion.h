#pragma once
#include <QString>
#include <QStringList>

class QSettings;

namespace orvina {

// The uninstaller's question "delete all data?". The data folder may be any folder the user chose
// (even the home folder), so only the program's own files and folders go to the trash, and the
// folder itself only when nothing else is left in it.
class DataDeletion {
public:
    // Names and patterns of the program's own files and folders in the data folder.
    static QStringList ownEntries();

    // Asks the question; Yes moves the data to the trash and removes "Settings/DatabasePath".
    // Returns whether the data were deleted.
    static bool askAndDelete(QSettings& settings, const QString& dataFolder);
    // Moves the own entries (and the emptied folder) to the trash; returns the entries that could
    // not be moved.
    static QStringList moveToTrash(const QString& dataFolder);
};

} // namespace orvina
