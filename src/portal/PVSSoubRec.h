#pragma once
// The submissions the portal lists for a sender, as the list window shows, sorts and prints them.
#include "portal/PVSTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

namespace orvina {
class TFirma;
}

namespace orvina::portal {

// Columns of the list, by tag.
enum PodaniListColumn : int {
    ColumnIcon = 0,
    ColumnDate = 1,
    ColumnStatus = 2,
    ColumnCorrId = 3,
    ColumnFile = 4,
    ColumnFirma = 5,
    ColumnType = 6,
    ColumnCount = 7,
};

// Icons of the first column.
enum PodaniListIcon : int { IconNone = -1, IconAccepted = 0, IconRejected = 1 };

// One listed submission.
struct TPVSSoubRec {
    int fileId = 0; // 0: no local file has the correlation id
    QString fileName;
    QString corrid;
    bool error = false; // the portal's status is "SUBMISSION_ERROR"
    qint32 responseCode = 0;
    QDateTime time; // null when the time stamp does not read
    std::shared_ptr<TFirma> firma;
    quint8 agenda = 0;
    QString timeStamp; // as listed
    QString status;    // as listed
    int icon = IconNone;

    // The text of a column (empty for the icon column).
    QString text(int column) const;
};

// A listed time stamp: "dd.mm.yyyy hh:nn:ss" when it holds a blank, else "yyyy-mm-ddThh:nn:ss";
// null when it reads neither way.
QDateTime parseListTime(const QString& text);
// The portal's status ("SUBMISSION_ERROR" ...) in the words of the list.
QString statusText(const QString& status);

// The items of a list answer, in the portal's order, without local files.
QList<TPVSSoubRec> itemsFromRecords(const QList<TPVSDataRec>& records, int agenda);

// "Celkem %d podání, %d přijato" with ", %d vymazáno" when something was deleted in this window.
QString listSummary(const QList<TPVSSoubRec>& items, int deletedCount);

// By the time for the date column, else by the column's text in the user's locale, ignoring case;
// the icon column does not sort. Stable, so equal keys keep the portal's order.
void sortItems(QList<TPVSSoubRec>& items, int column, bool ascending);

} // namespace orvina::portal
