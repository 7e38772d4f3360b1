/*
 * Converts pension formats to and from their names and the stored column value.
 */
#include "records/PensionFormat.h"

namespace orvina {

QString PensionFormatName(PensionFormat format)
{
    return format == PensionFormat::Eldp09 ? QStringLiteral("eldp09") : QStringLiteral("reldp");
}

std::optional<PensionFormat> PensionFormatFromName(const QString& name)
{
    // Comparison ignores spaces and case, e.g. " ELDP09 " gives Eldp09.
    const QString wanted = name.trimmed().toLower();
    for (const PensionFormat format : {PensionFormat::Reldp, PensionFormat::Eldp09})
        if (wanted == PensionFormatName(format))
            return format;
    return std::nullopt;
}

PensionFormat PensionFormatFromColumn(int value)
{
    // Only 1 gives Eldp09; 0, negative values and any other number give Reldp.
    return value == static_cast<int>(PensionFormat::Eldp09) ? PensionFormat::Eldp09 : PensionFormat::Reldp;
}

} // namespace orvina
