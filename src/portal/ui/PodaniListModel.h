#pragma once
// The submissions of the portal list window, one row each, with the icon in the first column.
#include "portal/PVSSoubRec.h"

#include <QAbstractTableModel>

namespace orvina::portal {

class PodaniListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setItems(QList<TPVSSoubRec> items);
    const QList<TPVSSoubRec>& items() const { return m_items; }
    const TPVSSoubRec* itemAt(int row) const;
    int rowOf(const QString& corrid) const;
    void removeItem(int row);
    void sortBy(int column, bool ascending);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<TPVSSoubRec> m_items;
};

} // namespace orvina::portal
