#pragma once
// The agency's protocol applied to the persons of a file, and the sentences of portal error numbers.
#include "db/Fb.h"
#include "portal/PVSTypes.h"

#include <QList>
#include <QString>

namespace orvina::portal {

class TResponseInfo;

// Length of p_errors.errmsg; longer lines are cut.
inline constexpr int kErrMsgLength = 1000;

// "select text from pvs_err where id = :id": the sentence of the number, empty when there is none or
// the query fails.
QString LookupErrorText(db::Attachment& database, int number);

// What the user reads about a portal error: the listed sentence, else the first GovTalk error's own
// text, else "Neznámá chyba…" with the number.
QString PortalErrorText(const QString& listed, const QList<TPVSError>& errors, int number);

// The digits of a birth number: the agency and the forms may write "700101/1234" or "700101 1234".
QString BirthNumberDigits(const QString& text);

// Within the caller's transaction: clears the marks (modif 2) and messages of the file, then marks
// every person a protocol row in error names (matched by the digits of the birth number) and stores
// the row's message lines in p_errors under the person's own birth number, padded to 10 characters.
// A row naming nobody in the file keeps its messages under the number as the agency wrote it.
void ApplyProtocol(db::Transaction& transaction, const TResponseInfo& info, int fileId, int agenda);

} // namespace orvina::portal
