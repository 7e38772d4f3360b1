#include "core/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace orvina {

CodePageError::CodePageError(const QString& text) : std::runtime_error(text.toStdString())
{
}

namespace {
const char* const kWin1250 = "windows-1250";
}

QByteArray toWin1250(const QString& text)
{
    QStringEncoder encoder(kWin1250, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError() || !fitsWin1250(text)) {
        for (const QChar c : text) {
            if (!fitsWin1250(QString(c)))
                throw CodePageError(QStringLiteral("Znak \"%1\" (U+%2) nelze zapsat v kódové stránce windows-1250.")
                                        .arg(c)
                                        .arg(c.unicode(), 4, 16, QLatin1Char('0')));
        }
        throw CodePageError(QStringLiteral("Text nelze zapsat v kódové stránce windows-1250."));
    }
    return bytes;
}

bool fitsWin1250(const QString& text)
{
    QStringEncoder encoder(kWin1250, QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return false;
    // Some converters substitute silently: only a faithful round trip counts.
    QStringDecoder decoder(kWin1250, QStringConverter::Flag::Stateless);
    return QString(decoder.decode(bytes)) == text;
}

QString fromWin1250(const QByteArray& bytes)
{
    QStringDecoder decoder(kWin1250, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar::ReplacementCharacter))
        throw CodePageError(QStringLiteral("Data nejsou platný text v kódové stránce windows-1250."));
    return text;
}

} // namespace orvina
