/*
 * Turns an ended list exchange into what the Status page shows. describeOutcome branches on the
 * exchange's status. A successful answer of kind SUBMISSION_ERROR goes to portalError, which
 * builds the portal error's description and fills in either the protocol's persons or the agency's
 * error. HTTP, structure and other failures put their description above the raw answer. Any other
 * success and a stopped exchange leave the page hidden.
 */
#include "portal/ListOutcome.h"

#include "portal/ErrorProtocol.h"
#include "portal/Texts.h"

namespace orvina::portal {

namespace {

ListOutcome portalError(const ReqListResult& result, const ErrorTextLookup& lookup)
{
    const TResponseInfo& info = result.info;
    const TPVSResp& resp = result.resp;
    ListOutcome outcome;
    outcome.show = true;
    outcome.portalError = true;
    // The first GovTalk error names who raised it; without one, the agency application error's
    // RaisedBy takes its place.
    const QString raisedBy = resp.Errors.isEmpty() ? info.AppErrRaisedBy : resp.Errors.constFirst().RaisedBy;
    outcome.description = texts::kListPortalError.arg(info.ErrNumber).arg(raisedBy) + QStringLiteral("\r\n") +
                          portalErrorText(info.ErrNumber, resp, lookup);
    outcome.personCaption = info.CaptionCol1;
    // A positive protocol count means the agency named persons, and they become the detail.
    // Otherwise the agency error is the detail, and it is shown only when its number is not 0.
    if (info.Count > 0) {
        outcome.persons = ProtocolLines(result.rows);
        outcome.detailVisible = true;
    } else {
        outcome.detail = texts::kAgencyError.arg(info.AppErrNumber)
                             .arg(info.AppErrText, lookup ? lookup(info.AppErrNumber) : QString());
        outcome.detailVisible = info.AppErrNumber != 0;
    }
    return outcome;
}

} // namespace

QString portalErrorText(int number, const TPVSResp& resp, const ErrorTextLookup& lookup)
{
    // An empty lookup is allowed and passes an empty sentence on.
    return PortalErrorText(lookup ? lookup(number) : QString(), resp.Errors, number);
}

ListOutcome describeOutcome(const ReqListResult& result, const ErrorTextLookup& lookup)
{
    ListOutcome outcome;
    const QString answer = QString::fromUtf8(result.answer);
    switch (result.status) {
    case ReqListOk:
        if (result.resp.MsgType == SUBMISSION_ERROR)
            return portalError(result, lookup);
        return outcome;
    case ReqListHttpFailure:
        outcome.description = texts::kListHttpError.arg(result.httpCode).arg(result.httpText);
        outcome.detail = answer;
        break;
    case ReqListNotWellFormed:
        // The parse error code is shown in hex, so code 201 appears as c9, followed by its line
        // and position. Without a parse error, a general bad-answer text is used.
        outcome.description = result.parseError
                                  ? texts::kListStructureError.arg(QString::number(result.parseError->errorCode, 16))
                                        .arg(result.parseError->line)
                                        .arg(result.parseError->linePos)
                                  : texts::kProgressBadAnswer;
        outcome.detail = answer;
        break;
    case ReqListOtherError:
        outcome.description = texts::kUnexpectedError.arg(result.errorText);
        outcome.detail = answer;
        break;
    default: // stopped: nothing to show
        return outcome;
    }
    // Only the failure cases reach this point; the detail panel appears only when the answer had
    // text.
    outcome.show = true;
    outcome.detailVisible = !outcome.detail.isEmpty();
    return outcome;
}

} // namespace orvina::portal
