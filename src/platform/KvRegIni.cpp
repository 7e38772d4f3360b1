#include "platform/KvRegIni.h"

#include "core/Text.h"

#include <QSettings>

namespace orvina {

QString TKvRegIni::key(const QString& section, const QString& ident)
{
    QString path = section;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.isEmpty() ? ident : path + QLatin1Char('/') + ident;
}

QString TKvRegIni::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    const QVariant value = m_settings.value(key(section, ident));
    return value.isValid() ? kvTrim(value.toString()) : defaultValue;
}

int TKvRegIni::ReadInteger(const QString& section, const QString& ident, int defaultValue) const
{
    bool ok = false;
    const int value = m_settings.value(key(section, ident)).toInt(&ok);
    return ok ? value : defaultValue;
}

bool TKvRegIni::ReadBool(const QString& section, const QString& ident, bool defaultValue) const
{
    bool ok = false;
    const int value = m_settings.value(key(section, ident)).toInt(&ok);
    return ok ? value != 0 : defaultValue;
}

QDateTime TKvRegIni::ReadDateTime(const QString& section, const QString& ident, const QDateTime& defaultValue) const
{
    const QDateTime value = QDateTime::fromString(ReadString(section, ident), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value.isValid() ? value : defaultValue;
}

void TKvRegIni::WriteString(const QString& section, const QString& ident, const QString& value)
{
    m_settings.setValue(key(section, ident), kvTrim(value));
}

void TKvRegIni::WriteInteger(const QString& section, const QString& ident, int value)
{
    m_settings.setValue(key(section, ident), value);
}

void TKvRegIni::WriteBool(const QString& section, const QString& ident, bool value)
{
    m_settings.setValue(key(section, ident), value ? 1 : 0);
}

void TKvRegIni::WriteDateTime(const QString& section, const QString& ident, const QDateTime& value)
{
    WriteString(section, ident, value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void TKvRegIni::DeleteKey(const QString& section, const QString& ident)
{
    m_settings.remove(key(section, ident));
}

bool TKvRegIni::ValueExists(const QString& section, const QString& ident) const
{
    return m_settings.contains(key(section, ident));
}

} // namespace orvina
