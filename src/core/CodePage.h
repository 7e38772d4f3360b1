#pragma once
#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace orvina {

class CodePageError : public std::runtime_error {
public:
    explicit CodePageError(const QString& text);
};

// windows-1250, the code page of every single-byte text the program reads or writes.
// A character the code page cannot hold is an error, never a silent "?".
QByteArray toWin1250(const QString& text);
bool fitsWin1250(const QString& text);
// Bytes the converter cannot map are an error as well.
QString fromWin1250(const QByteArray& bytes);

} // namespace orvina
