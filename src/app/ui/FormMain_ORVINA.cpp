/*
 * The main window: a tree of firms (level 0) and their files on the left, tabbed detail pages on
 * the right, a read-only note panel below, and a status bar. Actions are created by name from a
 * text table and later fetched by name for the toolbar, menus and context menu. That is why the
 * constructor runs createActions before createWidgets and createMenus. An action's handler comes
 * from the static windowActions registry or from connections made here. The layout is read on the
 * first show and written on close, and the restore flow calls prepareBackupOrRestore,
 * beforeRestore and afterRestore in that order.
 */
#include "app/ui/FormMain_ORVINA.h"

#include "app/ui/HelpWindow.h"
#include "app/ui/MainTreeModel.h"
#include "app/ui/MainTreeView.h"
#include "app/ui/NodeIcons.h"
#include "app/ui/PlainEditors.h"
#include "app/ui/StatusBox.h"
#include "app/ui/WaitCursor.h"
#include "core/Text.h"
#include "datamodule/DataModule.h"
#include "datamodule/Texts.h"
#include "platform/ErrorReport.h"
#include "platform/Help.h"
#include "platform/Interaction.h"
#include "platform/Kelvora.h"
#include "platform/StartupLog.h"
#include "platform/TuningSettings.h"
#include "records/Firma.h"
#include "records/Soubor.h"
#include "records/Texts.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace orvina {

namespace {

// Handler for people dropped onto a file, shared by every window and set through setPersonsDrop.
// While empty, such drops are ignored.
TFormMain_ORVINA::PersonsDrop g_personsDrop;

// Only these five action names get a tag; any other name gives 0, and makeAction then sets no
// "tag" property.
int actionTag(const QString& name)
{
    static const QHash<QString, int> tags = {{QStringLiteral("actNewFirma"), 11},
                                             {QStringLiteral("actEditFirma"), 12},
                                             {QStringLiteral("actDelFirma"), 13},
                                             {QStringLiteral("actAgendaDuch"), 6661},
                                             {QStringLiteral("actAgendaNem"), 6662}};
    return tags.value(name, 0);
}

} // namespace

// One set of editor functions for the whole process, built on first use with the plain dialogs. It
// is returned by reference, so callers can replace entries before the window uses them.
TFormMain_ORVINA::Editors& TFormMain_ORVINA::editors()
{
    static Editors editors{&TPlainFirmaDialog::edit, &TPlainSouborDialog::edit, &TTargetFirmaDialog::choose};
    return editors;
}

TFormMain_ORVINA::ContentFrame& TFormMain_ORVINA::contentFrame(Frame which)
{
    // One static slot per Frame value, indexed by its integer value and shared by all windows.
    static ContentFrame frames[3];
    return frames[int(which)];
}

void TFormMain_ORVINA::setPersonsDrop(PersonsDrop handler)
{
    g_personsDrop = std::move(handler);
}

TFormMain_ORVINA::TFormMain_ORVINA(TDM& dm, QWidget* parent) : QMainWindow(parent), m_dm(dm)
{
    setObjectName(mainwin::kFormName);
    setWindowTitle(TKelvora::instance().title());
    setMinimumSize(mainwin::kMinWidth, mainwin::kMinHeight);
    createActions();
    createWidgets();
    createMenus();
    // The designed size covers the central area; the heights of the menu bar, toolbar and status
    // bar are added so that area keeps its designed height.
    resize(mainwin::kDesignedWidth, mainwin::kDesignedHeight + menuBar()->sizeHint().height() +
                                        m_toolbar->sizeHint().height() + statusBar()->sizeHint().height());
    if (m_dm.isConnected()) {
        // A stored size is used only if both sides are positive; expandedTo raises any side below
        // the minimum size up to it.
        const QSize size = m_dm.ReadFormSize(mainwin::kFormName);
        if (size.width() > 0 && size.height() > 0)
            resize(size.expandedTo(minimumSize()));
    }
    // After a 200 ms pause onSelectionChanged runs. The double-click and context-menu handlers
    // stop the timer and call it at once, so actions match the clicked node.
    m_changeDelay.setSingleShot(true);
    m_changeDelay.setInterval(200);
    connect(&m_changeDelay, &QTimer::timeout, this, &TFormMain_ORVINA::onSelectionChanged);
    // Without a database or a user there is nothing to show.
    if (!m_dm.isConnected() || m_dm.userId() < 0)
        QTimer::singleShot(0, this, &QWidget::close);
}

