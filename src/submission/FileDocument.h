#pragma once
// The document of a whole submission file and the checks behind it, read from the database
// without the generator's window (the headless program; the generator walks the same way).
#include "records/Firma.h"
#include "records/PensionFormat.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace orvina {

class TSoubor;

struct DocumentFinding {
    int personId = 0; // 0: the organisation or the document
    QString message;  // the builders' own text
};

// Every person of the file through its agenda's builder; one finding per person whose data cannot
// go into the document, one for the organisation, and for the current pension format also what
// its schema refuses, excluded periods it cannot carry and more persons than it may hold.
QList<DocumentFinding> CheckFileDocument(const TFirma& firma, const TSoubor& soubor,
                                         db::Attachment& database = appDatabase());
// The same over person rows of the file read already (as persons::LoadRows gives them).
QList<DocumentFinding> CheckFileDocument(const TFirma& firma, const TSoubor& soubor, const QList<QVariantMap>& rows,
                                         db::Attachment& database);
// The unsigned document of the file (RELDP, ELDP09 or PRIHL); a pension file in its own format
// unless `format` says otherwise. Raises DocumentDataError at the first person that cannot be
// written, std::invalid_argument for an unknown agenda.
QString BuildFileDocument(const TFirma& firma, const TSoubor& soubor, db::Attachment& database = appDatabase(),
                          std::optional<PensionFormat> format = std::nullopt);

// The name of our schema for the document of a file ("XSD_ELDP09"); empty when it has none.
QString DocumentSchemaName(int agenda, PensionFormat format);

} // namespace orvina
