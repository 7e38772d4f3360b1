#pragma once
// Asks for the organisation into which a file is copied or moved.
#include "forms/EditorLogic.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QListWidget;

namespace orvina {

class TFormCopyMove : public QDialog {
    Q_OBJECT
public:
    TFormCopyMove(CopyMoveChooser chooser, QWidget* parent = nullptr);

    QLabel* Label = nullptr;
    QListWidget* List = nullptr;
    QDialogButtonBox* Buttons = nullptr;
    // The chosen organisation after OK.
    std::optional<int> chosen() const { return m_chosen; }
    bool okEnabled() const;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CopyMoveChooser m_chooser;
    std::optional<int> m_chosen;
};

} // namespace orvina
