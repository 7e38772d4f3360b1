#pragma once
#include <QDialog>
#include <functional>

class QPushButton;
class QTreeWidget;

namespace orvina {

class TDM;

// The users dialog (administrator only).
class TFormUsrList : public QDialog {
    Q_OBJECT
public:
    explicit TFormUsrList(TDM& dm, QWidget* parent = nullptr);
    ~TFormUsrList() override;

    QTreeWidget* ListView = nullptr;
    QPushButton* ButtonAdd = nullptr;
    QPushButton* ButtonEdit = nullptr;
    QPushButton* ButtonRemove = nullptr;

    void refresh(int selectId);
    int selectedId() const; // -1: none

    void addUser();
    void editUser();
    void removeUser();

    // Opens the editor; tests replace it.
    std::function<void(int userId)> openEditor;

protected:
    void done(int result) override;

private:
    void runEditor(int userId);
    void updateButtons();
    QString columnsPath() const;

    TDM& m_dm;
};

// The main window's "&Uživatelé": only the administrator manages users; false when refused.
bool showUsersDialog(TDM& dm, QWidget* parent = nullptr);

} // namespace orvina
