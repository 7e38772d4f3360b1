#pragma once
// What an import thread shares with its window: a stop request and the progress, read by a timer.
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>

namespace orvina {

namespace db {
class Transaction;
}

struct ImportProgress {
    std::atomic<bool> stop{false};
    std::atomic<int> phase{0}; // XML: 1 checking the files, 2 importing
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    // Called on the import's thread after each inserted row (the command line prints from it).
    std::function<void(int imported)> onImported;
    // Called on the import's thread in its writing transaction before the first row: a new file is
    // inserted there, so that a failed or killed import leaves no empty file behind.
    std::function<void(db::Transaction& transaction)> beforeRows;

    void setCurrentFile(const QString& path)
    {
        std::lock_guard lock(m_mutex);
        m_currentFile = path;
    }
    QString currentFile() const
    {
        std::lock_guard lock(m_mutex);
        return m_currentFile;
    }

private:
    mutable std::mutex m_mutex;
    QString m_currentFile;
};

// The end of an import: committed, stopped by the user, or failed with a message. Only a committed
// import leaves rows behind.
struct ImportResult {
    enum class Outcome { Imported, Interrupted, Failed };
    Outcome outcome = Outcome::Failed;
    int imported = 0;
    int total = 0;
    QString error;
    bool ok() const { return outcome == Outcome::Imported; }
};

} // namespace orvina
