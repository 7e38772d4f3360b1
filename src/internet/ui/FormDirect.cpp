/*
 * Shows the stored information feed as a two-level tree in a dialog, with a status bar showing the
 * current item's date and link. reload sets the caption from the last web check and fills the tree
 * from the stored feed text. loadTree and treeItems convert between feed items and tree nodes,
 * keeping the link, date and icon index in custom data roles. Shortcuts and the context menu share
 * the actions for refresh, settings, import and export. Following a link is left to the openLink
 * hook, and only for links that openableLink accepts.
 */
#include "internet/ui/FormDirect.h"

#include "datamodule/CfgTree.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "internet/DirectStore.h"
#include "internet/Texts.h"
#include "platform/Interaction.h"
#include "platform/Kelvora.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSaveFile>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace orvina::internet {

namespace {

// The roles start above Qt::UserRole so they cannot collide with Qt's own roles. fromNode reads
// back what newNode stores under them.
enum Role { LinkRole = Qt::UserRole + 1, DateRole, IconRole };

// Ten icons of the window's own list; the feed picks one by its index.
QIcon feedIcon(int index)
{
    static const QStyle::StandardPixmap icons[TFormDirect::kIconCount] = {QStyle::SP_MessageBoxInformation,
                                                                          QStyle::SP_FileIcon,
                                                                          QStyle::SP_DirIcon,
                                                                          QStyle::SP_DriveNetIcon,
                                                                          QStyle::SP_MessageBoxWarning,
                                                                          QStyle::SP_DialogHelpButton,
                                                                          QStyle::SP_ArrowRight,
                                                                          QStyle::SP_FileDialogDetailedView,
                                                                          QStyle::SP_ComputerIcon,
                                                                          QStyle::SP_DialogApplyButton};
    // The index is clamped, so an out-of-range icon number in the feed shows the first or last
    // icon; for example, 14 shows the tenth.
    return QApplication::style()->standardIcon(icons[std::clamp(index, 0, TFormDirect::kIconCount - 1)]);
}

QTreeWidgetItem* newNode(const TDirectItem& item)
{
    auto* node = new QTreeWidgetItem({item.text});
    node->setData(0, LinkRole, item.link);
    node->setData(0, DateRole, item.date);
    node->setData(0, IconRole, item.icon);
    node->setIcon(0, feedIcon(item.icon));
    return node;
}

TDirectItem fromNode(const QTreeWidgetItem* node)
{
    // children is left empty here; treeItems fills it for top-level nodes.
    return TDirectItem{node->text(0),
                       node->data(0, DateRole).toDate(),
                       node->data(0, IconRole).toInt(),
                       node->data(0, LinkRole).toString(),
                       {}};
}

} // namespace

TFormDirect::TFormDirect(TDM& dm, Hooks hooks, QWidget* parent) : QDialog(parent), m_dm(dm), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("TFormDirect"));
    auto* layout = new QVBoxLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setMouseTracking(true);
    layout->addWidget(m_tree, 1);
    auto* status = new QStatusBar(this);
    m_date = new QLabel(this);
    m_link = new QLabel(this);
    status->addWidget(m_date);
    status->addWidget(m_link, 1);
    layout->addWidget(status);

    // Hovering and keyboard movement both update the status bar. itemEntered fires only because
    // mouse tracking was switched on above.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { showItem(item); });
    connect(m_tree, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem* item) { showItem(item); });
    // A click without modifiers opens the link; with Ctrl or Shift held, the click only selects.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (QApplication::keyboardModifiers() == Qt::NoModifier)
            openItem(item);
    });
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { openItem(item); });

    // Each action is added to the dialog itself, so its shortcut works anywhere in the dialog and
    // the action appears in the context menu set below.
    auto addAction = [this](const QString& text, const QKeySequence& key, auto handler) {
        auto* action = new QAction(text, this);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, handler);
        QDialog::addAction(action);
    };
    // F5 lets the refresh hook run first, then reads the stored feed again.
    addAction(texts::kDirectRefresh, QKeySequence(Qt::Key_F5), [this] {
        if (m_hooks.refresh)
            m_hooks.refresh(this);
        reload();
    });
    addAction(texts::kDirectSettings, QKeySequence(Qt::Key_F8), [this] {
        if (m_hooks.openSettings)
            m_hooks.openSettings(this);
    });
    addAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
        const QString path = interaction().chooseOpenFile({texts::kOpenDirectCaption, {}, texts::kDirectFilter, {}});
        if (!path.isEmpty())
            importFile(path);
    });
    addAction(QString(), QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        const QString path = interaction().chooseSaveFile({texts::kSaveDirectCaption, {}, texts::kDirectFilter, {}});
        if (!path.isEmpty())
            exportFile(path);
    });
    setContextMenuPolicy(Qt::ActionsContextMenu);
    resize(520, 420);
    reload();
}

