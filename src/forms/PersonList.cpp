/*
 * Builds and shows the person list of one file. A layout is built from the visible rows of
 * columns1 for an agenda, keeping only the column names that columnExpression accepts against the
 * person table's catalogue. The resulting select reads the id, one expression per kept column,
 * then modif. PersonListModel::read appends a where condition that binds ":v" and turns each
 * result row into a PersonRow of display texts. The model holds those rows in memory with an
 * id-to-row hash, which must be rebuilt after every reorder or removal, and it sorts without going
 * back to the database. StoreLayout writes widths and order back, and ListSettings keeps the
 * chosen sort column and direction in the configuration tree.
 */
#include "forms/PersonList.h"

#include "core/Text.h"
#include "datamodule/CfgTree.h"
#include "db/Fb.h"
#include "forms/Texts.h"
#include "platform/Interaction.h"
#include "platform/StartupLog.h"
#include "records/Agenda.h"
#include "records/Zamestnanec.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QtDebug>
#include <algorithm>

namespace orvina {

namespace {
// A layout row whose colname is one of these two markers gets a computed expression instead of a
// table column; BuildLayout gives such columns the field names "jmeno" and "akce".
const QString kNameName = QStringLiteral("?2");
const QString kActionName = QStringLiteral("?100");

// Null gives an empty cell, a date gives dd.MM.yyyy and a date-time adds hh:mm; any other type
// goes through toString.
QString cellText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    default:
        // Values written by older imports carry blanks around them ("12   "); shown as they are,
        // such a number stands apart from its right-aligned neighbours and sorts before them.
        return value.toString().trimmed();
    }
}
} // namespace

// The result indexes the layout's columns; the matching model column is one higher because model
// column 0 is the icon column.
int PersonListLayout::indexOfTag(int tag) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).tag == tag)
            return i;
    return -1;
}

namespace personlist {

// The catalogue keeps unquoted names in upper case and pads them, so the table name is trimmed and
// upper-cased for the lookup and each column name is trimmed, then lower-cased to match
// columnExpression. An unknown table gives an empty set, so every plain column is skipped.
QSet<QString> personTableColumns(int agenda, db::Attachment& database)
{
    QSet<QString> names;
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields "
                                                "where rdb$relation_name = upper(:t)"));
    query.setParam(QStringLiteral("t"), Agenda::personTable(agenda).trimmed());
    query.execute();
    while (query.next())
        names.insert(query.value(0).toString().toLower());
    return names;
}

// The two markers are checked before the catalogue, so they never need to be table columns. Any
// other name must be in tableColumns; for example "rodcis" in the set gives p."RODCIS" as
// "RODCIS", quoted in the catalogue's upper case and aliased to the same name.
QString columnExpression(const QString& colname, const QSet<QString>& tableColumns)
{
    const QString name = kvTrim(colname);
    if (name == kNameName)
        return QStringLiteral(" (prijmeni || ' ' || coalesce(jmeno, '') || ' ' || coalesce(titul, ''))  as jmeno");
    if (name == kActionName)
        return QStringLiteral(" case when (sber = 1) then 'sběr' when (akce = 1) then 'přihláška' when (akce = 3) "
                              "then 'změna' when (akce = 2) then 'odhláška' when (akce = 5) then 'oprava' end as "
                              "akce ");
    // Only the person table's own columns, quoted as the catalogue names them: the layout table
    // is data, and whoever can write it must not be able to put SQL into every user's list.
    const QString lower = name.toLower();
    if (!tableColumns.contains(lower))
        return {};
    return QStringLiteral("p.\"%1\" as \"%2\"").arg(lower.toUpper(), lower.toUpper());
}

PersonListLayout BuildLayout(int agenda, db::Attachment& database)
{
    // The catalogue is read in its own transaction before the layout query opens.
    const QSet<QString> tableColumns = personTableColumns(agenda, database);
    PersonListLayout layout;
    layout.agenda = agenda;
    // The column order is fixed: read() takes the id from result column 0, the layout columns from
    // 1 to count and modif from count + 1, so an expression is appended only together with its
    // ListColumn.
    QStringList lines{QStringLiteral("select p.id")};
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, QStringLiteral("select tag, width, alignment, caption, colname from columns1 "
                                                "where (visible = 1) and (typ = :typ) order by placing, tag"));
    query.setParam(QStringLiteral("typ"), agenda);
    query.execute();
    while (query.next()) {
        const QString colname = kvTrim(query.value(4).toString());
        const QString expression = columnExpression(colname, tableColumns);
        // A rejected row adds neither an expression nor a column, which keeps the two in step.
        if (expression.isEmpty()) {
            const QString note = QStringLiteral("columns1: typ %1, tag %2, colname \"%3\" skipped")
                                     .arg(agenda)
                                     .arg(query.value(0).toInt())
                                     .arg(colname);
            qWarning().noquote() << note;
            logEntry(QStringLiteral("PersonList"), note);
            continue;
        }
        lines.append(QStringLiteral(", ") + expression);
        ListColumn column;
        column.tag = query.value(0).toInt();
        // A stored width of 5 becomes 20 and one of 1000 becomes 600.
        column.width = std::clamp(query.value(1).toInt(), kMinColumnWidth, kMaxColumnWidth);
        column.alignment = query.value(2).toInt();
        column.caption = query.value(3).toString();
        column.field = colname == kNameName     ? QStringLiteral("jmeno")
                       : colname == kActionName ? QStringLiteral("akce")
                                                : colname.toLower();
        layout.columns.append(column);
    }
    lines.append(QStringLiteral(", p.modif"));
    lines.append(QStringLiteral(" from ") + Agenda::personTableJoined(agenda));
    layout.select = lines.join(QString());
    return layout;
}

