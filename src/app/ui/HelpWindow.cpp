#include "app/ui/HelpWindow.h"

#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"

#include <QDesktopServices>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace orvina {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("FormHelp"));
    setWindowTitle(TKelvora::instance().title() + QStringLiteral(" - nápověda"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme().startsWith(QStringLiteral("http")))
            QDesktopServices::openUrl(url);
        else
            showTopic(url.fileName());
    });
    resize(640, 520);
}

void HelpWindow::showTopic(const QString& topic)
{
    // "page.htm#anchor" opens the page at the anchor.
    const QString anchor = topic.section(QLatin1Char('#'), 1);
    const QString page = topic.isEmpty() ? QStringLiteral("index.htm") : topic.section(QLatin1Char('#'), 0, 0);
    QByteArray html = ResourceLibrary::instance().helpPage(page);
    if (html.isEmpty())
        html = ResourceLibrary::instance().helpPage(QStringLiteral("index.htm"));
    m_browser->setHtml(QString::fromUtf8(html));
    if (!anchor.isEmpty())
        m_browser->scrollToAnchor(anchor);
    show();
    raise();
    activateWindow();
}

HelpWindow* HelpWindow::shared()
{
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return window;
}

} // namespace orvina
