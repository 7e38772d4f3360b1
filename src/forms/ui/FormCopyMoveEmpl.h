#pragma once
// Asks for the file into which persons are copied or moved: the main window's tree of
// organisations and files, the first allowed file preselected.
#include "forms/PersonList.h"

#include <QDialog>
#include <optional>

class QDialogButtonBox;
class QLabel;
class QTreeWidget;

namespace orvina {

class TFormCopyMoveEmpl : public QDialog {
    Q_OBJECT
public:
    TFormCopyMoveEmpl(const QList<TargetFirma>& targets, int currentFileId, int agenda, bool copy,
                      QWidget* parent = nullptr);

    QLabel* Label = nullptr;
    QTreeWidget* Tree = nullptr;
    QDialogButtonBox* Buttons = nullptr;
    bool okEnabled() const;
    // The file chosen with OK.
    std::optional<TargetFile> chosen() const { return m_chosen; }
    void accept() override;

private:
    std::optional<TargetFile> currentFile() const;

    QList<TargetFirma> m_targets;
    int m_currentFileId;
    int m_agenda;
    std::optional<TargetFile> m_chosen;
};

// The dialog; none when cancelled.
std::optional<TargetFile> chooseTargetFile(const QList<TargetFirma>& targets, int currentFileId, int agenda, bool copy,
                                           QWidget* parent);

} // namespace orvina
