#pragma once
#include "app/MainWindowState.h"

#include <QHash>
#include <QMainWindow>
#include <QModelIndex>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace orvina {

class TDM;
class TFirma;
class TSoubor;
class MainTreeModel;
class MainTreeView;

// The user's home: per agenda the tree of organisations and their files, the panel of the
// selected node, the notes panel and the status bar, all driven by one set of actions.
class TFormMain_ORVINA : public QMainWindow {
    Q_OBJECT
public:
    // The editors of organisations and files and the copy/move target dialog; plain dialogs until
    // the editor windows are installed here. A record editor writes the record and returns true
    // when it did (a new record then holds its id).
    struct Editors {
        std::function<bool(QWidget* parent, TFirma& firma, bool isNew)> firma;
        std::function<bool(QWidget* parent, TSoubor& soubor, bool isNew)> soubor;
        // Organisations (id, name) in tree order; none when cancelled.
        std::function<std::optional<int>(QWidget* parent, const QList<std::pair<int, QString>>& firmas, int ownFirmaId,
                                         bool copy)>
            target;
    };
    static Editors& editors();
    // Windows of later subsystems opened by an action of this window (by the action's name, e.g.
    // "actPosty"); an action with a handler here is enabled by its own rule instead of waiting.
    using WindowAction = std::function<void(TFormMain_ORVINA& window)>;
    static QHash<QString, WindowAction>& windowActions();
    // A content panel (organisation, persons, file) from the subsystem that owns it: created on first
    // use in place of the plain summary, then shown the selected records after every change. The tree
    // owns its records and frees them when it reloads: before that every panel is shown none, and a
    // panel that keeps a record keeps it by sharing it, never by a bare pointer.
    struct ContentFrame {
        std::function<QWidget*(QWidget* parent)> create;
        std::function<void(QWidget* frame, const std::shared_ptr<TFirma>& firma, const std::shared_ptr<TSoubor>& soubor,
                           int agenda)>
            show;
    };
    enum class Frame { Firma, Lide, Soubor };
    static ContentFrame& contentFrame(Frame which);
    // Persons dropped onto another file of the tree; the persons list installs the handler.
    using PersonsDrop = std::function<void(int sourceFileId, const QList<int>& personIds, TSoubor& target, bool copy)>;
    static void setPersonsDrop(PersonsDrop handler);

    explicit TFormMain_ORVINA(TDM& dm, QWidget* parent = nullptr);
    ~TFormMain_ORVINA() override;

    int agenda() const { return m_agenda; }
    TFirma* currentFirma() const;
    // The same record shared: for work that runs its own event loop, during which the tree may reload.
    std::shared_ptr<TFirma> sharedCurrentFirma() const;
    TSoubor* currentSoubor() const;
    QAction* action(const QString& name) const { return m_actions.value(name); }
    QList<QAction*> namedActions() const { return m_actions.values(); }
    // Whether something runs when the action is triggered (a pending one only says it is not there yet).
    bool hasHandler(const QString& name) const { return m_handled.contains(name); }
    MainTreeModel* treeModel() const { return m_model; }
    MainTreeView* treeView() const { return m_tree; }
    QMenu* personsMenu() const { return m_personsMenu; }
    const mainwin::FinishedSessions& finishedSessions() const { return m_finished; }
    // Panel 0 to 4 of the status bar; with an organisation selected panel 1 spans the bar.
    QString statusText(int panel) const;
    bool statusIconShown() const;
    int lastId(int agenda) const { return m_layout.lastId[agenda == 2 ? 2 : 1]; }

    void ReloadTree(int selectId);
    void SetAgenda(int agenda);
    // Selects the first node whose record has the id; false when there is none.
    bool selectId(int id);
    // A file dragged onto an organisation, or the copy/move actions.
    void copyOrMoveFile(int fileId, int firmaId, bool copy);
    // Goes to the first finished session's file (a click on the status icon).
    void goToFinished();
    void storeLayout();
    // Before a backup or restore: true to go on (running sessions are stopped on consent).
    bool prepareBackupOrRestore(bool restore);
    // Around a restore: the window forgets its tree and state, then starts over.
    void beforeRestore();
    void afterRestore();
    // After the settings were saved: the toolbar size.
    void applyToolbarSettings();

signals:
    // 1213 for the file panel: progress of its sending session.
    void feederNotified(qintptr w, qintptr l);
    // 1214/6: the persons panel is to select this person.
    void personRequested(int personId);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createWidgets();
    void firstShow();
    QAction* makeAction(const QString& name, const QString& caption, const char* shortcut, const QString& pending);

    void onCurrentChanged();
    void onSelectionChanged();
    void onAgendaTab(int index);
    void updateActions();
    void updateStatusBar();
    void updateNote();
    void updateFileNode(TSoubor* file);
    void storeExpansion();
    void restoreExpansion();
    void showPages(bool firma, bool soubor);
    void fillPages();
    // Every created panel lets go of the tree's records (before the tree frees them).
    void detachPages();
    // The installed frame of the tab, created on first use; null while none is installed.
    QWidget* frameOf(Frame which);

    void newFirma();
    void editFirma();
    void deleteFirma();
    void newSoubor();
    void editSoubor();
    void deleteSoubor();
    void copyOrMoveAction(bool copy);
    void lockSoubor();
    void unlockSoubor();
    void changeSendState(const QString& question, const QString& caption, const std::function<void(TSoubor&)>& change);
    void podaniDone(int agenda, int fileId);
    void fileBusy(bool busy, int fileId);
    void fileMessage(int what, qintptr value);
    void firmaMessage(int what, qintptr value);
    void feedArrived();
    void showAbout();
    void showLog();

    TDM& m_dm;
    int m_agenda = 1;
    mainwin::Layout m_layout;
    mainwin::FinishedSessions m_finished;
    bool m_shownOnce = false;
    bool m_closing = false;
    bool m_expansionChanged = false;
    bool m_restoringExpansion = false;
    int m_currentFirmaId = 0;
    int m_currentFileId = 0;
    int m_level = -1; // level of the node the panels show

    QHash<QString, QAction*> m_actions;
    QSet<QString> m_handled;
    QMenu* m_personsMenu = nullptr;
    QToolBar* m_toolbar = nullptr;
    QTabBar* m_tabAgenda = nullptr;
    MainTreeView* m_tree = nullptr;
    MainTreeModel* m_model = nullptr;
    QSplitter* m_splitterH = nullptr;
    QSplitter* m_splitterV = nullptr;
    QWidget* m_panelLeft = nullptr;
    QStackedWidget* m_pages = nullptr;
    QTabWidget* m_pageFirma = nullptr;
    QTabWidget* m_pageSoubor = nullptr;
    QLabel* m_firmaPanel = nullptr;
    QLabel* m_lidePanel = nullptr;
    QLabel* m_souborPanel = nullptr;
    QWidget* m_frames[3] = {};
    QPlainTextEdit* m_memo = nullptr;
    QToolButton* m_globe = nullptr;
    QLabel* m_status[5] = {};
    QLabel* m_statusWide = nullptr;
    QTimer m_changeDelay;
};

} // namespace orvina
