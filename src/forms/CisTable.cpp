/*
 * Backs the editing of code-list tables. IncrementalSearch builds the type-ahead text, and the
 * CisTableDef factories describe two tables: query, key, columns and refusal message.
 * CisTableModel keeps rows as trimmed strings loaded by open and tracks at most one edit row
 * through Browse, Edit and Insert. insertNew or edit starts an edit, setData changes cells, post
 * writes an insert or update in its own transaction and reloads, cancel reverts, and remove
 * deletes by key. CisLayout saves and restores each form's sort field and column widths in the
 * configuration tree.
 */
#include "forms/CisTable.h"

#include "core/Text.h"
#include "datamodule/CfgTree.h"
#include "db/Fb.h"
#include "forms/Texts.h"
#include "platform/Interaction.h"

#include <algorithm>

namespace orvina {

QString IncrementalSearch::candidate(QChar c, const QDateTime& now)
{
    // With no earlier key press the gap counts as longer than the pause, so the search starts
    // afresh.
    const qint64 gap = m_last.isValid() ? m_last.msecsTo(now) : m_pauseMs + 1;
    // m_inclusive decides a gap equal to the pause: with a 1000 ms pause and a 1000 ms gap, the
    // inclusive mode restarts and the other mode continues.
    const bool afresh = m_inclusive ? gap >= m_pauseMs : gap > m_pauseMs;
    m_last = now;
    if (afresh)
        m_text.clear();
    // Only returns the candidate; m_text is not appended here.
    return m_text + c.toUpper();
}

CisTableDef CisTableDef::posty()
{
    CisTableDef def;
    def.formName = QStringLiteral("FormCisPosty");
    def.select = QStringLiteral("select PSC, POSTA from posty");
    def.table = QStringLiteral("posty");
    def.key = QStringLiteral("PSC");
    def.columns = {{QStringLiteral("PSC"), texts::kCisPsc, 5, QStringLiteral("99999;_")},
                   {QStringLiteral("POSTA"), texts::kCisPosta, 50, {}}};
    // A non-empty updateFields makes post always update POSTA, whether or not it changed.
    def.updateFields = {QStringLiteral("POSTA")};
    // Only the name is ever updated; a changed postal code would silently stay unsaved.
    def.keyEditable = false;
    def.refusedMessage = texts::kCisPostyRefused;
    return def;
}

CisTableDef CisTableDef::staty()
{
    CisTableDef def;
    def.formName = QStringLiteral("FormCisStaty");
    def.select = QStringLiteral("select ID, ALPHA2, NAME_CZ, NAME_EN from ci_staty_iso");
    def.table = QStringLiteral("CI_STATY_ISO");
    def.key = QStringLiteral("ID");
    def.columns = {{QStringLiteral("ID"), texts::kCisStatKod, 3, QStringLiteral("999;_")},
                   {QStringLiteral("ALPHA2"), texts::kCisStatId, 2, QStringLiteral(">AA;_"), true, true},
                   {QStringLiteral("NAME_CZ"), texts::kCisStatName, 50, {}},
                   {QStringLiteral("NAME_EN"), texts::kCisStatNameEn, 50, {}}};
    def.refusedMessage = texts::kCisStatyRefused;
    return def;
}

CisTableModel::CisTableModel(CisTableDef def, db::Attachment& database, QObject* parent)
    : QAbstractTableModel(parent), m_def(std::move(def)), m_database(database)
{
}

int CisTableModel::fieldIndex(const QString& field) const
{
    for (int i = 0; i < m_def.columns.size(); ++i)
        if (m_def.columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int CisTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}
int CisTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_def.columns.size());
}

QVariant CisTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_rows[index.row()].value(index.column());
}

QVariant CisTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_def.columns.size())
        return {};
    return m_def.columns[section].caption;
}

