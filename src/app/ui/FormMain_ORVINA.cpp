#include "app/ui/FormMain_ORVINA.h"

#include "datamodule/DataModule.h"
#include "datamodule/Texts.h"
#include "app/WindowMessage.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/MainTreeModel.h"
#include "app/ui/MainTreeView.h"
#include "app/ui/NodeIcons.h"
#include "app/ui/PlainEditors.h"
#include "app/ui/StatusBox.h"
#include "core/BuildInfo.h"
#include "core/Text.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "platform/Interaction.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"
#include "platform/Sound.h"
#include "platform/StartupLog.h"
#include "platform/TuningSettings.h"
#include "records/Agenda.h"
#include "records/Firma.h"
#include "records/Soubor.h"
#include "records/Texts.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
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

TFormMain_ORVINA::PersonsDrop g_personsDrop;

// Database errors carry their codes and the server's own text.
void showError(const std::exception& error)
{
    if (const auto* fb = dynamic_cast<const db::FbError*>(&error))
        interaction().error(fb->message() +
                            QStringLiteral("\r\n[SQLCode=%1, GDSCode=%2]").arg(fb->sqlCode()).arg(fb->gdsCode()));
    else
        interaction().error(QString::fromLocal8Bit(error.what()));
}

QString capitalised(const QString& text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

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

TFormMain_ORVINA::Editors& TFormMain_ORVINA::editors()
{
    static Editors editors{&TPlainFirmaDialog::edit, &TPlainSouborDialog::edit, &TTargetFirmaDialog::choose};
    return editors;
}

TFormMain_ORVINA::ContentFrame& TFormMain_ORVINA::contentFrame(Frame which)
{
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
    resize(mainwin::kDesignedWidth, mainwin::kDesignedHeight + menuBar()->sizeHint().height() +
                                        m_toolbar->sizeHint().height() + statusBar()->sizeHint().height());
    if (m_dm.isConnected()) {
        const QSize size = m_dm.ReadFormSize(mainwin::kFormName);
        if (size.width() > 0 && size.height() > 0)
            resize(size.expandedTo(minimumSize()));
    }
    m_changeDelay.setSingleShot(true);
    m_changeDelay.setInterval(200);
    connect(&m_changeDelay, &QTimer::timeout, this, &TFormMain_ORVINA::onSelectionChanged);
    // Without a database or a user there is nothing to show.
    if (!m_dm.isConnected() || m_dm.userId() < 0)
        QTimer::singleShot(0, this, &QWidget::close);
}

QHash<QString, TFormMain_ORVINA::WindowAction>& TFormMain_ORVINA::windowActions()
{
    static QHash<QString, WindowAction> actions;
    return actions;
}

TFormMain_ORVINA::~TFormMain_ORVINA()
{
    TFirma::SetLoadedList({});
}

QAction* TFormMain_ORVINA::makeAction(const QString& name, const QString& caption, const char* shortcut,
                                      const QString& pending)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (shortcut && *shortcut)
        action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    if (const int tag = actionTag(name))
        action->setProperty("tag", tag);
    if (const WindowAction handler = windowActions().value(name)) {
        connect(action, &QAction::triggered, this, [this, handler] { handler(*this); });
    } else if (!pending.isEmpty()) {
        action->setEnabled(false);
        action->setProperty("pending", true);
        action->setToolTip(texts::kPending.arg(pending));
    }
    connect(action, &QAction::triggered, this, [name] { logEntry(QStringLiteral("Action"), name); });
    addAction(action);
    m_actions.insert(name, action);
    return action;
}

