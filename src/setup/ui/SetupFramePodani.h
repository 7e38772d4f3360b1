#pragma once
// "Podání": the texts of the accompanying form and the logging of the portal conversations.
#include "records/ui/SetupPage.h"
#include "setup/SetupSettings.h"

#include <vector>

class QCheckBox;
class QLineEdit;

namespace orvina {

class TDataCfgTree;
struct Eldp09Settings;

class TSetupFramePodani : public SetupPage {
    Q_OBJECT
public:
    explicit TSetupFramePodani(TDataCfgTree& tree, QWidget* parent = nullptr);

    void Load() override;
    bool Save() override;
    void SetDefaults() override;

    QLineEdit* EditOSSZ = nullptr;
    QLineEdit* EditPracovnik = nullptr;
    QLineEdit* EditMisto = nullptr;
    QCheckBox* CheckSameDate = nullptr;
    QCheckBox* CheckSaveXML = nullptr;
    // The current pension format's open values.
    QLineEdit* EditEldp09Tco = nullptr;
    QLineEdit* EditEldp09Sre = nullptr;
    QLineEdit* EditEldp09Version = nullptr;
    QLineEdit* EditEldp09Class = nullptr;

private:
    void show(const setup::PodaniSettings& values);
    void showEldp09(const Eldp09Settings& values);

    TDataCfgTree& m_tree;
    setup::PodaniSettings m_loaded;
    int m_edited = 0;
    std::vector<std::pair<QLineEdit*, int>> m_fields; // each text field with its flag
    // The ELDP09 fields with their keys; written only when edited.
    std::vector<std::pair<QLineEdit*, QString>> m_eldp09Fields;
    std::vector<QLineEdit*> m_eldp09Edited;
};

} // namespace orvina
