/*
 * Runs one import without windows by first finding its submission file, then installing a hook in
 * the shared progress, then handing the paths to the DBF or XML importer. An existing file is
 * loaded and must not be read-only; a new one is only planned, with its id already taken, and the
 * hook inserts it inside the import's own transaction, so it is stored only if that transaction
 * commits. The hook holds the file by reference, so Run clears it as soon as Import returns.
 * Errors from loading or planning end the run early with their text, and an import's failure
 * becomes the outcome's error.
 */
#include "import/ImportRunner.h"

#include "core/Clock.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "import/DbfImport.h"
#include "import/ImportErrors.h"
#include "import/Texts.h"
#include "import/XmlImport.h"
#include "records/Firma.h"
#include "records/PersonRows.h"
#include "records/Soubor.h"

namespace orvina {

namespace t = texts::import;

ImportRunner::ImportRunner(db::Attachment& database, QString nameFormat)
    : m_database(database), m_nameFormat(std::move(nameFormat))
{
}

TSoubor ImportRunner::PlanFile(const ImportRequest& request)
{
    // Only agendas 1 and 2 exist; anything else is refused before the database is touched.
    if (request.agenda != 1 && request.agenda != 2)
        throw ImportFailure(t::kUnknownAgenda.arg(request.agenda));
    if (!TFirma::FindFirma(request.firma, m_database))
        throw ImportFailure(t::kUnknownOrganisation.arg(request.firma));
    TSoubor file;
    file.firma = request.firma;
    file.typ = request.agenda;
    // A blank or all-space name gets the default built from the name format and the current time;
    // any name is cut to 50 characters.
    const QString name = request.name.trimmed().isEmpty() ? importwiz::DefaultFileName(m_nameFormat, Clock::now())
                                                          : request.name.trimmed();
    file.SetNazev(name.left(50));
    // A year of 0 or below falls back to the previous year.
    file.SetRok(request.year > 0 ? request.year : TSoubor::PrevYear());
    bool sber = request.sber.value_or(false);
    // The table decides only for agenda 2 with no explicit choice and exactly one DBF path;
    // otherwise the request's value, or false, stands.
    if (request.agenda == 2 && !request.sber && request.paths.size() == 1 &&
        importwiz::FormatOf(request.paths.first()) == DataFormat::Dbf) {
        try {
            sber = TImport::LastRecordIsCollection(request.paths.first());
        } catch (const DbfError&) {
            // the import reports the unreadable table
        }
    }
    // Even an explicit true is dropped outside agenda 2.
    file.sber = request.agenda == 2 && sber;
    if (request.agenda == 1 && !request.paths.isEmpty() &&
        importwiz::FormatOf(request.paths.first()) == DataFormat::Xml)
        file.format = TXmlImport::FileFormatFor(request.paths); // an imported document decides the file's format
    // The id is taken from the generator now; if the import does not commit, no row ever uses it.
    file.id = int(db::GenId(m_database, QStringLiteral("GR_ID")));
    return file;
}

void ImportRunner::PrepareRows(const TSoubor& file, bool newFile, ImportProgress& progress)
{
    // The lambda keeps a reference to `file`, so the file must outlive the import that calls it.
    progress.beforeRows = [&file, newFile](db::Transaction& transaction) {
        if (newFile) {
            file.Insert(transaction);
            return;
        }
        // Both refusals become ImportFailure with the same text, so the import reports them as its
        // failure.
        try {
            persons::RequireEditableFile(transaction, file.id);
        } catch (const ReadOnlyFileError& error) {
            throw ImportFailure(QString::fromUtf8(error.what()));
        } catch (const ConcurrentChangeError& error) {
            throw ImportFailure(QString::fromUtf8(error.what()));
        }
    };
}

TSoubor ImportRunner::LoadFile(int fileId)
{
    db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
    db::Query query(transaction,
                    QStringLiteral("select id, firma, nazev, typ, stav, odeslano, rok, sber, eldpformat, corrid "
                                   "from soubory where id = :id and del <> 1"));
    query.setParam(QStringLiteral("id"), fileId);
    query.execute();
    // Deleted files (del 1) are not found, just like missing ids.
    if (!query.next())
        throw ImportFailure(t::kUnknownFile.arg(fileId));
    TSoubor file;
    file.LoadFromRow(query.row());
    if (file.readOnly())
        throw ImportFailure(t::kFileReadOnly.arg(file.nazev()));
    return file;
}

ImportResult ImportRunner::Import(const TSoubor& file, const QStringList& paths, ImportProgress& progress,
                                  QStringList* warnings, const QString& codePage)
{
    ImportResult failed;
    if (paths.isEmpty()) {
        failed.error = t::kNoDataFile;
        return failed;
    }
    // A bad code page name fails before any data file is checked.
    if (!codePage.isEmpty() && !DbfTable::IsCodePage(codePage)) {
        failed.error = t::kUnknownCodePage.arg(codePage);
        return failed;
    }
    const DataFormat format = importwiz::FormatOf(paths.first());
    // Every path must pass its check and share the first path's format, and a DBF import takes one
    // path only; for example, two valid DBF tables fail with kManyFilesDropped.
    for (const QString& path : paths) {
        const importwiz::FileCheck check = importwiz::CheckDataFile(path, file.typ, codePage);
        if (!check.error.isEmpty() || check.format != format || (format == DataFormat::Dbf && paths.size() > 1)) {
            failed.error = check.error.isEmpty() ? t::kManyFilesDropped : check.error;
            return failed;
        }
    }
    if (format == DataFormat::Dbf) {
        try {
            TImport import(file, paths.first(), codePage);
            return import.Run(m_database, progress);
        } catch (const DbfError& error) {
            failed.error = t::kDbfOpenError.arg(paths.first(), error.text());
            return failed;
        }
    }
    // The XML import needs the organisation's ico and vs.
    const auto firma = TFirma::FindFirma(file.firma, m_database);
    if (!firma) {
        failed.error = t::kUnknownOrganisation.arg(file.firma);
        return failed;
    }
    TXmlImport import(file, paths, firma->ico, firma->vs);
    import.setWarning([warnings](const QString& text, const QString&) {
        // The warning sink may be null; the second argument is ignored.
        if (warnings)
            *warnings << text;
});
return import.Run(m_database, progress);
} // namespace orvina

ImportOutcome ImportRunner::Run(const ImportRequest& request, ImportProgress& progress)
{
    ImportOutcome outcome;
    outcome.fileId = request.fileId;
    TSoubor file;
    try {
        // A nonzero fileId loads that file; zero plans a new one from the request.
        file = request.fileId ? LoadFile(request.fileId) : PlanFile(request);
    } catch (const ImportFailure& failure) {
        outcome.error = failure.text();
        return outcome;
    } catch (const db::FbError& error) {
        outcome.error = databaseErrorText(error);
        return outcome;
    }
    PrepareRows(file, request.fileId == 0, progress);
    const ImportResult result = Import(file, request.paths, progress, &outcome.warnings, request.codePage);
    // The hook refers to the local `file`, so it must not outlive this call.
    progress.beforeRows = nullptr;
    outcome.ok = result.ok();
    outcome.imported = result.imported;
    outcome.total = result.total;
    // A result that is not ok and has no text of its own is reported as interrupted.
    outcome.error = result.ok() ? QString() : result.error.isEmpty() ? t::kInterrupted : result.error;
    // A new file exists only when its import committed.
    outcome.fileId = result.ok() || request.fileId ? file.id : 0;
    // The year is remembered only for a new file whose import committed.
    if (result.ok() && !request.fileId)
        file.RememberYear();
    return outcome;
}

} // namespace orvina
