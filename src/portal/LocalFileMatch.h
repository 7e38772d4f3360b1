#pragma once
// Finds the local submission file of each listed submission by its correlation id, as the logged-in
// user may see it in the main window's tree: only the user's own organisations (all of them for the
// administrator) and no deleted organisation or file.
#include "portal/PVSSoubRec.h"

#include <QHash>
#include <QString>
#include <memory>

namespace orvina {
class TFirma;
namespace db {
class Attachment;
}
} // namespace orvina

namespace orvina::portal {

class LocalFileMatcher {
public:
    LocalFileMatcher(db::Attachment& database, int userId);

    // Fills the local file and organisation of the items. A database error stops the matching for
    // the rest of the list (the items matched so far keep their files); its text is returned, else
    // an empty text.
    QString match(QList<TPVSSoubRec>& items);

    // The organisation, loaded once per id for the life of the matcher.
    std::shared_ptr<TFirma> firma(int id);

    QString errorText(int number);

private:
    db::Attachment& m_database;
    const int m_userId;
    QHash<int, std::shared_ptr<TFirma>> m_firmy;
};

} // namespace orvina::portal
