/*
 * Maps agenda numbers to their names, codes and person tables by passing them to the data module's
 * helpers.
 */
#include "records/Agenda.h"

#include "datamodule/DataModule.h"

namespace orvina::Agenda {

QString displayName(int agenda)
{
    return AgendaName(agenda, true);
}
QString keyWord(int agenda)
{
    return AgendaName(agenda, false);
}
QString documentCode(int agenda)
{
    return FormName(agenda);
}
int fromKeyWord(const QString& keyWord)
{
    return AgendaFromShortName(keyWord);
}

QString personTable(int agenda)
{
    switch (agenda) {
    case Pension:
        return QStringLiteral(" p_eldp ");
    case Sickness:
        return QStringLiteral(" p_prodhl ");
    default:
        return QStringLiteral(" !!!ERROR!!! ");
    }
}

QString personTableJoined(int agenda)
{
    // The padded table name lets the alias follow directly, e.g. " p_eldp " gives " p_eldp p join
    // soubory on p.soubor = soubory.id ".
    return personTable(agenda) + QStringLiteral("p join soubory on p.soubor = soubory.id ");
}

} // namespace orvina::Agenda
