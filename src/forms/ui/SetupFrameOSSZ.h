#pragma once
// The settings page of the OSSZ name and district that organisations without their own fall
// back to.
#include "records/ui/SetupPage.h"

class QLineEdit;

namespace orvina {

class TDataCfgTree;
class TCis4ComboBox;

class TSetupFrameOSSZ : public SetupPage {
    Q_OBJECT
public:
    explicit TSetupFrameOSSZ(TDataCfgTree& tree, QWidget* parent = nullptr);

    QLineEdit* EditOSSZ = nullptr;
    TCis4ComboBox* ComboOkres = nullptr;

    void Load() override;
    bool Save() override;
    void SetDefaults() override;

private:
    TDataCfgTree& m_tree;
    bool m_osszChanged = false;
    bool m_okresChanged = false;
    bool m_loading = false;
};

} // namespace orvina
