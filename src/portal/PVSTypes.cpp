/*
 * Maps the one-byte message and error kinds to their names by position in fixed lists of texts,
 * and maps the authentication method to the text written into the envelope.
 */
#include "portal/PVSTypes.h"

#include "portal/Texts.h"

#include <iterator>

namespace orvina::portal {

namespace {

// The name at the value's index, or the last name for any value beyond the list.
QString nameAt(quint8 value, std::initializer_list<const QString*> names)
{
    const auto* known = names.begin();
    // An index below the last position picks that name. Anything at or beyond the last position
    // gives the last name. For example, MsgTypeName has 11 names, so 255, and also 10, give
    // kUnknownMsgType, and an error type of 4 gives the unknown error name.
    return value < names.size() - 1 ? *known[value] : **std::prev(names.end());
}

} // namespace

QString MsgTypeName(quint8 msgType)
{
    // The order of this list must follow the enum values 0 to 9, because a value is used directly
    // as the index.
    return nameAt(msgType, {&texts::kSubmissionRequest, &texts::kSubmissionAcknowledgement, &texts::kSubmissionPoll,
                            &texts::kSubmissionError, &texts::kSubmissionResponse, &texts::kDeleteRequest,
                            &texts::kDeleteAcknowledgement, &texts::kDeleteResponse, &texts::kDataRequest,
                            &texts::kDataResponse, &texts::kUnknownMsgType});
}

QString ErrorTypeName(quint8 errorType)
{
    return nameAt(errorType, {&texts::kErrorFatal, &texts::kErrorRecoverable, &texts::kErrorBusiness,
                              &texts::kErrorWarning, &texts::kErrorUnknown});
}

QString ErrorTypeNameCz(quint8 errorType)
{
    return nameAt(errorType, {&texts::kErrorFatalCz, &texts::kErrorRecoverableCz, &texts::kErrorBusinessCz,
                              &texts::kErrorWarningCz, &texts::kErrorUnknownCz});
}

QString AuthMethodText(TPVSAuthMethod method)
{
    switch (method) {
    case TPVSAuthMethod::MD5:
        return QStringLiteral("MD5");
    case TPVSAuthMethod::W3Csigned:
        return QStringLiteral("W3Csigned");
    case TPVSAuthMethod::Clear:
        break;
    }
    // Clear, and any byte that names no method, reach here.
    return QStringLiteral("clear");
}

} // namespace orvina::portal
