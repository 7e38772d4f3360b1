/*
 * Shows a modal dialog listing a company's submissions for one agenda over the list period,
 * fetched from the portal by a TReqList worker thread. Refresh, detail and delete each build a
 * query in startRequest, which runs one request at a time; the other actions are gated while it
 * runs, and onFinished takes the request back, decides by status and kind what to show, and
 * re-enables the actions. Results fill PodaniListModel, errors fill a tabbed status page below the
 * list, and column order, widths, sort and window size are read from and written to the
 * configuration. Printing and opening files go through replaceable hooks; in report mode a loaded
 * list is printed and the dialog accepted.
 */
#include "portal/ui/FormPodaniList.h"

#include "core/Clock.h"
#include "datamodule/CfgTree.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "platform/Help.h"
#include "platform/Interaction.h"
#include "platform/Sound.h"
#include "portal/AnswerFile.h"
#include "portal/Texts.h"
#include "portal/ui/PodaniListModel.h"
#include "records/Agenda.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace orvina::portal {

namespace {

const QString kFormName = QStringLiteral("TFormPodaniList");
const QString kListName = QStringLiteral("ListView");

QString layoutPath()
{
    // One key path for the list, shared by restoreLayout and storeLayout so what is stored is read
    // back, e.g. "LastUsed\Forms\TFormPodaniList\ListView".
    return QStringLiteral("LastUsed\\Forms\\") + kFormName + QStringLiteral("\\") + kListName;
}

// The program's texts break lines with "\r" or "\r\n".
QString plainLines(QString text)
{
    // "\r\n" is replaced first, so "a\r\nb" becomes "a\nb" and not two line breaks.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QStyle::StandardPixmap progressIcon(int code)
{
    // Codes not listed, and any unknown value, show the reload icon.
    switch (code) {
    case ProgressDone:
        return QStyle::SP_DialogApplyButton;
    case ProgressBroken:
        return QStyle::SP_BrowserStop;
    case ProgressConnecting:
        return QStyle::SP_DriveNetIcon;
    case ProgressSending:
        return QStyle::SP_ArrowUp;
    case ProgressSendingAlt:
        return QStyle::SP_ArrowDown;
    case ProgressQuerying:
        return QStyle::SP_FileDialogContentsView;
    default:
        return QStyle::SP_BrowserReload;
    }
}

} // namespace

TFormPodaniList::Hooks& TFormPodaniList::hooks()
{
    // Created once on first use; the first two hooks start empty and the third opens a local path
    // with the system's handler. The returned reference is not const, so the hooks can be
    // replaced.
    static Hooks instance{{}, {}, [](const QString& path) { openWithSystem(QUrl::fromLocalFile(path)); }};
    return instance;
}

TFormPodaniList::TFormPodaniList(TDM& dm, const TFirma& firma, int agenda, bool reportMode, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_firma(std::make_shared<TFirma>()), m_agenda(agenda), m_reportMode(reportMode),
      m_settings(TransferSettings::fromSettings(dm.cfg())), m_matcher(dm.connection().database(), dm.userId())
{
    // Copies the firma, id included, into an object the dialog owns, so the caller's firma is not
    // referred to afterwards.
    m_firma->Assign(firma);
    m_firma->id = firma.id;
    setObjectName(kFormName);
    setModal(true);
    m_user.Load(dm.userId(), dm.connection().database());
    // The list period is derived from today's date once, when the dialog is built; refresh reuses
    // it.
    const QDate today = Clock::now().date();
    m_from = ListPeriodStart(today);
    m_to = ListPeriodEnd(today);
    m_tickTimer.setInterval(TTicTac::kIntervalMs);
    connect(&m_tickTimer, &QTimer::timeout, this, &TFormPodaniList::onTick);
    // The window is built before restoreLayout, which resizes and moves sections of m_list's
    // header; updateActions then sets the first enablement.
    buildWindow();
    setWindowTitle(texts::kListCaption.arg(firma.nazev, Agenda::displayName(agenda)));
    restoreLayout();
    updateActions();
}

TFormPodaniList::~TFormPodaniList()
{
    // A running request is aborted and waited for so the worker thread ends before the dialog is
    // destroyed; the override cursor from startRequest is undone here because onFinished will not
    // run.
    if (m_request) {
        m_request->Abort();
        m_request->wait();
        QApplication::restoreOverrideCursor();
    }
}

QAction* TFormPodaniList::addAction(const QString& name, const QString& caption, const QKeySequence& key)
{
    // Actions are children of the dialog, so action() finds them later by object name.
    auto* act = new QAction(caption, this);
    act->setObjectName(name);
    if (!key.isEmpty())
        act->setShortcut(key);
    // Qualified because this class's own addAction hides the inherited overloads.
    QWidget::addAction(act);
    return act;
}

QAction* TFormPodaniList::action(const QString& name) const
{
    // Null for a name not created in buildWindow; every caller here uses one that is.
    return findChild<QAction*>(name);
}

QWidget* TFormPodaniList::statusPage() const
{
    return m_status;
}

void TFormPodaniList::buildWindow()
{
    auto* toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(addAction(QStringLiteral("actRefresh"), texts::kActRefresh, Qt::Key_F5), &QAction::triggered, this,
            &TFormPodaniList::refresh);
    connect(addAction(QStringLiteral("actDetail"), texts::kActDetail, QKeySequence(Qt::CTRL | Qt::Key_D)),
            &QAction::triggered, this, &TFormPodaniList::detail);
    connect(addAction(QStringLiteral("actDelete"), texts::kActDelete), &QAction::triggered, this,
            &TFormPodaniList::remove);
    // Break only asks the worker to stop; onFinished still runs when the thread ends.
    connect(addAction(QStringLiteral("actBreak"), texts::kActBreak), &QAction::triggered, this, [this] {
        if (m_request)
            m_request->Abort();
    });
    connect(addAction(QStringLiteral("actXml"), texts::kActXml), &QAction::triggered, this, &TFormPodaniList::showXml);
    connect(addAction(QStringLiteral("actReportList"), texts::kActReportList), &QAction::triggered, this,
            &TFormPodaniList::printList);
    connect(addAction(QStringLiteral("actReportDetail"), texts::kActPrintProtocol), &QAction::triggered, this,
            &TFormPodaniList::printProtocol);
    QAction* soundAction = addAction(QStringLiteral("actSound"), texts::kActSound);
    soundAction->setCheckable(true);
    soundAction->setChecked(m_dm.switches().sound);
    // The toolbar shows the actions in this order.
    for (const char* name :
         {"actRefresh", "actDetail", "actDelete", "actBreak", "actXml", "actReportList", "actReportDetail", "actSound"})
        toolbar->addAction(action(QLatin1String(name)));

    m_model = new PodaniListModel(this);
    m_list = new QTreeView(this);
    m_list->setObjectName(kListName);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setModel(m_model);
    QHeaderView* header = m_list->header();
    header->setSectionsMovable(true);
    // The icon column cannot be dragged by the user; keepIconColumnFirst also covers moves from a
    // restored layout.
    header->setFirstSectionMovable(false);
    header->setSortIndicatorShown(true);
    header->setSectionsClickable(true);
    // Default widths by logical column; restoreLayout overrides them with stored ones.
    header->resizeSection(ColumnIcon, 28);
    header->resizeSection(ColumnDate, 140);
    header->resizeSection(ColumnStatus, 190);
    header->resizeSection(ColumnCorrId, 200);
    connect(header, &QHeaderView::sectionClicked, this, &TFormPodaniList::onHeaderClicked);
    // Every move the user makes is stored at once.
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        keepIconColumnFirst();
        storeLayout();
    });
    // Activation opens the detail only when the detail action is enabled, so the same conditions
    // apply as for the toolbar.
    connect(m_list, &QTreeView::activated, this, [this] {
        if (action(QStringLiteral("actDetail"))->isEnabled())
            detail();
    });
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFormPodaniList::updateActions);
    // Del deletes only while the list has the focus.
    QAction* deleteAction = action(QStringLiteral("actDelete"));
    deleteAction->setShortcut(Qt::Key_Delete);
    deleteAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Added to the list as well, so the widget-with-children context ties Del to the list and its
    // children.
    m_list->addAction(deleteAction);

    m_status = new QTabWidget(this);
    m_status->setObjectName(QStringLiteral("StatusPage"));
    m_description = new QPlainTextEdit(m_status);
    m_description->setReadOnly(true);
    m_detail = new QStackedWidget(m_status);
    m_persons = new QTreeWidget(m_detail);
    m_persons->setRootIsDecorated(false);
    m_persons->setColumnCount(2);
    m_persons->setColumnWidth(0, 120);
    m_detailText = new QPlainTextEdit(m_detail);
    m_detailText->setReadOnly(true);
    m_detail->addWidget(m_persons);
    m_detail->addWidget(m_detailText);
    m_status->addTab(m_description, texts::kTabDescription);
    m_status->addTab(m_detail, texts::kTabDetail);
    // Stays hidden until showOutcome has something to show.
    m_status->hide();

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->addWidget(m_list);
    m_splitter->addWidget(m_status);
    m_splitter->setChildrenCollapsible(false);

    auto* statusBar = new QStatusBar(this);
    m_statusIcon = new QLabel(statusBar);
    m_statusIcon->setFixedWidth(20);
    m_statusLabel = new QLabel(statusBar);
    m_summary = new QLabel(statusBar);
    statusBar->addWidget(m_statusIcon);
    statusBar->addWidget(m_statusLabel, 2);
    statusBar->addWidget(m_summary, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(statusBar);
    resize(820, 520);
}

