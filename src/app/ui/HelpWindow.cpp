/*
 * A help dialog with a search field and page list on the left and a text browser on the right,
 * split 190 to 560. Typing filters the list through help::search. Clicking or activating an item,
 * or following an internal link, goes through showTopic, which loads the page's HTML from the
 * resource library, falls back to the contents page when the load is empty, scrolls to any anchor,
 * selects the matching list row and brings the window forward. Web and mail links go to
 * openWithSystem instead. shared() hands out one window that deletes itself on close and is
 * created anew on the next call.
 */
#include "app/ui/HelpWindow.h"

#include "platform/Help.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"
#include "platform/Texts.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace orvina {

HelpWindow::HelpWindow(QWidget* parent)
    : QDialog(parent), EditSearch(new QLineEdit(this)), ListPages(new QListWidget(this)),
      m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("FormHelp"));
    setWindowTitle(TKelvora::instance().title() + texts::kHelpWindowCaption);
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    EditSearch->setPlaceholderText(texts::kHelpSearch);
    EditSearch->setClearButtonEnabled(true);
    ListPages->setObjectName(QStringLiteral("ListPages"));
    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(EditSearch);
    sideLayout->addWidget(ListPages, 1);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(side);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({190, 560});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    // The browser must not navigate by itself; every clicked link goes to the anchorClicked
    // handler below.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // "http" as a prefix also covers https. A bare "#Import" only scrolls within the current
        // page; any other link keeps only the file name plus fragment, so "dir/setup.htm#Import"
        // becomes the topic "setup.htm#Import".
        if (url.scheme().startsWith(QStringLiteral("http")) || url.scheme() == QLatin1String("mailto"))
            openWithSystem(url);
        else if (url.path().isEmpty() && url.hasFragment())
            m_browser->scrollToAnchor(url.fragment());
        else
            showTopic(url.fileName() + (url.hasFragment() ? QLatin1Char('#') + url.fragment() : QString()));
    });
    connect(EditSearch, &QLineEdit::textChanged, this, &HelpWindow::filter);
    connect(ListPages, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { showTopic(item->data(Qt::UserRole).toString()); });
    connect(ListPages, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showTopic(item->data(Qt::UserRole).toString()); });
    // Fills the list before the first keystroke with whatever help::search returns for an empty
    // query.
    filter({});
    resize(800, 560);
}

void HelpWindow::filter(const QString& query)
{
    ListPages->clear();
    for (const QString& page : help::search(query)) {
        auto* item = new QListWidgetItem(help::pageTitle(page), ListPages);
        item->setData(Qt::UserRole, page);
    }
    // This placeholder has no UserRole data, so activating it passes an empty topic to showTopic.
    if (ListPages->count() == 0)
        new QListWidgetItem(texts::kHelpNothingFound, ListPages);
}

void HelpWindow::showTopic(const QString& topic)
{
    // Takes the part before any ">" window name, then everything after the first "#":
    // "setup.htm#Import>main" gives "Import".
    const QString anchor = topic.section(QLatin1Char('>'), 0, 0).section(QLatin1Char('#'), 1);
    QString page = help::pageOf(topic);
    QByteArray html = ResourceLibrary::instance().helpPage(page);
    // On fallback to the contents page, the anchor of the requested topic is still tried on that
    // page.
    if (html.isEmpty()) {
        page = help::kContents;
        html = ResourceLibrary::instance().helpPage(page);
    }
    m_page = page;
    m_browser->setHtml(QString::fromUtf8(html));
    if (!anchor.isEmpty())
        m_browser->scrollToAnchor(anchor);
    for (int row = 0; row < ListPages->count(); ++row)
        if (ListPages->item(row)->data(Qt::UserRole).toString() == page) {
            // Blocks the list's signals while the row is selected from code. If several rows name
            // the page, the last match stays current.
            const QSignalBlocker blocker(ListPages);
            ListPages->setCurrentRow(row);
        }
    show();
    raise();
    activateWindow();
}

HelpWindow* HelpWindow::shared()
{
    // QPointer turns null when the window deletes itself on close, so the next call builds a
    // fresh, parentless window.
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return window;
}

} // namespace orvina
