/*
 * A header-less, read-only, single-selection tree view that drags and drops its own nodes, moving
 * by default. It turns Ctrl+Tab into agendaToggleRequested. It reports focus gains and losses
 * after the base class has handled them. It emits nodeDoubleClicked for left double clicks inside
 * a node's visual rectangle; expanding on double click is turned off.
 */
#include "app/ui/MainTreeView.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace orvina {

MainTreeView::MainTreeView(QWidget* parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("TreeView"));
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setExpandsOnDoubleClick(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Without Ctrl a dropped file moves; Ctrl makes it a copy.
    setDefaultDropAction(Qt::MoveAction);
}

bool MainTreeView::event(QEvent* event)
{
    // Ctrl+Tab would move the focus; here it switches the agenda.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must be exactly Ctrl, so Ctrl+Shift+Tab still reaches the base class.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            emit agendaToggleRequested();
            return true;
        }
    }
    return QTreeView::event(event);
}

void MainTreeView::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    emit focusChanged(true);
}

void MainTreeView::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    emit focusChanged(false);
}

void MainTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Takes the node under the cursor before the base class handles the double click.
    const QModelIndex index = indexAt(event->position().toPoint());
    QTreeView::mouseDoubleClickEvent(event);
    // Checking the visual rectangle keeps clicks outside the item itself, such as on the expand
    // button, from counting.
    if (index.isValid() && event->button() == Qt::LeftButton && visualRect(index).contains(event->position().toPoint()))
        emit nodeDoubleClicked(index);
}

} // namespace orvina