void TFormPodaniList::restoreLayout()
{
    const QSize size = m_dm.ReadFormSize(kFormName);
    // An invalid or empty stored size keeps the size set at the end of buildWindow.
    if (size.isValid() && !size.isEmpty())
        resize(size);
    QList<TDM::Column> columns;
    m_dm.ReadColumns(layoutPath(), columns, true);
    QHeaderView* header = m_list->header();
    // Entries come in stored visual order; moving each logical section to its position rebuilds
    // the order, e.g. tag 3 stored second moves section 3 to visual index 1. Tags outside the
    // columns are skipped.
    for (int visual = 0; visual < columns.size(); ++visual) {
        const TDM::Column& column = columns.at(visual);
        if (column.tag < 0 || column.tag >= ColumnCount)
            continue;
        header->resizeSection(column.tag, column.width);
        header->moveSection(header->visualIndex(column.tag), visual);
    }
    // A stored layout may have put another column first.
    keepIconColumnFirst();
    const TDataCfg section(m_dm.cfg(), layoutPath());
    m_sortColumn = section.ReadInteger(QStringLiteral("SortedColumn"), ColumnDate);
    m_sortAscending = section.ReadBool(QStringLiteral("SortedAsc"), false);
    // The icon column and values out of range fall back to the date column; the order defaults to
    // descending.
    if (m_sortColumn <= ColumnIcon || m_sortColumn >= ColumnCount)
        m_sortColumn = ColumnDate;
}

