/*
 * Turns the status records of a list answer into list items and serves the list window with each
 * item's column texts, a summary line and a sort. itemsFromRecords copies the record texts and
 * derives from the status the error flag and icon, and from the time stamp the parsed time. text()
 * and that time are the keys of sortItems, and the icon is what listSummary counts as accepted.
 * The file id, file name and firma of an item are not set here.
 */
#include "portal/PVSSoubRec.h"

#include "portal/Texts.h"
#include "records/Agenda.h"
#include "records/Firma.h"

#include <QCollator>
#include <algorithm>

namespace orvina::portal {

QString TPVSSoubRec::text(int column) const
{
    // The icon column falls to the default and gives an empty text, as does the firma column when
    // no firma is attached.
    switch (column) {
    case ColumnDate:
        return timeStamp;
    case ColumnStatus:
        return statusText(status);
    case ColumnCorrId:
        return corrid;
    case ColumnFile:
        return fileName;
    case ColumnFirma:
        return firma ? firma->nazev : QString();
    case ColumnType:
        return Agenda::displayName(agenda);
    default:
        return {};
    }
}

// Three groups of portal statuses get list words; any other status is returned exactly as
// received, so an unknown status still shows.
QString statusText(const QString& status)
{
    if (status == texts::kSubmissionError)
        return texts::kStatusRejected;
    if (status == texts::kSubmissionResponse)
        return texts::kStatusAccepted;
    if (status == texts::kSubmissionAcknowledgement || status == texts::kSubmissionPoll ||
        status == texts::kSubmissionRequest)
        return texts::kStatusInProgress;
    return status;
}

QDateTime parseListTime(const QString& text)
{
    QDate date;
    QTime time;
    // A blank is looked for first, so a text holding both a blank and a "T" is read as
    // "dd.MM.yyyy". Only the 8 characters after the separator are read as the time, so a trailing
    // fraction such as "10:15:00.5" reads as 10:15:00. A text with neither separator leaves date
    // and time invalid and gives null.
    if (const qsizetype blank = text.indexOf(QLatin1Char(' ')); blank >= 0) {
        date = QDate::fromString(text.left(blank), QStringLiteral("dd.MM.yyyy"));
        time = QTime::fromString(text.mid(blank + 1, 8), QStringLiteral("HH:mm:ss"));
    } else if (const qsizetype t = text.indexOf(QLatin1Char('T')); t >= 0) {
        date = QDate::fromString(text.left(t), QStringLiteral("yyyy-MM-dd"));
        time = QTime::fromString(text.mid(t + 1, 8), QStringLiteral("HH:mm:ss"));
    }
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QList<TPVSSoubRec> itemsFromRecords(const QList<TPVSDataRec>& records, int agenda)
{
    QList<TPVSSoubRec> items;
    for (const TPVSDataRec& record : records) {
        TPVSSoubRec item;
        item.timeStamp = record.TimeStamp;
        item.status = record.Status;
        item.corrid = record.CorrelationID;
        item.agenda = static_cast<quint8>(agenda);
        // Only SUBMISSION_ERROR and SUBMISSION_RESPONSE set an icon; every other status keeps
        // IconNone.
        item.error = record.Status == texts::kSubmissionError;
        if (item.error)
            item.icon = IconRejected;
        else if (record.Status == texts::kSubmissionResponse)
            item.icon = IconAccepted;
        item.time = parseListTime(record.TimeStamp);
        items.append(item);
    }
    return items;
}

QString listSummary(const QList<TPVSSoubRec>& items, int deletedCount)
{
    // Accepted means IconAccepted, which itemsFromRecords sets only for SUBMISSION_RESPONSE. When
    // deletedCount is 0 the third argument is an empty string, so the deleted clause disappears
    // from the summary.
    const auto accepted =
        std::count_if(items.begin(), items.end(), [](const TPVSSoubRec& item) { return item.icon == IconAccepted; });
    return texts::kListSummary.arg(items.size())
        .arg(accepted)
        .arg(deletedCount > 0 ? texts::kListSummaryDeleted.arg(deletedCount) : QString());
}

void sortItems(QList<TPVSSoubRec>& items, int column, bool ascending)
{
    // The icon column and any tag at or beyond ColumnCount leave the order unchanged.
    if (column <= ColumnIcon || column >= ColumnCount)
        return;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto less = [&](const TPVSSoubRec& a, const TPVSSoubRec& b) {
        // The date column compares parsed times rather than texts, because "dd.MM.yyyy" texts
        // would not sort by time.
        if (column == ColumnDate)
            return a.time < b.time;
        return collator.compare(a.text(column), b.text(column)) < 0;
    };
    // Descending order swaps the arguments of the comparison rather than reversing the sorted
    // list, so items with equal keys keep the portal's order in both directions.
    if (ascending)
        std::stable_sort(items.begin(), items.end(), less);
    else
        std::stable_sort(items.begin(), items.end(),
                         [&](const TPVSSoubRec& a, const TPVSSoubRec& b) { return less(b, a); });
}

} // namespace orvina::portal
