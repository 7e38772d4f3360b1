#pragma once
// Crash reports and exception logs leave the machine when the user mails them: credentials that the
// environment or a message carries are masked before anything is written.
#include <QString>
#include <QStringList>

namespace orvina {

inline constexpr char kMask[] = "********";

// Whether a variable of that name probably holds a secret (password, token, key, ...).
bool isSecretName(const QString& name);
// The user-info of every URL-like text ("scheme://user:pass@host", "user:pass@host") masked.
QString maskUserInfo(const QString& text);
// "NAME=value" lines: the value masked when the name suggests a secret; user-info masked in any line.
QString maskSecrets(const QString& text);
QStringList maskEnvironment(const QStringList& environment);

} // namespace orvina