void TFormPodaniList::storeLayout()
{
    QHeaderView* header = m_list->header();
    QList<TDM::Column> columns;
    // One entry per visual position: the logical column shown there, its width, its index and its
    // caption.
    for (int visual = 0; visual < ColumnCount; ++visual) {
        TDM::Column column;
        column.tag = header->logicalIndex(visual);
        column.width = header->sectionSize(column.tag);
        column.index = visual;
        column.caption = m_model->headerData(column.tag, Qt::Horizontal).toString();
        columns.append(column);
    }
    m_dm.WriteColumns(layoutPath(), columns, true);
    TDataCfg section(m_dm.cfg(), layoutPath());
    section.WriteInteger(QStringLiteral("SortedColumn"), m_sortColumn);
    section.WriteBool(QStringLiteral("SortedAsc"), m_sortAscending);
}

void TFormPodaniList::keepIconColumnFirst()
{
    QHeaderView* header = m_list->header();
    if (header->visualIndex(ColumnIcon) != 0) {
        // Signals are blocked so this move does not fire sectionMoved again and re-enter the
        // handler that called it.
        const QSignalBlocker blocker(header);
        header->moveSection(header->visualIndex(ColumnIcon), 0);
    }
}

void TFormPodaniList::onHeaderClicked(int column)
{
    // The click does not change the sort here, but applySort sets the indicator back to the
    // current sort column and order.
    if (column == ColumnIcon || busy()) {
        applySort();
        return;
    }
    // A new column starts ascending; clicking the same column flips it, e.g. date ascending
    // becomes descending.
    m_sortAscending = column == m_sortColumn ? !m_sortAscending : true;
    m_sortColumn = column;
    applySort();
}

