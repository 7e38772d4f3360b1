#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <mutex>

namespace orvina {

// In-memory log of start-up steps and executed actions, kept for the whole process. After each
// addition only the newest entries whose texts add up to 20480 characters are kept.
class StartupLog {
public:
    struct Entry {
        QDateTime time;
        QString title;
        QString description;
    };
    static constexpr qsizetype kMaxCharacters = 20480;

    static StartupLog& instance();

    void setActive(bool active);
    bool isActive() const;
    void add(const QString& title, const QString& description = {});
    QList<Entry> entries() const;
    QString text() const; // one line per entry
    bool saveTo(const QString& filePath) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    QList<Entry> m_entries;
    bool m_active = false;
};

// Short form used everywhere: StartupLog::instance().add(title, description).
void logEntry(const QString& title, const QString& description = {});

} // namespace orvina
