/*
 * Progress window for the database schema upgrade, driven through the UpgradeObserver calls:
 * showWindow centres and shows it, setLabel and setProgress update it, and hideWindow hides it.
 * Each call that shows or updates the window runs processEvents, so it repaints while the upgrade
 * holds the event loop.
 */
#include "app/ui/FormDbUpgrade.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace orvina {

TFormDbUpgrade::TFormDbUpgrade(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_label(new QLabel(this)),
      m_bar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("FormDbUpgrade"));
    setWindowTitle(QStringLiteral("Upgrade databáze"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    m_bar->setTextVisible(false);
    setFixedSize(420, 100);
}

void TFormDbUpgrade::showWindow()
{
    // Centred on the primary screen's available area; without a primary screen it keeps its
    // position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    QApplication::processEvents();
}

void TFormDbUpgrade::setLabel(const QString& text)
{
    m_label->setText(text);
    repaint();
    QApplication::processEvents();
}

void TFormDbUpgrade::setProgress(int executed, int total)
{
    // A total of 0 becomes a maximum of 1, so the bar keeps a valid range; with 0 of 0 executed it
    // shows empty.
    m_bar->setMaximum(std::max(total, 1));
    m_bar->setValue(executed);
    QApplication::processEvents();
}

void TFormDbUpgrade::hideWindow()
{
    hide();
}

} // namespace orvina
