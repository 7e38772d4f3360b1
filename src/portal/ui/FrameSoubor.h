#pragma once
// The file panel of the main window: the selected submission file, its sending actions and the
// sending panel, which attaches to the file's running session or shows its stored outcome.
#include "db/Fb.h"
#include "portal/SessionView.h"

#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QToolBar;

namespace orvina {
class TSoubor;
}

namespace orvina::portal {

class TFeeder;
class TFeederList;
class TFramePodaniSend;
struct SessionEnd;

class TFrameSoubor : public QWidget {
    Q_OBJECT
public:
    // The prints of the file; a print without a handler says it is not available yet.
    struct Hooks {
        std::function<void(QWidget* parent, const TSoubor& file)> printDefault;
        std::function<void(QWidget* parent, const TSoubor& file)> printOpis;
        std::function<void(QWidget* parent, const TSoubor& file)> printPrehled;
    };
    static Hooks& hooks();

    TFrameSoubor(db::Attachment& database, TFeederList& feeders, ErrorTextLookup lookup, int timeLimitMinutes,
                 QWidget* parent = nullptr);

    // The tree's record, shared until the next call: a tree reloaded meanwhile cannot free it.
    void ShowFile(std::shared_ptr<TSoubor> file, int agenda);
    TSoubor* file() const { return m_file.get(); }
    // A report of a session (after it was stored): shown when it is the shown file's.
    void OnReport(TFeeder* feeder, quint8 status);
    void OnEnded(TFeeder* feeder);

    QToolBar* ToolBar = nullptr;
    // Actions of the main window that the panel offers as well (connected by whoever installs it).
    QAction* actNewSoubor = nullptr;
    QAction* actEditSoubor = nullptr;
    QAction* actDelSoubor = nullptr;
    QAction* actLock = nullptr;
    QAction* actUnlock = nullptr;
    QAction* actPodaniSend = nullptr;
    QAction* actPodaniSave = nullptr;
    QAction* actPodaniStav = nullptr;
    // The panel's own.
    QAction* actPrintDefault = nullptr;
    QAction* actPrintOpis = nullptr;
    QAction* actPrintPrehled = nullptr;
    QAction* actPodaniBreak = nullptr;
    QAction* actShowXML = nullptr;

    QLineEdit* EditNazev = nullptr;
    QLineEdit* EditStav = nullptr;
    QLineEdit* EditCorrid = nullptr;
    QLabel* LabelRok = nullptr;
    QLineEdit* EditRok = nullptr;
    QCheckBox* CheckSber = nullptr;
    TFramePodaniSend* FrameSend = nullptr;

private:
    void refresh();
    void updateActions();
    void showOutcome();
    void print(const std::function<void(QWidget*, const TSoubor&)>& handler);
    void showAnswer();
    TFeeder* running() const;

    db::Attachment& m_database;
    TFeederList& m_feeders;
    ErrorTextLookup m_lookup;
    int m_timeLimitMinutes;
    std::shared_ptr<TSoubor> m_file;
    int m_agenda = 1;
};

} // namespace orvina::portal