// Handlers keyed by action name. makeAction looks them up only when an action is created, so
// entries must be registered before the window is constructed.
QHash<QString, TFormMain_ORVINA::WindowAction>& TFormMain_ORVINA::windowActions()
{
    static QHash<QString, WindowAction> actions;
    return actions;
}

TFormMain_ORVINA::~TFormMain_ORVINA()
{
    // The window owns the loaded firm list; it is emptied when the window goes.
    TFirma::SetLoadedList({});
}

QAction* TFormMain_ORVINA::makeAction(const QString& name, const QString& caption, const char* shortcut,
                                      const QString& pending)
{
    // Each action is owned by the window, registered under its name, and added to the window so
    // its shortcut works even when it is in no menu.
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    // A null or empty shortcut gives no shortcut.
    if (shortcut && *shortcut)
        action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    if (const int tag = actionTag(name))
        action->setProperty("tag", tag);
    // A registry handler takes precedence. Only an action without one is disabled and marked with
    // the pending property and tooltip, and only when it has pending text.
    if (const WindowAction handler = windowActions().value(name)) {
        connect(action, &QAction::triggered, this, [this, handler] { handler(*this); });
        m_handled.insert(name);
    } else if (!pending.isEmpty()) {
        action->setEnabled(false);
        action->setProperty("pending", true);
        action->setToolTip(texts::kPending.arg(pending));
    }
    // Slots run in connection order, so for registry actions the log entry comes after the
    // handler, while handlers connected later in createActions run after it.
    connect(action, &QAction::triggered, this, [name] { logEntry(QStringLiteral("Action"), name); });
    addAction(action);
    m_actions.insert(name, action);
    return action;
}

void TFormMain_ORVINA::createActions()
{
    // The table's actions come first; the two import actions follow with pending texts of their
    // own.
    for (const texts::MainActionText& text : texts::kMainActions)
        makeAction(QString::fromLatin1(text.name), text.caption, text.shortcut, text.pending);
    makeAction(QStringLiteral("actImportDbf"), texts::kImportDbf, "", QStringLiteral("import dbf"));
    makeAction(QStringLiteral("actImportXml"), texts::kImportXml, "", QStringLiteral("import xml"));

    // Connects a handler by name and records the name as handled.
    auto on = [this](const char* name, auto slot) {
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this, slot);
        m_handled.insert(QString::fromLatin1(name));
    };
    on("actExit", [this] { close(); });
    // The bottom panel starts shown; checking or unchecking the action shows or hides the note
    // panel directly.
    action(QStringLiteral("actTogleBottomPanel"))->setCheckable(true);
    action(QStringLiteral("actTogleBottomPanel"))->setChecked(true);
    connect(action(QStringLiteral("actTogleBottomPanel")), &QAction::toggled, this,
            [this](bool shown) { m_memo->setVisible(shown); });
    m_handled.insert(QStringLiteral("actTogleBottomPanel"));
    action(QStringLiteral("actHideTaked"))->setCheckable(true);
    // The tree is reloaded only after the first show; firstShow sets this action with its signals
    // blocked, so no reload happens during start-up. The reload keeps the current file when one is
    // selected, otherwise the firm.
    connect(action(QStringLiteral("actHideTaked")), &QAction::toggled, this, [this](bool hide) {
        m_layout.hideTaked = hide;
        if (m_shownOnce)
            ReloadTree(m_currentFileId ? m_currentFileId : m_currentFirmaId);
    });
    m_handled.insert(QStringLiteral("actHideTaked"));
    on("actRefreshTree", [this] { ReloadTree(m_currentFileId ? m_currentFileId : m_currentFirmaId); });
    // An action group is exclusive by default, so only one agenda action is checked. They select
    // agenda 1 and 2.
    auto* agendas = new QActionGroup(this);
    for (const char* name : {"actAgendaDuch", "actAgendaNem"}) {
        QAction* agendaAction = action(QString::fromLatin1(name));
        agendaAction->setCheckable(true);
        agendas->addAction(agendaAction);
    }
    on("actAgendaDuch", [this] { SetAgenda(1); });
    on("actAgendaNem", [this] { SetAgenda(2); });
    on("actNewFirma", [this] { newFirma(); });
    on("actEditFirma", [this] { editFirma(); });
    on("actDelFirma", [this] { deleteFirma(); });
    on("actNewSoubor", [this] { newSoubor(); });
    on("actEditSoubor", [this] { editSoubor(); });
    on("actDelSoubor", [this] { deleteSoubor(); });
    on("actMoveSoubor", [this] { copyOrMoveAction(false); });
    on("actCopySoubor", [this] { copyOrMoveAction(true); });
    on("actPodaniLock", [this] { lockSoubor(); });
    on("actPodaniUnlock", [this] { unlockSoubor(); });
    on("actHelp", [] { HelpWindow::shared()->showTopic({}); });
    on("actAbout", [this] { showAbout(); });
    on("actShowLog", [this] { showLog(); });
    // The log view is offered only with the log command-line switch.
    action(QStringLiteral("actShowLog"))->setVisible(m_dm.commandLine().log);
}