void TFormPodaniList::applySort()
{
    // The current item's corrid is kept so the selection follows the same item after sorting.
    const QString current = selectedItem() ? selectedItem()->corrid : QString();
    m_model->sortBy(m_sortColumn, m_sortAscending);
    m_list->header()->setSortIndicator(m_sortColumn, m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (const int row = m_model->rowOf(current); row >= 0)
        m_list->setCurrentIndex(m_model->index(row, 0));
}

const TPVSSoubRec* TFormPodaniList::selectedItem() const
{
    return m_model->itemAt(m_list->currentIndex().row());
}

void TFormPodaniList::updateActions()
{
    const bool idle = !busy();
    const TPVSSoubRec* item = selectedItem();
    action(QStringLiteral("actRefresh"))->setEnabled(idle);
    // Detail is only offered for items flagged with an error, matching the check in detail().
    action(QStringLiteral("actDetail"))->setEnabled(idle && item && item->error);
    action(QStringLiteral("actDelete"))->setEnabled(idle && item);
    action(QStringLiteral("actBreak"))->setEnabled(!idle);
    action(QStringLiteral("actXml"))->setEnabled(idle && !m_answer.isEmpty());
    action(QStringLiteral("actReportList"))->setEnabled(idle && hooks().printList);
    // Printing the protocol also needs the protocol shown in a visible status page and a file id
    // above 0.
    action(QStringLiteral("actReportDetail"))
        ->setEnabled(idle && m_protocolShown && m_status->isVisible() && item && item->fileId > 0 &&
                     hooks().printProtocol);
}

void TFormPodaniList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show loads; singleShot(0) lets the window appear before the request starts.
    if (m_loadedOnce)
        return;
    m_loadedOnce = true;
    QTimer::singleShot(0, this, &TFormPodaniList::refresh);
}

void TFormPodaniList::closeEvent(QCloseEvent* event)
{
    if (busy()) {
        // Closing asks the exchange to stop; the window closes when asked again after it ended.
        m_request->Abort();
        event->ignore();
        return;
    }
    // The layout and size are stored only when the window really closes.
    storeLayout();
    m_dm.WriteFormSize(kFormName, size());
    QDialog::closeEvent(event);
}

void TFormPodaniList::reject()
{
    // Escape or Cancel while a request runs only aborts it; the dialog stays open.
    if (busy()) {
        m_request->Abort();
        return;
    }
    storeLayout();
    m_dm.WriteFormSize(kFormName, size());
    QDialog::reject();
}

void TFormPodaniList::refresh()
{
    if (busy())
        return;
    // The list is emptied and the stored layout read again before the new request.
    m_model->setItems({});
    restoreLayout();
    startRequest(DATA_REQUEST);
}

void TFormPodaniList::detail()
{
    const TPVSSoubRec* item = selectedItem();
    if (busy() || !item || !item->error)
        return;
    // Polls the portal about the selected submission by its corrid.
    startRequest(SUBMISSION_POLL, item->corrid);
}

void TFormPodaniList::remove()
{
    const TPVSSoubRec* item = selectedItem();
    if (busy() || !item)
        return;
    // Kept by value; the pointer into the model is not used after the question.
    const QString corrid = item->corrid;
    MessageRequest question;
    question.kind = MessageKind::Confirmation;
    question.text = texts::kDeleteQuestion;
    question.buttons = Buttons::YesNo;
    question.defaultAnswer = Answer::No;
    // Any answer but Yes cancels the deletion.
    if (interaction().message(question) != Answer::Yes)
        return;
    startRequest(DELETE_REQUEST, corrid);
}

