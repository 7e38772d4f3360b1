/*
 * Runs the batch check of a submission file. The file's person rows are loaded once, and each row
 * goes through the agenda's form and through the document builder, which is CheckFileDocument over
 * the same rows. The findings of both are gathered per person in row order, followed by those
 * about the file as a whole. A person passes only when neither check found anything. Marks are
 * written afterwards, one per person whose mark changes, unless options.mark is false or the file
 * is read-only.
 */
#include "submission/FileCheck.h"

#include "core/Text.h"
#include "forms/EldpForm.h"
#include "forms/ProdhlForm.h"
#include "records/Agenda.h"
#include "records/PersonRows.h"
#include "records/RowSnapshot.h"
#include "records/Soubor.h"
#include "submission/DocumentTexts.h"
#include "submission/FileDocument.h"

#include <QHash>
#include <memory>
#include <stdexcept>

namespace orvina {

namespace {

// Only pension and sickness files have a form; any other agenda raises std::invalid_argument
// before any row is checked.
std::unique_ptr<FormSheet> formOf(const TSoubor& file, db::Attachment& database)
{
    switch (file.typ) {
    case Agenda::Pension:
        return std::make_unique<EldpForm>(database);
    case Agenda::Sickness:
        return std::make_unique<ProdhlForm>(database);
    default:
        throw std::invalid_argument(texts::kNoGenerator.arg(file.typ).toStdString());
    }
}

// Surname and first name are trimmed each and then together, so a missing first name leaves no
// trailing space.
QString nameOf(const QVariantMap& row)
{
    return kvTrim(kvTrim(row.value(QStringLiteral("PRIJMENI")).toString()) + QLatin1Char(' ') +
                  kvTrim(row.value(QStringLiteral("JMENO")).toString()));
}

// What the check leaves in `modif`: 1 for a pass; a failed check takes back a pass and keeps the
// agency's mark.
int markAfter(bool passed, int stored)
{
    // Traced: a pass with stored 0 or 2 gives 1. A failure with stored 1 gives 0, a failure with
    // stored 2 keeps 2, and a failure with 0 keeps 0.
    if (passed)
        return 1;
    return stored == 1 ? 0 : stored;
}

} // namespace

FileCheckResult CheckFile(const TFirma& firma, const TSoubor& file, const FileCheckOptions& options,
                          db::Attachment& database)
{
    QList<QVariantMap> rows = persons::LoadRows(file.id, file.typ, database);
    if (options.personId) {
        // Filtering before anything runs means a one-person check also runs the builder on that
        // row alone; an id not in the file leaves no rows and raises.
        rows.removeIf([&](const QVariantMap& row) { return PersonRow{file.typ, row}.id() != *options.personId; });
        if (rows.isEmpty())
            throw std::out_of_range("person not in the file");
    }
    const std::unique_ptr<FormSheet> form = formOf(file, database);
    form->setFile(file);
    form->setFirma(&firma);
    // The form needs the file and the organisation before its mandatory table is loaded; loadRow
    // below then checks each row against that table.
    form->loadMandatoryTable();

    // The builder reads the same rows as the forms, so that a mark stands for both.
    QHash<int, QList<DocumentFinding>> documentFindings;
    QList<DocumentFinding> fileFindings;
    for (const DocumentFinding& finding : CheckFileDocument(firma, file, rows, database)) {
        // Findings under id 0 concern the organisation or the document and are appended after all
        // persons.
        if (finding.personId == 0)
            fileFindings.append(finding);
        else
            documentFindings[finding.personId].append(finding);
    }

    FileCheckResult result;
    QHash<int, QString> fieldNames;
    QList<std::pair<PersonRow, bool>> outcomes;
    for (const QVariantMap& row : std::as_const(rows)) {
        const PersonRow person{file.typ, row};
        const QString name = nameOf(row);
        const qsizetype before = result.findings.size();
        form->loadRow(row);
        for (const FormError& error : form->findings()) {
            // Each tag's field name is looked up once and reused for every later person with a
            // finding on the same box.
            auto known = fieldNames.find(error.tag);
            if (known == fieldNames.end())
                known = fieldNames.insert(error.tag, form->fieldName(error.tag));
            const QList<const FormField*> fields = form->layout().byTag(error.tag);
            // A tag without a layout field gets an empty column.
            result.findings.append({person.id(), name, error.tag, fields.isEmpty() ? QString() : fields.first()->column,
                                    *known, FormSheet::findingText(error)});
        }
        // take removes the person's builder findings from the hash, so whatever remains afterwards
        // belongs to no checked row.
        for (const DocumentFinding& finding : documentFindings.take(person.id()))
            result.findings.append({person.id(), name, 0, {}, {}, finding.message});
        // The pass is judged by the number of findings added for this row, so form findings and
        // builder findings both fail it.
        const bool passed = result.findings.size() == before;
        ++result.persons;
        result.passed += passed ? 1 : 0;
        outcomes.append({person, passed});
    }
    for (const DocumentFinding& finding : std::as_const(fileFindings))
        result.findings.append({0, {}, 0, {}, {}, finding.message});
    // What the builder said of a row it was not given (none so far) is not lost.
    for (auto it = documentFindings.cbegin(); it != documentFindings.cend(); ++it)
        for (const DocumentFinding& finding : it.value())
            result.findings.append({finding.personId, {}, 0, {}, {}, finding.message});

    if (!options.mark)
        return result;
    // A read-only file is reported without trying any write.
    if (file.readOnly()) {
        result.fileNotEditable = true;
        return result;
    }
    for (const auto& [person, passed] : std::as_const(outcomes)) {
        const int stored = person.row.value(QStringLiteral("MODIF")).toInt();
        const int modif = markAfter(passed, stored);
        // Unchanged marks are not written, so checking an unchanged file a second time writes
        // nothing.
        if (modif == stored)
            continue;
        try {
            persons::MarkChecked(person, modif, database);
            // Only new passes are counted; a mark taken back from 1 to 0 is written but not
            // counted in marked.
            if (modif == 1)
                ++result.marked;
        } catch (const ConcurrentChangeError&) {
            // This person keeps its stored mark and is reported, and the remaining persons are
            // still marked.
            result.changedMeanwhile.append(person.id());
        } catch (const ReadOnlyFileError&) {
            result.fileNotEditable = true;
            // The remaining persons are not tried; marks already written stay.
            break;
        }
    }
    return result;
}

} // namespace orvina
