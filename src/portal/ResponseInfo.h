#pragma once
// The summary of one answer of the portal as the user sees it, prints it and as it is applied to the
// database: the GovTalk error, the agency's application error and protocol, the times.
#include "portal/PVSTypes.h"

#include <QDateTime>
#include <QString>

namespace orvina::portal {

class TProtocolTable;

class TResponseInfo {
public:
    qint32 CountErr = 0;
    qint32 ErrNumber = 0;
    qint32 Count = 0; // 0 when the protocol delivered no rows
    qint32 CountWar = 0;
    QString ProtVersion;
    QString FreeText;
    QString ProtType;
    QString CaptionCol1;
    QString ErrText;
    QString ErrRaisedBy;
    QString ErrTypeName;
    QString CaptionResult;
    QString CaptionErrMsg;
    QString CorrelationID;
    // The protocol rows; attached and owned by the creator, may stay null.
    TProtocolTable* Rows = nullptr;
    QDateTime MsgTime; // null when the message gave none
    quint8 MsgType = UNKNOWN_MSG_TYPE;
    QString CaptionCol2;
    QString CaptionCol3;
    qint32 AppErrNumber = 0;
    QString AppErrText;
    QString AppErrRaisedBy;
    QString ErrTypeNameCz;
    QDateTime StampTime; // null when no time stamp

    TResponseInfo();
    // Back to the state of a new object, keeping the attached table, which is emptied.
    void Reset();
};

} // namespace orvina::portal
