#pragma once
#include "records/Firma.h"

#include <QString>

namespace orvina {

// The post-office name of a postal code from the code list "posty"; the empty text when the code is
// blank, unknown or the lookup fails (an address without a post office is still an address).
QString PostaByPsc(const QString& psc, db::Attachment& database = appDatabase());

} // namespace orvina
