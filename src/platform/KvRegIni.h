#pragma once
#include <QDateTime>
#include <QString>
#include <memory>

class QSettings;

namespace orvina {

// The settings that live outside the database, read like an ini file: sections are groups and
// identifiers are values. Strings are trimmed on read and write; booleans are stored as 0 and 1;
// dates as "yyyy-mm-dd hh:nn:ss".
class TKvRegIni {
public:
    explicit TKvRegIni(QSettings& settings) : m_settings(settings) {}

    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue = {}) const;
    int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
    QDateTime ReadDateTime(const QString& section, const QString& ident, const QDateTime& defaultValue) const;

    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, int value);
    void WriteBool(const QString& section, const QString& ident, bool value);
    void WriteDateTime(const QString& section, const QString& ident, const QDateTime& value);
    void DeleteKey(const QString& section, const QString& ident);
    bool ValueExists(const QString& section, const QString& ident) const;

private:
    static QString key(const QString& section, const QString& ident);
    QSettings& m_settings;
};

} // namespace orvina
