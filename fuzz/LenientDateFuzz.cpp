// Dates as clerks type them. A date that is read must be the date that was typed: printed back and
// read again it gives the same day.
#include "FuzzInput.h"
#include "core/LenientDate.h"

#include <cstdlib>

using namespace orvina;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QDate today(2026, 12, 13);
    for (const QString& text : fuzz::lines(data, size)) {
        const QString normalised = normaliseDateSeparators(text);
        if (const auto date = parseLenientDate(normalised, today)) {
            if (!date->isValid())
                abort();
            const QString typed = date->toString(QStringLiteral("d.M.yyyy"));
            if (date->year() > 0 && parseLenientDate(typed, today) != date)
                abort();
        }
        for (int year : {1900, 2000, 2024, 2026})
            if (const auto day = parseDayMonth(normalised, year); day && day->year() != year)
                abort();
    }
    return 0;
}