void TFormMain_ORVINA::createWidgets()
{
    auto standard = [this](QStyle::StandardPixmap pixmap) { return style()->standardIcon(pixmap); };
    action(QStringLiteral("actNewSoubor"))->setIcon(NodeIcons::icon(mainwin::NodeImage::FileNew));
    action(QStringLiteral("actNewFirma"))->setIcon(NodeIcons::icon(mainwin::NodeImage::Firma));
    action(QStringLiteral("actEditSoubor"))->setIcon(standard(QStyle::SP_FileDialogDetailedView));
    action(QStringLiteral("actDelSoubor"))->setIcon(standard(QStyle::SP_TrashIcon));
    action(QStringLiteral("actPodaniSave"))->setIcon(NodeIcons::icon(mainwin::NodeImage::FileSaved));
    action(QStringLiteral("actPodaniSend"))->setIcon(NodeIcons::icon(mainwin::NodeImage::FileCommunication));
    action(QStringLiteral("actPodaniStav"))->setIcon(NodeIcons::icon(mainwin::NodeImage::FileSent));
    action(QStringLiteral("actRefreshTree"))->setIcon(standard(QStyle::SP_BrowserReload));
    action(QStringLiteral("actImport"))->setIcon(standard(QStyle::SP_DialogOpenButton));

    // The import button's main part triggers actImport; its arrow opens the menu with the DBF and
    // XML imports.
    m_toolbar = addToolBar(texts::kToolbarFile);
    m_toolbar->setObjectName(mainwin::kToolbarName);
    m_toolbar->toggleViewAction()->setText(texts::kMenuToolbarFile);
    auto* importButton = new QToolButton(m_toolbar);
    auto* importMenu = new QMenu(texts::kMenuImport, importButton);
    importMenu->addAction(action(QStringLiteral("actImportDbf")));
    importMenu->addAction(action(QStringLiteral("actImportXml")));
    importButton->setMenu(importMenu);
    importButton->setDefaultAction(action(QStringLiteral("actImport")));
    importButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_toolbar->addWidget(importButton);
    m_toolbar->addSeparator();
    for (const char* name : {"actNewSoubor", "actEditSoubor", "actDelSoubor"})
        m_toolbar->addAction(action(QString::fromLatin1(name)));
    m_toolbar->addSeparator();
    for (const char* name : {"actPodaniSave", "actPodaniSend", "actPodaniStav"})
        m_toolbar->addAction(action(QString::fromLatin1(name)));
    m_toolbar->addSeparator();
    m_toolbar->addAction(action(QStringLiteral("actRefreshTree")));

    m_panelLeft = new QWidget;
    m_panelLeft->setObjectName(QStringLiteral("PanelLeft"));
    m_panelLeft->setMinimumWidth(mainwin::kMinLeftWidth);
    auto* leftLayout = new QVBoxLayout(m_panelLeft);
    leftLayout->setContentsMargins(2, 2, 0, 0);
    leftLayout->setSpacing(0);
    m_tabAgenda = new QTabBar(m_panelLeft);
    m_tabAgenda->setObjectName(QStringLiteral("TabAgenda"));
    m_tabAgenda->addTab(texts::kTabDuch);
    m_tabAgenda->addTab(texts::kTabNem);
    m_tabAgenda->setExpanding(false);
    // Switching tabs goes through onAgendaTab; the tree's own toggle request flips agenda 1 and 2
    // directly.
    connect(m_tabAgenda, &QTabBar::currentChanged, this, &TFormMain_ORVINA::onAgendaTab);
    m_tree = new MainTreeView(m_panelLeft);
    m_model = new MainTreeModel(this);
    m_tree->setModel(m_model);
    leftLayout->addWidget(m_tabAgenda);
    leftLayout->addWidget(m_tree, 1);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFormMain_ORVINA::onCurrentChanged);
    connect(m_tree, &MainTreeView::agendaToggleRequested, this, [this] { SetAgenda(m_agenda == 1 ? 2 : 1); });
    connect(m_tree, &MainTreeView::focusChanged, this, [this](bool focused) {
        if (focused)
            updateNote();
    });
    // Level 0 nodes are firms and edit the firm; deeper nodes edit the file. A disabled edit
    // action is not triggered.
    connect(m_tree, &MainTreeView::nodeDoubleClicked, this, [this](const QModelIndex& index) {
        m_changeDelay.stop();
        onSelectionChanged();
        QAction* edit =
            action(MainTreeModel::level(index) == 0 ? QStringLiteral("actEditFirma") : QStringLiteral("actEditSoubor"));
        if (edit->isEnabled())
            edit->trigger();
    });
    // Expansion changes made while the tree restores its saved state are ignored, so only user
    // changes mark it for storing.
    auto expansionChanged = [this] {
        if (!m_restoringExpansion)
            m_expansionChanged = true;
    };
    connect(m_tree, &QTreeView::expanded, this, expansionChanged);
    connect(m_tree, &QTreeView::collapsed, this, expansionChanged);
    // An empty name in the list adds a separator. WA_DeleteOnClose frees each popup menu once it
    // closes.
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        m_changeDelay.stop();
        onSelectionChanged();
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const char* name : {"actNewFirma", "actEditFirma", "actDelFirma", "", "actNewSoubor", "actEditSoubor",
                                 "actDelSoubor", "actMoveSoubor", "actCopySoubor", "", "actRefreshTree"}) {
            if (*name)
                menu->addAction(action(QString::fromLatin1(name)));
            else
                menu->addSeparator();
        }
        menu->setObjectName(QStringLiteral("PopupMenuTree"));
        menu->popup(m_tree->viewport()->mapToGlobal(position));
    });
    // Drops are handled after the drag has ended, never inside it.
    connect(m_model, &MainTreeModel::fileDropped, this, &TFormMain_ORVINA::copyOrMoveFile, Qt::QueuedConnection);
    connect(
        m_model, &MainTreeModel::personsDropped, this,
        [this](int source, const QList<int>& ids, int target, bool copy) {
            // The target file is looked up by id when the queued call arrives; if it no longer
            // exists, or no handler is set, the drop does nothing.
            TSoubor* file = m_model->fileById(target);
            if (file && g_personsDrop)
                g_personsDrop(source, ids, *file, copy);
        },
        Qt::QueuedConnection);

    // Only one of the two page controls is shown, or none while the tree is empty.
    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("PanelAll"));
    m_pages->setMinimumWidth(mainwin::kMinRightWidth);
    m_pages->setContentsMargins(0, 2, 2, 0);
    m_pages->addWidget(new QWidget);
    m_pageFirma = new QTabWidget(m_pages);
    m_pageFirma->setObjectName(QStringLiteral("PageFirma"));
    m_firmaPanel = new QLabel;
    m_firmaPanel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_firmaPanel->setMargin(12);
    m_pageFirma->addTab(m_firmaPanel, texts::kTabFirma);
    m_pageSoubor = new QTabWidget(m_pages);
    m_pageSoubor->setObjectName(QStringLiteral("PageSoubor"));
    m_lidePanel = new QLabel;
    m_lidePanel->setObjectName(QStringLiteral("TabLide"));
    m_lidePanel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lidePanel->setMargin(12);
    m_souborPanel = new QLabel;
    m_souborPanel->setObjectName(QStringLiteral("TabSoubor"));
    m_souborPanel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_souborPanel->setMargin(12);
    m_pageSoubor->addTab(m_lidePanel, texts::kTabLide);
    m_pageSoubor->addTab(m_souborPanel, texts::kTabSoubor);
    // The persons menu is enabled only on the first tab (people) while the file page is visible.
    // Leaving that tab clears the note panel unless the tree has focus.
    connect(m_pageSoubor, &QTabWidget::currentChanged, this, [this](int index) {
        m_personsMenu->setEnabled(index == 0 && !m_pageSoubor->isHidden());
        if (index != 0 && !m_tree->hasFocus())
            m_memo->clear();
    });
    m_pages->addWidget(m_pageFirma);
    m_pages->addWidget(m_pageSoubor);

    m_splitterH = new QSplitter(Qt::Horizontal);
    m_splitterH->setObjectName(QStringLiteral("SplitterH"));
    m_splitterH->addWidget(m_panelLeft);
    m_splitterH->addWidget(m_pages);
    m_splitterH->setChildrenCollapsible(false);
    m_splitterH->setStretchFactor(1, 1);
    m_splitterH->setMinimumHeight(mainwin::kMinTopHeight);

    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(QStringLiteral("MemoTree"));
    m_memo->setReadOnly(true);
    m_memo->setFrameShape(QFrame::NoFrame);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The note panel uses the tooltip colours for its background and text.
    QPalette palette = m_memo->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    m_memo->setPalette(palette);

    m_splitterV = new QSplitter(Qt::Vertical);
    m_splitterV->setObjectName(QStringLiteral("SplitterV"));
    m_splitterV->addWidget(m_splitterH);
    m_splitterV->addWidget(m_memo);
    m_splitterV->setChildrenCollapsible(false);
    m_splitterV->setStretchFactor(0, 1);
    setCentralWidget(m_splitterV);

    m_globe = new QToolButton(this);
    m_globe->setObjectName(QStringLiteral("ImgBtnGlobe"));
    m_globe->setAutoRaise(true);
    m_globe->setToolTip(displayText(texts::kGlobeHint));
    m_globe->hide();
    // The globe button only forwards to actDirect when that action is enabled. Triggering
    // actDirect hides the globe and stops its first child timer, if it has one.
    connect(m_globe, &QToolButton::clicked, this, [this] {
        QAction* direct = action(QStringLiteral("actDirect"));
        if (direct->isEnabled())
            direct->trigger();
    });
    connect(action(QStringLiteral("actDirect")), &QAction::triggered, this, [this] {
        m_globe->hide();
        if (auto* timer = m_globe->findChild<QTimer*>())
            timer->stop();
    });

    // The first four panels have fixed widths of 20, 70, 110 and 150 px; the fifth has a minimum
    // of 50 px and takes the spare width together with the wide label after it.
    const int widths[5] = {20, 70, 110, 150, 50};
    for (int i = 0; i < 5; ++i) {
        m_status[i] = new QLabel;
        m_status[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        if (i < 4)
            m_status[i]->setFixedWidth(widths[i]);
        else
            m_status[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(m_status[i], i == 4 ? 1 : 0);
    }
    m_status[0]->setAlignment(Qt::AlignCenter);
    // The first panel is watched by the window's own event filter.
    m_status[0]->installEventFilter(this);
    m_statusWide = new QLabel;
    m_statusWide->setObjectName(QStringLiteral("StatusWide"));
    statusBar()->addWidget(m_statusWide, 1);
    updateStatusBar();
}

void TFormMain_ORVINA::createMenus()
{
    // An empty name adds a separator, as in the tree's context menu.
    auto fill = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (*name)
                menu->addAction(action(QString::fromLatin1(name)));
            else
                menu->addSeparator();
        }
    };
    QMenu* file = menuBar()->addMenu(texts::kMenuFile);
    fill(file, {"actNewFirma", "actEditFirma", "actDelFirma", "", "actNewSoubor", "actEditSoubor", "actDelSoubor",
                "actMoveSoubor", "actCopySoubor", ""});
    QMenu* import = file->addMenu(texts::kMenuImport);
    fill(import, {"actImport", "actImportDbf", "actImportXml"});
    fill(file, {"", "actBackup", "actRestore", "", "actExit"});

    QMenu* view = menuBar()->addMenu(texts::kMenuView);
    view->addMenu(texts::kMenuToolbars)->addAction(m_toolbar->toggleViewAction());
    fill(view, {"actTogleBottomPanel", "actHideTaked", "", "actRefreshTree"});

    fill(menuBar()->addMenu(texts::kMenuAgenda), {"actAgendaDuch", "actAgendaNem"});
    fill(menuBar()->addMenu(texts::kMenuPodani),
         {"actPodaniSave", "actPodaniSend", "actPodaniStav", "", "actPodaniLock", "actPodaniUnlock", "",
          "actPodaniSeznam", "actPodaniProtokol", "", "actReportPrehledPodani", "actReportProtokolSouboru",
          "actReportOpisSouboru"});
    m_personsMenu = menuBar()->addMenu(texts::kMenuPersons);
    m_personsMenu->setObjectName(QStringLiteral("MenuPersons"));
    m_personsMenu->setEnabled(false);
    fill(menuBar()->addMenu(texts::kMenuTools), {"actSetup", "actUsers", "", "actPosty", "actStaty", "", "actShowLog"});

    QMenu* help = menuBar()->addMenu(texts::kMenuHelp);
    fill(help, {"actHelp", ""});
    const TuningSettings& tuning = TuningSettings::current();
    const std::pair<QString, QString> pages[] = {
        {texts::kWebPagesOf.arg(TKelvora::instance().title()), tuning.urlOrvina},
        {texts::kWebCsszEldp, tuning.urlCSSZ_ELDP},
        {texts::kWebCsszPrihl, tuning.urlCSSZ_PRIHL},
        {texts::kWebPvs, tuning.urlPVSWeb}};
    // Each web entry opens its URL from the tuning settings with the system handler; the URLs are
    // read once, when the menu is built.
    for (const auto& [caption, url] : pages)
        help->addAction(caption, this, [url] { openWithSystem(QUrl(url)); });
    fill(help, {"", "actDirect", "actWebUpdate", "", "actAbout"});
    menuBar()->setCornerWidget(m_globe, Qt::TopRightCorner);
    // findChildren searches recursively, so submenus get visible tooltips as well, among them the
    // ones set on pending actions.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        menu->setToolTipsVisible(true);
}

