#pragma once
#include "records/ui/SetupPage.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace orvina {

class TDM;

// The folder of the payroll program VELT Ziza for the logged-in user.
class TSetupFrameZiza : public SetupPage {
    Q_OBJECT
public:
    explicit TSetupFrameZiza(TDM& dm, QWidget* parent = nullptr);

    void Load() override;
    bool Save() override;
    void SetDefaults() override;
    void browse();
    // A folder that holds the program ("ziza.*").
    static bool isZizaFolder(const QString& folder);

    QLineEdit* EditZizaDir = nullptr;
    QToolButton* ButtonBrowse = nullptr;
    QLabel* LabelNote = nullptr;

private:
    TDM& m_dm;
};

} // namespace orvina
