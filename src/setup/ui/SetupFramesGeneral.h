#pragma once
// The dialog's own pages of general switches: "General", "Env", "Forms" and "Direct".
#include "records/ui/SetupPage.h"

#include <functional>

class QLineEdit;

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace orvina {

class TDM;

// The maintenance, the login password rule, the data folder and the reset of every setting; all
// but nothing for a user other than the administrator.
class TSetupFrameGeneral : public SetupPage {
    Q_OBJECT
public:
    TSetupFrameGeneral(TDM& dm, std::function<void(QWidget* parent)> openDataFolder, QWidget* parent = nullptr);

    void Load() override;
    bool Save() override;
    void SetDefaults() override;
    // "Reset": after the question, asks for the reset at the next start.
    void Reset();

    QCheckBox* CheckAutoMaintenance = nullptr;
    QCheckBox* CheckPassReq = nullptr;
    QPushButton* ButtonStore = nullptr;
    QPushButton* ButtonReset = nullptr;

private:
    TDM& m_dm;
    std::function<void(QWidget*)> m_openDataFolder;
};

class TSetupFrameEnv : public SetupPage {
    Q_OBJECT
public:
    explicit TSetupFrameEnv(TDM& dm, QWidget* parent = nullptr);

    void Load() override;
    bool Save() override;
    void SetDefaults() override;

    QCheckBox* CheckSound = nullptr;
    QCheckBox* CheckBigToolbars = nullptr;
    QCheckBox* CheckShowHint = nullptr;
    QSpinBox* SpinHintPause = nullptr; // seconds

private:
    TDM& m_dm;
    bool m_loading = false;
};

// Only a note: its child pages set up the printing of both agendas.
class TSetupFrameForms : public SetupPage {
    Q_OBJECT
public:
    explicit TSetupFrameForms(QWidget* parent = nullptr);
};

// How often the version check and the information feed run (administrator only).
class TSetupFrameDirect : public SetupPage {
    Q_OBJECT
public:
    explicit TSetupFrameDirect(TDM& dm, QWidget* parent = nullptr);

    void Load() override;
    bool Save() override;
    void SetDefaults() override;
    int frequency() const; // 0 never, 1 at start only, 2 also periodically

    QRadioButton* RadioStart = nullptr;
    QRadioButton* RadioPeriodic = nullptr;
    QRadioButton* RadioNever = nullptr;
    QLabel* LabelLast = nullptr;
    // How a downloaded update is installed ("<file>" stands for the package); kept outside the database,
    // in the program's own settings of this computer.
    QLineEdit* EditInstaller = nullptr;

private:
    void setFrequency(int frequency);
    TDM& m_dm;
};

} // namespace orvina
