#pragma once
// The editable code lists of post offices and countries: a table model over the rows of one table,
// with the browse/edit/insert states of a dataset, sorting, incremental search and the statements
// that write a posted row (each committed at once).
#include "records/Firma.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QStringList>

namespace orvina {

class TDataCfgTree;

// Typed characters that search within a time window; the text starts afresh after a pause.
class IncrementalSearch {
public:
    explicit IncrementalSearch(int pauseMs, bool pauseInclusive) : m_pauseMs(pauseMs), m_inclusive(pauseInclusive) {}
    // The text with the character appended (afresh after a pause); records the key's time.
    QString candidate(QChar c, const QDateTime& now);
    void accept(const QString& text) { m_text = text; }
    void clear() { m_text.clear(); }
    const QString& text() const { return m_text; }

private:
    int m_pauseMs;
    bool m_inclusive; // a pause of exactly pauseMs already starts afresh
    QString m_text;
    QDateTime m_last;
};

struct CisColumn {
    QString field; // upper case, as the dataset names it
    QString caption;
    int width = 10;    // characters
    QString inputMask; // Qt input mask of the editor, empty: none
    bool lettersOnly = false;
    bool upperCase = false;
};

struct CisTableDef {
    QString formName; // window name for the remembered layout
    QString select;
    QString table;
    QString key; // key field; statements address the row by its value as read
    QList<CisColumn> columns;
    QStringList updateFields; // empty: every modified field
    bool keyEditable = true;  // false: the key of a stored row cannot change
    QString refusedMessage;

    static CisTableDef posty();
    static CisTableDef staty();
};

class CisTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class State { Browse, Edit, Insert };

    CisTableModel(CisTableDef def, db::Attachment& database, QObject* parent = nullptr);

    const CisTableDef& def() const { return m_def; }
    int fieldIndex(const QString& field) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Reads the rows again (ordered by the sort field); raises on read errors.
    void open();
    bool isOpen() const { return m_open; }
    QString value(int row, const QString& field) const;

    void sortBy(const QString& field); // empty: the database's order
    const QString& sortField() const { return m_sortField; }
    int locate(const QString& field, const QString& value) const;
    // First row in the shown order whose field begins with the text, ignoring case; -1: none.
    int locatePartial(const QString& field, const QString& text) const;

    State state() const { return m_state; }
    int editRow() const { return m_state == State::Browse ? -1 : m_editRow; }
    // Starts a new empty row at `row` (clamped); returns its row.
    int insertNew(int row);
    void edit(int row);
    void cancel();
    // Writes the row being edited and commits; a refusal shows the table's message, cancels the
    // edit and returns false. Returns the row of the posted record after the refresh.
    int post();
    // Deletes the row and commits; false when the database refused (the rows are read again).
    bool remove(int row);

private:
    void reload(); // errors are shown, the old rows stay
    QVariant param(const QString& text) const;

    CisTableDef m_def;
    db::Attachment& m_database;
    QList<QStringList> m_rows;
    QStringList m_original; // the row being edited as read
    State m_state = State::Browse;
    int m_editRow = -1;
    QString m_sortField;
    bool m_open = false;
};

// Column widths ("Width_%d") and the sort field ("SortedField") of a code-list window, kept in
// "LastUsed\Forms\<window>\Columns".
struct CisLayout {
    QString sortField;
    QList<int> widths;
    static CisLayout load(TDataCfgTree& tree, const QString& formName, const QList<int>& defaults);
    void save(TDataCfgTree& tree, const QString& formName) const;
};

} // namespace orvina
