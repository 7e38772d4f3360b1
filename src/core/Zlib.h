#pragma once
#include <QByteArray>

namespace orvina {

// zlib format, default level; empty on failure.
QByteArray zlibCompress(const QByteArray& data);
// Empty when the stream is broken or truncated, or (with `maxBytes` >= 0) when it inflates to more
// than `maxBytes`: input from outside never decides how much memory is taken.
QByteArray zlibDecompress(const QByteArray& data, qsizetype maxBytes = -1);

} // namespace orvina
