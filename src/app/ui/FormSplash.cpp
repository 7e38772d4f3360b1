/*
 * Builds a frameless, always-on-top splash window: a white boxed frame of fixed size holding the
 * application icon, a bold title, a version line and a starting message. showSplash centres it on
 * the primary screen, shows it, lets pending events run and starts the visibility timer. handOver
 * then blocks the calling thread for whatever is left of one second of visibility before closing
 * the window. visibleFor reports 0 until showSplash has run.
 */
#include "app/ui/FormSplash.h"

#include "datamodule/Texts.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

namespace orvina {

TFormSplash::TFormSplash(const QString& title, const QString& versionText, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    setWindowTitle(title);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setStyleSheet(QStringLiteral("QFrame { background: white; }"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->setSpacing(12);

    auto* icon = new QLabel(frame);
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    auto* titleLabel = new QLabel(title, frame);
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(32);
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    titleLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(titleLabel);

    auto* version = new QLabel(texts::kSplashVersion.arg(versionText), frame);
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);

    auto* starting = new QLabel(texts::kSplashStarting, frame);
    starting->setAlignment(Qt::AlignCenter);
    layout->addWidget(starting);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    setFixedSize(420, 240);
}

void TFormSplash::showSplash()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    // Lets the event loop run once so the window can paint before startup work continues on this
    // thread.
    QApplication::processEvents();
    // A second showSplash keeps the first start time, so repeated calls never lengthen the total
    // wait.
    if (!m_shown.isValid())
        m_shown.start();
}

int TFormSplash::remainingWait(qint64 visibleMilliseconds)
{
    // Tops the visible time up to one second: visible 350 ms gives a wait of 650 ms, while 1000 ms
    // or more gives 0.
    return visibleMilliseconds >= 1000 ? 0 : int(1000 - visibleMilliseconds);
}

void TFormSplash::handOver()
{
    // If showSplash never ran, visibleFor is 0 and the thread sleeps the full second; the sleep
    // blocks event handling meanwhile.
    if (const int wait = remainingWait(visibleFor()); wait > 0)
        QThread::msleep(wait);
    close();
}

} // namespace orvina
