/*
 * Turns a sending session's live state, or the texts stored for a finished session, into a
 * StatusView for the sending panel, and turns a failure into FailureTexts for storage. LiveView
 * switches on the status code and reads progress, HTTP and response data from the feeder. It hands
 * portal and parse failures to PortalErrorView and ParseErrorView. FailureTextsOf stores a listed
 * portal error as a #number token, and StoredFailureView later looks that number up again and adds
 * the texts that depend only on the status. An empty lookup function is accepted everywhere and
 * yields no listed sentence.
 */
#include "portal/SessionView.h"

#include "portal/ErrorProtocol.h"
#include "portal/Feeder.h"
#include "portal/ProtocolTable.h"
#include "portal/ResponseInfo.h"
#include "portal/Texts.h"

#include <QRegularExpression>
#include <QUrl>

namespace orvina::portal {

namespace {

// The lookup is called only when it holds a target, so callers may pass an empty std::function and
// get an empty string back.
QString listedText(const ErrorTextLookup& lookup, int number)
{
    return lookup ? lookup(number) : QString();
}

StatusView simpleView(const QString& progress, const QString& simple, bool final)
{
    StatusView view;
    view.progress = progress;
    view.simple = simple;
    view.bold = final;
    return view;
}

QString agencyErrorText(const TResponseInfo& info, const ErrorTextLookup& lookup)
{
    // The second arg fills %2 and %3 in one pass with the agency's text and the listed sentence,
    // so a percent sign inside either text is not taken as a further marker.
    return texts::kAgencyError.arg(info.AppErrNumber).arg(info.AppErrText, listedText(lookup, info.AppErrNumber));
}

QString structureText(const XmlParseError& error)
{
    return texts::kDocumentStructureError.arg(error.errorCode).arg(error.line).arg(error.linePos);
}

} // namespace

QString StampText(const QDateTime& time)
{
    // Day, month and hour have no leading zero, minutes and seconds always have two digits, and
    // the quoted v is literal.
    return time.toString(QStringLiteral("d.M.yyyy 'v' H:mm:ss"));
}

QString DurationText(qint64 seconds)
{
    // Minutes are not capped at an hour: 125 s gives 2:05 and 3725 s gives 62:05.
    return texts::kDuration.arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QList<ProtocolLine> ProtocolLines(const TProtocolTable& rows)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]+"));
    QList<ProtocolLine> lines;
    for (int row = 0; row < rows.rowCount(); ++row) {
        // Only rows whose result is exactly OK are skipped; any other value, including an empty
        // one, makes an error row.
        if (rows.text(row, QStringLiteral("result")) == QLatin1String("OK"))
            continue;
        // A run of CR and LF counts as one break, so A, CR LF CR LF, B yields two messages;
        // whitespace-only lines are dropped, and kept lines are not trimmed.
        for (const QString& line : rows.text(row, QStringLiteral("errMsg")).split(lineBreak, Qt::SkipEmptyParts)) {
            if (!line.trimmed().isEmpty())
                lines.append({rows.text(row, QStringLiteral("col1")), line});
        }
    }
    return lines;
}

StatusView PortalErrorView(const TPVSResp& resp, const TResponseInfo& info, int number, const ErrorTextLookup& lookup)
{
    StatusView view;
    view.progress = texts::kProgressPortalError.arg(number);
    view.bold = true;
    view.tabs = true;
    view.description = texts::kProgressPortalError.arg(number) + QLatin1Char('\r') +
                       PortalErrorText(listedText(lookup, number), resp.Errors, number);
    // A protocol table takes priority over the agency's error text, and the detail tab is shown
    // even if every row was OK and the list is empty.
    if (info.Count > 0 && info.Rows) {
        view.protocol = ProtocolLines(*info.Rows);
        view.detailVisible = true;
    } else {
        view.detail = agencyErrorText(info, lookup);
        // Without a protocol the detail is always filled, but it is shown only when the agency
        // gave a nonzero error number.
        view.detailVisible = info.AppErrNumber != 0;
    }
    return view;
}