// Shown columns keep their display order, and the remaining stored tags follow in placing/tag
// order with their stored widths. Placing is then renumbered from 1. For example, shown
// [(7,80),(2,150)] with stored tags 2, 5 and 7 gives placing 1 for tag 7, 2 for tag 2 and 3 for
// tag 5. The commit is reached only when every update succeeds.
bool StoreLayout(int agenda, const QList<std::pair<int, int>>& shown, db::Attachment& database)
{
    try {
        db::Transaction transaction(database, db::TransactionKind::ReadWrite);
        QList<std::pair<int, int>> all = shown;
        {
            // This query is confined to its own scope, so it is destroyed before the updates run
            // in the same transaction.
            db::Query rest(transaction,
                           QStringLiteral("select tag, width from columns1 where typ = :typ order by placing, tag"));
            rest.setParam(QStringLiteral("typ"), agenda);
            rest.execute();
            while (rest.next()) {
                const int tag = rest.value(0).toInt();
                if (std::none_of(shown.begin(), shown.end(), [tag](const auto& c) { return c.first == tag; }))
                    all.append({tag, rest.value(1).toInt()});
            }
        }
        db::Query update(transaction, QStringLiteral("update columns1 set width = :width, placing = :placing "
                                                     "where (tag = :tag) and (typ = :typ)"));
        for (int i = 0; i < all.size(); ++i) {
            update.setParam(QStringLiteral("width"), all.at(i).second);
            update.setParam(QStringLiteral("placing"), i + 1);
            update.setParam(QStringLiteral("tag"), all.at(i).first);
            update.setParam(QStringLiteral("typ"), agenda);
            update.execute();
        }
        transaction.commit();
        return true;
    } catch (const std::exception& error) {
        // The layout is a convenience; a failed store must not disturb the work.
        logEntry(QStringLiteral("PersonList"), QString::fromUtf8(error.what()));
        return false;
    }
}

// Tag 0 means the icon column, with the stored direction. A tag that is no longer shown also falls
// back to the icon column, but ascending and with fallback set. A tag found at layout index 2
// gives model column 3.
SortChoice ChooseSort(const PersonListLayout& layout, const ListSettings& settings)
{
    if (settings.sortedColumnTag == 0)
        return {0, settings.sortedAscending, false};
    const int index = layout.indexOfTag(settings.sortedColumnTag);
    if (index < 0)
        return {0, true, true};
    return {index + 1, settings.sortedAscending, false};
}

// With list [10,11,12,13] and deleted [11,12], the last deleted position is 2 and 13 is returned;
// with deleted [13], nothing follows, so the backward scan returns 12. Deleted ids not in the list
// leave last at -1, so the first row is returned; an empty list gives 0.
int PersonAfterDelete(const QList<int>& listOrder, const QList<int>& deleted)
{
    const QSet<int> gone(deleted.begin(), deleted.end());
    qsizetype last = -1;
    for (qsizetype i = 0; i < listOrder.size(); ++i)
        if (gone.contains(listOrder.at(i)))
            last = i;
    for (qsizetype i = last + 1; i < listOrder.size(); ++i)
        if (!gone.contains(listOrder.at(i)))
            return listOrder.at(i);
    for (qsizetype i = listOrder.size() - 1; i >= 0; --i)
        if (!gone.contains(listOrder.at(i)))
            return listOrder.at(i);
    return 0;
}

bool DeletePersons(const QList<int>& ids, int agenda, db::Attachment& database)
{
    if (ids.isEmpty())
        return false;
    // Two or more persons take the few/many plural form, whose single form is left empty because a
    // count of 1 never reaches it; the count is then filled into the text.
    const QString question =
        ids.size() == 1 ? texts::kLideDeleteOne
                        : czechPlural(ids.size(), {}, texts::kLideDeleteFew, texts::kLideDeleteMany).arg(ids.size());
    // Yes is the default answer; anything else leaves the persons untouched. Exceptions from the
    // deletion itself are not caught here.
    if (interaction().message({MessageKind::Confirmation, question, texts::kLideDeleteCaption, Buttons::YesNo,
                               Answer::Yes}) != Answer::Yes)
        return false;
    TZamestnanec::DeletePersons(ids, agenda, database);
    return true;
}

