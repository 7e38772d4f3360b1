/*
 * A table model over a QList<TPVSSoubRec>: one row per item, ColumnCount columns and no child
 * rows. setItems replaces the whole list under a model reset, and removeItem drops one row with
 * row-removal signals. sortBy reorders in place between layout signals, so attached views keep
 * their selection and scroll state. Cell text comes from each item's text(column), and the icon
 * column shows a standard style icon chosen by the item's icon value.
 */
#include "portal/ui/PodaniListModel.h"

#include "portal/Texts.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

namespace orvina::portal {

void PodaniListModel::setItems(QList<TPVSSoubRec> items)
{
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

const TPVSSoubRec* PodaniListModel::itemAt(int row) const
{
    // An out-of-range row, negative included, gives null; data relies on this for its guard.
    return row >= 0 && row < m_items.size() ? &m_items.at(row) : nullptr;
}

// A linear search: the first row with an equal id wins, and -1 means none.
int PodaniListModel::rowOf(const QString& corrid) const
{
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).corrid == corrid)
            return row;
    }
    return -1;
}

void PodaniListModel::removeItem(int row)
{
    // An out-of-range row is ignored, and no signals are sent.
    if (row < 0 || row >= m_items.size())
        return;
    beginRemoveRows({}, row, row);
    m_items.removeAt(row);
    endRemoveRows();
}

void PodaniListModel::sortBy(int column, bool ascending)
{
    emit layoutAboutToBeChanged();
    sortItems(m_items, column, ascending);
    emit layoutChanged();
}

int PodaniListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent gets no rows, which keeps the model a flat table.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

int PodaniListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PodaniListModel::data(const QModelIndex& index, int role) const
{
    const TPVSSoubRec* item = itemAt(index.row());
    if (!item || !index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return item->text(index.column());
    // IconAccepted shows the style's apply icon; every other value except IconNone shows the
    // critical icon.
    if (role == Qt::DecorationRole && index.column() == ColumnIcon && item->icon != IconNone)
        return QApplication::style()->standardIcon(item->icon == IconAccepted ? QStyle::SP_DialogApplyButton
                                                                              : QStyle::SP_MessageBoxCritical);
    return {};
}

QVariant PodaniListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Slot 0 is the icon column, which has no caption; the section > 0 test below keeps its null
    // pointer from being dereferenced.
    static const QString* const captions[] = {nullptr,
                                              &texts::kColumnDate,
                                              &texts::kColumnStatus,
                                              &texts::kColumnCorrId,
                                              &texts::kColumnFile,
                                              &texts::kColumnFirma,
                                              &texts::kColumnType};
    return section > 0 && section < ColumnCount ? *captions[section] : QString();
}

} // namespace orvina::portal