StatusView ParseErrorView(const XmlParseError& error)
{
    StatusView view;
    view.progress = texts::kProgressBadAnswer;
    view.bold = true;
    view.tabs = true;
    view.description = structureText(error);
    view.detail = error.reason;
    view.detailVisible = !view.detail.isEmpty();
    return view;
}

StatusView LiveView(const TFeeder& feeder, int status, const QDateTime& sent, int timeLimitMinutes,
                    const ErrorTextLookup& lookup)
{
    const QString hint = texts::kSendingHint;
    switch (status) {
    case StatusStarted:
        return simpleView(texts::kProgressStarted, hint, false);
    case StatusConnecting: {
        // A bare host name with no scheme parses with an empty host, so the whole endpoint string
        // is shown instead.
        const QUrl endPoint(feeder.EndPoint());
        return simpleView(
            texts::kProgressConnecting.arg(endPoint.host().isEmpty() ? feeder.EndPoint() : endPoint.host()), hint,
            false);
    }
    case StatusSending:
        return simpleView(texts::kProgressSending.arg(feeder.KbWritten()).arg(feeder.SubmissionKb()), hint, false);
    case StatusReturned:
    case StatusCorrelationId:
        return simpleView(texts::kProgressWaiting, hint, false);
    case StatusRetrying:
        return simpleView(texts::kProgressRetrying.arg(feeder.HttpCode()), hint, false);
    case StatusWaiting:
        return simpleView(texts::kProgressPollIn.arg(feeder.PollCountdown()), hint, false);
    case StatusAccepted:
        return simpleView(texts::kProgressAccepted, texts::kAcceptedWithStamp.arg(StampText(sent)), true);
    case StatusPortalError:
        if (feeder.Response().ParseError)
            return ParseErrorView(*feeder.Response().ParseError);
        return PortalErrorView(feeder.Response(), feeder.Info(), feeder.ErrorNumber(), lookup);
    case StatusHttpFailure: {
        StatusView view;
        view.progress = texts::kProgressHttpError.arg(feeder.HttpCode());
        view.bold = true;
        view.tabs = true;
        view.description = view.progress + QLatin1Char('\r') + feeder.HttpText();
        // The exception text is added as a third line only when it is present and differs from the
        // HTTP text, so the same sentence is not shown twice.
        if (!feeder.ExceptionText().isEmpty() && feeder.ExceptionText() != feeder.HttpText())
            view.description += QLatin1Char('\r') + feeder.ExceptionText();
        view.detail = QString::fromUtf8(feeder.FailedBody());
        view.detailVisible = !view.detail.isEmpty();
        return view;
    }
    case StatusBadAnswer: {
        if (feeder.Response().ParseError)
            return ParseErrorView(*feeder.Response().ParseError);
        StatusView view = simpleView(texts::kProgressBadAnswer, {}, true);
        view.tabs = true;
        view.description = feeder.ExceptionText();
        view.detail = feeder.FinalText().left(TFeeder::kFailedBodyBytes);
        view.detailVisible = !view.detail.isEmpty();
        return view;
    }
    case StatusException:
        return simpleView(texts::kProgressException, texts::kUnexpectedError.arg(feeder.ExceptionText()), true);
    case StatusTimeLimit:
        return simpleView(texts::kProgressTimeLimit.arg(timeLimitMinutes), texts::kTimeLimitText, true);
    case StatusStopped:
        return simpleView(texts::kProgressStopped, texts::kStoppedText, true);
    default:
        return {};
    }
}