// When the focused id is not among the selected, removeOne fails and the list comes back
// unchanged; [4,7,9] with 7 focused gives [7,4,9].
QList<int> FocusedFirst(const QList<int>& selectedInListOrder, int focusedId)
{
    QList<int> ids = selectedInListOrder;
    if (ids.removeOne(focusedId))
        ids.prepend(focusedId);
    return ids;
}

bool CopyOrMovePersons(const QList<int>& ids, const TSoubor& target, bool copy, db::Attachment& database)
{
    // A busy target is rejected before the user is asked anything.
    if (ids.isEmpty() || target.busy())
        return false;
    const QString question =
        texts::kLideCopyMoveQuestion.arg(copy ? texts::kLideVerbCopy : texts::kLideVerbMove, target.nazev());
    if (!interaction().confirm(question))
        return false;
    TZamestnanec::CopyOrMovePersons(ids, target, copy, database);
    return true;
}

} // namespace personlist

// A file with id 0 is rejected, as is the list's own file, a read-only file and a file of another
// agenda.
bool PersonTargetAllowed(const TargetFile& file, int currentFileId, int agenda)
{
    return file.id != 0 && file.id != currentFileId && !file.readOnly && file.agenda == agenda;
}

QString ListSettings::path(const QString& owner, const QString& list, int agenda)
{
    return QStringLiteral("LastUsed\\Forms\\%1\\%2\\%3").arg(owner, list, Agenda::keyWord(agenda));
}

// Missing keys give sort by the icon column, ascending, and report on.
ListSettings ListSettings::load(TDataCfgTree& tree, const QString& path)
{
    TDataCfg section(tree, path);
    ListSettings settings;
    settings.sortedColumnTag = section.ReadInteger(QStringLiteral("SortedColumnTag"), 0);
    settings.sortedAscending = section.ReadBool(QStringLiteral("SortedAscending"), true);
    settings.report = section.ReadBool(QStringLiteral("Report"), true);
    return settings;
}

void ListSettings::save(TDataCfgTree& tree, const QString& path) const
{
    TDataCfg section(tree, path);
    section.WriteInteger(QStringLiteral("SortedColumnTag"), sortedColumnTag);
    section.WriteBool(QStringLiteral("SortedAscending"), sortedAscending);
    section.WriteBool(QStringLiteral("Report"), report);
}

// Numeric mode is off, so "10" sorts before "9" as text. The collator keeps its default locale.
PersonListModel::PersonListModel(QObject* parent) : QAbstractItemModel(parent)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(false);
}

// Old rows are dropped because their texts follow the previous columns. The sort column survives
// when it still exists; valid values run from 0 to the number of layout columns.
void PersonListModel::setLayout(const PersonListLayout& layout)
{
    beginResetModel();
    m_layout = layout;
    m_rows.clear();
    m_rowOfId.clear();
    if (m_sortColumn > m_layout.columns.size())
        m_sortColumn = 0;
    endResetModel();
}

// The condition is appended directly to the select, so it must start with a space and refer to
// ":v". Each row gets exactly one text per layout column.
QList<PersonRow> PersonListModel::read(const PersonListLayout& layout, const QString& condition, int value,
                                       db::Attachment& database)
{
    QList<PersonRow> rows;
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, layout.select + condition);
    query.setParam(QStringLiteral("v"), value);
    query.execute();
    const int count = int(layout.columns.size());
    while (query.next()) {
        PersonRow row;
        row.id = query.value(0).toInt();
        row.texts.reserve(count);
        for (int i = 0; i < count; ++i)
            row.texts.append(cellText(query.value(i + 1)));
        row.modif = query.value(count + 1).toInt();
        rows.append(std::move(row));
    }
    return rows;
}

void PersonListModel::load(int fileId, db::Attachment& database)
{
    setRows(read(m_layout, QStringLiteral(" where soubor = :v"), fileId, database));
}

// Rows are sorted by the current column and order inside the reset, so views only ever see the
// sorted list.
void PersonListModel::setRows(QList<PersonRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    sortRows();
    endResetModel();
}

void PersonListModel::clear()
{
    setRows({});
}

