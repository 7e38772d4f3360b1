#pragma once
#include "records/Firma.h"

#include <QList>

namespace orvina {

class TSoubor;

// Operations on the insured persons of a file (rows of the agenda's person table).
class TZamestnanec {
public:
    TZamestnanec() = delete;

    // 0: empty; with thousands "%.5d", else "%.3d" (a numeric country code abroad).
    static QString FormatPsc(int psc);
    // "Surname First Title" of a person; empty when the read fails.
    static QString DisplayName(int personId, int agenda, db::Attachment& database = appDatabase());
    static void DeletePersons(const QList<int>& ids, int agenda, db::Attachment& database = appDatabase());
    static void SetModif(int personId, int agenda, int value, db::Attachment& database = appDatabase());
    // Copies or moves the persons into a file of the same agenda, in list order, in one transaction.
    static void CopyOrMovePersons(const QList<int>& ids, const TSoubor& target, bool copy,
                                  db::Attachment& database = appDatabase());
};

} // namespace orvina
