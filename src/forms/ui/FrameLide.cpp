/*
 * Lists the persons of one file in a tree view with a toolbar, and keeps the column order, widths,
 * sort and view mode per agenda. ShowFile stores its own copy of the file and decides whether to
 * reread. load reads the list settings, chooses the sort, fetches the rows, applies the layout and
 * selects a person. storeLayout writes widths and order back only when m_dirty is set. m_applying
 * mutes the header's resize and move signals while the code itself rearranges sections. Form
 * opening, printing, drag data and copy targets come from static Hooks, and their actions stay
 * disabled while a hook is empty.
 */
#include "forms/ui/FrameLide.h"

#include "datamodule/DataModule.h"
#include "datamodule/Texts.h"
#include "db/DbConnect.h"
#include "forms/Texts.h"
#include "forms/ui/FormColumns.h"
#include "forms/ui/FormCopyMoveEmpl.h"
#include "forms/ui/FormZamEdit.h"
#include "platform/ErrorReport.h"
#include "records/Zamestnanec.h"

#include <QAction>
#include <QActionGroup>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <stdexcept>

namespace orvina {

namespace {
// Starts the drag of the selected persons through the panel.
class PersonView : public QTreeView {
public:
    PersonView(std::function<void()> drag, QWidget* parent) : QTreeView(parent), m_drag(std::move(drag)) {}

protected:
    // The drop actions Qt passes in are ignored; the panel's startDrag decides between copy and
    // move itself.
    void startDrag(Qt::DropActions) override { m_drag(); }

private:
    std::function<void()> m_drag;
};

// The keys of the list win over the main window's shortcuts while the list has the focus.
bool isListKey(const QKeyEvent* key)
{
    const int code = key->key();
    // The keypad modifier is stripped, so keypad Enter counts like Return. Plain Insert, Delete,
    // F2, Return and Enter count, plus Ctrl+P and Ctrl+A; Shift+Delete, for example, does not.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier)
        return code == Qt::Key_Insert || code == Qt::Key_Delete || code == Qt::Key_F2 || code == Qt::Key_Return ||
               code == Qt::Key_Enter;
    return modifiers == Qt::ControlModifier && (code == Qt::Key_P || code == Qt::Key_A);
}
} // namespace

TFrameLide::Hooks& TFrameLide::hooks()
{
    // A function-local static, so every panel reads the same Hooks.
    static Hooks hooks;
    return hooks;
}

TFrameLide::TFrameLide(TDM& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrameLide"));
    m_model = new PersonListModel(this);
    // A modif value of 1 shows the apply icon, 2 shows the warning icon, and any other value shows
    // none.
    m_model->setIconProvider([this](int modif) -> QVariant {
        if (modif == 1)
            return style()->standardIcon(QStyle::SP_DialogApplyButton);
        if (modif == 2)
            return style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return {};
    });
    m_view = new PersonView([this] { startDrag(); }, this);
    m_view->setObjectName(QStringLiteral("ListViewLide"));
    m_view->setModel(m_model);
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setItemsExpandable(false);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setDragEnabled(true);
    m_view->setDragDropMode(QAbstractItemView::DragOnly);
    m_view->installEventFilter(this);
    QHeaderView* header = m_view->header();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setStretchLastSection(false);
    connect(header, &QHeaderView::sectionClicked, this, &TFrameLide::onHeaderClicked);
    // Only widths changed by the user mark the layout for storing.
    connect(header, &QHeaderView::sectionResized, this, [this] {
        if (!m_applying)
            m_dirty = true;
    });
    connect(header, &QHeaderView::sectionMoved, this, [this, header](int logical, int, int to) {
        if (m_applying)
            return;
        // Nothing goes before the icon column.
        if (to == 0 || logical == 0) {
            m_applying = true;
            header->moveSection(header->visualIndex(0), 0);
            m_applying = false;
        }
        m_dirty = true;
    });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this] {
        // A double-click opens the form only when the action is enabled, so a missing hook or a
        // multi-selection does nothing.
        if (actForm->isEnabled())
            actForm->trigger();
    });
    m_focusDelay.setSingleShot(true);
    // Each currentChanged restarts the timer, so moving quickly through rows emits personFocused
    // once, for the row still current after 200 ms. A focused id of 0 emits nothing.
    m_focusDelay.setInterval(200);
    connect(&m_focusDelay, &QTimer::timeout, this, [this] {
        if (const int id = focusedId())
            emit personFocused(id);
    });

    createActions();
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFrameLide::updateActions);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        m_focusDelay.start();
        updateActions();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, &TFrameLide::updateActions);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("TBToolbarLide"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Only these six actions go on the toolbar; every action is added to the view at the end of
    // createActions.
    for (QAction* action : {actNew, actEdit, actDelete, actForm, actPrint, actColumns})
        m_toolbar->addAction(action);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_view);
    // With no file shown yet, this disables every action that updateActions controls.
    updateActions();
}