void TFormPodaniList::showXml()
{
    if (busy() || m_answer.isEmpty())
        return;
    QString error;
    // An empty path means the file was not written; error then holds the reason.
    const QString path = WriteAnswerFile(m_answer, &error);
    if (path.isEmpty()) {
        interaction().error(texts::kAnswerNotWritten.arg(error));
        return;
    }
    if (hooks().openFile)
        hooks().openFile(path);
}

void TFormPodaniList::printList()
{
    if (!busy() && hooks().printList)
        hooks().printList(m_agenda, m_model->items(), m_from, m_to, this);
}

void TFormPodaniList::printProtocol()
{
    const TPVSSoubRec* item = selectedItem();
    if (!busy() && item && item->fileId > 0 && hooks().printProtocol)
        hooks().printProtocol(item->fileId, m_answer, this);
}

// Callers check busy() first, so a running request is never replaced here.
void TFormPodaniList::startRequest(quint8 kind, const QString& corrid)
{
    ReqListQuery query;
    query.kind = kind;
    query.agenda = m_agenda;
    query.variableSymbol = ListVariableSymbol(*m_firma, m_agenda);
    query.from = m_from;
    query.to = m_to;
    query.corrid = corrid;
    // Hides the previous outcome so it is not shown next to a new request.
    hideStatusPage();
    m_request = std::make_unique<TReqList>(BuildListRequest(query, m_user), m_settings);
    // These signals are emitted by the worker thread and queued to the dialog's thread by the
    // default connection type.
    connect(m_request.get(), &TReqList::Progress, this, &TFormPodaniList::onProgress);
    connect(m_request.get(), &TReqList::Posting, this, &TFormPodaniList::onPosting);
    connect(m_request.get(), &TReqList::WaitSecond, this, [this] { sound(QStringLiteral("WAV_TICK_HIGH")); });
    connect(m_request.get(), &QThread::finished, this, &TFormPodaniList::onFinished);
    // Undone in onFinished, or in the destructor when the dialog goes while a request runs.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    updateActions();
    // Started only after every connection is made, so no signal is lost.
    m_request->start();
}

void TFormPodaniList::onProgress(int code, const QString& text)
{
    m_statusIcon->setPixmap(style()->standardIcon(progressIcon(code)).pixmap(16, 16));
    m_statusLabel->setText(text);
}

void TFormPodaniList::onPosting(bool active)
{
    if (active) {
        // Each posting restarts the tick sequence and its elapsed clock.
        m_tictac.reset();
        m_tickClock.start();
        m_tickTimer.start();
    } else {
        m_tickTimer.stop();
    }
}

void TFormPodaniList::onTick()
{
    // tick returns a step only when one is due; whether the request is aborting is passed along.
    const auto step = m_tictac.tick(m_tickClock.elapsed(), m_request && m_request->Aborting());
    if (!step)
        return;
    onProgress(step->code, step->text);
    sound(QStringLiteral("WAV_TICK_SHORT"));
}

void TFormPodaniList::onFinished()
{
    // Nothing to do when the request was already taken by an earlier call.
    if (!m_request)
        return;
    m_tickTimer.stop();
    // From here m_request is null, so updateActions below sees the dialog as idle.
    std::unique_ptr<TReqList> request = std::move(m_request);
    // Waits until the thread has fully ended before its result is read.
    request->wait();
    QApplication::restoreOverrideCursor();
    const std::shared_ptr<const ReqListResult> result = request->Result();
    m_lastResult = result;
    m_answer = result->answer;
    onProgress(result->status == ReqListOk ? ProgressDone : ProgressBroken, request->StatusText());
    const quint8 kind = request->Kind();
    // A transfer that succeeded can still carry the portal's error message, which is handled like
    // a failure; a stopped request neither sounds an error nor shows results.
    const bool portalError = result->status == ReqListOk && result->resp.MsgType == SUBMISSION_ERROR;
    if (portalError || (result->status != ReqListOk && result->status != ReqListStopped)) {
        sound(QStringLiteral("WAV_ERROR"));
        showOutcome(describeOutcome(*result, [this](int number) { return m_matcher.errorText(number); }));
    } else if (result->status == ReqListOk) {
        sound(QStringLiteral("WAV_DONE"));
        if (kind == DATA_REQUEST)
            afterList(*result);
        else if (kind == DELETE_REQUEST)
            afterDelete(*result, request->CorrelationId());
    }
    updateActions();
    emit requestEnded(kind, result->status);
    // Report mode prints a successfully loaded list and then closes the dialog with accept.
    if (m_reportMode && kind == DATA_REQUEST && result->status == ReqListOk && !portalError) {
        printList();
        accept();
    }
}

