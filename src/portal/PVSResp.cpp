/*
 * Parses gateway answers into TPVSResp and its optional response info. Parse reads the message
 * details, classifies the function and qualifier into a message kind, keeps the document and runs
 * the readers for that kind. readEndPoint takes the correlation id and the polling address.
 * readAcknowledgement takes the portal's time stamp. readErrors and readAgencyBody take the
 * GovTalk and agency errors, with the protocol rows going into Info's Rows table when it is set.
 * readStatusReport takes the list of earlier submissions. Info, when set, receives the kind, the
 * times and the first error.
 */
#include "portal/PVSResp.h"

#include "portal/ProtocolTable.h"
#include "portal/ResponseInfo.h"

#include <QRegularExpression>
#include <stdexcept>

namespace orvina::portal {

namespace {

// Element texts as the gateway means them: surrounding blanks are layout, not value.
QString value(const xmlNode* node)
{
    return xml::text(node).trimmed();
}

// Any text that is not a whole number, including an empty one, gives 0, so callers cannot tell 0
// from a missing value.
int number(const QString& text)
{
    bool ok = false;
    const int result = text.trimmed().toInt(&ok);
    return ok ? result : 0;
}

// Both values are compared exactly, so case matters: "Submit" with "request" gives
// UNKNOWN_MSG_TYPE.
quint8 classify(const QString& function, const QString& qualifier)
{
    static const struct {
        const char* function;
        const char* qualifier;
        TPVSMsgType kind;
    } table[] = {
        {"submit", "request", SUBMISSION_REQUEST},
        {"submit", "acknowledgement", SUBMISSION_ACKNOWLEDGEMENT},
        {"submit", "poll", SUBMISSION_POLL},
        {"submit", "error", SUBMISSION_ERROR},
        {"submit", "response", SUBMISSION_RESPONSE},
        {"delete", "request", DELETE_REQUEST},
        {"delete", "acknowledgement", DELETE_ACKNOWLEDGEMENT},
        {"delete", "response", DELETE_RESPONSE},
        {"list", "request", DATA_REQUEST},
        {"list", "response", DATA_RESPONSE},
    };
    // A pair that is not in the table, such as list with acknowledgement, falls through to the
    // error check below.
    for (const auto& row : table) {
        if (function == QLatin1String(row.function) && qualifier == QLatin1String(row.qualifier))
            return row.kind;
    }
    // The portal answers any function it refuses (a list, a delete, a poll) with an error; there is one
    // kind for all of them, so that no front end takes the refusal for an answer it did not expect.
    if (qualifier == QLatin1String("error") &&
        (function == QLatin1String("list") || function == QLatin1String("delete")))
        return SUBMISSION_ERROR;
    return UNKNOWN_MSG_TYPE;
}

// Any other text, including an empty one, counts as fatal.
TPVSErrorType errorType(const QString& text)
{
    if (text == QLatin1String("recoverable"))
        return TPVSErrorType::Recoverable;
    if (text == QLatin1String("business"))
        return TPVSErrorType::Business;
    if (text == QLatin1String("warning"))
        return TPVSErrorType::Warning;
    return TPVSErrorType::Fatal;
}

// The time stamp below a signature element: "<prefix>:TimeStamp" with "<prefix>:date" and ":time".
QDateTime signatureTime(const XPathQuery& query, const char* signaturePath, const char* prefix)
{
    const QByteArray p(prefix);
    xmlNodePtr signature = query.first(signaturePath);
    // The date and time are looked up below the signature only, so a time stamp elsewhere in the
    // body is ignored.
    xmlNodePtr stamp = signature ? query.first((p + ":TimeStamp").constData(), signature) : nullptr;
    if (!stamp)
        return {};
    return parseTimeStamp(value(query.first((p + ":date").constData(), stamp)),
                          value(query.first((p + ":time").constData(), stamp)));
}

} // namespace

QDateTime parseGatewayTimestamp(const QString& text)
{
    // Upper-casing lets a lower-case separator and zone letter match. The first T then becomes a
    // blank, so date and time split on whitespace.
    QString normalized = text.toUpper();
    if (const qsizetype t = normalized.indexOf(QLatin1Char('T')); t >= 0)
        normalized[t] = QLatin1Char(' ');
    // The pattern takes a date with a year of 1 to 4 digits and an optional time with optional
    // seconds. It keeps up to three fraction digits and drops any further ones. The zone is
    // optional and may be Z, ±hh:mm or ±hhmm.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{1,4})-(\d{1,2})-(\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,3})\d*)?)?)?)"
        R"(\s*(Z|[+-]\d{2}:?\d{2})?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(normalized);
    if (!match.hasMatch())
        return {};
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    QString fraction = match.captured(7);
    // The fraction is padded to milliseconds: "5" becomes "500", which is 500 ms, and "12" becomes
    // 120 ms.
    const int milliseconds =
        fraction.isEmpty() ? 0 : fraction.append(QString(3 - fraction.size(), QLatin1Char('0'))).toInt();
    // Missing time parts are empty captures that give 0, so a date alone means midnight.
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), milliseconds);
    // Out-of-range fields, such as month 13 or hour 25, give an invalid date or time and therefore
    // no timestamp.
    if (date.year() < 1 || !date.isValid() || !time.isValid())
        return {};
    const QString zone = match.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time);
    // A time with its zone is the same moment in the local time the rest of the program uses.
    int offset = 0;
    if (zone != QLatin1String("Z")) {
        const QString digits = QString(zone).remove(QLatin1Char(':'));
        // "+02:00" becomes "+0200", giving (2*60+0)*60 = 7200 seconds; "-05:30" gives -19800.
        offset = (digits.mid(1, 2).toInt() * 60 + digits.mid(3, 2).toInt()) * 60;
        if (digits.startsWith(QLatin1Char('-')))
            offset = -offset;
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offset).toLocalTime();
}

