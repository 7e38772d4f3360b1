#pragma once
// The check of a finished document against our schema for it, before anything is signed: what the
// schema refuses is named by the person of the sheet and the element and attribute.
#include "submission/FileDocument.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace orvina {

// The person of a sheet of the document: id and name.
struct SheetPerson {
    int id = 0;
    QString name;
};
// By the sheet's position (0-based) in the document.
using SheetPersonLookup = std::function<SheetPerson(int sheetIndex)>;
// The same for the person row just added to a document.
SheetPerson SheetPersonOf(const QVariantMap& row);

// At most `limit` findings, one per sheet; empty when the document passes. A finding of the
// document itself (its root) has person id 0. Raises XmlSchemaMissing when the schema is missing.
QList<DocumentFinding> CheckDocumentSchema(const QString& documentText, const QString& schemaName,
                                           const SheetPersonLookup& personOf, int limit = 1);

} // namespace orvina