void TFormPodaniList::afterList(const ReqListResult& result)
{
    QList<TPVSSoubRec> items = itemsFromRecords(result.resp.Records, m_agenda);
    // The items are matched before they go into the model; a non-empty text reports a failed
    // match.
    const QString matchError = m_matcher.match(items);
    m_model->setItems(std::move(items));
    showSummary();
    if (m_model->rowCount() > 0) {
        applySort();
        m_list->setCurrentIndex(m_model->index(0, 0));
        m_list->setFocus();
    }
    // The match error is reported only outside report mode; the list is shown either way.
    if (!matchError.isEmpty() && !m_reportMode)
        interaction().error(texts::kListMatchFailed.arg(matchError));
}

void TFormPodaniList::afterDelete(const ReqListResult& result, const QString& corrid)
{
    // Only a delete response removes the row; any other answer leaves the list as it is.
    if (result.resp.MsgType != DELETE_RESPONSE)
        return;
    // Deleted corrids are kept for the summary's count.
    m_deleted.insert(corrid);
    const int row = m_model->rowOf(corrid);
    m_model->removeItem(row);
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(std::min(row, m_model->rowCount() - 1), 0));
    showSummary();
}

void TFormPodaniList::showOutcome(const ListOutcome& outcome)
{
    if (!outcome.show) {
        hideStatusPage();
        return;
    }
    m_description->setPlainText(plainLines(outcome.description));
    m_persons->clear();
    m_persons->setHeaderLabels({outcome.personCaption, texts::kCaptionErrMsg});
    for (const ProtocolLine& line : outcome.persons)
        new QTreeWidgetItem(m_persons, {line.birthNumber, line.message});
    m_detailText->setPlainText(plainLines(outcome.detail));
    // The detail tab shows the person lines when there are any, otherwise the plain detail text.
    m_detail->setCurrentWidget(outcome.persons.isEmpty() ? static_cast<QWidget*>(m_detailText) : m_persons);
    m_status->setTabVisible(1, outcome.detailVisible);
    // Enables printing the protocol only while person lines are shown.
    m_protocolShown = !outcome.persons.isEmpty();
    m_status->setCurrentIndex(0);
    m_status->show();
    const int height = m_splitter->height();
    // The list gets three fifths of the splitter's height, e.g. 500 pixels are split into 300 and
    // 200.
    m_splitter->setSizes({height * 3 / 5, height - height * 3 / 5});
}

void TFormPodaniList::hideStatusPage()
{
    m_status->hide();
    m_protocolShown = false;
}

void TFormPodaniList::sound(const QString& name) const
{
    // Passes the sound toggle's state along with the name.
    playSound(name, action(QStringLiteral("actSound"))->isChecked());
}

void TFormPodaniList::showSummary()
{
    // The summary counts the items in the model and the submissions deleted since the dialog was
    // opened.
    m_summary->setText(listSummary(m_model->items(), static_cast<int>(m_deleted.size())));
}

QString TFormPodaniList::statusText() const
{
    return m_statusLabel->text();
}

QString TFormPodaniList::summaryText() const
{
    return m_summary->text();
}

QString TFormPodaniList::descriptionText() const
{
    return m_description->toPlainText();
}

// Counts the person lines of the outcome shown last.
int TFormPodaniList::protocolLineCount() const
{
    return m_persons->topLevelItemCount();
}

} // namespace orvina::portal