TFrameLide::~TFrameLide()
{
    // Width or order changes not yet stored are written when the panel goes away.
    storeLayout();
}

void TFrameLide::createActions()
{
    auto make = [this](const QString& name, const QString& text, QStyle::StandardPixmap icon, QKeySequence key,
                       void (TFrameLide::*slot)()) {
        auto* action = new QAction(style()->standardIcon(icon), text, this);
        action->setObjectName(name);
        action->setShortcut(key);
        // The list dispatches the keys itself (see eventFilter); the shortcut only shows in the menus.
        action->setShortcutContext(Qt::WidgetShortcut);
        // Move, copy, list and detail pass no slot, because they need an argument or their own
        // handling, and are connected below. Every action runs through runGuarded.
        if (slot)
            connect(action, &QAction::triggered, this, [this, slot] { runGuarded([this, slot] { (this->*slot)(); }); });
        return action;
    };
    actNew = make(QStringLiteral("actLideNew"), texts::kLideActNew, QStyle::SP_FileIcon, Qt::Key_Insert,
                  &TFrameLide::newPerson);
    actEdit = make(QStringLiteral("actLideEdit"), texts::kLideActEdit, QStyle::SP_FileDialogDetailedView, Qt::Key_F2,
                   &TFrameLide::editPerson);
    actDelete = make(QStringLiteral("actLideDelete"), texts::kLideActDelete, QStyle::SP_TrashIcon, Qt::Key_Delete,
                     &TFrameLide::deletePersons);
    actMove = make(QStringLiteral("actLideMove"), texts::kLideActMove, QStyle::SP_ArrowForward, {}, nullptr);
    actCopy = make(QStringLiteral("actLideCopy"), texts::kLideActCopy, QStyle::SP_DialogSaveButton, {}, nullptr);
    connect(actMove, &QAction::triggered, this, [this] { runGuarded([this] { copyOrMove(false); }); });
    connect(actCopy, &QAction::triggered, this, [this] { runGuarded([this] { copyOrMove(true); }); });
    actForm = make(QStringLiteral("actLideForm"), texts::kLideActForm, QStyle::SP_FileDialogContentsView,
                   Qt::Key_Return, &TFrameLide::openForm);
    actPrint = make(QStringLiteral("actLidePrint"), texts::kLideActPrint, QStyle::SP_DialogYesButton,
                    QKeySequence(Qt::CTRL | Qt::Key_P), &TFrameLide::printForms);
    actModif = make(QStringLiteral("actLideModif"), texts::kLideActModif, QStyle::SP_DialogApplyButton, {},
                    &TFrameLide::resetModif);
    // The check state mirrors the focused row's modif mark, which updateActions sets.
    actModif->setCheckable(true);
    actList = make(QStringLiteral("actLideList"), texts::kLideActList, QStyle::SP_FileDialogListView, {}, nullptr);
    actDetail =
        make(QStringLiteral("actLideDetail"), texts::kLideActDetail, QStyle::SP_FileDialogDetailedView, {}, nullptr);
    // The group makes list and detail exclusive. Either one sets m_settings.report, reapplies the
    // view and saves the settings at once.
    auto* views = new QActionGroup(this);
    for (QAction* action : {actList, actDetail}) {
        action->setCheckable(true);
        views->addAction(action);
    }
    actDetail->setChecked(true);
    connect(actList, &QAction::triggered, this, [this] {
        m_settings.report = false;
        applyView();
        saveSettings();
    });
    connect(actDetail, &QAction::triggered, this, [this] {
        m_settings.report = true;
        applyView();
        saveSettings();
    });
    actColumns = make(QStringLiteral("actLideColumns"), texts::kLideActColumns, QStyle::SP_FileDialogInfoView, {},
                      &TFrameLide::editColumns);
    for (QAction* action : personActions())
        m_view->addAction(action);
}

