#pragma once
// The document of a whole submission file and the checks behind it, read from the database
// without the generator's window (the headless program; the generator walks the same way).
#include "records/Firma.h"

#include <QList>
#include <QString>

namespace orvina {

class TSoubor;

struct DocumentFinding {
    int personId = 0; // 0: the organisation
    QString message;  // the builders' own text
};

// Every person of the file through its agenda's builder; one finding per person whose data cannot
// go into the document, and one for the organisation.
QList<DocumentFinding> CheckFileDocument(const TFirma& firma, const TSoubor& soubor,
                                         db::Attachment& database = appDatabase());
// The unsigned RELDP or PRIHL document of the file; raises DocumentDataError at the first person
// that cannot be written, std::invalid_argument for an unknown agenda.
QString BuildFileDocument(const TFirma& firma, const TSoubor& soubor, db::Attachment& database = appDatabase());

} // namespace orvina