void TFormMain_ORVINA::createActions()
{
    for (const texts::MainActionText& text : texts::kMainActions)
        makeAction(QString::fromLatin1(text.name), text.caption, text.shortcut, text.pending);
    makeAction(QStringLiteral("actImportDbf"), texts::kImportDbf, "", QStringLiteral("import dbf"));
    makeAction(QStringLiteral("actImportXml"), texts::kImportXml, "", QStringLiteral("import xml"));

    auto on = [this](const char* name, auto slot) {
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this, slot);
    };
    on("actExit", [this] { close(); });
    action(QStringLiteral("actTogleBottomPanel"))->setCheckable(true);
    action(QStringLiteral("actTogleBottomPanel"))->setChecked(true);
    connect(action(QStringLiteral("actTogleBottomPanel")), &QAction::toggled, this,
            [this](bool shown) { m_memo->setVisible(shown); });
    action(QStringLiteral("actHideTaked"))->setCheckable(true);
    connect(action(QStringLiteral("actHideTaked")), &QAction::toggled, this, [this](bool hide) {
        m_layout.hideTaked = hide;
        if (m_shownOnce)
            ReloadTree(m_currentFileId ? m_currentFileId : m_currentFirmaId);
    });
    on("actRefreshTree", [this] { ReloadTree(m_currentFileId ? m_currentFileId : m_currentFirmaId); });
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
    connect(m_tree, &MainTreeView::nodeDoubleClicked, this, [this](const QModelIndex& index) {
        m_changeDelay.stop();
        onSelectionChanged();
        QAction* edit =
            action(MainTreeModel::level(index) == 0 ? QStringLiteral("actEditFirma") : QStringLiteral("actEditSoubor"));
        if (edit->isEnabled())
            edit->trigger();
    });
    auto expansionChanged = [this] {
        if (!m_restoringExpansion)
            m_expansionChanged = true;
    };
    connect(m_tree, &QTreeView::expanded, this, expansionChanged);
    connect(m_tree, &QTreeView::collapsed, this, expansionChanged);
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
    m_status[0]->installEventFilter(this);
    m_statusWide = new QLabel;
    m_statusWide->setObjectName(QStringLiteral("StatusWide"));
    statusBar()->addWidget(m_statusWide, 1);
    updateStatusBar();
}

void TFormMain_ORVINA::createMenus()
{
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
    for (const auto& [caption, url] : pages)
        help->addAction(caption, this, [url] { QDesktopServices::openUrl(QUrl(url)); });
    fill(help, {"", "actDirect", "actWebUpdate", "", "actAbout"});
    menuBar()->setCornerWidget(m_globe, Qt::TopRightCorner);
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        menu->setToolTipsVisible(true);
}

TFirma* TFormMain_ORVINA::currentFirma() const
{
    return m_model->firmaAt(m_model->indexOfId(m_currentFirmaId));
}

TSoubor* TFormMain_ORVINA::currentSoubor() const
{
    return m_currentFileId ? m_model->fileById(m_currentFileId) : nullptr;
}

void TFormMain_ORVINA::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        firstShow();
    }
}

void TFormMain_ORVINA::firstShow()
{
    try {
        m_layout.read(m_dm.cfg());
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
        m_pageSoubor->setCurrentIndex(std::clamp(m_layout.pageSouborTab, 0, 1));
        SetAgenda(m_layout.agenda);
        applyToolbarSettings();
        m_tree->setFocus();
    } catch (const std::exception&) {
        QApplication::beep();
    }
}

