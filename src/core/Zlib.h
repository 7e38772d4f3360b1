#pragma once
#include <QByteArray>

namespace orvina {

// zlib format, default level; empty on failure.
QByteArray zlibCompress(const QByteArray& data);
// Empty when the stream is broken or truncated.
QByteArray zlibDecompress(const QByteArray& data);

} // namespace orvina