QList<QAction*> TFrameLide::personActions() const
{
    return {actNew, actEdit, actDelete, actMove, actCopy, actForm, actPrint, actModif, actList, actDetail, actColumns};
}

TSoubor& TFrameLide::file() const
{
    // Slots that need a file call this and throw logic_error when none is shown.
    if (!m_file)
        throw std::logic_error(texts::kLideNoFile.toStdString());
    return *m_file;
}

void TFrameLide::ShowFile(const TSoubor* file)
{
    // Leaving a file stores its layout and remembers its focused person under the file id, so
    // coming back selects that person again.
    const bool sameFile = file && m_file && file->id == m_file->id;
    if (m_file && !sameFile) {
        storeLayout();
        m_lastPerson.insert(m_file->id, focusedId());
    }
    if (!file) {
        m_file.reset();
        m_model->clear();
        updateActions();
        return;
    }
    // The same file is reread only when its person count differs from the rows held. For example,
    // a count of 12 against 11 rows reloads, while 12 against 12 keeps the list.
    const bool reread = !sameFile || file->personCount != m_model->rowCount();
    // The panel keeps its own copy in m_file, and the busy flag and person count are carried over
    // explicitly.
    auto copy = std::make_unique<TSoubor>();
    copy->Copy(*file);
    copy->SetBusy(file->busy());
    copy->personCount = file->personCount;
    const bool agendaChanged = !m_file || m_file->typ != copy->typ;
    m_file = std::move(copy);
    // The ELDP form (icon 38) or the PRODHL form (icon 75) by agenda.
    actForm->setIcon(style()->standardIcon(m_file->typ == 1 ? QStyle::SP_FileDialogContentsView
                                                            : QStyle::SP_FileDialogDetailedView));
    if (reread) {
        // The column layout is rebuilt only for another file or agenda; a reread of the same file
        // keeps it.
        if (agendaChanged || !sameFile)
            m_model->setLayout(personlist::BuildLayout(m_file->typ, m_dm.connection().database()));
        load(m_lastPerson.value(m_file->id));
    }
    updateActions();
}

void TFrameLide::reload(int selectId)
{
    if (!m_file)
        return;
    // Pending width changes are written before BuildLayout reads the layout back. selectId 0 keeps
    // the focused person.
    storeLayout();
    m_model->setLayout(personlist::BuildLayout(m_file->typ, m_dm.connection().database()));
    load(selectId ? selectId : focusedId());
}

void TFrameLide::load(int selectId)
{
    db::Attachment& database = m_dm.connection().database();
    m_settings = ListSettings::load(m_dm.cfg(), ListSettings::path(kOwner, kListName, m_file->typ));
    const personlist::SortChoice choice = personlist::ChooseSort(m_model->layout(), m_settings);
    // When ChooseSort falls back, the stored sort resets to tag 0 ascending and m_dirty makes that
    // reset get stored.
    if (choice.fallback) {
        m_settings.sortedColumnTag = 0;
        m_settings.sortedAscending = true;
        m_dirty = true;
    }
    const Qt::SortOrder order = choice.ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    // The order is set before the rows arrive, so that they are sorted once.
    m_model->sort(choice.column, order);
    m_model->load(m_file->id, database);
    applyLayout();
    // The plain list sorts by the name column; its section is the name tag's layout index plus 1,
    // because section 0 is the icon column.
    if (!m_settings.report)
        sortBy(m_model->layout().indexOfTag(personlist::kNameTag) + 1, order);
    m_file->personCount = m_model->rowCount();
    // The requested person is selected if present, otherwise the first row; an empty list passes
    // 0.
    SelectPerson(m_model->rowOfId(selectId) >= 0 ? selectId : (m_model->rowCount() ? m_model->idAt(0) : 0));
    emit countChanged(m_model->rowCount());
    // An emptied file with a nonzero state is offered to UnlockIfEmpty, and fileChanged is emitted
    // only when it returns true.
    if (m_model->rowCount() == 0 && m_file->stav() != 0) {
        if (m_file->UnlockIfEmpty(database))
            emit fileChanged(m_file->id);
    }
    updateActions();
}

