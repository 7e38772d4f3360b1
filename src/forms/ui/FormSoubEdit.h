#pragma once
// The submission-file editor: name, year or bulk collection, the send state with lock and unlock by
// hand, and the note.
#include "forms/EditorLogic.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;

namespace orvina {

class TDM;

class TFormSoubEdit : public QDialog {
    Q_OBJECT
public:
    enum Tab { TabGeneral, TabPodani, TabNote };

    // Prints the file's protocol; filled by the program once the reports exist.
    static std::function<void(QWidget* parent, TSoubor& soubor)>& printProtocol();

    TFormSoubEdit(TDM& dm, TSoubor& soubor, QWidget* parent = nullptr);

    QTabWidget* Tabs = nullptr;
    QLineEdit* EditNazev = nullptr;
    QSpinBox* EditRok = nullptr; // the year box with its up-down
    QCheckBox* CheckSber = nullptr;
    // The document format of a pension file: chosen when the file is made, shown afterwards.
    QComboBox* ComboFormat = nullptr;
    QLineEdit* EditCorrID = nullptr;
    QLineEdit* EditStav = nullptr;
    QPushButton* ButtonLock = nullptr;
    QPushButton* ButtonUnlock = nullptr;
    QPushButton* ButtonProtokol = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QStatusBar* StatusBar = nullptr;

    // Set when the file was locked or unlocked here; the caller then refreshes even after Cancel.
    bool stateChanged() const { return m_stateChanged; }
    bool noteLoaded() const { return m_noteLoaded; }

    void lock();
    void unlock();
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void showState();
    void tabShown(int index);
    void changeState(bool lock);

    TDM& m_dm;
    TSoubor& m_soubor;
    bool m_noteLoaded = false;
    bool m_noteModified = false;
    bool m_stateChanged = false;
};

} // namespace orvina