void TFormMain_ORVINA::applyToolbarSettings()
{
    m_toolbar->setToolButtonStyle(m_dm.switches().bigToolbars ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

void TFormMain_ORVINA::onAgendaTab(int index)
{
    if (index + 1 != m_agenda)
        SetAgenda(index + 1);
}

void TFormMain_ORVINA::SetAgenda(int agenda)
{
    storeExpansion();
    m_agenda = agenda == 2 ? 2 : 1;
    {
        const QSignalBlocker blocker(m_tabAgenda);
        m_tabAgenda->setCurrentIndex(m_agenda - 1);
    }
    ReloadTree(m_layout.lastId[m_agenda]);
    action(m_agenda == 1 ? QStringLiteral("actAgendaDuch") : QStringLiteral("actAgendaNem"))->setChecked(true);
}

void TFormMain_ORVINA::ReloadTree(int selectId)
{
    WaitCursor wait;
    storeExpansion();
    m_changeDelay.stop();
    m_currentFirmaId = 0;
    m_currentFileId = 0;
    m_level = -1;
    TFirma::SetLoadedList({});
    m_model->clear();

    QList<MainTreeModel::FirmaNode> nodes;
    if (m_dm.isConnected()) {
        try {
            db::Attachment& database = m_dm.connection().database();
            const SendingSessions* sessions = SendingSessions::installed();
            for (const auto& firma : TFirma::LoadList(m_dm.userId(), database)) {
                MainTreeModel::FirmaNode node{firma,
                                              TSoubor::LoadList(firma->id, m_agenda, m_layout.hideTaked, database)};
                for (const auto& file : node.files)
                    file->SetBusy(sessions && sessions->isBusy(file->id));
                nodes.append(node);
            }
        } catch (const std::exception& error) {
            nodes.clear();
            showError(error);
        }
    }
    m_model->reset(nodes);
    TFirma::SetLoadedList(m_model->firmas());

    m_restoringExpansion = true;
    QModelIndex target = m_model->index(0, 0);
    if (target.isValid()) {
        restoreExpansion();
        const QModelIndex wanted = selectId ? m_model->indexOfId(selectId) : QModelIndex();
        if (wanted.isValid())
            target = wanted;
        m_tree->setCurrentIndex(target);
        m_tree->scrollTo(target);
    }
    m_restoringExpansion = false;
    m_changeDelay.stop();
    onSelectionChanged();
}

bool TFormMain_ORVINA::selectId(int id)
{
    const QModelIndex index = m_model->indexOfId(id);
    if (!index.isValid())
        return false;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    m_changeDelay.stop();
    onSelectionChanged();
    return true;
}

void TFormMain_ORVINA::storeExpansion()
{
    if (!m_expansionChanged)
        return;
    QList<int> ids;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (m_tree->isExpanded(index))
            ids.append(m_model->firmaAt(index)->id);
    }
    mainwin::writeExpansion(m_dm.cfg(), m_agenda, ids);
    m_expansionChanged = false;
}

void TFormMain_ORVINA::restoreExpansion()
{
    const QList<int> ids = mainwin::readExpansion(m_dm.cfg(), m_agenda);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        m_tree->setExpanded(index, ids.contains(m_model->firmaAt(index)->id));
    }
}

void TFormMain_ORVINA::onCurrentChanged()
{
    m_changeDelay.start();
}

void TFormMain_ORVINA::onSelectionChanged()
{
    const QModelIndex index = m_tree->currentIndex();
    m_level = MainTreeModel::level(index);
    QAction* editFirma = action(QStringLiteral("actEditFirma"));
    QAction* editSoubor = action(QStringLiteral("actEditSoubor"));
    if (m_level == 0) {
        m_currentFirmaId = m_model->firmaAt(index)->id;
        m_currentFileId = 0;
        m_layout.lastId[m_agenda] = m_currentFirmaId;
        showPages(true, false);
        editSoubor->setShortcut({});
        editFirma->setShortcut(QKeySequence(Qt::Key_F2));
    } else if (m_level == 1) {
        const TSoubor* file = m_model->fileAt(index);
        m_currentFileId = file->id;
        m_currentFirmaId = file->firma;
        m_layout.lastId[m_agenda] = file->id;
        showPages(false, true);
        editFirma->setShortcut({});
        editSoubor->setShortcut(QKeySequence(Qt::Key_F2));
        m_finished.remove(file->id);
    } else {
        m_currentFirmaId = 0;
        m_currentFileId = 0;
        showPages(false, false);
    }
    fillPages();
    updateNote();
    updateActions();
    updateStatusBar();
}