void TFrameLide::applyLayout()
{
    m_applying = true;
    QHeaderView* header = m_view->header();
    // The model's columns are in layout order; the header shows them so.
    for (int section = 0; section < m_model->columnCount(); ++section)
        header->moveSection(header->visualIndex(section), section);
    header->resizeSection(0, personlist::kIconColumnWidth);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    const QList<ListColumn>& columns = m_model->layout().columns;
    for (int i = 0; i < columns.size(); ++i)
        header->resizeSection(i + 1, columns.at(i).width);
    header->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
    applyView();
    m_applying = false;
}

void TFrameLide::applyView()
{
    const bool report = m_settings.report;
    (report ? actDetail : actList)->setChecked(true);
    const int name = m_model->layout().indexOfTag(personlist::kNameTag) + 1;
    // The plain list hides every section except the icon and the name, and hides the header too.
    // With the name tag at layout index 2, section 3 stays visible.
    for (int section = 1; section < m_model->columnCount(); ++section)
        m_view->setColumnHidden(section, !report && section != name);
    m_view->setHeaderHidden(!report);
    // When indexOfTag returns -1, name is 0 and the plain list skips sorting. Detail mode takes
    // its sort from the settings again.
    if (!report && name > 0)
        sortBy(name, m_model->sortOrder());
    else if (report) {
        const personlist::SortChoice choice = personlist::ChooseSort(m_model->layout(), m_settings);
        sortBy(choice.column, choice.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}

void TFrameLide::sortBy(int column, Qt::SortOrder order)
{
    // The model is sorted only when the column or order changes. The indicator is always set, and
    // the focused row is scrolled back into view.
    if (column != m_model->sortColumn() || order != m_model->sortOrder())
        m_model->sort(column, order);
    m_view->header()->setSortIndicator(column, order);
    if (const int id = focusedId())
        m_view->scrollTo(m_model->index(m_model->rowOfId(id), 0));
}

void TFrameLide::onHeaderClicked(int section)
{
    // The same column reverses the direction; another column keeps it.
    Qt::SortOrder order = m_model->sortOrder();
    if (section == m_model->sortColumn())
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortBy(section, order);
    // Section 0 stores tag 0, and section k stores the tag of layout column k - 1. The sort is
    // saved at once instead of waiting for the next file switch.
    m_settings.sortedColumnTag = section == 0 ? 0 : m_model->layout().columns.at(section - 1).tag;
    m_settings.sortedAscending = order == Qt::AscendingOrder;
    m_dirty = true;
    saveSettings();
    storeLayout();
}

void TFrameLide::saveSettings()
{
    if (m_file)
        m_settings.save(m_dm.cfg(), ListSettings::path(kOwner, kListName, m_file->typ));
}

void TFrameLide::storeLayout()
{
    // Nothing is stored without changes, a file or a layout.
    if (!m_dirty || !m_file || m_model->layout().columns.isEmpty())
        return;
    QHeaderView* header = m_view->header();
    QList<std::pair<int, int>> shown;
    // Sections are walked in visual order, so the stored list also records the column order. The
    // icon section 0 is skipped.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        if (section <= 0)
            continue;
        const ListColumn& column = m_model->layout().columns.at(section - 1);
        // A column hidden by the plain-list view keeps its stored width.
        const int width = m_view->isColumnHidden(section) ? column.width : header->sectionSize(section);
        // Widths outside the limits are clamped. For example, a column dragged below
        // kMinColumnWidth is stored at kMinColumnWidth.
        shown.append({column.tag, std::clamp(width, personlist::kMinColumnWidth, personlist::kMaxColumnWidth)});
    }
    saveSettings();
    personlist::StoreLayout(m_file->typ, shown, m_dm.connection().database());
    m_dirty = false;
}

void TFrameLide::SelectPerson(int personId)
{
    const int row = m_model->rowOfId(personId);
    // An id missing from the list leaves the selection as it was.
    if (row < 0)
        return;
    const QModelIndex index = m_model->index(row, 0);
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

QList<int> TFrameLide::selectedIds() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows())
        rows.append(index.row());
    // Ids follow the list's row order, not the order in which the rows were clicked.
    std::sort(rows.begin(), rows.end());
    QList<int> ids;
    for (const int row : rows)
        ids.append(m_model->idAt(row));
    return ids;
}