QDateTime parseTimeStamp(const QString& date, const QString& time)
{
    // A 10-character date is read as yyyy-mm-dd and anything else as yyyymmdd. The time is read at
    // fixed positions as hh:mm:ss, and any missing part counts as 0.
    const bool withHyphens = date.size() == 10;
    const int year = number(date.mid(0, 4));
    const int month = number(date.mid(withHyphens ? 5 : 4, 2));
    const int day = number(date.mid(withHyphens ? 8 : 6, 2));
    // number gives 0 for unreadable text, so any unreadable date part rejects the stamp.
    if (year == 0 || month == 0 || day == 0)
        return {};
    const QDate d(year, month, day);
    const QTime t(number(time.mid(0, 2)), number(time.mid(3, 2)), number(time.mid(6, 2)));
    if (year < 1 || !d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t);
}

bool TPVSResp::Parse(const QByteArray& received)
{
    // Shared, so Document keeps the parsed tree alive for later use. If parsing fails, only
    // ParseError is set.
    auto doc = std::make_shared<XmlDocument>();
    XmlParseError error;
    if (!doc->parse(received, &error)) {
        ParseError = error;
        return false;
    }
    const XPathQuery query(*doc);
    xmlNodePtr details = query.first("ns1:GovTalkMessage/ns1:Header/ns1:MessageDetails");
    const QString qualifier = details ? value(query.first("ns1:Qualifier", details)) : QString();
    const QString function = details ? value(query.first("ns1:Function", details)) : QString();
    // MsgTime is set before the check below, so an answer without a function or qualifier still
    // keeps its gateway time while returning false.
    MsgTime = parseGatewayTimestamp(details ? value(query.first("ns1:GatewayTimestamp", details)) : QString());
    if (qualifier.isEmpty() || function.isEmpty())
        return false;

    MsgType = classify(function, qualifier);
    // Document is set only for an answer whose kind could be read, even when that kind is unknown.
    Document = doc;
    // The result is true only when a reader found a ResponseEndPoint; kinds without a reader
    // return false.
    bool result = false;
    switch (MsgType) {
    case SUBMISSION_ACKNOWLEDGEMENT:
        result = readEndPoint(query, details, true);
        readAcknowledgement(query);
        break;
    case SUBMISSION_ERROR:
        result = readEndPoint(query, details, true);
        readErrors(query);
        break;
    case SUBMISSION_RESPONSE:
        result = readEndPoint(query, details, true);
        if (Info)
            Info->CorrelationID = CorrelationID;
        break;
    case DELETE_ACKNOWLEDGEMENT:
    case DELETE_RESPONSE:
        result = readEndPoint(query, details, true);
        break;
    case DATA_RESPONSE:
        // A list answer takes no correlation id from its details.
        result = readEndPoint(query, details, false);
        readStatusReport(query);
        break;
    default:
        break; // requests and unknown kinds have no reader
    }
    if (Info) {
        Info->MsgType = MsgType;
        Info->MsgTime = MsgTime;
        // A stamp found in the body takes precedence; the gateway time only fills in when no stamp
        // was found.
        if (!Info->StampTime.isValid())
            Info->StampTime = MsgTime;
    }
    return result;
}

