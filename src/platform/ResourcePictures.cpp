// The pictures of the resource bundle, apart from its texts and data: decoding them needs Qt Gui,
// which the programs without pictures (orvina-cli) do not load.
#include "platform/ResourceLibrary.h"

#include "core/Zlib.h"

namespace orvina {

QImage ResourceLibrary::picture(const QString& name) const
{
    const QByteArray data = read(QStringLiteral("bitmap/") + name);
    return data.isEmpty() ? QImage() : QImage::fromData(data);
}

QImage ResourceLibrary::formPicture(const QString& name) const
{
    const QByteArray bmp = zlibDecompress(rawData(name));
    return bmp.isEmpty() ? QImage() : QImage::fromData(bmp, "BMP");
}

} // namespace orvina