int TFrameLide::focusedId() const
{
    const QModelIndex current = m_view->selectionModel()->currentIndex();
    return current.isValid() ? m_model->idAt(current.row()) : 0;
}

void TFrameLide::updateActions()
{
    const bool shown = m_file != nullptr;
    // A read-only file still allows editing, which opens the editor read-only, and copying. It
    // refuses new, delete and move.
    const bool writable = shown && !m_file->readOnly();
    const qsizetype selected = m_view->selectionModel()->selectedRows().size();
    actNew->setEnabled(writable);
    actEdit->setEnabled(shown && selected == 1);
    actDelete->setEnabled(writable && selected > 0);
    actMove->setEnabled(writable && selected > 0);
    actCopy->setEnabled(shown && selected > 0);
    // The form and print actions also need their hooks, and while a hook is empty the tooltip
    // names the pending feature.
    actForm->setEnabled(shown && selected == 1 && bool(hooks().openForm));
    actForm->setToolTip(hooks().openForm ? QString() : texts::kPending.arg(texts::kLidePendingForm));
    actPrint->setEnabled(shown && selected > 0 && bool(hooks().printForms));
    actPrint->setToolTip(hooks().printForms ? QString() : texts::kPending.arg(texts::kLidePendingPrint));
    // The mark is checked only for a single selected row whose ModifRole is 1, and it is enabled
    // only then and when writable, so it can only reset the mark.
    const bool checked =
        selected == 1 && m_model->data(m_model->index(m_view->selectionModel()->selectedRows().first().row(), 0),
                                       PersonListModel::ModifRole) == 1;
    actModif->setChecked(checked);
    actModif->setEnabled(checked && writable);
}

