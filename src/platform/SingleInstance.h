#pragma once
#include <QObject>
#include <QString>
#include <memory>

class QLockFile;
class QLocalServer;

namespace orvina {

// One running instance per executable path (case-insensitive): a lock file in the user's runtime
// folder marks the first instance, which also listens on a local socket so that a second start can
// ask it to come to the front before that second process exits.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& executablePath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True for the first instance. For a later one it asks the first to come to the front and
    // returns false; the caller then ends with exit code 0.
    bool claim();

    static QString keyFor(const QString& executablePath);

signals:
    void activationRequested();

private:
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace orvina
