#pragma once
#include "db/DbMaintenance.h"

#include <QDialog>
#include <QTimer>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;

namespace orvina::db {

class TDbConnection;

// The maintenance window: runs the four steps on a worker thread once shown, follows them, opens
// the database again and closes itself after a countdown. It cannot be closed while a step runs.
class TFormDbMaintenance : public QDialog {
    Q_OBJECT
public:
    explicit TFormDbMaintenance(TDbConnection& connection, QWidget* parent = nullptr);
    ~TFormDbMaintenance() override;
    // Seconds of the closing countdown (10).
    void setCountdown(int seconds) { m_countdown = seconds; }
    QString status() const;
    bool finished() const { return m_finished; }
    // Refused while a step runs.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showStep(int step, const QString& status);
    void showFailure(const QString& text, int step);
    void threadEnded();
    void tick();

    TDbConnection& m_connection;
    TMaintenance m_maintenance;
    std::thread m_thread;
    QLabel* m_step;
    QProgressBar* m_bar;
    QPushButton* m_close;
    QTimer m_timer;
    int m_countdown = 10;
    bool m_started = false;
    bool m_finished = false;
};

} // namespace orvina::db