// The person is read before the row check, so the query runs even for a person who is not listed.
// A person who is gone is removed, with the id index rebuilt before endRemoveRows. Re-sorting goes
// through sort() so that persistent indexes, such as the selection, follow their rows.
bool PersonListModel::refreshRow(int personId, bool resort, db::Attachment& database)
{
    const int row = rowOfId(personId);
    const QList<PersonRow> found = read(m_layout, QStringLiteral(" where p.id = :v"), personId, database);
    if (row < 0)
        return false;
    if (found.isEmpty()) {
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        rebuildIndex();
        endRemoveRows();
        return false;
    }
    m_rows[row] = found.first();
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    if (resort)
        sort(m_sortColumn, m_sortOrder);
    return true;
}

// Only column 0 is signalled, because modif feeds only the icon column's decoration.
void PersonListModel::setModif(int personId, int modif)
{
    const int row = rowOfId(personId);
    if (row < 0)
        return;
    m_rows[row].modif = modif;
    emit dataChanged(index(row, 0), index(row, 0));
}

// The list is flat: rows run from 0 to size - 1 and columns from 0 to the number of layout
// columns.
QModelIndex PersonListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= m_rows.size() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex PersonListModel::parent(const QModelIndex&) const
{
    return {};
}

int PersonListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PersonListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_layout.columns.size()) + 1;
}

// Column 0 has no text and takes its decoration from the provider when one is set. Column n shows
// texts[n-1], and value() yields empty text for a short list. Alignment 1 gives right, 2 gives
// centre and anything else gives left, always vertically centred. IdRole and ModifRole answer on
// every column.
QVariant PersonListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    const PersonRow& row = m_rows.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return column == 0 ? QVariant() : QVariant(row.texts.value(column - 1));
    case Qt::DecorationRole:
        return column == 0 && m_icon ? m_icon(row.modif) : QVariant();
    case Qt::TextAlignmentRole: {
        if (column == 0)
            return {};
        const int alignment = m_layout.columns.at(column - 1).alignment;
        const Qt::Alignment horizontal = alignment == 1   ? Qt::AlignRight
                                         : alignment == 2 ? Qt::AlignHCenter
                                                          : Qt::AlignLeft;
        return QVariant::fromValue(Qt::Alignment(horizontal | Qt::AlignVCenter));
    }
    case IdRole:
        return row.id;
    case ModifRole:
        return row.modif;
    default:
        return {};
    }
}

// Section 0, the icon column, has no header; UserRole gives the column's layout tag.
QVariant PersonListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section <= 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_layout.columns.at(section - 1).caption;
    if (role == Qt::UserRole)
        return m_layout.columns.at(section - 1).tag;
    return {};
}

Qt::ItemFlags PersonListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

// A column out of range sorts by id. Each persistent index is first turned into its row's id, and
// after sortRows has rebuilt the hash, it is mapped back to that id's new row in the same column.
void PersonListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        column = 0;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<int> ids;
    ids.reserve(before.size());
    for (const QModelIndex& index : before)
        ids.append(m_rows.at(index.row()).id);
    m_sortColumn = column;
    m_sortOrder = order;
    sortRows();
    QModelIndexList after;
    after.reserve(before.size());
    for (int i = 0; i < before.size(); ++i)
        after.append(index(rowOfId(ids.at(i)), before.at(i).column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Both branches use a stable sort, so rows with equal keys keep their previous relative order.
void PersonListModel::sortRows()
{
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    if (m_sortColumn == 0) {
        std::stable_sort(m_rows.begin(), m_rows.end(), [ascending](const PersonRow& a, const PersonRow& b) {
            return ascending ? a.id < b.id : b.id < a.id;
        });
    } else {
        // One collation key per row, so that a large list compares keys rather than texts.
        const int text = m_sortColumn - 1;
        // Each pair holds a row's key and its original position, and rows are moved out of m_rows
        // by that position.
        QList<std::pair<QCollatorSortKey, qsizetype>> keys;
        keys.reserve(m_rows.size());
        // The "C" collation compares code points and keeps case in its keys.
        const bool fold = m_collator.locale().language() == QLocale::C;
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            const QString& value = m_rows.at(i).texts.at(text);
            keys.append({m_collator.sortKey(fold ? value.toCaseFolded() : value), i});
        }
        std::stable_sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
            return ascending ? a.first.compare(b.first) < 0 : b.first.compare(a.first) < 0;
        });
        QList<PersonRow> sorted;
        sorted.reserve(m_rows.size());
        for (const auto& key : keys)
            sorted.append(std::move(m_rows[key.second]));
        m_rows = std::move(sorted);
    }
    // Every reorder changes row numbers, so rowOfId would give stale rows without this rebuild.
    rebuildIndex();
}

// The hash maps each id to its row; if an id appears twice, its last row wins.
void PersonListModel::rebuildIndex()
{
    m_rowOfId.clear();
    m_rowOfId.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        m_rowOfId.insert(m_rows.at(i).id, i);
}

} // namespace orvina
