/*
 * A two-level item model over a list of organisation nodes, each holding its file records. An
 * index's internal id encodes its level: 0 for an organisation row, and organisation row + 1 for a
 * file row. This lets parent() and the lookups find the owning node from the index alone. reset
 * swaps in new nodes and rebuilds an id-to-place hash for indexOfId. A drag carries either one
 * file id or a source file id followed by person ids. dropMimeData only checks the drop and emits
 * fileDropped or personsDropped, returning false and leaving the model untouched.
 */
#include "app/ui/MainTreeModel.h"

#include "app/MainWindowState.h"
#include "app/ui/NodeIcons.h"

#include <QFont>
#include <QMimeData>

namespace orvina {

void MainTreeModel::reset(QList<FirmaNode> nodes)
{
    beginResetModel();
    m_nodes = std::move(nodes);
    m_index.clear();
    for (int f = 0; f < m_nodes.size(); ++f) {
        // Keyed by record id; fileRow -1 marks the organisation itself.
        m_index.insert(m_nodes[f].firma->id, {f, -1});
        for (int s = 0; s < m_nodes[f].files.size(); ++s) {
            const int id = m_nodes[f].files[s]->id;
            // The first place of a file id wins: id 7 under organisation rows 0 and 2 maps to its
            // row under organisation 0.
            if (!m_index.contains(id))
                m_index.insert(id, {f, s});
        }
    }
    endResetModel();
}

QList<std::shared_ptr<TFirma>> MainTreeModel::firmas() const
{
    QList<std::shared_ptr<TFirma>> list;
    for (const FirmaNode& node : m_nodes)
        list.append(node.firma);
    return list;
}

TFirma* MainTreeModel::firmaAt(const QModelIndex& index) const
{
    return sharedFirmaAt(index).get();
}

TSoubor* MainTreeModel::fileAt(const QModelIndex& index) const
{
    return sharedFileAt(index).get();
}

std::shared_ptr<TFirma> MainTreeModel::sharedFirmaAt(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    // For a file index the internal id minus one is its organisation's row: internal id 3 means
    // organisation row 2.
    const int row = level(index) == 0 ? index.row() : int(index.internalId()) - 1;
    return row >= 0 && row < m_nodes.size() ? m_nodes[row].firma : nullptr;
}

std::shared_ptr<TSoubor> MainTreeModel::sharedFileAt(const QModelIndex& index) const
{
    if (level(index) != 1)
        return nullptr;
    // Level 1 means the internal id is at least 1, so the subtraction gives a node row of 0 or
    // more.
    const FirmaNode& node = m_nodes[int(index.internalId()) - 1];
    return index.row() < node.files.size() ? node.files[index.row()] : nullptr;
}

QModelIndex MainTreeModel::indexOfId(int id) const
{
    const auto it = m_index.constFind(id);
    if (it == m_index.constEnd())
        return {};
    if (it->fileRow < 0)
        return createIndex(it->firmaRow, 0, quintptr(0));
    // Place {2, 4} becomes row 4 with internal id 3, matching what index() creates for that file.
    return createIndex(it->fileRow, 0, quintptr(it->firmaRow + 1));
}

QModelIndex MainTreeModel::indexOfFile(int fileId) const
{
    const QModelIndex index = indexOfId(fileId);
    // An id whose hash entry is an organisation yields an invalid index here.
    return level(index) == 1 ? index : QModelIndex();
}

void MainTreeModel::fileChanged(int fileId)
{
    const QModelIndex index = indexOfFile(fileId);
    if (index.isValid())
        emit dataChanged(index, index);
}

QModelIndex MainTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < m_nodes.size() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    // Files have no children, and a row past the organisation's file count gets no index.
    if (level(parent) != 0 || row >= m_nodes[parent.row()].files.size())
        return {};
    return createIndex(row, 0, quintptr(parent.row() + 1));
}

QModelIndex MainTreeModel::parent(const QModelIndex& child) const
{
    if (level(child) != 1)
        return {};
    return createIndex(int(child.internalId()) - 1, 0, quintptr(0));
}

int MainTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_nodes.size());
    // Only column 0 of an organisation has children; file nodes always report 0.
    if (level(parent) == 0 && parent.column() == 0)
        return int(m_nodes[parent.row()].files.size());
    return 0;
}

int MainTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant MainTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // For an organisation node fileAt is null, so the cases below use the organisation record.
    const TSoubor* file = fileAt(index);
    const TFirma* firma = firmaAt(index);
    switch (role) {
    case Qt::DisplayRole:
        return file ? file->nazev() : firma->nazev;
    case Qt::DecorationRole:
        return NodeIcons::icon(file ? mainwin::fileImage(file->personCount, file->busy(), file->stav())
                                    : mainwin::NodeImage::Firma);
    case Qt::FontRole: {
        QFont font;
        if (file)
            font.setItalic(file->busy());
        else
            font.setBold(true);
        return font;
    }
    case IdRole:
        return file ? file->id : firma->id;
    case LevelRole:
        return level(index);
    default:
        return {};
    }
}

Qt::ItemFlags MainTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Both levels accept drops: organisations take files and files take persons.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    // Only file nodes can be dragged.
    if (level(index) == 1)
        flags |= Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
    return flags;
}

QStringList MainTreeModel::mimeTypes() const
{
    return {kFileMime, kPersonsMime};
}

QMimeData* MainTreeModel::mimeData(const QModelIndexList& indexes) const
{
    // Exactly one file node makes a drag; anything else starts none.
    if (indexes.size() != 1 || !fileAt(indexes.first()))
        return nullptr;
    auto* data = new QMimeData;
    data->setData(kFileMime, QByteArray::number(fileAt(indexes.first())->id));
    return data;
}

QMimeData* MainTreeModel::personsMimeData(int sourceFileId, const QList<int>& personIds)
{
    // The source file id goes first: file 5 with persons 8 and 9 gives the list 5, 8, 9, written
    // as text with mainwin::joinIds.
    QList<int> all{sourceFileId};
    all.append(personIds);
    auto* data = new QMimeData;
    data->setData(kPersonsMime, mainwin::joinIds(all).toLatin1());
    return data;
}

bool MainTreeModel::personsDropAllowed(const QMimeData* data, Qt::DropAction action, const QModelIndex& target,
                                       int* sourceFileId, QList<int>* ids) const
{
    const TSoubor* targetFile = fileAt(target);
    if (!targetFile || !data->hasFormat(kPersonsMime))
        return false;
    QList<int> list = mainwin::splitIds(QString::fromLatin1(data->data(kPersonsMime)));
    // Fewer than two ids means there is no person after the source file id.
    if (list.size() < 2)
        return false;
    const int source = list.takeFirst();
    // Only into another file that may change, and out of a file that may change unless copying.
    if (source == targetFile->id || targetFile->readOnly())
        return false;
    // A copy needs no writable source; a move needs the source file to be in the model and
    // writable.
    if (action != Qt::CopyAction) {
        const TSoubor* sourceFile = fileById(source);
        if (!sourceFile || sourceFile->readOnly())
            return false;
    }
    if (sourceFileId)
        *sourceFileId = source;
    if (ids)
        *ids = list;
    return true;
}

bool MainTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                    const QModelIndex& parent) const
{
    // Only drops onto a node count; row -1 rules out drops between rows.
    if (!data || row != -1 || !parent.isValid())
        return false;
    if (data->hasFormat(kFileMime)) {
        const TFirma* target = level(parent) == 0 ? firmaAt(parent) : nullptr;
        const TSoubor* file = fileById(data->data(kFileMime).toInt());
        // A file drops only onto an organisation node, must not be busy, and must not already
        // belong to that organisation.
        return target && file && !file->busy() && file->firma != target->id;
    }
    return personsDropAllowed(data, action, parent);
}

bool MainTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                 const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const bool copy = action == Qt::CopyAction;
    if (data->hasFormat(kFileMime)) {
        emit fileDropped(data->data(kFileMime).toInt(), firmaAt(parent)->id, copy);
        // The window performs the operation, so false is returned even after the signal.
        return false;
    }
    int source = 0;
    QList<int> ids;
    // Parses the mime text again to get the source file id and person ids for the signal.
    if (personsDropAllowed(data, action, parent, &source, &ids))
        emit personsDropped(source, ids, fileAt(parent)->id, copy);
    return false;
}

} // namespace orvina
