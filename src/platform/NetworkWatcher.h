#pragma once
#include <QObject>

namespace orvina {

// Reports when the machine's network connection comes up (the web checks then run). Without a
// reachability backend on the system the watcher does not start.
class NetworkWatcher : public QObject {
    Q_OBJECT
public:
    explicit NetworkWatcher(QObject* parent = nullptr);
    bool start(); // false: no backend, nothing is watched

signals:
    void connectionCameUp();

private:
    bool m_online = false;
};

} // namespace orvina
