#pragma once
// The drop-down calendar of a date field: a month calendar in a small window under the control,
// reporting every date the keys move to.
#include <QDate>
#include <QDialog>
#include <functional>

class QCalendarWidget;

namespace orvina {

class TFormCalendarForCombo : public QDialog {
    Q_OBJECT
public:
    // The window, the control and the date (the caller's context is what the callback captures).
    using DateChanged = std::function<void(TFormCalendarForCombo* window, QWidget* control, const QDate& date)>;

    TFormCalendarForCombo(QWidget* control, QWidget* parent = nullptr);

    QCalendarWidget* Calendar = nullptr;
    void SetDate(const QDate& date);
    QDate Date() const;
    void SetCallback(DateChanged callback) { m_callback = std::move(callback); }
    // The caption bar; switching it changes the height by the caption height.
    void SetCaptionBar(bool shown);
    bool CaptionBar() const { return m_captionBar; }
    // Under the control, moved back inside the screen's work area.
    void Place();
    // The top-left corner under the control, before the work area is considered.
    QPoint PlacementUnderControl() const;
    static QRect FitInto(QRect window, const QRect& workArea);
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report();

    QWidget* m_control;
    DateChanged m_callback;
    QDate m_lastReported;
    bool m_captionBar = true;
    bool m_shown = false;
};

} // namespace orvina