StatusView StoredFailureView(int status, const QString& simple, const QString& description, const QString& detail,
                             int timeLimitMinutes, const ErrorTextLookup& lookup)
{
    StatusView view;
    view.bold = true;
    view.simple = simple;
    view.description = description;
    // Matches only a description made of # and one to four digits, which is the token
    // FailureTextsOf stores; #12345, or any text around the token, does not match.
    static const QRegularExpression portalNumber(QStringLiteral("^#(\\d{1,4})$"));
    if (const QRegularExpressionMatch match = portalNumber.match(description); match.hasMatch()) {
        const int number = match.captured(1).toInt();
        const QString listed = listedText(lookup, number);
        // If the lookup now has no sentence, the description stays as the bare token, while the
        // progress line still names the number.
        if (!listed.isEmpty())
            view.description = texts::kProgressPortalError.arg(number) + QLatin1Char('\r') + listed;
        view.progress = texts::kProgressPortalError.arg(number);
    }
    view.detail = detail;
    view.detailVisible = !detail.isEmpty();
    switch (status) {
    case StatusPortalError:
        if (view.progress.isEmpty())
            view.progress = texts::kProgressPortalError.arg(0);
        break;
    case StatusHttpFailure:
        // Takes the first CR-separated line of the stored description, which FailureTextsOf writes
        // as the HTTP progress line.
        view.progress = description.section(QLatin1Char('\r'), 0, 0);
        break;
    case StatusBadAnswer:
        view.progress = texts::kProgressBadAnswer;
        break;
    case StatusException:
        view.progress = texts::kProgressException;
        break;
    case StatusTimeLimit:
        view.progress = texts::kProgressTimeLimit.arg(timeLimitMinutes);
        view.simple = texts::kTimeLimitText;
        break;
    case StatusStopped:
        view.progress = texts::kProgressStopped;
        view.simple = texts::kStoppedText;
        break;
    default:
        break;
    }
    // Tabs are shown only when there is no simple text, so a stored exception with simpleinfo
    // shows its sentence alone.
    view.tabs = view.simple.isEmpty();
    return view;
}

FailureTexts FailureTextsOf(const TFeeder& feeder, int status, const ErrorTextLookup& lookup)
{
    FailureTexts texts;
    const auto& parseError = feeder.Response().ParseError;
    switch (status) {
    case StatusPortalError: {
        if (parseError) {
            texts.textinfo = structureText(*parseError);
            texts.textdetail = parseError->reason;
            break;
        }
        const QList<TPVSError>& errors = feeder.Response().Errors;
        const int number = feeder.ErrorNumber();
        // With a listed sentence, only the #number token is stored, so StoredFailureView looks the
        // sentence up again when the row is shown; otherwise the full text is built now without a
        // listed sentence.
        if (!errors.isEmpty() && !listedText(lookup, number).isEmpty())
            texts.textinfo = QStringLiteral("#%1").arg(number);
        else
            texts.textinfo = PortalErrorText({}, errors, number);
        const TResponseInfo& info = feeder.Info();
        if (info.AppErrNumber != 0)
            texts.textdetail = agencyErrorText(info, lookup);
        break;
    }
    case StatusHttpFailure:
        // Stores the progress line, a CR, then the HTTP text, without the exception line that
        // LiveView may add; StoredFailureView reads the progress back from the first line.
        texts.textinfo = texts::kProgressHttpError.arg(feeder.HttpCode()) + QLatin1Char('\r') + feeder.HttpText();
        texts.textdetail = QString::fromUtf8(feeder.FailedBody());
        break;
    case StatusBadAnswer:
        if (parseError) {
            texts.textinfo = structureText(*parseError);
            texts.textdetail = parseError->reason;
        } else {
            texts.textinfo = feeder.ExceptionText();
            texts.textdetail = feeder.FinalText().left(TFeeder::kFailedBodyBytes);
        }
        break;
    case StatusException:
        texts.simpleinfo = texts::kUnexpectedError.arg(feeder.ExceptionText());
        break;
    default:
        break;
    }
    return texts;
}

} // namespace orvina::portal
