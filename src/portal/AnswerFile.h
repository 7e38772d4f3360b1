#pragma once
// The raw answer of the portal as a file for the user's XML viewer: in the user's private folder,
// under a name no other process or earlier answer has, readable by the user alone.
#include <QByteArray>
#include <QString>

namespace orvina::portal {

// Writes "pvs_response-XXXXXX.xml" into `folder` (the private runtime folder when empty). Returns
// the path, or an empty text with the reason in *error.
QString WriteAnswerFile(const QByteArray& answer, QString* error, const QString& folder = QString());

} // namespace orvina::portal
