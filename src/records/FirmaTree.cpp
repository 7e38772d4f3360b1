/*
 * Reads the organisations of the tree and attaches each file of the agenda to its organisation by
 * id.
 */
#include "records/FirmaTree.h"

#include "db/Fb.h"

#include <QHash>

namespace orvina {

QList<FirmaFiles> LoadFirmaTree(int userId, int agenda, bool hideAccepted, db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    QList<FirmaFiles> tree;
    // Maps an organisation's id to its index in the tree for the files' lookup.
    QHash<int, qsizetype> rowOf;
    for (auto& firma : TFirma::LoadList(userId, transaction)) {
        rowOf.insert(firma->id, tree.size());
        tree.append({std::move(firma), {}});
    }
    // The files come ordered by name, so each organisation's list keeps that order.
    for (auto& file : TSoubor::LoadList(transaction, agenda, hideAccepted, 0, userId)) {
        const auto row = rowOf.constFind(file->firma);
        // A file whose organisation is not in the user's list is left out.
        if (row != rowOf.constEnd())
            tree[*row].files.append(std::move(file));
    }
    transaction.commit();
    return tree;
}

} // namespace orvina