bool TPVSResp::readEndPoint(const XPathQuery& query, xmlNodePtr details, bool withCorrelation)
{
    if (withCorrelation) {
        // An absent CorrelationID keeps the previous value instead of clearing it.
        if (xmlNodePtr correlation = query.first("ns1:CorrelationID", details))
            CorrelationID = value(correlation);
    }
    xmlNodePtr endPoint = query.first("ns1:ResponseEndPoint", details);
    if (!endPoint)
        return false;
    ResponseEndPoint = value(endPoint);
    // A missing or non-numeric PollInterval gives 0.
    PollInterval = number(xml::attribute(endPoint, "PollInterval"));
    return true;
}

void TPVSResp::readAcknowledgement(const XPathQuery& query)
{
    if (Info)
        Info->CorrelationID = CorrelationID;
    // The portal's time stamp is the moment of the submission; without one there is no message time.
    MsgTime = signatureTime(query, "ns1:GovTalkMessage/ns1:Body/ns3:Signature", "ns3");
    if (Info)
        Info->StampTime = MsgTime;
}

void TPVSResp::readErrors(const XPathQuery& query)
{
    const QList<xmlNodePtr> elements =
        xml::childElements(query.first("ns1:GovTalkMessage/ns1:GovTalkDetails/ns1:GovTalkErrors"), "Error");
    for (xmlNodePtr element : elements) {
        TPVSError error;
        for (xmlNodePtr child : xml::childElements(element)) {
            if (xml::isElement(child, "RaisedBy"))
                error.RaisedBy = value(child);
            else if (xml::isElement(child, "Number"))
                error.Number = number(value(child));
            else if (xml::isElement(child, "Type"))
                error.Type = errorType(value(child));
            else if (xml::isElement(child, "Text"))
                // An error may explain itself in several texts; each of them counts.
                error.Text = error.Text.isEmpty() ? value(child) : error.Text + QLatin1Char(' ') + value(child);
        }
        Errors.append(error);
    }
    if (!Info || elements.isEmpty())
        return;
    // The first error of the answer decides whether the submission was rejected; what is shown and
    // printed is that same error.
    const TPVSError& first = Errors.at(Errors.size() - elements.size());
    Info->CorrelationID = CorrelationID;
    Info->ErrRaisedBy = first.RaisedBy;
    Info->ErrNumber = first.Number;
    Info->ErrTypeName = ErrorTypeName(first.Type);
    Info->ErrTypeNameCz = ErrorTypeNameCz(first.Type);
    Info->ErrText = first.Text;
    // The agency body is read only when Info is set and the answer listed at least one GovTalk
    // error.
    readAgencyBody(query);
}