Qt::ItemFlags CisTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only the edit row is editable, and its key column only when keyEditable is set or a new row
    // is being inserted.
    if (index.isValid() && index.row() == editRow()) {
        const bool key = m_def.columns[index.column()].field == m_def.key;
        if (!key || m_def.keyEditable || m_state == State::Insert)
            flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool CisTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const CisColumn& column = m_def.columns[index.column()];
    QString text = value.toString();
    if (column.lettersOnly)
        text.removeIf([](QChar c) { return !((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')); });
    text = text.left(column.width);
    if (column.upperCase)
        text = text.toUpper();
    m_rows[index.row()][index.column()] = text;
    emit dataChanged(index, index);
    return true;
}

void CisTableModel::open()
{
    QList<QStringList> rows;
    // Rows are read into a local list first; a failing query throws before the model is reset and
    // leaves it unchanged.
    db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, m_def.select);
    query.execute();
    while (query.next()) {
        QStringList row;
        for (const CisColumn& column : m_def.columns)
            row.append(kvTrim(query.value(column.field).toString()));
        rows.append(row);
    }
    transaction.commit();
    beginResetModel();
    m_rows = rows;
    m_state = State::Browse;
    m_editRow = -1;
    m_open = true;
    // The remembered sort is applied again after every load.
    if (const int c = fieldIndex(m_sortField); c >= 0)
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [c](const QStringList& a, const QStringList& b) { return a[c].localeAwareCompare(b[c]) < 0; });
    endResetModel();
}

QString CisTableModel::value(int row, const QString& field) const
{
    const int c = fieldIndex(field);
    return row >= 0 && row < m_rows.size() && c >= 0 ? m_rows[row][c] : QString();
}

void CisTableModel::sortBy(const QString& field)
{
    // Stores the column's own spelling of the field; an unknown field clears the sort for later
    // loads without reordering the current rows.
    m_sortField = fieldIndex(field) >= 0 ? m_def.columns[fieldIndex(field)].field : QString();
    // Before open, the sort field is only remembered.
    if (!m_open)
        return;
    const int c = fieldIndex(m_sortField);
    if (c < 0)
        return;
    beginResetModel();
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [c](const QStringList& a, const QStringList& b) { return a[c].localeAwareCompare(b[c]) < 0; });
    endResetModel();
}

int CisTableModel::locate(const QString& field, const QString& value) const
{
    const int c = fieldIndex(field);
    for (int r = 0; c >= 0 && r < m_rows.size(); ++r)
        if (m_rows[r][c] == value)
            return r;
    return -1;
}

int CisTableModel::locatePartial(const QString& field, const QString& text) const
{
    const int c = fieldIndex(field);
    for (int r = 0; c >= 0 && r < m_rows.size(); ++r)
        if (m_rows[r][c].startsWith(text, Qt::CaseInsensitive))
            return r;
    return -1;
}

int CisTableModel::insertNew(int row)
{
    // Any pending edit or insert is dropped first, so there is at most one edit row.
    cancel();
    // For example, row 99 on a 5-row model becomes 5, which appends.
    row = std::clamp(row, 0, int(m_rows.size()));
    beginInsertRows({}, row, row);
    // One empty string per column.
    m_rows.insert(row, QStringList(QList<QString>(m_def.columns.size())));
    endInsertRows();
    m_state = State::Insert;
    m_editRow = row;
    m_original.clear();
    return row;
}

void CisTableModel::edit(int row)
{
    // Ignored while another edit or insert is pending.
    if (row < 0 || row >= m_rows.size() || m_state != State::Browse)
        return;
    m_state = State::Edit;
    m_editRow = row;
    // The original row restores the cells on cancel, shows which columns changed, and gives the
    // old key for the update.
    m_original = m_rows[row];
}

void CisTableModel::cancel()
{
    if (m_state == State::Insert) {
        beginRemoveRows({}, m_editRow, m_editRow);
        m_rows.removeAt(m_editRow);
        endRemoveRows();
    } else if (m_state == State::Edit) {
        m_rows[m_editRow] = m_original;
        emit dataChanged(index(m_editRow, 0), index(m_editRow, columnCount() - 1));
    }
    m_state = State::Browse;
    m_editRow = -1;
}

QVariant CisTableModel::param(const QString& text) const
{
    // Empty texts are stored as NULL, so that required columns refuse them.
    return kvTrim(text).isEmpty() ? QVariant() : QVariant(kvTrim(text));
}

int CisTableModel::post()
{
    if (m_state == State::Browse)
        return -1;
    // Copied because reload replaces m_rows.
    const QStringList row = m_rows[m_editRow];
    const int keyColumn = fieldIndex(m_def.key);
    QString sql;
    QStringList fields;
    if (m_state == State::Insert) {
        for (const CisColumn& column : m_def.columns)
            fields.append(column.field);
        QStringList params;
        for (const QString& f : fields)
            params.append(QLatin1Char(':') + f);
        // Every column is inserted; for posty the SQL is "insert into posty (PSC, POSTA) values
        // (:PSC, :POSTA)".
        sql = QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(m_def.table, fields.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    } else {
        for (int c = 0; c < m_def.columns.size(); ++c) {
            const QString& field = m_def.columns[c].field;
            // Without updateFields, only the columns that differ from the original are written.
            const bool wanted =
                m_def.updateFields.isEmpty() ? row[c] != m_original[c] : m_def.updateFields.contains(field);
            if (wanted)
                fields.append(field);
        }
        // With nothing to write, the edit just ends without SQL and the row's current index is
        // returned.
        if (fields.isEmpty()) {
            m_state = State::Browse;
            m_editRow = -1;
            return m_rows.indexOf(row);
        }
        QStringList sets;
        for (const QString& f : fields)
            sets.append(QStringLiteral("%1 = :%1").arg(f));
        // The row is found by its old key; editing NAME_CZ in staty gives "update CI_STATY_ISO set
        // NAME_CZ = :NAME_CZ where ID = :OLD_ID".
        sql = QStringLiteral("update %1 set %2 where %3 = :OLD_%3")
                  .arg(m_def.table, sets.join(QStringLiteral(", ")), m_def.key);
    }
    try {
        db::Transaction transaction(m_database, db::TransactionKind::ReadWrite);
        db::Query query(transaction, sql);
        for (const QString& f : fields)
            query.setParam(f, param(row[fieldIndex(f)]));
        if (m_state == State::Edit)
            query.setParam(QStringLiteral("OLD_") + m_def.key, m_original[keyColumn]);
        query.execute();
        transaction.commit();
    } catch (const db::FbError&) {
        // Any FbError shows the table's refusal message and discards the edit.
        interaction().error(m_def.refusedMessage);
        cancel();
        return -1;
    }
    m_state = State::Browse;
    m_editRow = -1;
    // The index is looked up again by the trimmed key after reloading; -1 if the row is not found.
    reload();
    return locate(m_def.key, kvTrim(row[keyColumn]));
}

bool CisTableModel::remove(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    // A pending edit is discarded before deleting.
    if (m_state != State::Browse)
        cancel();
    const QString key = m_rows[row][fieldIndex(m_def.key)];
    bool done = true;
    try {
        db::Transaction transaction(m_database, db::TransactionKind::ReadWrite);
        db::Query query(transaction, QStringLiteral("delete from %1 where %2 = :OLD_%2").arg(m_def.table, m_def.key));
        query.setParam(QStringLiteral("OLD_") + m_def.key, key);
        query.execute();
        transaction.commit();
    } catch (const db::FbError& error) {
        interaction().error(error.message());
        done = false;
    }
    // Reloads even after a failed delete.
    reload();
    return done;
}

void CisTableModel::reload()
{
    // Load errors are shown instead of being passed on to the caller.
    try {
        open();
    } catch (const db::FbError& error) {
        interaction().error(error.message());
    }
}

CisLayout CisLayout::load(TDataCfgTree& tree, const QString& formName, const QList<int>& defaults)
{
    TDataCfg section(tree, QStringLiteral("LastUsed\\Forms\\%1\\Columns").arg(formName));
    CisLayout layout;
    layout.sortField = section.ReadString(QStringLiteral("SortedField"));
    for (int i = 0; i < defaults.size(); ++i)
        layout.widths.append(section.ReadInteger(QStringLiteral("Width_%1").arg(i), defaults[i]));
    return layout;
}

void CisLayout::save(TDataCfgTree& tree, const QString& formName) const
{
    TDataCfg section(tree, QStringLiteral("LastUsed\\Forms\\%1\\Columns").arg(formName));
    section.WriteString(QStringLiteral("SortedField"), sortField);
    for (int i = 0; i < widths.size(); ++i)
        section.WriteInteger(QStringLiteral("Width_%1").arg(i), widths[i]);
    // Writes the section's changes to the configuration tree.
    section.Flush();
}

} // namespace orvina
