/*
 * Builds the generic settings dialog: a page tree on the left, the shown page under a title strip
 * on the right, and "Výchozí", "Uložit" and "Storno" below. setPages fills the tree and m_pages,
 * and selecting a node runs showPage, which creates, loads and hooks up that page's frame the
 * first time it is selected. Each frame's modifiedChanged signal updates its node's bullet and the
 * title. Closing goes through done, which asks about unsaved pages and on acceptance runs
 * saveModified, which saves the marked frames in tree order, gathers their change flags and hands
 * them to writeSettings. m_current and the signal lambdas point into m_pages, so only setPages may
 * rebuild it.
 */
#include "setup/ui/KvSetupForm.h"

#include "platform/Interaction.h"
#include "records/ui/SetupPage.h"
#include "setup/Texts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvina {

namespace t = texts::setup;

namespace {

// kFrameTop is the gap above the shown page inside PanelFrame, and kFrameMargin is the space kept
// to its right and below; placeFrame counts both when it checks whether the page fits.
constexpr int kFrameTop = 8;
constexpr int kFrameMargin = 8;

// The node images: a grey bullet for an unchanged page, an orange one for a changed page; the
// selected variants come from the icon's selected mode.
QIcon bullet(bool changed)
{
    QIcon icon;
    // One pixmap per mode: Normal gets a dark grey outline, and Selected gets a 1.5 px white
    // outline so the bullet still stands out on the selection highlight.
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Selected}) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(mode == QIcon::Selected ? QPen(Qt::white, 1.5) : QPen(Qt::darkGray));
        painter.setBrush(changed ? QColor(0xf0, 0x8c, 0x00) : QColor(0xc8, 0xc8, 0xc8));
        painter.drawEllipse(QRectF(3.5, 3.5, 9, 9));
        icon.addPixmap(pixmap, mode);
    }
    return icon;
}

} // namespace

