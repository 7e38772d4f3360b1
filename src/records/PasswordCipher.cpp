/*
 * Applies the password cipher with an instance-wide key that falls back to a fixed identifier when
 * no key is set.
 */
#include "records/PasswordCipher.h"

#include "core/CodePage.h"

#include <QSettings>
#include <QUuid>

namespace orvina {

const char* const PasswordCipher::kKeySetting = "Settings/PasswordCipherKey";

QString PasswordCipher::defaultKey()
{
    static const QUuid kIdentifier(0x5c2e91a7, 0x3d84, 0x4f1b, 0x9a, 0x06, 0xe7, 0x52, 0xc1, 0x38, 0x0b, 0xd4);
    return kIdentifier.toString(QUuid::WithBraces).toUpper();
}

PasswordCipher& PasswordCipher::instance()
{
    static PasswordCipher cipher;
    return cipher;
}

PasswordCipher::PasswordCipher() : m_key(defaultKey())
{
}

void PasswordCipher::load(QSettings& settings)
{
    setKey(settings.value(QString::fromLatin1(kKeySetting)).toString());
}

void PasswordCipher::setKey(const QString& key)
{
    // Because the key is never empty, keyBytes is never empty, so the modulo in encode and decode
    // never divides by zero.
    m_key = key.isEmpty() ? defaultKey() : key;
}

QByteArray PasswordCipher::keyBytes() const
{
    // The key is ASCII in its intended form; any other text still gives stable bytes.
    return m_key.toUtf8();
}

QString PasswordCipher::encode(const QString& plain) const
{
    QByteArray bytes = toWin1250(plain);
    const QByteArray key = keyBytes();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((quint8(bytes[i]) + quint8(key[i % key.size()])) & 0xFF);
    return QString::fromLatin1(bytes.toBase64());
}

QString PasswordCipher::decode(const QString& stored) const
{
    if (stored.isEmpty())
        return {};
    // Any character outside the Base64 alphabet makes the decoding fail, which gives an empty text
    // rather than a partly decoded one.
    const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    QByteArray bytes = decoded.decoded;
    const QByteArray key = keyBytes();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((quint8(bytes[i]) - quint8(key[i % key.size()])) & 0xFF);
    try {
        return fromWin1250(bytes);
    } catch (const CodePageError&) {
        return {};
    }
}

} // namespace orvina
