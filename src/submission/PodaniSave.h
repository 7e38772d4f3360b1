#pragma once
// Saving the stored envelope of a file to a disk file, to hand it in by other means; the file is
// then marked as saved to a file.
#include "records/Firma.h"

#include <QString>

namespace orvina {

class TDataCfgTree;
class TSoubor;

// The organisation's name without the characters a file name cannot hold and without trailing
// full stops; "%1 - %2.xml" with the agenda's form name.
QString SubmissionNamePart(const QString& nazevorg);
QString ProposedSubmissionFileName(int agenda, const QString& nazevorg);
// Kilobytes of 1024 bytes, rounded up.
qint64 KilobytesRoundedUp(qint64 bytes);

// Replaces the file with the bytes only when all of them were written (a temporary file renamed over
// it); throws with the reason otherwise, the earlier file untouched.
void WriteWholeFile(const QString& path, const QByteArray& bytes);

// True when the path is free or the user agreed to replace it.
bool ConfirmOverwrite(const QString& path);

// Asks for the target through the interaction seam: the proposed name in the remembered folder, the
// overwrite question for an existing file. Empty when cancelled or not to be overwritten; otherwise
// the folder is remembered.
QString ChooseSubmissionTarget(const TSoubor& soubor, const TFirma& firma, TDataCfgTree& cfg);

struct SubmissionSaveResult {
    bool ok = false;
    QString path;
    qint64 size = 0;
    int count = 0;
    QString message;  // "Podání uloženo do souboru..." or "Chyba při ukládání podání:..."
    QString sizeLine; // the status bar; empty after an error
};

// Writes the stored envelope byte for byte through a temporary file (an earlier file stays whole
// when the write fails), then marks the file as saved (state 1, now, no correlation id).
SubmissionSaveResult SaveSubmissionToFile(TSoubor& soubor, const QString& path, const QString& dataFolder,
                                          db::Attachment& database = appDatabase());

} // namespace orvina