bool TFrameLide::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isListKey(key)) {
            // Accepting ShortcutOverride stops window shortcuts from taking the key, and returning
            // false lets Qt deliver it as a KeyPress.
            event->accept();
            if (event->type() == QEvent::ShortcutOverride)
                return false;
            if (key->modifiers() & Qt::ControlModifier && key->key() == Qt::Key_A) {
                m_view->selectAll();
                return true;
            }
            // Each action's shortcut is compared with the exact key combination. Keypad Enter also
            // opens the form, whose shortcut is Return.
            for (QAction* action : {actNew, actEdit, actDelete, actForm, actPrint}) {
                if (action->shortcut().matches(QKeySequence(key->keyCombination())) == QKeySequence::ExactMatch ||
                    (action == actForm && key->key() == Qt::Key_Enter)) {
                    // For example, with three rows selected F2 narrows the selection to the
                    // focused row, so the edit action, which needs exactly one, becomes enabled.
                    if (action == actEdit && m_view->selectionModel()->currentIndex().isValid())
                        SelectPerson(focusedId()); // F2 edits the focused row
                    if (action->isEnabled())
                        action->trigger();
                    return true;
                }
            }
            // A list key that matched no action is still consumed, so it never reaches the main
            // window.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrameLide::newPerson()
{
    TSoubor& shown = file();
    // Id 0 opens the editor for a new person, and a successful save reloads with the new id
    // selected.
    int id = 0;
    if (orvina::editPerson(m_dm, shown.typ, shown.id, id, false, this))
        reload(id);
}

void TFrameLide::editPerson()
{
    TSoubor& shown = file();
    int id = focusedId();
    if (!id)
        return;
    if (orvina::editPerson(m_dm, shown.typ, shown.id, id, shown.readOnly(), this)) {
        // Only the edited row is refreshed instead of reloading the whole list.
        m_model->refreshRow(id, true, m_dm.connection().database());
        SelectPerson(id);
        emit personFocused(id);
    }
}

void TFrameLide::deletePersons()
{
    TSoubor& shown = file();
    if (shown.readOnly())
        return;
    const QList<int> ids = selectedIds();
    // The row order is taken before deleting so that PersonAfterDelete can pick the person to
    // focus afterwards. A false result from DeletePersons leaves the list as it is.
    QList<int> order;
    for (int row = 0; row < m_model->rowCount(); ++row)
        order.append(m_model->idAt(row));
    try {
        if (!personlist::DeletePersons(ids, shown.typ, m_dm.connection().database()))
            return;
    } catch (const std::exception& error) {
        // Nothing was deleted (the file left editing at another workstation, say).
        reportError(error);
        return;
    }
    reload(personlist::PersonAfterDelete(order, ids));
}

void TFrameLide::copyOrMove(bool copy)
{
    TSoubor& shown = file();
    // With no targets hook, the chooser gets an empty list.
    const QList<TargetFirma> targets = hooks().targets ? hooks().targets() : QList<TargetFirma>();
    const std::optional<TargetFile> chosen = chooseTargetFile(targets, shown.id, shown.typ, copy, this);
    if (!chosen)
        return;
    // The target carries only id, agenda and name, which is what CopyOrMovePersons receives here.
    TSoubor target;
    target.id = chosen->id;
    target.typ = chosen->agenda;
    target.SetNazev(chosen->text);
    dropPersons(personlist::FocusedFirst(selectedIds(), focusedId()), target, copy);
}

void TFrameLide::dropPersons(const QList<int>& ids, TSoubor& target, bool copy)
{
    TSoubor& shown = file();
    // A move out of a read-only file returns, but a copy goes ahead.
    if (!copy && shown.readOnly())
        return;
    try {
        if (!personlist::CopyOrMovePersons(ids, target, copy, m_dm.connection().database()))
            return;
    } catch (const std::exception& error) {
        reportError(error); // nothing was copied or moved
        return;
    }
    // personsMoved names the target file, and the list then reloads keeping the focused person.
    emit personsMoved(target.id);
    reload();
}

void TFrameLide::openForm()
{
    const int id = focusedId();
    if (!hooks().openForm || !id)
        return;
    hooks().openForm(this, file(), id);
    // The form may have saved the person or changed its check mark.
    load(id);
}

void TFrameLide::printForms()
{
    if (!hooks().printForms)
        return;
    const QList<int> printed = selectedIds();
    const int focused = focusedId();
    hooks().printForms(this, file(), printed);
    // The run stored the print times that the list shows; the printed persons stay selected.
    load(focused);
    // load selects only the focused person, so the printed rows are selected again across all
    // columns.
    QItemSelection rows;
    for (const int id : printed) {
        const int row = m_model->rowOfId(id);
        if (row >= 0)
            rows.select(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1));
    }
    m_view->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
}

void TFrameLide::resetModif()
{
    TSoubor& shown = file();
    const int id = focusedId();
    if (!id || shown.readOnly())
        return;
    // The mark is cleared in the database first, then in the model row, and then the actions
    // reflect the cleared state.
    TZamestnanec::SetModif(id, shown.typ, 0, m_dm.connection().database());
    m_model->setModif(id, 0);
    updateActions();
}

void TFrameLide::editColumns()
{
    // Without a file, the column editor opens for agenda 1. The layout is stored first so the
    // dialog starts from the current widths.
    const int agenda = m_file ? m_file->typ : 1;
    storeLayout();
    if (TFormColumns(m_dm, agenda, this).exec() == QDialog::Accepted)
        reload();
}

void TFrameLide::startDrag()
{
    if (!m_file || !hooks().dragData)
        return;
    const QList<int> ids = personlist::FocusedFirst(selectedIds(), focusedId());
    if (ids.isEmpty())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(hooks().dragData(m_file->id, ids));
    // A read-only file allows only copying. Otherwise move is the default action and copy remains
    // allowed.
    const Qt::DropActions allowed = m_file->readOnly() ? Qt::CopyAction : (Qt::CopyAction | Qt::MoveAction);
    drag->exec(allowed, m_file->readOnly() ? Qt::CopyAction : Qt::MoveAction);
}

} // namespace orvina