void TFormMain_ORVINA::showPages(bool firma, bool soubor)
{
    m_pages->setCurrentIndex(firma ? 1 : soubor ? 2 : 0);
    m_pageSoubor->setEnabled(soubor);
    m_personsMenu->setEnabled(soubor && m_pageSoubor->currentIndex() == 0);
}

QWidget* TFormMain_ORVINA::frameOf(Frame which)
{
    QWidget*& frame = m_frames[int(which)];
    const ContentFrame& content = contentFrame(which);
    if (!frame && content.create) {
        QTabWidget* page = which == Frame::Firma ? m_pageFirma : m_pageSoubor;
        const int index = which == Frame::Soubor ? 1 : 0;
        const bool current = page->currentIndex() == index;
        const QString caption = page->tabText(index);
        frame = content.create(page);
        page->removeTab(index);
        page->insertTab(index, frame, caption);
        if (current)
            page->setCurrentIndex(index);
    }
    return frame;
}

void TFormMain_ORVINA::fillPages()
{
    TFirma* firma = m_level == 0 ? currentFirma() : nullptr;
    TSoubor* file = currentSoubor();
    if (firma) {
        if (QWidget* frame = frameOf(Frame::Firma)) {
            contentFrame(Frame::Firma).show(frame, firma, nullptr, m_agenda);
        } else {
            QStringList lines{QStringLiteral("<b>%1</b>").arg(firma->nazev.toHtmlEscaped())};
            for (const QString& line : {firma->nazevorg, kvTrim(firma->ulice + QLatin1Char(' ') + firma->cislo),
                                        kvTrim(firma->psc + QLatin1Char(' ') + firma->obec)})
                if (!line.isEmpty())
                    lines.append(line.toHtmlEscaped());
            if (!firma->ico.isEmpty())
                lines.append(QStringLiteral("IČ: ") + firma->ico.toHtmlEscaped());
            m_firmaPanel->setText(lines.join(QStringLiteral("<br>")));
        }
    }
    if (!file)
        return;
    if (QWidget* frame = frameOf(Frame::Lide))
        contentFrame(Frame::Lide).show(frame, currentFirma(), file, m_agenda);
    else
        m_lidePanel->setText(mainwin::personsText(file->personCount) + QStringLiteral("\n\n") +
                             texts::kPending.arg(texts::kTabLide.toLower()));
    if (QWidget* frame = frameOf(Frame::Soubor)) {
        contentFrame(Frame::Soubor).show(frame, currentFirma(), file, m_agenda);
        return;
    }
    QStringList lines{QStringLiteral("<b>%1</b>").arg(file->nazev().toHtmlEscaped())};
    if (file->typ == 1)
        lines.append(mainwin::yearText(file->typ, file->rok()));
    lines.append(file->stav() == 0 ? texts::kStateEditing : file->StateText());
    if (file->odeslano.isValid())
        lines.append(mainwin::sendTimeText(file->odeslano));
    if (!file->corrid.isEmpty())
        lines.append(file->corrid.toHtmlEscaped());
    m_souborPanel->setText(lines.join(QStringLiteral("<br>")));
}

void TFormMain_ORVINA::updateNote()
{
    if (!m_tree->hasFocus() || !m_dm.isConnected())
        return;
    QString note;
    if (m_level == 0)
        note = mainwin::queries::note(m_dm.connection().database(), QStringLiteral("firmy"), m_currentFirmaId);
    else if (m_level == 1)
        note = mainwin::queries::note(m_dm.connection().database(), QStringLiteral("soubory"), m_currentFileId);
    m_memo->setPlainText(note);
}

