/*
 * Switches only the C library's character type to UTF-8, and only when the current codeset is not
 * UTF-8 already.
 */
#include "platform/FileNameEncoding.h"

#include <QByteArray>
#include <clocale>
#include <langinfo.h>

namespace orvina {

void useUtf8FileNames()
{
    const QByteArray codeset = QByteArray(nl_langinfo(CODESET)).toUpper();
    if (codeset == "UTF-8" || codeset == "UTF8")
        return;
    // Systems spell this locale in either way; if neither exists, the locale is left as it was.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "C.utf8");
}

} // namespace orvina
