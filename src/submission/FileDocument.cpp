/*
 * Renders the XML document of a submission file through the builder of its agenda and format.
 * CheckFileDocument collects whatever goes wrong as findings, while BuildFileDocument stops at the
 * first error. Both go through RenderFile and differ only in the error and after-render callbacks
 * they pass. The check also validates the rendered text against the schema named by
 * DocumentSchemaName, mapping a refused sheet back to its person.
 */
#include "submission/FileDocument.h"

#include "core/Text.h"
#include "records/Agenda.h"
#include "records/PersonRows.h"
#include "records/Soubor.h"
#include "submission/DocumentSchemaCheck.h"
#include "submission/DocumentTexts.h"
#include "submission/ELDP09_XML.h"
#include "submission/PRODHL_XML.h"
#include "submission/PersonChecks.h"
#include "submission/RELDP_XML.h"

#include "datamodule/XmlSchema.h"

namespace orvina {

namespace {

// Fills the root of the agenda with the file's persons; `onError` decides whether a person that
// cannot be written stops the walk (it rethrows) or is recorded. `onDocument` sees the finished text
// with the persons of its sheets, in order, and the number of person rows.
template <typename OnError, typename OnDocument>
QString RenderFile(const TFirma& firma, const TSoubor& soubor, const QList<QVariantMap>& rows, db::Attachment& database,
                   PensionFormat format, OnError onError, OnDocument onDocument)
{
    // A person joins sheets only after add succeeded, so index i is the i-th sheet actually
    // written; the schema check maps a refused sheet to its person by that index.
    QList<SheetPerson> sheets;
    const auto each = [&](auto&& add) {
        for (const QVariantMap& row : rows) {
            try {
                add(row);
                sheets.append(SheetPersonOf(row));
            } catch (const DocumentDataError& error) {
                // A refused person is recorded under its own id and left out of the document; the
                // walk goes on unless onError rethrows.
                onError(PersonRow{soubor.typ, row}.id(), error);
            }
        }
    };
    // An organisation that cannot be written is reported under id 0, and the persons are still
    // added.
    const auto setFirma = [&](auto& root) {
        try {
            root.SetFirma(firma);
        } catch (const DocumentDataError& error) {
            onError(0, error);
        }
    };
    QString text;
    switch (soubor.typ) {
    case Agenda::Pension: {
        // One postal lookup serves every person of the file.
        const PostaLookup posta = CachedPostaLookup(database);
        if (format == PensionFormat::Eldp09) {
            TELDP09_XML root(Eldp09Settings::Current());
            setFirma(root);
            each([&](const QVariantMap& row) { AddEldp09Person(root, row, firma, soubor, posta); });
            text = root.RenderText();
        } else {
            TRELDP_XML root;
            setFirma(root);
            each([&](const QVariantMap& row) { AddReldpPerson(root, row, firma, soubor, posta); });
            text = root.RenderText();
        }
        break;
    }
    case Agenda::Sickness: {
        // The sickness root is never given the organisation, so setFirma is not used here.
        TPRODHL_XML root;
        each([&](const QVariantMap& row) { AddProdhlPerson(root, row, firma, soubor); });
        text = root.RenderText();
        break;
    }
    default:
        throw std::invalid_argument(texts::kNoGenerator.arg(soubor.typ).toStdString());
    }
    // The last argument counts every row, including refused ones, so the sheet limit is judged on
    // the file's persons rather than on the sheets written.
    onDocument(text, sheets, static_cast<int>(rows.size()));
    return text;
}

} // namespace

// Example: a pension file in Eldp09 format gives "XSD_ELDP09", and in any other format
// "XSD_RELDP_STRUCT"; agendas other than pension and sickness give an empty name.
QString DocumentSchemaName(int agenda, PensionFormat format)
{
    if (agenda == Agenda::Sickness)
        return QStringLiteral("XSD_PRIHL");
    if (agenda != Agenda::Pension)
        return {};
    // The original format's schema of what a document must hold; the current one's checks values too.
    return format == PensionFormat::Eldp09 ? QStringLiteral("XSD_ELDP09") : QStringLiteral("XSD_RELDP_STRUCT");
}

QList<DocumentFinding> CheckFileDocument(const TFirma& firma, const TSoubor& soubor, db::Attachment& database)
{
    return CheckFileDocument(firma, soubor, persons::LoadRows(soubor.id, soubor.typ, database), database);
}

QList<DocumentFinding> CheckFileDocument(const TFirma& firma, const TSoubor& soubor, const QList<QVariantMap>& rows,
                                         db::Attachment& database)
{
    QList<DocumentFinding> findings;
    const auto record = [&](int personId, const DocumentDataError& error) {
        findings.append({personId, error.message()});
    };
    const auto checkSchema = [&](const QString& text, const QList<SheetPerson>& sheets, int personRows) {
        // Above kEldp09MaxSheets only the limit is reported and the document is not validated; a
        // document with no sheet written is not validated either.
        const bool eldp09 = soubor.typ == Agenda::Pension && soubor.format == PensionFormat::Eldp09;
        if (eldp09 && personRows > kEldp09MaxSheets)
            findings.append({0, texts::kEldp09TooMany.arg(personRows).arg(kEldp09MaxSheets)});
        else if (!sheets.isEmpty())
            findings.append(CheckDocumentSchema(
                text, DocumentSchemaName(soubor.typ, soubor.format),
                [&sheets](int index) { return sheets.value(index); }, static_cast<int>(sheets.size())));
    };
    try {
        RenderFile(firma, soubor, rows, database, soubor.format, record, checkSchema);
    } catch (const XmlSchemaMissing& missing) {
        // Only a missing schema is caught here; an unknown agenda's std::invalid_argument and
        // database errors still raise.
        findings.append({0, texts::kSchemaMissing.arg(missing.name())});
    }
    return findings;
}

QString BuildFileDocument(const TFirma& firma, const TSoubor& soubor, db::Attachment& database,
                          std::optional<PensionFormat> format)
{
    // The error callback rethrows, so the first refused person or organisation ends the build; the
    // document callback does nothing.
    return RenderFile(
        firma, soubor, persons::LoadRows(soubor.id, soubor.typ, database), database, format.value_or(soubor.format),
        [](int, const DocumentDataError& error) { throw error; },
        [](const QString&, const QList<SheetPerson>&, int) {});
}

} // namespace orvina
