#pragma once
// The persons panel of the main window: the insured persons of the selected file, with the
// actions that add, edit, delete, copy and move them.
#include "forms/PersonList.h"
#include "records/Soubor.h"

#include <QHash>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QMimeData;
class QToolBar;
class QTreeView;

namespace orvina {

class TDM;

class TFrameLide : public QWidget {
    Q_OBJECT
public:
    // What the panel starts in other subsystems; an action without its hook stays disabled with
    // the "Bude doplněno" hint. Connecting the agenda forms is one assignment to `openForm`.
    struct Hooks {
        // The ELDP or PRODHL form of one person of the file (by the file's agenda).
        std::function<void(QWidget* parent, const TSoubor& file, int personId)> openForm;
        // The print dialog, then the forms of the persons.
        std::function<void(QWidget* parent, const TSoubor& file, const QList<int>& personIds)> printForms;
        // The drag data of persons of a file, as the main window's tree accepts it.
        std::function<QMimeData*(int fileId, const QList<int>& personIds)> dragData;
        // The organisations and their files as the main window shows them, for the copy/move target.
        std::function<QList<TargetFirma>()> targets;
    };
    static Hooks& hooks();

    static inline const QString kOwner = QStringLiteral("FormMain_ORVINA");
    static inline const QString kListName = QStringLiteral("ListViewLide");

    explicit TFrameLide(TDM& dm, QWidget* parent = nullptr);
    ~TFrameLide() override;

    // Shows the persons of the file (a copy of the record is kept); null empties the list. The list
    // is read again when the file or its person count changed.
    void ShowFile(const TSoubor* file);
    void SelectPerson(int personId);
    // The file shown; raises "FSoubor is NULL" when none.
    TSoubor& file() const;
    bool hasFile() const { return m_file != nullptr; }
    // Reads the list again, keeping the focused person (or the given one).
    void reload(int selectId = 0);
    // Persons dropped on another file of the tree (the main window calls it after the drop).
    void dropPersons(const QList<int>& ids, TSoubor& target, bool copy);
    // Stores the layout when it changed.
    void storeLayout();

    PersonListModel* model() const { return m_model; }
    QTreeView* view() const { return m_view; }
    QToolBar* toolbar() const { return m_toolbar; }
    QList<int> selectedIds() const; // in list order
    int focusedId() const;
    bool layoutDirty() const { return m_dirty; }
    bool reportView() const { return m_settings.report; }
    QList<QAction*> personActions() const;

    QAction* actNew = nullptr;
    QAction* actEdit = nullptr;
    QAction* actDelete = nullptr;
    QAction* actMove = nullptr;
    QAction* actCopy = nullptr;
    QAction* actForm = nullptr;
    QAction* actPrint = nullptr;
    QAction* actModif = nullptr;
    QAction* actList = nullptr;
    QAction* actDetail = nullptr;
    QAction* actColumns = nullptr;

signals:
    // 200 ms after the focus settled on a person.
    void personFocused(int personId);
    // After each load: the number of rows.
    void countChanged(int count);
    // After a copy or move: the target file.
    void personsMoved(int targetFileId);
    // The file's record changed in the database (its send state was reset).
    void fileChanged(int fileId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void applyLayout();
    void applyView();
    void load(int selectId);
    void sortBy(int column, Qt::SortOrder order);
    void onHeaderClicked(int section);
    void updateActions();
    void saveSettings();

    void newPerson();
    void editPerson();
    void deletePersons();
    void copyOrMove(bool copy);
    void openForm();
    void printForms();
    void resetModif();
    void editColumns();
    void startDrag();

    TDM& m_dm;
    std::unique_ptr<TSoubor> m_file;
    QHash<int, int> m_lastPerson; // file id → person focused when it was left
    ListSettings m_settings;
    PersonListModel* m_model;
    QTreeView* m_view;
    QToolBar* m_toolbar;
    QTimer m_focusDelay;
    bool m_dirty = false;
    bool m_applying = false;
};

} // namespace orvina
