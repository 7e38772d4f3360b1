#pragma once
// The small value types of the portal messages and the names the user sees for them.
#include <QString>
#include <QtGlobal>

namespace orvina::portal {

// Kind of a GovTalk message, one byte; 255 for every kind the program does not know.
enum TPVSMsgType : quint8 {
    SUBMISSION_REQUEST = 0,
    SUBMISSION_ACKNOWLEDGEMENT = 1,
    SUBMISSION_POLL = 2,
    SUBMISSION_ERROR = 3,
    SUBMISSION_RESPONSE = 4,
    DELETE_REQUEST = 5,
    DELETE_ACKNOWLEDGEMENT = 6,
    DELETE_RESPONSE = 7,
    DATA_REQUEST = 8,
    DATA_RESPONSE = 9,
    UNKNOWN_MSG_TYPE = 255,
};

// How the sender authenticates; the program always sends its password in clear.
enum class TPVSAuthMethod : quint8 { Clear = 0, MD5 = 1, W3Csigned = 2 };

// Type of a GovTalk error.
enum class TPVSErrorType : quint8 { Fatal = 0, Recoverable = 1, Business = 2, Warning = 3 };

QString MsgTypeName(quint8 msgType);
QString ErrorTypeName(quint8 errorType);
QString ErrorTypeNameCz(quint8 errorType);
inline QString ErrorTypeName(TPVSErrorType type)
{
    return ErrorTypeName(static_cast<quint8>(type));
}
inline QString ErrorTypeNameCz(TPVSErrorType type)
{
    return ErrorTypeNameCz(static_cast<quint8>(type));
}
// The text written into the envelope: "clear", "MD5" or "W3Csigned".
QString AuthMethodText(TPVSAuthMethod method);

// One GovTalk key; Type may be empty.
struct TPVSKey {
    QString Type;
    QString Value;
};

// One GovTalk error of an answer.
struct TPVSError {
    QString RaisedBy;
    qint32 Number = 0;
    TPVSErrorType Type = TPVSErrorType::Fatal; // also when the message names no known type
    QString Text;
};

// One status record of a list answer, all texts as received.
struct TPVSDataRec {
    QString TimeStamp;
    QString CorrelationID;
    QString Status;
};

} // namespace orvina::portal
