#pragma once
#include "records/FirmaTree.h"

#include <QAbstractItemModel>
#include <QHash>
#include <memory>

namespace orvina {

// The organisations of the main window (level 0) with their files of one agenda (level 1). The
// records belong to the model; an id index finds a node without scanning.
class MainTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    using FirmaNode = FirmaFiles;

    static inline const QString kFileMime = QStringLiteral("application/x-orvina-file");
    // Dragged persons: the source file id followed by the person ids, as text separated by ";".
    static inline const QString kPersonsMime = QStringLiteral("application/x-orvina-persons");
    enum Role { IdRole = Qt::UserRole + 1, LevelRole };

    using QAbstractItemModel::QAbstractItemModel;

    void reset(QList<FirmaNode> nodes);
    void clear() { reset({}); }
    const QList<FirmaNode>& nodes() const { return m_nodes; }
    QList<std::shared_ptr<TFirma>> firmas() const;

    static int level(const QModelIndex& index) { return index.isValid() ? (index.internalId() == 0 ? 0 : 1) : -1; }
    TFirma* firmaAt(const QModelIndex& index) const; // the organisation of the node or of its file
    TSoubor* fileAt(const QModelIndex& index) const; // only for a file node
    // The same records shared, for a holder that must outlive a reload.
    std::shared_ptr<TFirma> sharedFirmaAt(const QModelIndex& index) const;
    std::shared_ptr<TSoubor> sharedFileAt(const QModelIndex& index) const;
    // The first node (in tree order) whose record has the id.
    QModelIndex indexOfId(int id) const;
    QModelIndex indexOfFile(int fileId) const;
    TSoubor* fileById(int fileId) const { return fileAt(indexOfFile(fileId)); }
    // Tells the views that a file record changed (icon, font, name).
    void fileChanged(int fileId);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    // Never changes the model itself: the window asks, runs the operation and reloads.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    static QMimeData* personsMimeData(int sourceFileId, const QList<int>& personIds);

signals:
    void fileDropped(int fileId, int firmaId, bool copy);
    void personsDropped(int sourceFileId, const QList<int>& personIds, int targetFileId, bool copy);

private:
    struct Place {
        int firmaRow = -1;
        int fileRow = -1; // -1: the organisation itself
    };
    bool personsDropAllowed(const QMimeData* data, Qt::DropAction action, const QModelIndex& target,
                            int* sourceFileId = nullptr, QList<int>* ids = nullptr) const;

    QList<FirmaNode> m_nodes;
    QHash<int, Place> m_index;
};

} // namespace orvina
