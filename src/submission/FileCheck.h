#pragma once
// The check of a submission file as a batch runs it: for every person the check of the form window
// ("Kontrola vyplnění") without its questions, and the document builder's checks; each person that
// passes is marked checked as the window's check marks it.
#include "records/Firma.h"

#include <QList>
#include <QString>
#include <optional>

namespace orvina {

class TSoubor;

struct CheckFinding {
    int personId = 0; // 0: the organisation or the document as a whole
    QString name;     // the person's "Surname First"
    int tag = 0;      // the form's box; 0 for the document builder's findings
    QString column;   // the column behind the box (empty for the document builder's findings)
    QString field;    // the box's name for people
    QString message;
};

struct FileCheckOptions {
    std::optional<int> personId; // only this person of the file
    bool mark = true;            // false: report only
};

struct FileCheckResult {
    QList<CheckFinding> findings;
    int persons = 0;              // persons checked
    int passed = 0;               // persons without findings
    int marked = 0;               // persons whose check mark was written
    QList<int> changedMeanwhile;  // persons changed or deleted by another workstation before the mark
    bool fileNotEditable = false; // the file left editing: nothing was marked
};

// The person id that is not in the file raises std::out_of_range; database errors raise.
// A person that passes gets `modif` 1; one that does not loses a check mark that no longer holds
// (1 becomes 0) and keeps the agency's mark (2). Each mark is written only while the stored row still
// holds what was checked and the file is still being edited.
FileCheckResult CheckFile(const TFirma& firma, const TSoubor& file, const FileCheckOptions& options,
                          db::Attachment& database = appDatabase());

} // namespace orvina