TKvSetupForm::TKvSetupForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KvSetupForm"));
    PanelTree = new QWidget(this);
    PanelTree->setObjectName(QStringLiteral("PanelTree"));
    TreeView = new QTreeWidget(PanelTree);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    // There is a single unnamed column, so the header is hidden and captions cannot be edited in
    // place.
    TreeView->header()->hide();
    TreeView->setRootIsDecorated(true);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* treeLayout = new QVBoxLayout(PanelTree);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(TreeView);

    auto* pageArea = new QWidget(this);
    LabelFrameTitle = new QLabel(pageArea);
    LabelFrameTitle->setObjectName(QStringLiteral("LabelFrameTitle"));
    LabelFrameTitle->setAutoFillBackground(true);
    QPalette titlePalette = LabelFrameTitle->palette();
    titlePalette.setColor(QPalette::Window, QColor(0x3a, 0x5f, 0x9a));
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    LabelFrameTitle->setPalette(titlePalette);
    QFont titleFont = LabelFrameTitle->font();
    titleFont.setBold(true);
    LabelFrameTitle->setFont(titleFont);
    LabelFrameTitle->setMinimumHeight(22);
    PanelFrame = new QWidget(pageArea);
    PanelFrame->setObjectName(QStringLiteral("PanelFrame"));
    auto* pageLayout = new QVBoxLayout(pageArea);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(LabelFrameTitle);
    pageLayout->addWidget(PanelFrame, 1);

    Splitter = new QSplitter(this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->addWidget(PanelTree);
    Splitter->addWidget(pageArea);
    // Stretch factors 0 and 1 send any extra dialog width to the page area, so the tree keeps its
    // width when the dialog is resized.
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    // Neither side can be dragged shut, and the tree also keeps at least 40 px.
    Splitter->setChildrenCollapsible(false);
    PanelTree->setMinimumWidth(40);

    ButtonCancel = new QPushButton(t::kCancel, this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonSave = new QPushButton(t::kSave, this);
    ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
    ButtonSave->setDefault(true);
    ButtonDefault = new QPushButton(t::kDefaults, this);
    ButtonDefault->setObjectName(QStringLiteral("ButtonDefault"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonDefault);
    buttons->addStretch();
    buttons->addWidget(ButtonSave);
    buttons->addWidget(ButtonCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Splitter, 1);
    layout->addLayout(buttons);

    // Save and Cancel go through accept and reject, and so through the overridden done, where the
    // saving and the question about changes happen.
    connect(ButtonSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonDefault, &QPushButton::clicked, this, &TKvSetupForm::SetDefaults);
    // The signal passes the new item; showPage ignores a null or unknown node because pageOf finds
    // no page for it.
    connect(TreeView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) { showPage(current); });
    // The page area keeps its width: the dialog grows or shrinks with the tree.
    connect(Splitter, &QSplitter::splitterMoved, this, [this](int position) {
        // m_treeWidth holds the previous handle position. Example: dragging from 150 to 180 gives
        // a delta of 30, so the dialog grows by 30 px and the page area keeps its width. The
        // resize then reaches resizeEvent, which places the frame again.
        const int delta = position - m_treeWidth;
        m_treeWidth = position;
        if (delta != 0)
            resize(width() + delta, height());
    });
    resize(640, 420);
}

void TKvSetupForm::setPages(const QList<SetupPageEntry>& pages)
{
    // The frames of an earlier list go with it.
    for (Page& page : m_pages)
        delete page.frame;
    // m_current points into m_pages, so it is cleared before the vector is.
    m_current = nullptr;
    m_pages.clear();
    TreeView->clear();
    // The Page pointers that showPage later captures into m_current and its lambdas are taken only
    // after this loop, and they stay valid until the next setPages.
    m_pages.reserve(size_t(pages.size()));
    // Maps page names to tree items. A parent must come earlier in the list; an empty or unknown
    // parent name yields null here, so that node goes to the top level. With a duplicate name,
    // later children attach to the node that was inserted last.
    QHash<QString, QTreeWidgetItem*> nodes;
    for (const SetupPageEntry& entry : pages) {
        QTreeWidgetItem* parentNode = nodes.value(entry.parent);
        auto* node = parentNode ? new QTreeWidgetItem(parentNode) : new QTreeWidgetItem(TreeView);
        node->setText(0, entry.caption);
        node->setIcon(0, bullet(false));
        nodes.insert(entry.name, node);
        m_pages.push_back({entry, node, nullptr});
    }
    TreeView->expandAll();
    TreeView->resizeColumnToContents(0);
    // The tree's minimum is the widest caption plus 24 px, and that value also becomes the
    // starting point for the delta in the splitterMoved handler.
    TreeView->setMinimumWidth(TreeView->columnWidth(0) + 24);
    m_treeWidth = TreeView->minimumWidth();
    Splitter->setSizes({m_treeWidth, width() - m_treeWidth});
    // Selecting the first node emits currentItemChanged, so the first page's frame is created and
    // loaded right here.
    if (!m_pages.empty())
        TreeView->setCurrentItem(m_pages.front().node);
}

// A linear search that stops at the first match; the page itself is shown by the
// currentItemChanged handler, not here.
void TKvSetupForm::SelectPage(const QString& name)
{
    for (Page& page : m_pages) {
        if (page.entry.name == name) {
            TreeView->setCurrentItem(page.node);
            return;
        }
    }
}

QString TKvSetupForm::currentPageName() const
{
    return m_current ? m_current->entry.name : QString();
}

// Also null for an unknown name, or when the page's create returned null.
SetupPage* TKvSetupForm::frame(const QString& name) const
{
    for (const Page& page : m_pages) {
        if (page.entry.name == name)
            return page.frame;
    }
    return nullptr;
}

bool TKvSetupForm::anyModified() const
{
    // Pages that were never shown have no frame, so they never count as modified.
    return std::any_of(m_pages.begin(), m_pages.end(),
                       [](const Page& page) { return page.frame && page.frame->IsModified(); });
}

TKvSetupForm::Page* TKvSetupForm::pageOf(QTreeWidgetItem* node)
{
    for (Page& page : m_pages) {
        if (page.node == node)
            return &page;
    }
    return nullptr;
}

void TKvSetupForm::showPage(QTreeWidgetItem* node)
{
    Page* page = pageOf(node);
    if (!page)
        return;
    // The frame is made once; a create that returns null leaves frame null, so the next selection
    // of that page tries again.
    if (!page->frame && page->entry.create) {
        page->frame = page->entry.create(PanelFrame);
        if (page->frame) {
            page->frame->setParent(PanelFrame);
            page->frame->setObjectName(page->entry.name);
            page->frame->Load();
            // Connected only after Load, so signals sent while loading do not reach updateNode and
            // the node keeps the unchanged bullet from setPages. The captured Page pointer relies
            // on m_pages not being rebuilt while the frame lives; setPages deletes the frames
            // first.
            connect(page->frame, &SetupPage::modifiedChanged, this, [this, page] { updateNode(*page); });
        }
    }
    // The new frame is placed and shown before the previous one is hidden. If the new page has no
    // frame, the previous one is still hidden, leaving just the title.
    Page* previous = m_current;
    m_current = page;
    if (page->frame) {
        placeFrame(*page);
        page->frame->show();
    }
    if (previous && previous != page && previous->frame)
        previous->frame->hide();
    updateTitle();
}

void TKvSetupForm::placeFrame(Page& page)
{
    SetupPage* frame = page.frame;
    // wanted is the largest of the frame's size hint, minimum size hint and minimum size.
    const QSize wanted = frame->sizeHint().expandedTo(frame->minimumSizeHint()).expandedTo(frame->minimumSize());
    // Example: wanted 400×300 and PanelFrame 380×290 give missingWidth 400+8−380 = 28 and
    // missingHeight 8+300+8−290 = 26, so a visible dialog grows by 28×26.
    const int missingWidth = wanted.width() + kFrameMargin - PanelFrame->width();
    const int missingHeight = kFrameTop + wanted.height() + kFrameMargin - PanelFrame->height();
    if (isVisible() && (missingWidth > 0 || missingHeight > 0)) {
        resize(width() + std::max(missingWidth, 0), height() + std::max(missingHeight, 0));
        // Activating the layout resizes PanelFrame at once, so the setGeometry below reads its new
        // size. While the dialog is hidden it is not resized; the frame just gets at least its
        // wanted size.
        layout()->activate();
    }
    // The frame fills PanelFrame minus the top gap and the margins, but is never made smaller than
    // wanted; if it is larger, it overflows PanelFrame.
    frame->setGeometry(0, kFrameTop, std::max(PanelFrame->width() - kFrameMargin, wanted.width()),
                       std::max(PanelFrame->height() - kFrameTop - kFrameMargin, wanted.height()));
}

void TKvSetupForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_current && m_current->frame) {
        // The layout is activated first so PanelFrame already has its new size when placeFrame
        // reads it.
        layout()->activate();
        placeFrame(*m_current);
    }
}

