#pragma once
// One incoming GovTalk message: recognises its kind, reads the values that drive the conversation
// (correlation id, response end point, poll interval, gateway time) and the content of each kind of
// answer: the GovTalk errors, the agency's error protocol, the time-stamp signature and the list of
// status records.
#include "portal/PVSTypes.h"
#include "portal/XmlDocument.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace orvina::portal {

class TResponseInfo;
class XPathQuery;

class TPVSResp {
public:
    quint8 MsgType = SUBMISSION_REQUEST; // as recognised; UNKNOWN_MSG_TYPE when not
    QString CorrelationID;
    qint32 PollInterval = 0; // seconds; 0 when the end point gives none
    QString ResponseEndPoint;
    // Why the last received text was not read; callers clear it before every Parse.
    std::optional<XmlParseError> ParseError;
    // The whole answer, kept for storing and showing it (null until an answer with a qualifier and a
    // function has been read).
    std::shared_ptr<const XmlDocument> Document;
    QList<TPVSError> Errors;       // grows with every answer read
    QList<TPVSDataRec> Records;    // emptied by each list answer
    TResponseInfo* Info = nullptr; // optional, owned by whoever attached it
    QDateTime MsgTime;             // null when the message gives none

    // Reads a received message. Values the message does not carry keep what an earlier Parse left.
    // True when the message is an answer the program knows and names its response end point.
    bool Parse(const QByteArray& received);
    void ClearParseError() { ParseError.reset(); }

private:
    bool readEndPoint(const XPathQuery& query, xmlNodePtr details, bool withCorrelation);
    void readAcknowledgement(const XPathQuery& query);
    void readErrors(const XPathQuery& query);
    void readAgencyBody(const XPathQuery& query);
    void readStatusReport(const XPathQuery& query);
};

// The gateway's time: "yyyy-mm-dd" and "hh:nn:ss" (an optional fraction of seconds), separated by a
// "T" or a blank. Null when it does not read.
QDateTime parseGatewayTimestamp(const QString& text);
// The time of a time-stamp signature: the date as "yyyy-mm-dd" (exactly 10 characters) or
// "yyyymmdd", the time as "hh:nn:ss". Null when year, month or day is 0 or the moment is impossible.
QDateTime parseTimeStamp(const QString& date, const QString& time);

} // namespace orvina::portal
