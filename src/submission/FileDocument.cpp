#include "submission/FileDocument.h"

#include "records/Agenda.h"
#include "records/PersonRows.h"
#include "records/Soubor.h"
#include "submission/DocumentTexts.h"
#include "submission/PRODHL_XML.h"
#include "submission/PersonChecks.h"
#include "submission/RELDP_XML.h"

namespace orvina {

namespace {

// Fills the root of the agenda with the file's persons; `onError` decides whether a person that
// cannot be written stops the walk (it rethrows) or is recorded.
template <typename OnError>
QString RenderFile(const TFirma& firma, const TSoubor& soubor, db::Attachment& database, OnError onError)
{
    const QList<QVariantMap> rows = persons::LoadRows(soubor.id, soubor.typ, database);
    const auto each = [&](auto&& add) {
        for (const QVariantMap& row : rows) {
            try {
                add(row);
            } catch (const DocumentDataError& error) {
                onError(PersonRow{soubor.typ, row}.id(), error);
            }
        }
    };
    switch (soubor.typ) {
    case Agenda::Pension: {
        TRELDP_XML root;
        try {
            root.SetFirma(firma);
        } catch (const DocumentDataError& error) {
            onError(0, error);
        }
        const PostaLookup posta = CachedPostaLookup(database);
        each([&](const QVariantMap& row) { AddReldpPerson(root, row, firma, soubor, posta); });
        return root.RenderText();
    }
    case Agenda::Sickness: {
        TPRODHL_XML root;
        each([&](const QVariantMap& row) { AddProdhlPerson(root, row, firma, soubor); });
        return root.RenderText();
    }
    default:
        throw std::invalid_argument(texts::kNoGenerator.arg(soubor.typ).toStdString());
    }
}

} // namespace

QList<DocumentFinding> CheckFileDocument(const TFirma& firma, const TSoubor& soubor, db::Attachment& database)
{
    QList<DocumentFinding> findings;
    RenderFile(firma, soubor, database, [&](int personId, const DocumentDataError& error) {
        findings.append({personId, error.message()});
    });
    return findings;
}

QString BuildFileDocument(const TFirma& firma, const TSoubor& soubor, db::Attachment& database)
{
    return RenderFile(firma, soubor, database, [](int, const DocumentDataError& error) { throw error; });
}

} // namespace orvina