TFirma* TFormMain_ORVINA::currentFirma() const
{
    // Looked up by id through the model on each call, so the result follows reloads; the pointer
    // stays owned by the model.
    return m_model->firmaAt(m_model->indexOfId(m_currentFirmaId));
}

std::shared_ptr<TFirma> TFormMain_ORVINA::sharedCurrentFirma() const
{
    return m_model->sharedFirmaAt(m_model->indexOfId(m_currentFirmaId));
}

TSoubor* TFormMain_ORVINA::currentSoubor() const
{
    // An id of 0 means no file is selected and gives null.
    return m_currentFileId ? m_model->fileById(m_currentFileId) : nullptr;
}

void TFormMain_ORVINA::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // firstShow runs on the first show only; afterRestore clears m_shownOnce to make it run again.
    if (!m_shownOnce) {
        m_shownOnce = true;
        firstShow();
    }
}

void TFormMain_ORVINA::firstShow()
{
    try {
        m_layout.read(m_dm.cfg());
        // The left panel gets at least its minimum width, and the right side the rest, but never
        // below its minimum. The bottom panel gets at least 1 px: with a splitter height of 600
        // and a stored height of 0, the split is 599 and 1, as long as 599 is at least the top
        // minimum.
        const int left = std::max(m_layout.leftPanelWidth, mainwin::kMinLeftWidth);
        m_splitterH->setSizes({left, std::max(width() - left, mainwin::kMinRightWidth)});
        const int bottom = std::max(m_layout.bottomPanelHeight, 1);
        m_splitterV->setSizes({std::max(m_splitterV->height() - bottom, mainwin::kMinTopHeight), bottom});
        action(QStringLiteral("actTogleBottomPanel"))->setChecked(m_layout.bottomPanelVisible);
        m_memo->setVisible(m_layout.bottomPanelVisible);
        m_toolbar->setVisible(m_layout.toolbarVisible);
        {
            const QSignalBlocker blocker(action(QStringLiteral("actHideTaked")));
            action(QStringLiteral("actHideTaked"))->setChecked(m_layout.hideTaked);
        }
        // Clamped to the file page's two tabs, so a stored value outside 0–1 selects the nearest
        // tab.
        m_pageSoubor->setCurrentIndex(std::clamp(m_layout.pageSouborTab, 0, 1));
        SetAgenda(m_layout.agenda);
        applyToolbarSettings();
        m_tree->setFocus();
    } catch (const std::exception& error) {
        // A failure while reading the layout is reported, and the window stays open with whatever
        // was applied so far.
        reportError(error);
    }
}

