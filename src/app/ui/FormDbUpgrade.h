#pragma once
#include "db/DbUpgrade.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace orvina {

// The small window shown while the database schema is upgraded.
class TFormDbUpgrade : public QDialog, public db::UpgradeObserver {
    Q_OBJECT
public:
    explicit TFormDbUpgrade(QWidget* parent = nullptr);

    void showWindow() override;
    void setLabel(const QString& text) override;
    void setProgress(int executed, int total) override;
    void hideWindow() override;

private:
    QLabel* m_label;
    QProgressBar* m_bar;
};

} // namespace orvina
