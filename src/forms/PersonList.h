#pragma once
// The insured-person list of one file: the column layout of the agenda, the select statement built
// from it, the rows as value objects in a model, sorting, and the list settings.
#include "records/Firma.h"
#include "records/Soubor.h"

#include <QAbstractItemModel>
#include <QCollator>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace orvina {

class TDataCfgTree;

// One shown column of the list (the icon column is not one of them).
struct ListColumn {
    int tag = 0;
    int width = 0;
    int alignment = 0; // 0 left, 1 right, 2 centre
    QString caption;
    QString field; // lower case; "jmeno" for the display name
};

// The shown columns of an agenda and the statement that reads them.
struct PersonListLayout {
    int agenda = 1;
    QList<ListColumn> columns;
    QString select; // ends before the "where" clause

    // Index of the column of the tag; -1 when not shown.
    int indexOfTag(int tag) const;
};

namespace personlist {

inline constexpr int kIconColumnWidth = 20;
inline constexpr int kMinColumnWidth = 20;
inline constexpr int kMaxColumnWidth = 600;
inline constexpr int kNameTag = 2;

// The column names of the agenda's person table, lower case, from the database's catalogue.
QSet<QString> personTableColumns(int agenda, db::Attachment& database = appDatabase());
// The select expression of a layout row's column name; empty when the name is neither one of
// the special names nor a column of the person table (such a row is skipped).
QString columnExpression(const QString& colname, const QSet<QString>& tableColumns);
// The visible columns of the agenda in layout order and the statement; rows with a column name
// that is not accepted are skipped and logged.
PersonListLayout BuildLayout(int agenda, db::Attachment& database = appDatabase());

// Stores the widths and order of the layout: the shown columns (tag, width) in display order, then
// the columns that are not shown, in table order, with their stored widths. Errors roll back and
// are not passed on; false then.
bool StoreLayout(int agenda, const QList<std::pair<int, int>>& shown, db::Attachment& database = appDatabase());

} // namespace personlist

struct ListSettings;

namespace personlist {

// The model column to sort by (0 the icon column) and the direction from the list settings; when
// the stored column is no longer shown the icon column, ascending, and `fallback` set (the layout
// is to be stored again).
struct SortChoice {
    int column = 0;
    bool ascending = true;
    bool fallback = false;
};
SortChoice ChooseSort(const PersonListLayout& layout, const ListSettings& settings);
// The person to select after deleting: the row after the last deleted one in list order, or the
// last remaining row; 0 when none remains.
int PersonAfterDelete(const QList<int>& listOrder, const QList<int>& deleted);

// Asks "Opravdu ... odstranit" for the persons and deletes them on Yes; false when not asked to.
bool DeletePersons(const QList<int>& ids, int agenda, db::Attachment& database = appDatabase());
// The selected ids in list order, the focused one first.
QList<int> FocusedFirst(const QList<int>& selectedInListOrder, int focusedId);
// Asks whether to copy or move the persons into the target and does it on Yes; false when the
// target is busy, the list is empty or the answer is No. Errors roll back and are passed on.
bool CopyOrMovePersons(const QList<int>& ids, const TSoubor& target, bool copy,
                       db::Attachment& database = appDatabase());

} // namespace personlist

// A file of the copy/move target tree.
struct TargetFile {
    int id = 0;
    QString text;
    int agenda = 1;
    bool readOnly = false;
};
struct TargetFirma {
    QString text;
    QList<TargetFile> files;
};
// Only a file of the same agenda that is not the list's own and may change.
bool PersonTargetAllowed(const TargetFile& file, int currentFileId, int agenda);

// The list settings of one list and agenda under "LastUsed\Forms\<owner>\<list>\<agenda>".
struct ListSettings {
    int sortedColumnTag = 0;
    bool sortedAscending = true;
    bool report = true;

    static QString path(const QString& owner, const QString& list, int agenda);
    static ListSettings load(TDataCfgTree& tree, const QString& path);
    void save(TDataCfgTree& tree, const QString& path) const;
};

// One person of the list.
struct PersonRow {
    int id = 0;
    int modif = 0;
    QStringList texts; // one per layout column
};

// The rows of the list: column 0 is the icon column, then one column per layout column. Sorting
// happens in the model (never by reading again): by id in the icon column, otherwise by the
// column's text, case-insensitively in the user's locale.
class PersonListModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int IdRole = Qt::UserRole + 1;
    static constexpr int ModifRole = Qt::UserRole + 2;

    explicit PersonListModel(QObject* parent = nullptr);

    // The decoration of a check mark (the windows give icons; none in the logic).
    void setIconProvider(std::function<QVariant(int modif)> provider) { m_icon = std::move(provider); }

    const PersonListLayout& layout() const { return m_layout; }
    void setLayout(const PersonListLayout& layout);
    // Reads the persons of the file (read-only transaction) and replaces the rows, in the current
    // sort order. Errors are passed on and leave the rows as they were.
    void load(int fileId, db::Attachment& database = appDatabase());
    // Rows read elsewhere (in any order); sorted as the model is.
    void setRows(QList<PersonRow> rows);
    void clear();
    // Reads one person again; false when it is gone. Re-sorts when asked.
    bool refreshRow(int personId, bool resort, db::Attachment& database = appDatabase());
    // The check mark of one row changed in the database.
    void setModif(int personId, int modif);

    int rowOfId(int personId) const { return m_rowOfId.value(personId, -1); }
    const PersonRow& rowAt(int row) const { return m_rows.at(row); }
    int idAt(int row) const { return m_rows.at(row).id; }
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Reads persons with the layout's statement and the condition; the parameter is bound as ":v".
    static QList<PersonRow> read(const PersonListLayout& layout, const QString& condition, int value,
                                 db::Attachment& database);

private:
    void sortRows();
    void rebuildIndex();

    PersonListLayout m_layout;
    QList<PersonRow> m_rows;
    QHash<int, int> m_rowOfId;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QCollator m_collator;
    std::function<QVariant(int)> m_icon;
};

} // namespace orvina
