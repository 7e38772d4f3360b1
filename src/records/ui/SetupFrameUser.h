#pragma once
#include "records/ui/SetupPage.h"

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvina {

class TDM;

// Opens the user's certificate dialog with a thumbprint; the thumbprint chosen, none when cancelled.
using UserCertificateChooser = std::function<std::optional<QString>(QWidget* parent, const QString& thumbprint)>;

// The settings page of the logged-in user: portal credentials and signing certificate.
class TSetupFrameUser : public SetupPage {
    Q_OBJECT
public:
    TSetupFrameUser(TDM& dm, UserCertificateChooser chooseCertificate, QWidget* parent = nullptr);

    void Load() override;
    bool Save() override;

    QLabel* LabelName = nullptr;
    QLineEdit* EditUid = nullptr;
    QLineEdit* EditPass = nullptr;
    QLineEdit* EditPass2 = nullptr;
    QLineEdit* EditEmail = nullptr;
    QPushButton* ButtonCert = nullptr;
    const QString& thumbprint() const { return m_thumbprint; }

private:
    void updateCertButton();

    TDM& m_dm;
    UserCertificateChooser m_chooseCertificate;
    QString m_thumbprint;
};

} // namespace orvina