void TFormMain_ORVINA::applyToolbarSettings()
{
    m_toolbar->setToolButtonStyle(m_dm.switches().bigToolbars ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

void TFormMain_ORVINA::storeLayout()
{
    m_layout.toolbarVisible = !m_toolbar->isHidden();
    m_layout.bottomPanelVisible = action(QStringLiteral("actTogleBottomPanel"))->isChecked();
    m_layout.leftPanelWidth = m_panelLeft->width();
    // The height is stored only while the panel is shown, so a hidden panel keeps its last visible
    // height.
    if (!m_memo->isHidden())
        m_layout.bottomPanelHeight = m_memo->height();
    m_layout.agenda = m_agenda;
    m_layout.pageSouborTab = m_pageSoubor->currentIndex();
    m_layout.hideTaked = action(QStringLiteral("actHideTaked"))->isChecked();
    m_layout.write(m_dm.cfg());
    m_dm.WriteFormSize(mainwin::kFormName, size());
    storeExpansion();
}

void TFormMain_ORVINA::closeEvent(QCloseEvent* event)
{
    // m_closing lets a repeated close pass straight through, without asking again or saving twice.
    if (!m_closing) {
        SendingSessions* sessions = SendingSessions::installed();
        if (sessions && sessions->anyRunning() &&
            interaction().message(
                {MessageKind::Confirmation, texts::kSessionsRunning, {}, Buttons::YesNo, Answer::No}) != Answer::Yes) {
            // With sessions running, anything but Yes keeps the window open.
            event->ignore();
            return;
        }
        m_closing = true;
        // Sessions are stopped before the layout and settings are saved.
        if (sessions)
            sessions->stopAll();
        // Saving needs the layout to have been read (first show done), a connection and a user.
        if (m_shownOnce && m_dm.isConnected() && m_dm.userId() >= 0) {
            TStatusBox* box = TStatusBox::showText(texts::kSaving);
            WaitCursor wait;
            try {
                storeLayout();
                m_dm.WriteSettings(TDM::GeneralSwitchesPart);
            } catch (const std::exception&) {
                // Closing goes on; the layout is only a convenience.
            }
            box->close();
        }
    }
    event->accept();
}

// Returns true when nothing is running or the user agrees and the sessions are stopped; returns
// false when the user declines. The question ends with the restore or backup text.
bool TFormMain_ORVINA::prepareBackupOrRestore(bool restore)
{
    SendingSessions* sessions = SendingSessions::installed();
    if (!sessions || !sessions->anyRunning())
        return true;
    if (!interaction().confirm(
            texts::kSessionsRunningPrefix + (restore ? texts::kStopForRestore : texts::kStopForBackup), {}, Answer::No))
        return false;
    sessions->stopAll();
    return true;
}

void TFormMain_ORVINA::beforeRestore()
{
    // The layout is saved first, while the tree and pages still hold the old database's state.
    storeLayout();
    // The last selected ids of agendas 1 and 2 are cleared, so no id from the old database is
    // selected after the restore.
    m_layout.lastId[1] = m_layout.lastId[2] = 0;
    detachPages();
    m_model->clear();
    TFirma::SetLoadedList({});
    m_currentFirmaId = m_currentFileId = 0;
    // Level -1 means no node is selected.
    m_level = -1;
    showPages(false, false);
    m_memo->clear();
    m_finished.clear();
    updateActions();
    updateStatusBar();
}

void TFormMain_ORVINA::afterRestore()
{
    // Without a user after the restore, the window closes.
    if (m_dm.userId() < 0) {
        close();
        return;
    }
    // Hiding and showing again with m_shownOnce cleared reruns firstShow, which reads the layout
    // and agenda from the restored database.
    hide();
    m_shownOnce = false;
    show();
}

} // namespace orvina