void TKvSetupForm::updateNode(Page& page)
{
    const bool modified = page.frame && page.frame->IsModified();
    page.node->setIcon(0, bullet(modified));
    // Qt::UserRole holds the page's mark as a bool next to the bullet icon.
    page.node->setData(0, Qt::UserRole, modified);
    if (&page == m_current)
        updateTitle();
}

void TKvSetupForm::updateTitle()
{
    if (!m_current) {
        LabelFrameTitle->clear();
        return;
    }
    // The leading space pads the caption away from the strip's edge; the changed suffix follows
    // while the frame reports modified.
    QString title = QLatin1Char(' ') + m_current->entry.caption;
    if (m_current->frame && m_current->frame->IsModified())
        title += t::kChangedSuffix;
    LabelFrameTitle->setText(title);
}

void TKvSetupForm::SetDefaults()
{
    // Only frames already created get defaults, and each page's SetDefaults decides what that
    // means for it.
    for (Page& page : m_pages) {
        if (page.frame)
            page.frame->SetDefaults();
    }
}

bool TKvSetupForm::saveModified()
{
    // Pages are saved in tree order. When one refuses, the pages saved before it stay saved, their
    // flags stay in m_changeFlags, and writeSettings is not called. m_changeFlags is never reset,
    // so a later successful save passes those flags along with the new ones.
    for (Page& page : m_pages) {
        if (!page.frame || !page.frame->IsModified())
            continue;
        if (!page.frame->Save()) {
            // What was typed stays; the page that refused is shown.
            TreeView->setCurrentItem(page.node);
            return false;
        }
        m_changeFlags |= page.entry.changeFlags;
    }
    if (writeSettings)
        writeSettings(m_changeFlags);
    return true;
}

void TKvSetupForm::done(int result)
{
    // Every close other than acceptance (Storno, Esc, the window's close button) asks about
    // unsaved pages. Cancel keeps the dialog open, Yes turns the close into a save, and any other
    // answer closes with kDiscarded without saving.
    if (result != QDialog::Accepted && anyModified()) {
        switch (interaction().message(
            {MessageKind::Confirmation, t::kSaveQuestion, {}, Buttons::YesNoCancel, Answer::Yes})) {
        case Answer::Cancel:
            return;
        case Answer::Yes:
            result = QDialog::Accepted;
            break;
        default:
            QDialog::done(kDiscarded);
            return;
        }
    }
    // A save that a page refused leaves the dialog open, with that page selected by saveModified.
    if (result == QDialog::Accepted && !saveModified())
        return;
    QDialog::done(result);
}

void TKvSetupForm::keyPressEvent(QKeyEvent* event)
{
    // F1 opens the help topic followed by '#' and the current page's name, but only when showHelp
    // is set and a page is selected; every other key, Esc included, goes to QDialog.
    if (event->key() == Qt::Key_F1 && showHelp && m_current) {
        showHelp(t::kHelpTopic + QLatin1Char('#') + m_current->entry.name);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace orvina
