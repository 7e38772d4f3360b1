#pragma once
#include "db/DbConnect.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace orvina::db {

// "Probíhá proces...": a small window with the process name and a bar bouncing on every tick.
class TFormMarquee : public QDialog {
    Q_OBJECT
public:
    explicit TFormMarquee(const QString& processName, QWidget* parent = nullptr);
    void tick();
    int position() const;

private:
    QLabel* m_label;
    QProgressBar* m_bar;
    int m_step = 1;
};

// Long service operations of the connection show the window and the hourglass cursor.
void installMarqueeProgress(TDbConnection& connection);

} // namespace orvina::db
