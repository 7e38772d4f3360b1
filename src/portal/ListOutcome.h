#pragma once
// What the Status page of the list window shows after an exchange: the description, and as detail
// either the persons the agency's protocol names or a text.
#include "portal/ReqList.h"
#include "portal/SessionView.h"

#include <QList>
#include <QString>
#include <functional>

namespace orvina::portal {

struct ListOutcome {
    bool show = false; // false: the Status page stays hidden
    bool portalError = false;
    QString description;
    QList<ProtocolLine> persons; // the protocol's persons in error, one line per message
    QString detail;              // when there are no persons
    bool detailVisible = false;
    QString personCaption; // the caption of the birth-number column
};

// The error text of a portal error number: the looked-up sentence, else the first GovTalk error's
// text, else "Neznámá chyba Portálu veřejné správy číslo %d.".
QString portalErrorText(int number, const TPVSResp& resp, const ErrorTextLookup& lookup);

// The outcome of an ended exchange; a portal error (SUBMISSION_ERROR) fills the protocol.
ListOutcome describeOutcome(const ReqListResult& result, const ErrorTextLookup& lookup);

} // namespace orvina::portal
