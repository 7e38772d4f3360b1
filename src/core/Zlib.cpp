/*
 * Wraps zlib's one-shot compress2 and a chunked inflate loop. Both return an empty array on any
 * failure, and decompressing empty input also gives an empty array.
 */
#include "core/Zlib.h"

#include <zlib.h>

namespace orvina {

QByteArray zlibCompress(const QByteArray& data)
{
    // compressBound gives the worst-case size, so one compress2 call suffices; `size` then holds
    // the real length, and the array is shrunk to it.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                  uLong(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    out.resize(qsizetype(size));
    return out;
}

QByteArray zlibDecompress(const QByteArray& data, qsizetype maxBytes)
{
    if (data.isEmpty())
        return {};
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    QByteArray out;
    // Output is inflated in 64 KiB chunks through this stack buffer and appended piece by piece.
    char buffer[65536];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        const auto produced = qsizetype(sizeof(buffer) - stream.avail_out);
        // The limit is checked before appending, so the output never exceeds maxBytes. With
        // maxBytes 100000, the second full 65536-byte chunk would reach 131072 and fail.
        if (maxBytes >= 0 && out.size() + produced > maxBytes) {
            status = Z_BUF_ERROR;
            break;
        }
        out.append(buffer, produced);
    }
    inflateEnd(&stream);
    // Only a stream that reached its end returns data; truncated input ends in an error status and
    // yields an empty array.
    return status == Z_STREAM_END ? out : QByteArray();
}

} // namespace orvina
