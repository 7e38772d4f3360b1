/*
 * Shows a frameless, always-on-top tool window with a label in the message-box font and,
 * optionally, a 32-pixel standard icon. showText builds the box on the heap with no parent, sizes
 * it, centres it on the primary screen's available area and shows it; WA_DeleteOnClose makes
 * close() free it.
 */
#include "app/ui/StatusBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

namespace orvina {

TStatusBox::TStatusBox(const QString& text, QStyle::StandardPixmap icon, bool withIcon)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("StatusBox"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 24, 12);
    if (withIcon) {
        auto* image = new QLabel(this);
        image->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
        layout->addWidget(image);
    }
    auto* label = new QLabel(text, this);
    label->setFont(QApplication::font("QMessageBoxLabel"));
    layout->addWidget(label, 1);
    setAutoFillBackground(true);
}

TStatusBox* TStatusBox::showText(const QString& text, QStyle::StandardPixmap icon, bool withIcon)
{
    auto* box = new TStatusBox(text, icon, withIcon);
    box->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        box->move(screen->availableGeometry().center() - box->rect().center());
    box->show();
    // repaint paints at once rather than at the next event-loop turn.
    box->repaint();
    return box;
}

} // namespace orvina
