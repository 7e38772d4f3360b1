#pragma once
// The sending panel: the progress of a running session or the stored outcome of the last one.
// Texts from the portal are shown as plain text only.
#include "portal/SessionView.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;

namespace orvina::portal {

class TFeeder;

class TFramePodaniSend : public QWidget {
    Q_OBJECT
public:
    explicit TFramePodaniSend(QWidget* parent = nullptr);

    // Follows the thread's duration every 200 ms until detached.
    void Attach(TFeeder* feeder);
    void Detach();
    TFeeder* attached() const { return m_feeder; }
    void ShowView(const StatusView& view);
    void ShowDuration(qint64 seconds);

    QLabel* LabelProgress = nullptr;
    QLabel* LabelDuration = nullptr;
    QPlainTextEdit* MemoSimple = nullptr;
    QTabWidget* Tabs = nullptr;
    QPlainTextEdit* MemoDescription = nullptr;
    QStackedWidget* DetailPages = nullptr;
    QPlainTextEdit* MemoDetail = nullptr;
    QTreeWidget* ListProtocol = nullptr;

private:
    void tick();

    TFeeder* m_feeder = nullptr;
    qint64 m_shownSeconds = -1;
    QTimer m_timer;
};

} // namespace orvina::portal
