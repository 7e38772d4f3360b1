#pragma once
// One import from start to end without windows, as the wizard does it and the command line asks
// for it: into a new submission file (written in the import's own transaction, with its persons)
// or into an existing editable one.
#include "import/ImportProgress.h"
#include "import/ImportWizardLogic.h"

#include <QStringList>
#include <optional>

namespace orvina {

namespace db {
class Attachment;
}
class TSoubor;

struct ImportRequest {
    int fileId = 0; // an existing file; 0: a new one from the fields below
    int firma = 0;
    int agenda = 1;
    int year = 0;             // 0: the year offered for a new pension file
    QString name;             // empty: the default name from its format
    std::optional<bool> sber; // none: a sickness table decides by its last record
    QStringList paths;        // one DBF table, or one or more XML documents
    QString codePage;         // a DBF table's code page when its mark is wrong; empty: the mark's
};

struct ImportOutcome {
    bool ok = false;
    int fileId = 0; // the file imported into; 0 when a new file was removed again
    int imported = 0;
    int total = 0;
    QString error;
    QStringList warnings;
};

class ImportRunner {
public:
    // The name format is the setting "Settings\Import".
    ImportRunner(db::Attachment& database, QString nameFormat = importwiz::kDefaultNameFormat);

    ImportOutcome Run(const ImportRequest& request, ImportProgress& progress);

    // The steps, for the wizard, which runs the import itself under its progress dialog.
    // The new file with its id taken, not stored yet: the import inserts it in its transaction
    // (PrepareRows). Raises ImportFailure or db::FbError.
    TSoubor PlanFile(const ImportRequest& request);
    // What the import's transaction does before the first person: a planned file is written there;
    // an existing one must still be editable as stored (a refusal ends the import as a failure).
    static void PrepareRows(const TSoubor& file, bool newFile, ImportProgress& progress);
    // The imports on a file: the error text on failure.
    ImportResult Import(const TSoubor& file, const QStringList& paths, ImportProgress& progress,
                        QStringList* warnings = nullptr, const QString& codePage = QString());

private:
    TSoubor LoadFile(int fileId);
    db::Attachment& m_database;
    QString m_nameFormat;
};

} // namespace orvina
