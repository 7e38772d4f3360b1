#pragma once
// The worker of a build: walks the persons of a file in id order on the build's own attachment and
// adds each to the document. Progress reaches the window through queued signals, throttled so that
// a large file does not flood the event loop.
#include <QString>
#include <QThread>
#include <QVariantMap>
#include <atomic>
#include <functional>

namespace orvina {

namespace db {
class Attachment;
}

class TGenerPodani : public QThread {
    Q_OBJECT
public:
    // Adds one person row (upper-case column names) to the document; raises DocumentDataError
    // naming the person.
    using PersonRoutine = std::function<void(const QVariantMap& row)>;

    TGenerPodani(db::Attachment& database, QString personTable, int fileId, PersonRoutine addPerson);
    ~TGenerPodani() override;

    // Cooperative: the walk ends before the next person.
    void Stop() { m_stop = true; }
    bool stopRequested() const { return m_stop; }

    // Valid after the thread has ended.
    int count() const { return m_count; }
    int currentPerson() const { return m_current; }
    bool failed() const { return m_failed; }
    bool personFailed() const { return m_personFailed; } // the error is about the current person
    const QString& errorText() const { return m_error; }

    static constexpr int kProgressIntervalMs = 50;

signals:
    void personStarted(int id, const QString& name);
    void progressed(int count);

protected:
    void run() override;

private:
    db::Attachment& m_database;
    QString m_table;
    int m_fileId;
    PersonRoutine m_addPerson;
    std::atomic<bool> m_stop{false};
    int m_count = 0;
    int m_current = 0;
    bool m_failed = false;
    bool m_personFailed = false;
    QString m_error;
};

// "Surname First name Title" as the person is shown while the document is built.
QString PersonDisplayName(const QVariantMap& row);

} // namespace orvina
