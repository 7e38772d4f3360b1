#pragma once
// Settings page of the default name of a new submission file (a date-and-time format).
#include "records/ui/SetupPage.h"

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace orvina {

class TDM;

class TSetupFrameImport : public SetupPage {
    Q_OBJECT
public:
    explicit TSetupFrameImport(TDM& dm, QWidget* parent = nullptr);

    void Load() override;
    bool Save() override;
    void SetDefaults() override;
    void Preview();
    // Shows a help topic; the settings dialog that hosts the page sets it.
    std::function<void(const QString& topic)> showHelp;

    QComboBox* cboxNames = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnHelp = nullptr;
    QLabel* LabelNote = nullptr;

private:
    TDM& m_dm;
};

} // namespace orvina
