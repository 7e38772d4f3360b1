#pragma once
#include "db/AppStoreLogic.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace orvina::db {

// "Umístění úložiště aplikace": the data folder, the default and a folder chooser; OK moves it.
class TFormAppStore : public QDialog {
    Q_OBJECT
public:
    TFormAppStore(TDbConnection& connection, int userId, AppStoreLogic::Hooks hooks, QWidget* parent = nullptr);

    QLineEdit* edFolder;
    QPushButton* btnDefault;
    QPushButton* btnBrowse;
    QPushButton* btnOk;
    AppStoreLogic::Result result() const { return m_result; }

private:
    void browse();
    void ok();
    AppStoreLogic m_logic;
    AppStoreLogic::Result m_result = AppStoreLogic::Result::Unchanged;
};

} // namespace orvina::db
