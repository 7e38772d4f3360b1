#pragma once
#include "records/Soubor.h"

namespace orvina {

// An organisation with its files of one agenda, as the main window's tree shows them.
struct FirmaFiles {
    std::shared_ptr<TFirma> firma;
    QList<std::shared_ptr<TSoubor>> files;
};

// The organisations of TFirma::LoadList(userId), each with its files of the agenda ordered by name and
// with their person counts, read by two statements in one read-only transaction, so that the tree
// is one consistent picture however many organisations there are. Raises on database errors.
QList<FirmaFiles> LoadFirmaTree(int userId, int agenda, bool hideAccepted, db::Attachment& database = appDatabase());

} // namespace orvina
