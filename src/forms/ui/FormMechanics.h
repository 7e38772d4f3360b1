#pragma once
// What the agency form windows share besides their boxes: the changed-flag icon of the status bar,
// the scrolling area over the form picture, and the remembered window position.
#include <QLabel>
#include <QScrollArea>
#include <functional>

namespace orvina {

class TDataCfgTree;

// The first status-bar panel: an icon while the form holds unsaved changes.
class TChangedIndicator : public QLabel {
    Q_OBJECT
public:
    explicit TChangedIndicator(QWidget* parent = nullptr);
    void setChanged(bool changed);
    bool changed() const { return m_changed; }

private:
    bool m_changed = false;
};

// The form picture with the boxes on it. Ctrl+Shift with the arrows scrolls by one step; the wheel
// scrolls vertically unless `wheelBlocked` says a drop-down list is open.
class TFormScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit TFormScrollArea(QWidget* parent = nullptr);
    // The page the boxes are placed on, its size the picture's.
    QWidget* page() const { return m_page; }
    // A null picture leaves a plain page of the given size.
    void setPicture(const QImage& picture, const QSize& size);
    void setWheelBlocked(std::function<bool()> blocked) { m_wheelBlocked = std::move(blocked); }
    // Installed on the window: the scrolling keys work whichever box has the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool scrollKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QLabel* m_page;
    std::function<bool()> m_wheelBlocked;
};

// A window's place under "LastUsed\Forms\<name>" ("Top", "Left", "Width", "Height"), kept inside
// the work area of its screen.
namespace placement {
void restore(QWidget* window, TDataCfgTree& tree, const QString& name, const QRect& fallback);
void store(const QWidget* window, TDataCfgTree& tree, const QString& name);
QRect fitInto(QRect window, const QRect& workArea);
} // namespace placement

} // namespace orvina
