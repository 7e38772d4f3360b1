#pragma once
// The column editor of the person list: order, visibility and width of the columns of an agenda.
#include "forms/ColumnLayout.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace orvina {

class TDM;

class TFormColumns : public QDialog {
    Q_OBJECT
public:
    TFormColumns(TDM& dm, int agenda, QWidget* parent = nullptr);

    const ColumnLayout& layout() const { return m_layout; }
    void accept() override;

    QListWidget* List = nullptr;
    QPushButton* ButtonUp = nullptr;
    QPushButton* ButtonDown = nullptr;
    QPushButton* ButtonShow = nullptr;
    QPushButton* ButtonHide = nullptr;
    QPushButton* ButtonRestore = nullptr;
    QLineEdit* EditWidth = nullptr;

private:
    void fill(int currentRow);
    void move(int step);
    // Not setVisible: that name would override the window's own show and hide.
    void setColumnShown(bool shown);
    void restore();
    void takeWidth();
    void updateButtons();

    TDM& m_dm;
    ColumnLayout m_layout;
};

} // namespace orvina
