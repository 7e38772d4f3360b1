/*
 * Shows a small busy window whose bar moves back and forth between 0 and 100 by one step per tick.
 * MarqueeProgress wraps it as a Progress: construction shows the window with the wait cursor, each
 * tick moves the bar, and destruction restores the cursor and destroys the window.
 * installMarqueeProgress makes the connection create one such object per named operation.
 */
#include "db/ui/FormMarquee.h"

#include "db/Texts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace orvina::db {

TFormMarquee::TFormMarquee(const QString& processName, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMarquee"));
    setWindowTitle(processName.isEmpty() ? texts::kMarqueeCaption : processName);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(formatText(texts::kMarqueeLabel, {processName.toLower()}), this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    m_bar->setValue(0);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    setFixedSize(320, 90);
    // Centered on the primary screen when there is one.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormMarquee::tick()
{
    // The service output paces the bar; no pause of our own slows the work down.
    QCoreApplication::processEvents();
    // For example, 99 + 1 gives 100, which flips the step to -1; 1 - 1 gives 0, which flips it
    // back to +1.
    int value = m_bar->value() + m_step;
    if (value >= 100) {
        value = 100;
        m_step = -1;
    } else if (value <= 0) {
        value = 0;
        m_step = 1;
    }
    m_bar->setValue(value);
}

int TFormMarquee::position() const
{
    return m_bar->value();
}

namespace {
class MarqueeProgress : public Progress {
public:
    explicit MarqueeProgress(const QString& name) : m_window(name)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_window.show();
        // Paints the window before the caller's work starts.
        QCoreApplication::processEvents();
    }
    // Pairs with the wait cursor set in the constructor.
    ~MarqueeProgress() override { QApplication::restoreOverrideCursor(); }
    void tick() override { m_window.tick(); }

private:
    TFormMarquee m_window;
};
} // namespace

void installMarqueeProgress(TDbConnection& connection)
{
    connection.setProgressFactory(
        [](const QString& name) -> std::unique_ptr<Progress> { return std::make_unique<MarqueeProgress>(name); });
}

} // namespace orvina::db
