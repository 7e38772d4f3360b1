#pragma once
#include <QString>

namespace orvina {

// Removes every leading and trailing character with a code below 33 (control characters and the
// blank), which is how the program's stored and typed values have always been trimmed;
// QString::trimmed() keeps control characters such as \x01 and removes non-breaking blanks.
QString kvTrim(const QString& text);

// The program's own message texts separate lines with "\r" or "\r\n"; widgets want "\n".
QString displayText(const QString& text);

// Plural form of a Czech noun for a count: one (1), few (2-4), many (0, 5 and more).
QString czechPlural(qint64 count, const QString& one, const QString& few, const QString& many);

} // namespace orvina
