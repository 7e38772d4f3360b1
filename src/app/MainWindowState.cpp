/*
 * The widget-free logic of the main window. It picks node images and builds status-bar texts from
 * plain values. It reads and writes the remembered layout and the expanded tree ids in the
 * settings tree, keyed by the agenda short names from `AgendaName`. It keeps the list of finished
 * sessions without duplicates and runs single-value read-only queries. It also holds the globally
 * installed `SendingSessions` object.
 */
#include "app/MainWindowState.h"

#include "core/DateTimeFormat.h"
#include "core/Text.h"
#include "datamodule/CfgTree.h"
#include "datamodule/DataModule.h"
#include "datamodule/Texts.h"
#include "db/Fb.h"

namespace orvina {

namespace mainwin {

// For example, 0 persons with a running session still gives `FileEmpty`; a state of 0 or any value
// outside 1 to 5 gives `FileNew`.
NodeImage fileImage(int personCount, bool busy, int stav)
{
    if (personCount <= 0)
        return NodeImage::FileEmpty;
    if (busy)
        return NodeImage::FileCommunication;
    switch (stav) {
    case 1:
        return NodeImage::FileSaved;
    case 2:
        return NodeImage::FileCommunication;
    case 3:
        return NodeImage::FileSent;
    case 4:
        return NodeImage::FileAccepted;
    case 5:
        return NodeImage::FileRefused;
    default:
        return NodeImage::FileNew;
    }
}

void Layout::read(TDataCfgTree& tree)
{
    TDataCfg section(tree, kLayoutSection);
    toolbarVisible = section.ReadBool(kToolbarName, true);
    hideTaked = section.ReadBool(QStringLiteral("HideTaked"), false);
    leftPanelWidth = section.ReadInteger(QStringLiteral("LeftPanelWidth"), kDefaultLeftWidth);
    bottomPanelHeight = section.ReadInteger(QStringLiteral("BottomPanelHeight"), kDefaultBottomHeight);
    bottomPanelVisible = section.ReadBool(QStringLiteral("BottomPanelVisible"), true);
    // Only indices 1 and 2 of `lastId` are used, under keys such as "LastID_Duch" and
    // "LastID_Nem".
    for (int agenda = 1; agenda <= 2; ++agenda)
        lastId[agenda] = section.ReadInteger(QStringLiteral("LastID_") + AgendaName(agenda, false), 0);
    // Any stored text other than "Nem" reads as agenda 1.
    agenda = AgendaFromShortName(section.ReadString(QStringLiteral("Agenda"), AgendaName(1, false)));
    pageSouborTab = section.ReadInteger(QStringLiteral("PageSouborTab"), 0);
}

void Layout::write(TDataCfgTree& tree) const
{
    TDataCfg section(tree, kLayoutSection);
    section.WriteBool(kToolbarName, toolbarVisible);
    section.WriteBool(QStringLiteral("BottomPanelVisible"), bottomPanelVisible);
    section.WriteInteger(QStringLiteral("LeftPanelWidth"), leftPanelWidth);
    section.WriteInteger(QStringLiteral("BottomPanelHeight"), bottomPanelHeight);
    for (int a = 1; a <= 2; ++a)
        section.WriteInteger(QStringLiteral("LastID_") + AgendaName(a, false), lastId[a]);
    // An agenda other than 1 or 2 is written as "?", which reads back as agenda 1.
    section.WriteString(QStringLiteral("Agenda"), AgendaName(agenda, false));
    section.WriteInteger(QStringLiteral("PageSouborTab"), pageSouborTab);
    section.WriteBool(QStringLiteral("HideTaked"), hideTaked);
}

QString joinIds(const QList<int>& ids)
{
    QStringList parts;
    for (int id : ids)
        parts.append(QString::number(id));
    // An empty list gives an empty text, which `splitIds` turns back into an empty list.
    return parts.join(QLatin1Char(';'));
}

QList<int> splitIds(const QString& text)
{
    QList<int> ids;
    // Empty parts and parts that are not whole numbers are dropped: "3; x;;7" gives [3, 7].
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = kvTrim(part).toInt(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

QList<int> readExpansion(TDataCfgTree& tree, int agenda)
{
    TDataCfg section(tree, kExpansionSection);
    // A missing or empty value yields an empty list.
    return splitIds(section.ReadString(AgendaName(agenda, false)));
}

void writeExpansion(TDataCfgTree& tree, int agenda, const QList<int>& ids)
{
    TDataCfg section(tree, kExpansionSection);
    section.WriteString(AgendaName(agenda, false), joinIds(ids));
}

bool FinishedSessions::add(int agenda, int fileId)
{
    const Entry entry{agenda, fileId};
    // Duplicates are judged by both agenda and file, so the same file may be listed once for each
    // agenda.
    if (m_entries.contains(entry))
        return false;
    m_entries.append(entry);
    return true;
}

bool FinishedSessions::remove(int fileId)
{
    // Drops every entry of the file, whatever its agenda.
    return m_entries.removeIf([fileId](const Entry& entry) { return entry.fileId == fileId; }) > 0;
}

std::optional<FinishedSessions::Entry> FinishedSessions::first() const
{
    if (m_entries.isEmpty())
        return std::nullopt;
    // The oldest entry still listed, since `add` appends.
    return m_entries.first();
}

QString personsText(int count)
{
    return QString::number(count) + czechPlural(count, texts::kPersonOne, texts::kPersonFew, texts::kPersonMany);
}

QString yearText(int agenda, int year)
{
    // Only agenda 1 shows a year; other agendas get an empty text.
    return agenda == 1 ? texts::kStatusYear + QString::number(year) : QString();
}

QString sendTimeText(const QDateTime& sent)
{
    // An invalid time gives an empty text instead of a formatted one.
    return sent.isValid() ? formatDateTime(QStringLiteral("ddddd h:nn"), sent) : QString();
}

QString fileStateText(bool busy, int stav, const QString& stateText, int errorCount)
{
    // A running session hides both the stored state and the error count.
    if (busy)
        return texts::kStatusBusy;
    // State 5 appends the error count, for example the state text plus the errors label plus "3".
    if (stav == 5)
        return stateText + texts::kStatusErrors + QString::number(errorCount);
    return stateText;
}

QString firmaStatusText(int certificateDays, bool showOwner, int owner, const QString& ownerName)
{
    // A value of 0 or below, or over 100, gives no warning and falls through to the owner line.
    if (certificateDays >= 1 && certificateDays <= 100)
        return texts::kCertificateExpires.arg(certificateDays);
    if (!showOwner)
        return {};
    // An owner id below 1 means the organisation belongs to no user.
    return owner < 1 ? texts::kFirmaWithoutUser : texts::kFirmaOfUser.arg(ownerName);
}

namespace queries {

namespace {
QVariant scalar(db::Attachment& database, const QString& sql, const QString& name, const QVariant& value)
{
    try {
        // A read-only transaction takes at most one named parameter and returns the first column
        // of the first row, or an empty value when no row comes back.
        db::Transaction transaction(database, db::TransactionKind::ReadOnly);
        db::Query query(transaction, sql);
        if (!name.isEmpty())
            query.setParam(name, value);
        query.execute();
        const QVariant result = query.next() ? query.value(0) : QVariant();
        transaction.commit();
        return result;
    } catch (const db::FbError&) {
        return {};
    }
}
} // namespace

QString note(db::Attachment& database, const QString& table, int id)
{
    // The table is one of the program's own names, never outside input.
    return scalar(database, QStringLiteral("select poznamka from %1 where id = :id").arg(kvTrim(table)),
                  QStringLiteral("id"), id)
        .toString();
}

int userCount(db::Attachment& database)
{
    return scalar(database, QStringLiteral("select count(*) from uziv"), {}, {}).toInt();
}

QString userName(db::Attachment& database, int userId)
{
    return kvTrim(
        scalar(database, QStringLiteral("select nazev from uziv where id = :id"), QStringLiteral("id"), userId)
            .toString());
}

int errorCount(db::Attachment& database, int fileId)
{
    return scalar(database, QStringLiteral("select count(*) from p_errors where soubor = :s"), QStringLiteral("s"),
                  fileId)
        .toInt();
}

} // namespace queries

} // namespace mainwin

namespace {
// Null until something is installed; `install` replaces any earlier object and also accepts null.
SendingSessions* g_sessions = nullptr;
}

void SendingSessions::install(SendingSessions* sessions)
{
    g_sessions = sessions;
}
SendingSessions* SendingSessions::installed()
{
    return g_sessions;
}

} // namespace orvina
