#pragma once
// "Internet" (the proxy of the portal traffic and the connection test) and "PVS" (the portal's
// address and the encryption).
#include "records/ui/SetupPage.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvina {

class TDM;
class TDataCfgTree;

namespace portal {
class TPinger;
}

class TSetupFrameInternet : public SetupPage {
    Q_OBJECT
public:
    explicit TSetupFrameInternet(TDataCfgTree& tree, QWidget* parent = nullptr);
    ~TSetupFrameInternet() override;

    void Load() override;
    bool Save() override;
    void SetDefaults() override;
    // "Test připojení": the two public pages through the proxy the page shows, on a thread.
    void TestConnection();

    QCheckBox* CheckSystemProxy = nullptr;
    QGroupBox* GroupProxy = nullptr;
    QLineEdit* EditAddr = nullptr;
    QLineEdit* EditPort = nullptr;
    QLineEdit* EditName = nullptr;
    QLineEdit* EditPassword = nullptr;
    QPushButton* ButtonTest = nullptr;
    QLabel* LabelTest = nullptr;

signals:
    void testFinished();

private:
    void pinged(int code, int milliseconds);

    TDataCfgTree& m_tree;
    int m_edited = 0;
    QPointer<portal::TPinger> m_pinger;
};

class TSetupFramePVS : public SetupPage {
    Q_OBJECT
public:
    explicit TSetupFramePVS(TDM& dm, QWidget* parent = nullptr);

    void Load() override;
    bool Save() override;
    void SetDefaults() override;

    QLineEdit* EditURL = nullptr;
    QPushButton* ButtonCert = nullptr;
    QComboBox* ComboAlgorithm = nullptr; // item data "3DES" or "RC4"
    QLineEdit* EditCaFile = nullptr;
    QPushButton* ButtonCaFile = nullptr;

private:
    void updateCertButton();
    bool mayChange() const;
    TDM& m_dm;
};

} // namespace orvina