void TFormMain_ORVINA::updateActions()
{
    const bool connected = m_dm.isConnected();
    const TSoubor* file = currentSoubor();
    const bool idle = file && !file->busy();
    const int stav = file ? file->stav() : 0;
    const std::pair<const char*, bool> rules[] = {
        {"actRefreshTree", connected},
        {"actNewFirma", connected},
        {"actEditFirma", m_level == 0},
        {"actDelFirma", m_level == 0},
        {"actNewSoubor", connected && m_currentFirmaId != 0},
        {"actEditSoubor", file != nullptr},
        {"actDelSoubor", idle},
        {"actMoveSoubor", idle},
        {"actCopySoubor", idle},
        {"actPodaniLock", idle && (stav == 2 || stav == 3 || stav == 5)},
        {"actPodaniUnlock", idle && stav != 0},
    };
    for (const auto& [name, enabled] : rules)
        action(QString::fromLatin1(name))->setEnabled(enabled);
    // Only the administrator manages users.
    if (windowActions().contains(QStringLiteral("actUsers")))
        action(QStringLiteral("actUsers"))->setEnabled(m_dm.userId() == 0);
}

void TFormMain_ORVINA::updateStatusBar()
{
    m_status[0]->setPixmap(m_finished.isEmpty() ? QPixmap() : NodeIcons::pixmap(mainwin::NodeImage::Status, 16, false));
    const bool fileShown = m_level == 1 && currentSoubor();
    for (int i = 1; i < 5; ++i) {
        m_status[i]->setHidden(!fileShown);
        m_status[i]->clear();
    }
    m_statusWide->setHidden(fileShown);
    m_statusWide->clear();
    if (fileShown) {
        const TSoubor* file = currentSoubor();
        m_status[1]->setText(mainwin::yearText(m_agenda, file->rok()));
        m_status[2]->setText(mainwin::personsText(file->personCount));
        m_status[3]->setText(mainwin::sendTimeText(file->odeslano));
        const int errors = file->stav() == 5 && !file->busy() && m_dm.isConnected()
                               ? mainwin::queries::errorCount(m_dm.connection().database(), file->id)
                               : 0;
        m_status[4]->setText(mainwin::fileStateText(file->busy(), file->stav(), file->StateText(), errors));
    } else if (TFirma* firma = m_level == 0 ? currentFirma() : nullptr) {
        const int days = firma->CertDays();
        bool showOwner = false;
        QString ownerName;
        if ((days < 1 || days > 100) && m_dm.userId() == 0 && m_dm.isConnected()) {
            db::Attachment& database = m_dm.connection().database();
            showOwner = mainwin::queries::userCount(database) > 1;
            if (showOwner && firma->uziv >= 1)
                ownerName = mainwin::queries::userName(database, firma->uziv);
        }
        m_statusWide->setText(mainwin::firmaStatusText(days, showOwner, firma->uziv, ownerName));
    }
}

QString TFormMain_ORVINA::statusText(int panel) const
{
    if (panel == 1 && !m_statusWide->isHidden())
        return m_statusWide->text();
    return panel >= 0 && panel < 5 && !m_status[panel]->isHidden() ? m_status[panel]->text() : QString();
}

bool TFormMain_ORVINA::statusIconShown() const
{
    return !m_status[0]->pixmap().isNull();
}

