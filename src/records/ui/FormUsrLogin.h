#pragma once
#include "records/User.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace orvina {

class TDM;

// The login dialog: the user list, the password (when "PassReq" is on), three attempts.
class TFormUsrLogin : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHintDelayMs = 3000;

    TFormUsrLogin(TDM& dm, const QList<UserEntry>& users, QWidget* parent = nullptr);
    int selectedUserId() const;

    QComboBox* ComboUser = nullptr;
    QLineEdit* EditPass = nullptr;
    QLabel* LabelPass = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonCancel = nullptr;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onHintTimer();
    void onPasswordEdited(const QString& text);

    TDM& m_dm;
    QTimer* m_hintTimer = nullptr;
    users::LoginAttempts m_attempts;
};

// Signing-certificate warning for a thumbprint (empty: nothing to say).
using CertificateWarningFn = std::function<QString(const QString& thumbprint)>;

// The start-up's login: creates user 0 when missing, shows the dialog when needed, records the
// login and warns about the user's signing certificate. False: cancelled (the application ends).
bool runLogin(TDM& dm, const CertificateWarningFn& signingWarning = {});

} // namespace orvina
