#pragma once
#include <QTreeView>

namespace orvina {

// The tree of the main window: Ctrl+Tab switches the agenda, focus changes show or hide notes,
// a double click on a node (not on its expand button) opens its editor.
class MainTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit MainTreeView(QWidget* parent = nullptr);

signals:
    void agendaToggleRequested();
    void focusChanged(bool focused);
    void nodeDoubleClicked(const QModelIndex& index);

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace orvina