void TPVSResp::readAgencyBody(const XPathQuery& query)
{
    // Without a Rows table, nothing in the agency body is read: not the application error, the
    // protocol or the agency time stamp.
    if (!Info->Rows)
        return;
    TProtocolTable& rows = *Info->Rows;
    xmlNodePtr body = query.first("ns1:GovTalkMessage/ns1:Body");
    if (!body)
        return;
    if (xmlNodePtr appError = query.first("ns2:ErrorResponse/ns2:Application/ns2:Error", body)) {
        for (xmlNodePtr child : xml::childElements(appError)) {
            if (xml::isElement(child, "RaisedBy"))
                Info->AppErrRaisedBy = value(child);
            else if (xml::isElement(child, "Number"))
                Info->AppErrNumber = number(value(child));
            else if (xml::isElement(child, "Text"))
                Info->AppErrText = value(child);
        }
    }
    if (xmlNodePtr protocol = query.first("ns2:ErrorResponse/ns2:Application/ns2:Protocol/ns2:error", body)) {
        Info->ProtType = xml::attribute(protocol, "type");
        Info->ProtVersion = xml::attribute(protocol, "version");
        Info->Count = number(xml::attribute(protocol, "count"));
        Info->CountErr = number(xml::attribute(protocol, "countErr"));
        Info->CountWar = number(xml::attribute(protocol, "countWar"));
        Info->FreeText = xml::attribute(protocol, "freeText");
        if (xml::hasContent(protocol)) {
            for (xmlNodePtr child : xml::childElements(protocol)) {
                if (xml::isElement(child, "head")) {
                    Info->CaptionCol1 = xml::attribute(child, "col1");
                    Info->CaptionCol2 = xml::attribute(child, "col2");
                    Info->CaptionCol3 = xml::attribute(child, "col3");
                    Info->CaptionResult = xml::attribute(child, "result");
                    Info->CaptionErrMsg = xml::attribute(child, "errMsg");
                } else if (xml::isElement(child, "rec")) {
                    QList<std::pair<QString, QString>> values;
                    // Each rec is read by the table's field names, so attributes without a
                    // matching field are ignored.
                    for (const TProtocolTable::Field& field : rows.fields()) {
                        QString text = xml::attribute(child, field.name.toUtf8().constData());
                        // The parts of a memo field, separated by "; ", are shown one per line.
                        if (field.kind == TProtocolTable::FieldKind::Memo)
                            text.replace(QStringLiteral("; "), QStringLiteral("\r\n"));
                        values.append({field.name, text});
                    }
                    // appendRow may reject a row with std::invalid_argument; catching it here
                    // keeps the remaining rows.
                    try {
                        rows.appendRow(values);
                    } catch (const std::invalid_argument&) {
                        // A row the table cannot hold is left out; the rest of the protocol still counts.
                    }
                }
            }
            // When the protocol named persons but the table kept no row, Count falls to 0.
            // describeOutcome then shows the application error instead of an empty person list.
            if (rows.isEmpty())
                Info->Count = 0;
        }
    }
    // A valid agency time stamp replaces the stamp time, and Parse does not overwrite it
    // afterwards.
    const QDateTime stamp = signatureTime(query, "ns1:GovTalkMessage/ns1:Body/ns4:Signature", "ns4");
    if (stamp.isValid())
        Info->StampTime = stamp;
}

void TPVSResp::readStatusReport(const XPathQuery& query)
{
    // Unlike Errors, Records is cleared first, so it holds only this answer's records.
    Records.clear();
    const QList<xmlNodePtr> elements =
        xml::childElements(query.first("ns1:GovTalkMessage/ns1:Body/ns1:StatusReport"), "StatusRecord");
    for (xmlNodePtr element : elements) {
        TPVSDataRec record;
        for (xmlNodePtr child : xml::childElements(element)) {
            if (xml::isElement(child, "TimeStamp"))
                record.TimeStamp = value(child);
            else if (xml::isElement(child, "CorrelationID"))
                record.CorrelationID = value(child);
            else if (xml::isElement(child, "Status"))
                record.Status = value(child);
        }
        // Each StatusRecord gives one record, even when some of its child elements are missing.
        Records.append(record);
    }
}

} // namespace orvina::portal
