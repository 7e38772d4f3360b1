/*
 * Browses, edits and picks rows of a code table held by CisTableModel and shown in a QTableView.
 * Toolbar actions and grid keys move the model between Browse and editing states, and
 * updateActions enables the actions that fit the state. The first show opens the model, restores
 * saved column widths and sort, and goes to the preset code. done cancels any pending edit, copies
 * the picked fields on accept and saves the layout. The two subclasses differ in table, caption
 * and picked fields, and each offers a switch action that closes with kSwitchResult.
 */
#include "forms/ui/FormCis.h"

#include "datamodule/DataModule.h"
#include "core/Clock.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "forms/Texts.h"
#include "platform/Interaction.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvina {

namespace {
// Editors with the column's input mask and width.
class CisDelegate : public QStyledItemDelegate {
public:
    // m_def refers to the definition given, here the model's, and the model is a child of the
    // dialog.
    CisDelegate(const CisTableDef& def, QObject* parent) : QStyledItemDelegate(parent), m_def(def) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // Model column numbers index the definition's columns directly.
        const CisColumn& column = m_def.columns[index.column()];
        auto* edit = new QLineEdit(parent);
        if (!column.inputMask.isEmpty())
            edit->setInputMask(column.inputMask);
        edit->setMaxLength(column.width);
        return edit;
    }

private:
    const CisTableDef& m_def;
};
} // namespace

TOvFormCis::TOvFormCis(TDM& dm, CisTableDef def, const QString& caption, const QStringList& pickedFields,
                       const QString& switchText, const QString& switchHint, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_model(new CisTableModel(std::move(def), dm.connection().database(), this)),
      m_grid(new QTableView(this)), m_navigator(new QToolBar(this)), m_switchBar(new QToolBar(this)),
      m_pickedFields(pickedFields)
{
    setObjectName(m_model->def().formName);
    setWindowTitle(caption);
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new CisDelegate(m_model->def(), this));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts only through startEdit and the new action, which call edit themselves.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->installEventFilter(this);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TOvFormCis::sortByColumn);

    auto action = [this](const QString& text, const QString& hint, auto slot) {
        QAction* act = m_navigator->addAction(text);
        act->setToolTip(hint);
        connect(act, &QAction::triggered, this, slot);
        return act;
    };
    ActNew = action(QStringLiteral("+"), texts::kCisNewHint, [this] {
        // The new row goes at the current row, or at 0 when there is none; insertNew returns where
        // it landed, and its first cell is opened for editing.
        const int row = m_model->insertNew(currentRow() < 0 ? 0 : currentRow());
        m_grid->setCurrentIndex(m_model->index(row, 0));
        m_grid->edit(m_model->index(row, 0));
        updateActions();
    });
    ActDelete = action(QStringLiteral("−"), texts::kCisDeleteHint, [this] {
        const int row = currentRow();
        m_model->remove(row);
        // The current row stays at the same position or moves to the last row; with the table
        // empty the index is invalid and nothing is current.
        m_grid->setCurrentIndex(m_model->index(std::min(row, m_model->rowCount() - 1), 0));
        updateActions();
    });
    ActEdit = action(QStringLiteral("▲"), texts::kCisEditHint, [this] { startEdit(); });
    ActPost = action(QStringLiteral("✓"), texts::kCisPostHint, [this] { post(); });
    ActCancel = action(QStringLiteral("✗"), texts::kCisCancelHint, [this] { cancelEdit(); });
    ActSwitch = m_switchBar->addAction(switchText);
    ActSwitch->setToolTip(switchHint);
    // done(kSwitchResult) goes through the override, so the layout is saved but nothing is picked.
    connect(ActSwitch, &QAction::triggered, this, [this] { done(kSwitchResult); });
    m_switchBar->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_switchBar);
    layout->addWidget(m_navigator);
    layout->addWidget(m_grid);
    resize(520, 420);
    updateActions();
}

void TOvFormCis::SetSwitchVisible(bool visible)
{
    m_switchBar->setVisible(visible);
}

void TOvFormCis::SetPresetCode(const QString& code)
{
    m_preset = code;
    // Before the model opens, the preset waits for showEvent's call to position.
    if (m_model->isOpen())
        position();
}

int TOvFormCis::currentRow() const
{
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
}

void TOvFormCis::position()
{
    const int row = m_model->locate(m_model->def().key, m_preset);
    if (row >= 0)
        m_grid->setCurrentIndex(m_model->index(row, 0));
}

void TOvFormCis::sortByColumn(int column)
{
    if (m_model->state() != CisTableModel::State::Browse || column < 0 || column >= m_model->columnCount())
        return;
    const int row = currentRow();
    // The current key is remembered so the same record is current again after sorting.
    const QString key = row >= 0 ? m_model->value(row, m_model->def().key) : QString();
    m_model->sortBy(m_model->def().columns[column].field);
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    m_grid->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    m_search.clear();
    if (const int again = m_model->locate(m_model->def().key, key); again >= 0)
        m_grid->setCurrentIndex(m_model->index(again, 0));
}

void TOvFormCis::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    try {
        m_model->open();
    } catch (const db::FbError& error) {
        // An open error is shown, and the dialog still opens.
        interaction().error(error.message());
    }
    m_grid->setCurrentIndex(m_model->index(0, 0));
    QList<int> defaults;
    const int charWidth = m_grid->fontMetrics().averageCharWidth();
    for (const CisColumn& column : m_model->def().columns)
        defaults.append(std::min(column.width, 30) * charWidth + 16);
    const CisLayout layout = CisLayout::load(m_dm.cfg(), objectName(), defaults);
    for (int i = 0; i < layout.widths.size(); ++i)
        m_grid->setColumnWidth(i, layout.widths[i]);
    // The saved sort goes through sortByColumn, the same path a header click takes.
    if (const int column = m_model->fieldIndex(layout.sortField); column >= 0)
        sortByColumn(column);
    // Positioning after the sort finds the preset in the sorted order.
    position();
    m_grid->setFocus();
}

