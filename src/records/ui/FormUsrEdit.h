#pragma once
#include "records/User.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QTabWidget;

namespace orvina {

class TDM;

// The user editor: the name and the organisations assigned to the user.
class TFormUsrEdit : public QDialog {
    Q_OBJECT
public:
    TFormUsrEdit(TDM& dm, int userId, QWidget* parent = nullptr);

    QTabWidget* Tabs = nullptr;
    QLineEdit* EditNazev = nullptr;
    QListWidget* ListFirmy = nullptr;

public slots:
    void accept() override;

private:
    TDM& m_dm;
    users::UserEdit m_loaded;
};

} // namespace orvina
