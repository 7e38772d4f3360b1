#include "platform/StartupLog.h"

#include "core/Clock.h"

#include <QFile>
#include <QSaveFile>

namespace orvina {

StartupLog& StartupLog::instance()
{
    static StartupLog log;
    return log;
}

void StartupLog::setActive(bool active)
{
    std::lock_guard lock(m_mutex);
    m_active = active;
}

bool StartupLog::isActive() const
{
    std::lock_guard lock(m_mutex);
    return m_active;
}

void StartupLog::add(const QString& title, const QString& description)
{
    std::lock_guard lock(m_mutex);
    if (!m_active)
        return;
    m_entries.append({Clock::now(), title, description});
    qsizetype characters = 0;
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        characters += m_entries.at(i).title.size() + m_entries.at(i).description.size();
        if (characters >= kMaxCharacters) {
            m_entries.remove(0, i);
            break;
        }
    }
}

QList<StartupLog::Entry> StartupLog::entries() const
{
    std::lock_guard lock(m_mutex);
    return m_entries;
}

QString StartupLog::text() const
{
    QString result;
    for (const Entry& entry : entries()) {
        result += entry.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) + QLatin1Char('\t') + entry.title;
        if (!entry.description.isEmpty())
            result += QLatin1Char('\t') + QString(entry.description).replace(QLatin1Char('\n'), QLatin1Char(' '));
        result += QLatin1Char('\n');
    }
    return result;
}

bool StartupLog::saveTo(const QString& filePath) const
{
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text().toUtf8());
    return file.commit();
}

void StartupLog::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

void logEntry(const QString& title, const QString& description)
{
    StartupLog::instance().add(title, description);
}

} // namespace orvina
