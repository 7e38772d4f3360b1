/*
 * Provides what the agency form windows share. A status-bar label shows a save icon while changes
 * are unsaved. A scroll area holds a fixed-size page that carries the form picture and the boxes,
 * and it scrolls by Ctrl+Shift+arrow keys, taken directly or, once installed as an event filter,
 * from any widget of its own window. A window's geometry is stored under its form name in the
 * configuration tree and, on restore, shrunk and moved into the work area of a screen.
 */
#include "forms/ui/FormMechanics.h"

#include "datamodule/CfgTree.h"
#include "forms/ui/FormCalendarForCombo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

namespace orvina {

TChangedIndicator::TChangedIndicator(QWidget* parent) : QLabel(parent)
{
    // The width stays the same whether the icon is shown or cleared.
    setFixedWidth(24);
    setAlignment(Qt::AlignCenter);
}

void TChangedIndicator::setChanged(bool changed)
{
    m_changed = changed;
    if (changed)
        setPixmap(style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(16, 16));
    else
        clear();
}

TFormScrollArea::TFormScrollArea(QWidget* parent) : QScrollArea(parent), m_page(new QLabel)
{
    m_page->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_page->setAutoFillBackground(true);
    m_page->setBackgroundRole(QPalette::Base);
    setWidget(m_page);
    // Not resizable, so the page keeps the size set by setPicture and a page larger than the
    // viewport gets scroll bars.
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TFormScrollArea::setPicture(const QImage& picture, const QSize& size)
{
    if (!picture.isNull())
        m_page->setPixmap(QPixmap::fromImage(picture));
    else
        m_page->clear();
    // The size comes from the caller, not from the image, so a null picture still leaves a page of
    // that size for the boxes.
    m_page->setFixedSize(size);
}

bool TFormScrollArea::scrollKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Ctrl and Shift must both be held, and other modifiers are not checked: Ctrl+Shift+Alt+Left
    // still scrolls. A false result lets the key go on to the box.
    if ((modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) != (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    switch (key) {
    case Qt::Key_Left:
        h->setValue(h->value() - h->singleStep());
        return true;
    case Qt::Key_Right:
        h->setValue(h->value() + h->singleStep());
        return true;
    case Qt::Key_Up:
        v->setValue(v->value() - v->singleStep());
        return true;
    case Qt::Key_Down:
        v->setValue(v->value() + v->singleStep());
        return true;
    default:
        return false;
    }
}

bool TFormScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only the keys of this form's window: other windows keep their own arrows.
    if (event->type() == QEvent::KeyPress && widget && widget->window() == window()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (scrollKey(key->key(), key->modifiers()))
            return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

void TFormScrollArea::wheelEvent(QWheelEvent* event)
{
    // While the predicate says true, the event is ignored and goes to the parent, and the view
    // does not move.
    if (m_wheelBlocked && m_wheelBlocked()) {
        event->ignore();
        return;
    }
    QScrollBar* v = verticalScrollBar();
    // Only whole notches count. A delta of 240 gives 2 steps, and with a single step of 20 and 3
    // wheel lines the bar moves up by 120. A delta under 120 gives 0 steps.
    const int steps = event->angleDelta().y() / 120;
    v->setValue(v->value() - steps * v->singleStep() * QApplication::wheelScrollLines());
    event->accept();
}

namespace placement {

QRect fitInto(QRect window, const QRect& workArea)
{
    // The size is clamped first, so 1600x900 in a 1280x1000 work area becomes 1280x900 and the
    // helper only has to move it.
    window.setWidth(std::min(window.width(), workArea.width()));
    window.setHeight(std::min(window.height(), workArea.height()));
    return TFormCalendarForCombo::FitInto(window, workArea);
}

void restore(QWidget* window, TDataCfgTree& tree, const QString& name, const QRect& fallback)
{
    // For the name "TFormPRODHL" this gives keys such as "LastUsed\Forms\TFormPRODHL\Left".
    const QString path = QStringLiteral("LastUsed\\Forms\\") + name + QLatin1Char('\\');
    QRect rect(tree.ReadInteger(path + QStringLiteral("Left"), fallback.left()),
               tree.ReadInteger(path + QStringLiteral("Top"), fallback.top()),
               tree.ReadInteger(path + QStringLiteral("Width"), fallback.width()),
               tree.ReadInteger(path + QStringLiteral("Height"), fallback.height()));
    // A stored width or height under 50 discards the whole stored rectangle, position included.
    if (rect.width() < 50 || rect.height() < 50)
        rect = fallback;
    // The screen is picked by the rectangle's centre, then the primary screen. With no screen at
    // all the rectangle is applied unfitted.
    const QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        rect = fitInto(rect, screen->availableGeometry());
    window->setGeometry(rect);
}

void store(const QWidget* window, TDataCfgTree& tree, const QString& name)
{
    const QString path = QStringLiteral("LastUsed\\Forms\\") + name + QLatin1Char('\\');
    const QRect rect = window->geometry();
    tree.WriteInteger(path + QStringLiteral("Left"), rect.left());
    tree.WriteInteger(path + QStringLiteral("Top"), rect.top());
    tree.WriteInteger(path + QStringLiteral("Width"), rect.width());
    tree.WriteInteger(path + QStringLiteral("Height"), rect.height());
}

} // namespace placement

} // namespace orvina