bool TFormMain_ORVINA::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_status[0] && event->type() == QEvent::MouseButtonPress) {
        // Not on the border of the panel.
        const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (m_status[0]->rect().adjusted(3, 3, -3, -3).contains(position))
            goToFinished();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain_ORVINA::goToFinished()
{
    const auto entry = m_finished.first();
    if (!entry)
        return;
    if (entry->agenda != m_agenda)
        SetAgenda(entry->agenda);
    selectId(entry->fileId);
    // Also when the file is not in the tree any more (deleted, or hidden as accepted).
    m_finished.remove(entry->fileId);
    updateStatusBar();
}

void TFormMain_ORVINA::updateFileNode(TSoubor* file)
{
    m_model->fileChanged(file->id);
    if (file->id == m_currentFileId) {
        fillPages();
        updateActions();
        updateStatusBar();
    }
}

void TFormMain_ORVINA::newFirma()
{
    TFirma firma;
    firma.uziv = m_dm.userId();
    try {
        if (editors().firma(this, firma, true))
            ReloadTree(firma.id);
    } catch (const std::exception& error) {
        showError(error);
    }
}

void TFormMain_ORVINA::editFirma()
{
    const TFirma* current = currentFirma();
    if (!current)
        return;
    // The editor works on a copy; the tree reads the saved row again.
    TFirma copy;
    copy.Assign(*current);
    try {
        if (editors().firma(this, copy, false))
            ReloadTree(copy.id);
    } catch (const std::exception& error) {
        showError(error);
    }
}

void TFormMain_ORVINA::deleteFirma()
{
    const TFirma* firma = m_level == 0 ? currentFirma() : nullptr;
    if (!firma || !interaction().confirm(texts::kDeleteFirmaQuestion.arg(firma->nazev), {}, Answer::No))
        return;
    try {
        TFirma::Delete(firma->id, m_dm.connection().database());
        ReloadTree(0);
    } catch (const std::exception& error) {
        showError(error);
    }
}

void TFormMain_ORVINA::newSoubor()
{
    if (!m_currentFirmaId)
        return;
    TSoubor file;
    file.firma = m_currentFirmaId;
    file.typ = m_agenda;
    file.SetRok(TSoubor::PrevYear());
    try {
        if (editors().soubor(this, file, true))
            ReloadTree(file.id);
    } catch (const std::exception& error) {
        showError(error);
    }
}

void TFormMain_ORVINA::editSoubor()
{
    const TSoubor* current = currentSoubor();
    if (!current)
        return;
    TSoubor copy;
    copy.Copy(*current);
    copy.SetBusy(current->busy());
    copy.personCount = current->personCount;
    try {
        if (editors().soubor(this, copy, false))
            ReloadTree(copy.id);
    } catch (const std::exception& error) {
        showError(error);
    }
}

void TFormMain_ORVINA::deleteSoubor()
{
    const TSoubor* file = currentSoubor();
    if (!file || file->busy() ||
        !interaction().confirm(texts::kDeleteFileQuestion.arg(file->nazev()), texts::kDeleteFileCaption, Answer::No))
        return;
    const int firmaId = file->firma;
    try {
        TSoubor::DeleteFile(file->id, m_dm.connection().database());
        ReloadTree(firmaId);
    } catch (const std::exception& error) {
        showError(error);
    }
}

void TFormMain_ORVINA::copyOrMoveAction(bool copy)
{
    const TSoubor* file = currentSoubor();
    if (!file || file->busy())
        return;
    const int fileId = file->id;
    QList<std::pair<int, QString>> firmas;
    for (const auto& node : m_model->nodes())
        firmas.append({node.firma->id, node.firma->nazev});
    if (const auto target = editors().target(this, firmas, file->firma, copy))
        copyOrMoveFile(fileId, *target, copy);
}

void TFormMain_ORVINA::copyOrMoveFile(int fileId, int firmaId, bool copy)
{
    const TSoubor* file = m_model->fileById(fileId);
    const QModelIndex targetIndex = m_model->indexOfId(firmaId);
    const TFirma* target = MainTreeModel::level(targetIndex) == 0 ? m_model->firmaAt(targetIndex) : nullptr;
    if (!file || !target || file->busy() || file->firma == firmaId)
        return;
    const QString verb = copy ? texts::kCopyVerb : texts::kMoveVerb;
    if (!interaction().confirm(texts::kCopyMoveFileQuestion.arg(verb, file->nazev(), target->nazev), capitalised(verb)))
        return;
    try {
        ReloadTree(TSoubor::CopyOrMoveFile(fileId, firmaId, copy, m_dm.connection().database()));
    } catch (const std::exception& error) {
        showError(error);
    }
}

void TFormMain_ORVINA::lockSoubor()
{
    changeSendState(texts::kLockQuestion, texts::kLockCaption,
                    [this](TSoubor& file) { file.MarkAccepted(m_dm.connection().database()); });
}

void TFormMain_ORVINA::unlockSoubor()
{
    changeSendState(texts::kUnlockQuestion, texts::kUnlockCaption,
                    [this](TSoubor& file) { file.ResetSendState(m_dm.connection().database()); });
}

void TFormMain_ORVINA::changeSendState(const QString& question, const QString& caption,
                                       const std::function<void(TSoubor&)>& change)
{
    TSoubor* file = currentSoubor();
    if (!file || !interaction().confirm(question, caption, Answer::No))
        return;
    try {
        change(*file);
    } catch (const std::exception& error) {
        showError(error);
    }
    updateFileNode(file);
}

void TFormMain_ORVINA::customEvent(QEvent* event)
{
    const auto* message = dynamic_cast<const WindowMessage*>(event);
    const qintptr w = message ? message->w : 0;
    const qintptr l = message ? message->l : 0;
    switch (int(event->type()) - int(QEvent::User)) {
    case msg::kPodaniDone:
        podaniDone(int(w & 0xFF), int(l));
        break;
    case msg::kPersonsChanged:
        fileBusy(w != 0, int(l));
        break;
    case msg::kFeederNotify:
        emit feederNotified(w, l);
        break;
    case msg::kFileChanged:
        fileMessage(int(w), l);
        break;
    case msg::kFirmaChanged:
        firmaMessage(int(w), l);
        break;
    case msg::kDirectNewData:
        feedArrived();
        break;
    default:
        QMainWindow::customEvent(event);
        return;
    }
    event->accept();
}

void TFormMain_ORVINA::podaniDone(int agenda, int fileId)
{
    m_finished.add(agenda, fileId);
    updateStatusBar();
    if (QApplication::activeWindow() != this || m_closing || !m_dm.switches().podaniDoneGoto)
        return;
    bool dontAskAgain = false;
    const Answer answer = interaction().message({MessageKind::Confirmation, texts::kPodaniDoneQuestion, {},
                                                 Buttons::YesNo, Answer::Yes, texts::kPodaniDoneCheckBox, &dontAskAgain});
    if (dontAskAgain) {
        // From the next session on neither asked nor taken there.
        m_dm.switches().podaniDoneGoto = false;
        m_dm.WriteSettings(TDM::GeneralSwitchesPart);
    }
    if (answer != Answer::Yes)
        return;
    if (agenda != m_agenda)
        SetAgenda(agenda);
    selectId(fileId);
    m_finished.remove(fileId);
    updateStatusBar();
}

void TFormMain_ORVINA::fileBusy(bool busy, int fileId)
{
    TSoubor* file = m_model->fileById(fileId);
    if (!file || file->busy() == busy)
        return;
    file->SetBusy(busy);
    updateFileNode(file);
}

void TFormMain_ORVINA::fileMessage(int what, qintptr value)
{
    db::Attachment& database = m_dm.connection().database();
    switch (what) {
    case 1:
        if (!m_tree->hasFocus())
            m_memo->setPlainText(mainwin::queries::note(database, Agenda::personTable(m_agenda), int(value)));
        return;
    case 2:
        if (TSoubor* file = currentSoubor()) {
            file->personCount = int(value);
            updateFileNode(file);
        }
        return;
    case 3:
    case 4:
    case 5:
        if (TSoubor* file = m_model->fileById(int(value))) {
            try {
                if (what != 3)
                    file->Refresh(database);
                file->personCount = TSoubor::CountPersons(file->id, file->typ, database);
            } catch (const std::exception&) {
                // The node keeps what it showed.
            }
            updateFileNode(file);
        }
        return;
    case 6:
        if (!m_pageSoubor->isHidden())
            m_pageSoubor->setCurrentIndex(0);
        emit personRequested(int(value));
        return;
    default:
        return;
    }
}

void TFormMain_ORVINA::firmaMessage(int what, qintptr value)
{
    if (what == 21 || what == 22 || what == 23) {
        ReloadTree(int(value));
        return;
    }
    if (value != reinterpret_cast<qintptr>(this))
        return;
    for (QAction* candidate : std::as_const(m_actions)) {
        if (candidate->property("tag").toInt() == what) {
            if (candidate->isEnabled())
                candidate->trigger();
            return;
        }
    }
}

void TFormMain_ORVINA::feedArrived()
{
    // 16 frames side by side, magenta is transparent.
    const QImage strip = ResourceLibrary::instance().picture(QStringLiteral("ANIMGLOBE80X80"));
    auto* timer = m_globe->findChild<QTimer*>();
    if (!strip.isNull() && !timer) {
        QList<QIcon> frames;
        const int frameWidth = strip.width() / 16;
        for (int i = 0; i < 16 && frameWidth > 0; ++i) {
            QPixmap frame = QPixmap::fromImage(strip.copy(i * frameWidth, 0, frameWidth, strip.height()));
            frame.setMask(frame.createMaskFromColor(QColor(255, 0, 255)));
            frames.append(QIcon(frame));
        }
        timer = new QTimer(m_globe);
        connect(timer, &QTimer::timeout, m_globe, [this, frames, index = 0]() mutable {
            if (!frames.isEmpty())
                m_globe->setIcon(frames[index++ % frames.size()]);
        });
    }
    if (timer)
        timer->start(80);
    else
        m_globe->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    m_globe->show();
    playSound(QStringLiteral("WAV_TRINK"), m_dm.switches().sound);
}

void TFormMain_ORVINA::storeLayout()
{
    m_layout.toolbarVisible = !m_toolbar->isHidden();
    m_layout.bottomPanelVisible = action(QStringLiteral("actTogleBottomPanel"))->isChecked();
    m_layout.leftPanelWidth = m_panelLeft->width();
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
    if (!m_closing) {
        SendingSessions* sessions = SendingSessions::installed();
        if (sessions && sessions->anyRunning() &&
            interaction().message(
                {MessageKind::Confirmation, texts::kSessionsRunning, {}, Buttons::YesNo, Answer::No}) != Answer::Yes) {
            event->ignore();
            return;
        }
        m_closing = true;
        if (sessions)
            sessions->stopAll();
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
    storeLayout();
    m_layout.lastId[1] = m_layout.lastId[2] = 0;
    m_model->clear();
    TFirma::SetLoadedList({});
    m_currentFirmaId = m_currentFileId = 0;
    m_level = -1;
    showPages(false, false);
    m_memo->clear();
    m_finished.clear();
    updateActions();
    updateStatusBar();
}

void TFormMain_ORVINA::afterRestore()
{
    if (m_dm.userId() < 0) {
        close();
        return;
    }
    hide();
    m_shownOnce = false;
    show();
}

void TFormMain_ORVINA::showAbout()
{
    QDialog dialog(this);
    dialog.setWindowTitle(action(QStringLiteral("actAbout"))->text().remove(QLatin1Char('&')));
    auto* layout = new QVBoxLayout(&dialog);
    auto* icon = new QLabel(&dialog);
    icon->setPixmap(NodeIcons::pixmap(mainwin::NodeImage::Firma, 48, false));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(
        new QLabel(QStringLiteral("<h3>%1</h3>").arg(TKelvora::instance().title().toHtmlEscaped()), &dialog), 0,
        Qt::AlignHCenter);
    layout->addWidget(new QLabel(texts::kAboutVersion.arg(QString::fromLatin1(build::kVersion)), &dialog), 0,
                      Qt::AlignHCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
}

void TFormMain_ORVINA::showLog()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("ShowLog"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QPlainTextEdit(StartupLog::instance().text(), &dialog);
    text->setReadOnly(true);
    layout->addWidget(text);
    dialog.resize(700, 450);
    dialog.exec();
}

} // namespace orvina
