#pragma once
// What the sending panel shows of a session or of a file's stored outcome: the progress line and the
// simple text, or the description with its detail text or the protocol's list. Also the texts kept
// in submissione for a session that did not end in an answer of the agency.
#include "portal/PVSTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace orvina::portal {

class TFeeder;
class TPVSResp;
class TResponseInfo;
struct XmlParseError;

// The sentence listed for a portal error number; empty when none.
using ErrorTextLookup = std::function<QString(int number)>;

struct ProtocolLine {
    QString birthNumber;
    QString message;
};

class TProtocolTable;
// The lines of the agency's protocol for the persons in error: one per message of a row.
QList<ProtocolLine> ProtocolLines(const TProtocolTable& rows);

struct StatusView {
    QString progress;
    bool bold = false; // a final status
    QString simple;    // shown alone when the tabs are hidden
    bool tabs = false;
    QString description;
    QString detail;
    QList<ProtocolLine> protocol; // the detail tab shows this list when not empty
    bool detailVisible = false;
};

// The texts of a submissione row.
struct FailureTexts {
    QVariant simpleinfo;
    QVariant textinfo;
    QVariant textdetail;
};

// "5.3.2007 v 9:05:30".
QString StampText(const QDateTime& time);
QString DurationText(qint64 seconds);

// A portal error (status 9) from a parsed answer, also for a stored rejection.
StatusView PortalErrorView(const TPVSResp& resp, const TResponseInfo& info, int number, const ErrorTextLookup& lookup);
StatusView ParseErrorView(const XmlParseError& error);

// The live view of a thread's report. `sent` is the file's send time; `timeLimitMinutes` the limit
// of the session.
StatusView LiveView(const TFeeder& feeder, int status, const QDateTime& sent, int timeLimitMinutes,
                    const ErrorTextLookup& lookup);

// A stored submissione row, shown without a session.
StatusView StoredFailureView(int status, const QString& simple, const QString& description, const QString& detail,
                             int timeLimitMinutes, const ErrorTextLookup& lookup);

// What submissione keeps for a final status other than an answer of the agency.
FailureTexts FailureTextsOf(const TFeeder& feeder, int status, const ErrorTextLookup& lookup);

} // namespace orvina::portal