void TOvFormCis::done(int result)
{
    // A pending edit is dropped on every close, before anything is read.
    if (m_model->state() != CisTableModel::State::Browse)
        m_model->cancel();
    if (result == QDialog::Accepted) {
        const int row = currentRow();
        // Accepting without a current row returns before QDialog::done, so the dialog stays open
        // and no layout is saved.
        if (row < 0)
            return;
        // m_picked maps each picked field name to its value in the current row.
        for (const QString& field : m_pickedFields)
            m_picked.insert(field, m_model->value(row, field));
    }
    CisLayout layout;
    layout.sortField = m_model->sortField();
    for (int i = 0; i < m_model->columnCount(); ++i)
        layout.widths.append(m_grid->columnWidth(i));
    // The layout is saved for every result that reaches this point, including reject and switch.
    layout.save(m_dm.cfg(), objectName());
    QDialog::done(result);
}

void TOvFormCis::startEdit()
{
    const int row = currentRow();
    if (row < 0 || m_model->state() != CisTableModel::State::Browse)
        return;
    m_model->edit(row);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // The editor opens on the first editable column of the row.
        if (m_model->flags(m_model->index(row, c)) & Qt::ItemIsEditable) {
            m_grid->setCurrentIndex(m_model->index(row, c));
            m_grid->edit(m_model->index(row, c));
            break;
        }
    }
    updateActions();
}

void TOvFormCis::post()
{
    // Moving the current cell commits the open editor.
    const QModelIndex current = m_grid->currentIndex();
    m_grid->setCurrentIndex(QModelIndex());
    m_grid->setCurrentIndex(current);
    const int row = m_model->post();
    // If post gives no row, the old row is clamped into range: old row 5 with 3 rows left becomes
    // 2.
    m_grid->setCurrentIndex(
        m_model->index(row >= 0 ? row : std::max(0, std::min(current.row(), m_model->rowCount() - 1)), 0));
    m_grid->setFocus();
    updateActions();
}

void TOvFormCis::cancelEdit()
{
    const int row = currentRow();
    m_model->cancel();
    // The row is clamped into the model's range; with no rows the index is invalid and nothing is
    // current.
    m_grid->setCurrentIndex(m_model->index(std::min(std::max(row, 0), m_model->rowCount() - 1), 0));
    m_grid->setFocus();
    updateActions();
}

void TOvFormCis::updateActions()
{
    const bool browsing = m_model->state() == CisTableModel::State::Browse;
    ActNew->setEnabled(browsing);
    ActDelete->setEnabled(browsing);
    ActEdit->setEnabled(browsing);
    ActPost->setEnabled(!browsing);
    ActCancel->setEnabled(!browsing);
}

bool TOvFormCis::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_grid || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool browsing = m_model->state() == CisTableModel::State::Browse;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Escape abandons an edit, or closes the dialog while browsing.
    if (key->key() == Qt::Key_Escape) {
        if (!browsing)
            cancelEdit();
        else
            reject();
        return true;
    }
    if (!browsing) {
        if (enter) {
            post();
            return true;
        }
        // While editing, other keys go on to the grid.
        return false;
    }
    if (enter) {
        // Enter picks a row only in PickerMode; otherwise the key is swallowed.
        if (PickerMode)
            accept();
        return true;
    }
    if (key->key() == Qt::Key_F2) {
        startEdit();
        return true;
    }
    if (key->key() == Qt::Key_Insert) {
        ActNew->trigger();
        return true;
    }
    if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
        ActDelete->trigger();
        return true;
    }
    const QString typed = key->text();
    // Keys without text or with a control character go on to the grid.
    if (typed.isEmpty() || typed[0] < QLatin1Char(' '))
        return false;
    // The search runs on the sort field and keeps the current column; without a sort field, typed
    // characters are swallowed.
    if (!m_model->sortField().isEmpty()) {
        const QString candidate = m_search.candidate(typed[0], Clock::now());
        m_search.accept(candidate);
        const int row = m_model->locatePartial(m_model->sortField(), candidate);
        if (row >= 0)
            m_grid->setCurrentIndex(
                m_model->index(row, m_grid->currentIndex().column() < 0 ? 0 : m_grid->currentIndex().column()));
    }
    return true;
}

// Picks PSC and POSTA, and its switch action is labelled with the staty form's caption and hint.
TFormCisPosty::TFormCisPosty(TDM& dm, QWidget* parent)
    : TOvFormCis(dm, CisTableDef::posty(), texts::kCisPostyCaption, {QStringLiteral("PSC"), QStringLiteral("POSTA")},
                 texts::kCisStatyCaption, texts::kCisStatyHint, parent)
{
}

// The counterpart of TFormCisPosty: it picks ALPHA2 and ID and offers the posty caption for
// switching.
TFormCisStaty::TFormCisStaty(TDM& dm, QWidget* parent)
    : TOvFormCis(dm, CisTableDef::staty(), texts::kCisStatyCaption, {QStringLiteral("ALPHA2"), QStringLiteral("ID")},
                 texts::kCisPostyCaption, texts::kCisPostyHint, parent)
{
}

} // namespace orvina
