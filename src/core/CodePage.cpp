/*
 * Converts between QString and windows-1250 bytes through two lookup tables, built lazily once
 * from Qt's converter. The tables keep only bytes whose single-byte decode and re-encode give back
 * the same byte. Any other byte, and any character outside the tables, makes toWin1250 and
 * fromWin1250 throw CodePageError. fitsWin1250 applies the same test as toWin1250 but returns
 * false instead of throwing.
 */
#include "core/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <vector>

namespace orvina {

CodePageError::CodePageError(const QString& text) : std::runtime_error(text.toStdString())
{
}

namespace {

// The code page as two tables, made once from Qt's converter: a text of several megabytes (a whole
// submission) is then converted in one pass instead of an encode, a decode and a comparison.
struct Win1250Tables {
    // Indexed by byte; mapped tells a real mapping apart from an unfilled zero entry, since a zero
    // character can itself be a valid result.
    std::array<char16_t, 256> toUnicode{};
    std::array<bool, 256> mapped{};
    // One entry per UTF-16 code unit (0 to 0xFFFF); -1 marks a unit with no byte, and qint16 holds
    // both -1 and 0 to 255.
    std::vector<qint16> fromUnicode = std::vector<qint16>(0x10000, -1);

    Win1250Tables()
    {
        for (int byte = 0; byte < 256; ++byte) {
            // A fresh stateless decoder and encoder per byte, so hasError() reports only on that
            // one byte.
            QStringDecoder decoder("windows-1250", QStringConverter::Flag::Stateless);
            const QString text = decoder.decode(QByteArray(1, char(byte)));
            if (decoder.hasError() || text.size() != 1 || text[0] == QChar::ReplacementCharacter)
                continue;
            // Only a faithful round trip counts: some converters substitute silently.
            QStringEncoder encoder("windows-1250", QStringConverter::Flag::Stateless);
            const QByteArray back = encoder.encode(text);
            if (encoder.hasError() || back != QByteArray(1, char(byte)))
                continue;
            toUnicode[byte] = text[0].unicode();
            mapped[byte] = true;
            fromUnicode[text[0].unicode()] = qint16(byte);
        }
    }
};

const Win1250Tables& tables()
{
    static const Win1250Tables instance;
    return instance;
}

} // namespace

QByteArray toWin1250(const QString& text)
{
    const Win1250Tables& code = tables();
    // Each code unit yields exactly one byte or an exception, so the buffer is filled completely
    // and needs no resize.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text) {
        // QChar::unicode() is at most 0xFFFF, so the index always lies inside the 0x10000-entry
        // table.
        const qint16 byte = code.fromUnicode[c.unicode()];
        if (byte < 0)
            throw CodePageError(QStringLiteral("Znak \"%1\" (U+%2) nelze zapsat v kódové stránce windows-1250.")
                                    .arg(c)
                                    .arg(c.unicode(), 4, 16, QLatin1Char('0')));
        *out++ = char(byte);
    }
    return bytes;
}

bool fitsWin1250(const QString& text)
{
    const Win1250Tables& code = tables();
    for (const QChar c : text) {
        if (code.fromUnicode[c.unicode()] < 0)
            return false;
    }
    return true;
}

QString fromWin1250(const QByteArray& bytes)
{
    const Win1250Tables& code = tables();
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        // Cast to unsigned char so that bytes 0x80 to 0xFF index 128 to 255 instead of going
        // negative.
        const auto index = static_cast<unsigned char>(byte);
        if (!code.mapped[index])
            throw CodePageError(QStringLiteral("Data nejsou platný text v kódové stránce windows-1250."));
        *out++ = QChar(code.toUnicode[index]);
    }
    return text;
}

} // namespace orvina
