/*
 * A modal dialog around QCalendarWidget that places itself under a control on its first show,
 * clamped into the screen's available area. An event filter on the calendar and its children takes
 * the arrow and page keys and moves the selected date. It reports the date to the callback only
 * when it differs from m_lastReported. Enter or activation accepts and Escape rejects. SetDate
 * seeds m_lastReported so the starting date is not reported, while done on accept forces one last
 * report.
 */
#include "forms/ui/FormCalendarForCombo.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace orvina {

TFormCalendarForCombo::TFormCalendarForCombo(QWidget* control, QWidget* parent)
    : QDialog(parent), Calendar(new QCalendarWidget(this)), m_control(control)
{
    setObjectName(QStringLiteral("FormCalendarForCombo"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Calendar);
    Calendar->setGridVisible(true);
    Calendar->installEventFilter(this);
    // The calendar's own table view gets the keys first.
    for (QWidget* child : Calendar->findChildren<QWidget*>())
        child->installEventFilter(this);
    connect(Calendar, &QCalendarWidget::activated, this, [this] { accept(); });
}

void TFormCalendarForCombo::SetDate(const QDate& date)
{
    // An invalid date starts the calendar at the system's current date.
    Calendar->setSelectedDate(date.isValid() ? date : QDate::currentDate());
    m_lastReported = Calendar->selectedDate();
}

QDate TFormCalendarForCombo::Date() const
{
    return Calendar->selectedDate();
}

void TFormCalendarForCombo::SetCaptionBar(bool shown)
{
    // Returning early when nothing changes keeps the height from being adjusted twice.
    if (shown == m_captionBar)
        return;
    const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    m_captionBar = shown;
    setWindowFlag(Qt::FramelessWindowHint, !shown);
    resize(width(), height() + (shown ? caption : -caption));
}

QPoint TFormCalendarForCombo::PlacementUnderControl() const
{
    if (!m_control)
        return pos();
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int caption = m_captionBar ? style()->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
    QWidget* owner = m_control->parentWidget() ? m_control->parentWidget() : m_control;
    // With a parent, geometry is in the parent's coordinates, so the point is mapped from the
    // parent; a top-level control uses its own rect.
    const QRect rect = m_control->parentWidget() ? m_control->geometry() : m_control->rect();
    // Control left 10 and bottom 29, with frame 2 and caption 20, give the point (12, 52) in the
    // owner's coordinates, which is then mapped to global.
    return owner->mapToGlobal(QPoint(rect.left() + frame, rect.bottom() + 1 + caption + frame));
}

QRect TFormCalendarForCombo::FitInto(QRect window, const QRect& workArea)
{
    // Left and top first, so that a window larger than the area keeps its top-left corner visible.
    if (window.left() < workArea.left())
        window.moveLeft(workArea.left());
    if (window.top() < workArea.top())
        window.moveTop(workArea.top());
    if (window.right() > workArea.right())
        window.moveRight(workArea.right());
    if (window.bottom() > workArea.bottom())
        window.moveBottom(workArea.bottom());
    return window;
}

void TFormCalendarForCombo::Place()
{
    // The size comes from the calendar's size hint, and the control's screen is preferred to the
    // dialog's.
    QRect rect(PlacementUnderControl(), Calendar->sizeHint());
    const QScreen* screen = m_control ? m_control->screen() : this->screen();
    if (screen)
        rect = FitInto(rect, screen->availableGeometry());
    setGeometry(rect);
}

void TFormCalendarForCombo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Placement runs on the first show only; later shows keep the geometry.
    if (!m_shown) {
        m_shown = true;
        Place();
    }
}

void TFormCalendarForCombo::report()
{
    const QDate date = Calendar->selectedDate();
    if (date == m_lastReported)
        return;
    m_lastReported = date;
    if (m_callback)
        m_callback(this, m_control, date);
}

void TFormCalendarForCombo::done(int result)
{
    if (result == QDialog::Accepted) {
        // The chosen date is always reported once more.
        m_lastReported = QDate();
        report();
    }
    QDialog::done(result);
}

bool TFormCalendarForCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QDate date = Calendar->selectedDate();
    QDate moved;
    switch (key->key()) {
    case Qt::Key_Left:
        moved = date.addDays(-1);
        break;
    case Qt::Key_Right:
        moved = date.addDays(1);
        break;
    case Qt::Key_Up:
        moved = date.addDays(-7);
        break;
    case Qt::Key_Down:
        moved = date.addDays(7);
        break;
    case Qt::Key_PageUp:
        moved = date.addMonths(-1);
        break;
    case Qt::Key_PageDown:
        moved = date.addMonths(1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
    // addMonths moves a day that is missing in the target month to that month's last day.
    // Returning true keeps the calendar from moving the date a second time.
    Calendar->setSelectedDate(moved);
    report();
    return true;
}

} // namespace orvina