void TFormDirect::reload()
{
    // The caption is the product key plus the suffix and, once a web check has happened, its time
    // in the d.M.yyyy H:mm:ss format.
    QString caption = TKelvora::instance().productKey() + texts::kDirectSuffix;
    const QDateTime last = m_dm.webCheck().last;
    if (last.isValid())
        caption += QStringLiteral(" - ") + last.toString(QStringLiteral("d.M.yyyy H:mm:ss"));
    setWindowTitle(caption);
    // Items are parsed against today's date and the icon count.
    loadTree(parseFeedText(storedFeedText(m_dm.cfg()), QDate::currentDate(), kIconCount));
}

void TFormDirect::loadTree(const QList<TDirectItem>& items)
{
    m_tree->clear();
    for (const TDirectItem& item : items) {
        QTreeWidgetItem* node = newNode(item);
        // Top-level nodes are bold and expanded; their children are plain.
        QFont bold = node->font(0);
        bold.setBold(true);
        node->setFont(0, bold);
        for (const TDirectItem& child : item.children)
            node->addChild(newNode(child));
        m_tree->addTopLevelItem(node);
        node->setExpanded(true);
    }
    // Selecting the first node fires currentItemChanged, which fills the status bar. An empty tree
    // sends no such signal, so the status bar is cleared directly.
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    else
        showItem(nullptr);
}

QList<TDirectItem> TFormDirect::treeItems() const
{
    QList<TDirectItem> items;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = m_tree->topLevelItem(i);
        TDirectItem item = fromNode(node);
        for (int c = 0; c < node->childCount(); ++c)
            item.children.append(fromNode(node->child(c)));
        items.append(item);
    }
    return items;
}

QString TFormDirect::statusLink() const
{
    return m_link->text();
}

void TFormDirect::showItem(QTreeWidgetItem* item)
{
    // A null item clears both labels.
    m_date->setText(item ? item->data(0, DateRole).toDate().toString(QStringLiteral("d.M.yyyy")) : QString());
    m_link->setText(item ? item->data(0, LinkRole).toString() : QString());
}

void TFormDirect::openItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString link = item->data(0, LinkRole).toString();
    // Files, launchers and shares are shown, never opened: the feed comes from the network.
    const QUrl target = openableLink(link);
    if (target.isEmpty())
        return;
    const LinkKind kind = linkKind(link);
    // The notice stays for one second, then the timer puts back the current item's link. Because
    // the timer is tied to this dialog, it does not fire once the dialog is gone.
    m_link->setText(kind == LinkKind::Web ? texts::kOpeningBrowser : texts::kOpeningMail);
    QTimer::singleShot(1000, this, [this] { showItem(m_tree->currentItem()); });
    if (m_hooks.openLink)
        m_hooks.openLink(target);
}

void TFormDirect::importFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        interaction().error(db::formatText(texts::kFeedUnreadable, {path, file.errorString()}));
        return;
    }
    // Reading one byte more than kMaxFeedSize lets parseFeed tell a file over its limit from one
    // exactly at it, without reading more of a large file.
    const FeedResult read = parseFeed(file.read(kMaxFeedSize + 1), QDate::currentDate(), kIconCount);
    if (!read.ok()) {
        interaction().error(db::formatText(texts::kFeedUnreadable, {path, read.error}));
        return;
    }
    // A failed import leaves the tree untouched; a good one only replaces what is shown.
    loadTree(*read.items);
}

void TFormDirect::exportFile(const QString& path)
{
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file in
    // place.
    QSaveFile file(path);
    try {
        // writeFeed may throw; its message then appears in the error text.
        const QByteArray bytes = writeFeed(treeItems());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            interaction().error(db::formatText(texts::kFeedWriteFailed, {path, file.errorString()}));
    } catch (const std::exception& error) {
        interaction().error(db::formatText(texts::kFeedWriteFailed, {path, QString::fromUtf8(error.what())}));
    }
}

} // namespace orvina::internet
