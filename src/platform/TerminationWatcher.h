#pragma once
#include <QObject>

class QSocketNotifier;

namespace orvina {

// Turns SIGTERM and SIGINT (logout, shutdown, Ctrl+C) into a signal on the main thread, so that the
// program closes as if the user closed it. The database engine installs handlers of its own when it
// starts; installing these afterwards puts the program's closing sequence first. install() may be
// called again for that.
class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    explicit TerminationWatcher(QObject* parent = nullptr);
    ~TerminationWatcher() override;
    bool install();

signals:
    void terminationRequested();

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace orvina
