#pragma once
#include <QByteArray>
#include <QString>

class QSettings;

namespace orvina {

// The cipher of stored passwords (the portal password of a user, the proxy password): each byte of
// the windows-1250 text plus the key byte at the same position (key repeated), then Base64. It only
// keeps the passwords from being read at a glance; the key is a setting so that an installation can
// use its own.
class PasswordCipher {
public:
    // "Settings/PasswordCipherKey" of the pre-database settings.
    static const char* const kKeySetting;
    static QString defaultKey(); // the braced upper-case form of a fixed identifier

    static PasswordCipher& instance();

    // Reads the key from the settings; a missing or empty value keeps the default.
    void load(QSettings& settings);
    void setKey(const QString& key); // empty: the default
    const QString& key() const { return m_key; }

    // Throws CodePageError for a character outside windows-1250.
    QString encode(const QString& plain) const;
    // A stored text that is not Base64 or does not decode to windows-1250 gives an empty text.
    QString decode(const QString& stored) const;

private:
    PasswordCipher();
    QByteArray keyBytes() const;
    QString m_key;
};

} // namespace orvina
