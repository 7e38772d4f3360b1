#pragma once
// The import of pension documents (root RELDP) into a submission file of the pension agenda, in one
// pass: each person of the file's year is checked against the schemas, the organisation and the form,
// and inserted; all in one transaction, so that a document that fails anywhere leaves nothing behind.
// Files are read as a stream, one person at a time, so that their size does not decide the memory
// used; they are read on a thread of their own while the rows already read are stored.
#include "import/ImportProgress.h"
#include "records/PensionFormat.h"

#include <QSet>
#include <QStringList>
#include <functional>

namespace orvina {

namespace db {
class Attachment;
}
class TSoubor;

class TXmlImport {
public:
    using Warning = std::function<void(const QString& text, const QString& caption)>;

    TXmlImport(const TSoubor& file, const QStringList& paths, const QString& ico, const QString& vs);

    // The warning about a file without persons of the file's year; it does not stop the import.
    void setWarning(Warning warning) { m_warning = std::move(warning); }
    ImportResult Run(db::Attachment& database, ImportProgress& progress);

    // The prepared insert of one person (every column a document can fill).
    static QString InsertSql();
    // The format a new file for these documents takes: the first one's; the original when it cannot
    // be read (the import then says why).
    static PensionFormat FileFormatFor(const QStringList& paths);

private:
    const TSoubor& m_file;
    QStringList m_paths;
    QString m_ico;
    QString m_vs;
    Warning m_warning;
};

} // namespace orvina
