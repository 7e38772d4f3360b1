/*
 * Turns a database error into text: both codes in brackets, a carriage return, then its message.
 */
#include "import/ImportErrors.h"

#include "db/Fb.h"

namespace orvina {

QString databaseErrorText(const db::FbError& error)
{
    return QStringLiteral("[SQLCode=%1, GDSCode=%2]\r%3")
        .arg(error.sqlCode())
        .arg(error.gdsCode())
        .arg(error.message());
}

} // namespace orvina
