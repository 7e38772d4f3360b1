#include "portal/ListOutcome.h"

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
    const QString raisedBy = resp.Errors.isEmpty() ? info.AppErrRaisedBy : resp.Errors.constFirst().RaisedBy;
    outcome.description = texts::kListPortalError.arg(info.ErrNumber).arg(raisedBy) + QStringLiteral("\r\n") +
                          portalErrorText(info.ErrNumber, resp, lookup);
    outcome.personCaption = info.CaptionCol1;
    if (info.Count > 0) {
        for (int row = 0; row < result.rows.rowCount(); ++row) {
            if (result.rows.text(row, QStringLiteral("result")) == QLatin1String("OK"))
                continue;
            const QString col1 = result.rows.text(row, QStringLiteral("col1"));
            const QStringList lines = result.rows.text(row, QStringLiteral("errMsg")).split(QStringLiteral("\r\n"));
            for (const QString& line : lines) {
                if (!line.trimmed().isEmpty())
                    outcome.persons.append({col1, line});
            }
        }
        outcome.detailVisible = true;
    } else {
        outcome.detail = texts::kListErrorNumber.arg(info.AppErrNumber)
                             .arg(info.AppErrText, lookup ? lookup(info.AppErrNumber) : QString());
        outcome.detailVisible = info.AppErrNumber != 0;
    }
    return outcome;
}

} // namespace

QString portalErrorText(int number, const TPVSResp& resp, const ErrorTextLookup& lookup)
{
    QString text = lookup ? lookup(number) : QString();
    if (text.isEmpty() && !resp.Errors.isEmpty())
        text = resp.Errors.constFirst().Text;
    if (text.isEmpty())
        text = texts::kListUnknownPortalError.arg(number);
    return text;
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
        outcome.description = result.parseError
                                  ? texts::kListStructureError.arg(QString::number(result.parseError->errorCode, 16))
                                        .arg(result.parseError->line)
                                        .arg(result.parseError->linePos)
                                  : texts::kListDecodeFailed;
        outcome.detail = answer;
        break;
    case ReqListOtherError:
        outcome.description = texts::kListOtherError.arg(result.errorText);
        outcome.detail = answer;
        break;
    default: // stopped: nothing to show
        return outcome;
    }
    outcome.show = true;
    outcome.detailVisible = !outcome.detail.isEmpty();
    return outcome;
}

} // namespace orvina::portal
