#pragma once
// The exception log handed on by the user: nothing is sent anywhere; the entries are saved as one
// text file that the user can mail.
#include "platform/ExLog.h"

#include <QString>

namespace orvina::internet {

// The settings value with the date of the newest entry the user was already offered.
inline const QString kExLogOfferedKey = QStringLiteral("ExLogOffered");

// Every entry with its version, date, class, address, message and report text.
QString exLogReport(const QList<ExLogEntry>& entries);
// Writes the report; an error text, empty on success.
QString saveExLogReport(const QList<ExLogEntry>& entries, const QString& path);

} // namespace orvina::internet
