#pragma once
// The editable code-list windows of post offices and countries on a common base: a sortable
// grid with incremental search, a navigator, and a picker mode that hands back the current row.
#include "forms/CisTable.h"

#include <QDialog>

class QAction;
class QTableView;
class QToolBar;

namespace orvina {

class TDM;

class TOvFormCis : public QDialog {
    Q_OBJECT
public:
    // Asks the caller to open the other code-list window.
    static constexpr int kSwitchResult = 7;

    bool PickerMode = false;
    void SetPresetCode(const QString& code);
    void SetSwitchVisible(bool visible);
    // A field of the row picked with OK.
    QString Picked(const QString& field) const { return m_picked.value(field); }

    CisTableModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }
    QToolBar* navigator() const { return m_navigator; }
    QToolBar* switchBar() const { return m_switchBar; }
    QAction* ActNew = nullptr;
    QAction* ActDelete = nullptr;
    QAction* ActEdit = nullptr;
    QAction* ActPost = nullptr;
    QAction* ActCancel = nullptr;
    QAction* ActSwitch = nullptr;

    int currentRow() const;
    void sortByColumn(int column);
    void done(int result) override;

protected:
    TOvFormCis(TDM& dm, CisTableDef def, const QString& caption, const QStringList& pickedFields,
               const QString& switchText, const QString& switchHint, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void position();
    void startEdit();
    void post();
    void cancelEdit();
    void updateActions();

    TDM& m_dm;
    CisTableModel* m_model;
    QTableView* m_grid;
    QToolBar* m_navigator;
    QToolBar* m_switchBar;
    QStringList m_pickedFields;
    QHash<QString, QString> m_picked;
    QString m_preset;
    IncrementalSearch m_search{500, false};
    bool m_shown = false;
};

class TFormCisPosty : public TOvFormCis {
    Q_OBJECT
public:
    explicit TFormCisPosty(TDM& dm, QWidget* parent = nullptr);
};

class TFormCisStaty : public TOvFormCis {
    Q_OBJECT
public:
    explicit TFormCisStaty(TDM& dm, QWidget* parent = nullptr);
};

} // namespace orvina
