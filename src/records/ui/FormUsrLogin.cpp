/*
 * Picks the user at start-up and checks the password, allowing a limited number of tries. runLogin
 * first ensures user 0 exists and loads the list, then opens the dialog only when there is a
 * choice or a password to type. It then finishes the login with users::CompleteLogin and
 * TDM::setUserId. Inside the dialog, accept counts wrong passwords through m_attempts. A
 * single-shot timer shows a reminder note when the password field has stayed empty for a while.
 */
#include "records/ui/FormUsrLogin.h"

#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "platform/Interaction.h"
#include "records/Texts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace orvina {

TFormUsrLogin::TFormUsrLogin(TDM& dm, const QList<UserEntry>& users, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TFormUsrLogin"));
    setWindowTitle(texts::kLoginCaption);
    ComboUser = new QComboBox(this);
    ComboUser->setObjectName(QStringLiteral("ComboUser"));
    // The user id is the item's data, so selectedUserId does not depend on the order of the combo
    // items.
    for (const UserEntry& user : users)
        ComboUser->addItem(user.nazev, user.id);
    // With an empty list the index is -1, so selectedUserId gives -1 and OK does nothing.
    ComboUser->setCurrentIndex(users.isEmpty() ? -1 : 0);

    const bool passReq = dm.switches().passReq;
    EditPass = new QLineEdit(this);
    EditPass->setObjectName(QStringLiteral("EditPass"));
    EditPass->setEchoMode(QLineEdit::Password);
    EditPass->setToolTip(texts::kLoginPasswordHint);
    // Without passReq the field stays disabled, since any text passes the check then.
    EditPass->setEnabled(passReq);
    LabelPass = new QLabel(texts::kLoginPasswordNote, this);
    LabelPass->setObjectName(QStringLiteral("LabelPass"));
    QFont small = LabelPass->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    LabelPass->setFont(small);
    // The note starts out hidden and only the timer shows it.
    LabelPass->setVisible(false);

    auto* form = new QFormLayout;
    form->addRow(texts::kLoginUser, ComboUser);
    form->addRow(texts::kLoginPassword, EditPass);
    form->addRow(QString(), LabelPass);

    auto* buttons = new QDialogButtonBox(this);
    ButtonOk = buttons->addButton(texts::kButtonOk, QDialogButtonBox::AcceptRole);
    ButtonCancel = buttons->addButton(texts::kButtonCancel, QDialogButtonBox::RejectRole);
    ButtonOk->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormUsrLogin::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFormUsrLogin::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(340);

    m_hintTimer = new QTimer(this);
    m_hintTimer->setSingleShot(true);
    m_hintTimer->setInterval(kHintDelayMs);
    connect(m_hintTimer, &QTimer::timeout, this, &TFormUsrLogin::onHintTimer);
    connect(EditPass, &QLineEdit::textChanged, this, &TFormUsrLogin::onPasswordEdited);
}

int TFormUsrLogin::selectedUserId() const
{
    return ComboUser->currentIndex() < 0 ? -1 : ComboUser->currentData().toInt();
}

void TFormUsrLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_dm.switches().passReq) {
        EditPass->setFocus();
        // The timer is started only while a password is required, so without one the note never
        // appears.
        m_hintTimer->start();
    }
}

// The note is only a reminder of which password is meant: comparing the field with the stored
// password here would let anyone try passwords without using up the attempts.
void TFormUsrLogin::onHintTimer()
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
        // While another application is active the wait restarts, so the note appears only once the
        // login is in front.
        m_hintTimer->start();
        return;
    }
    LabelPass->setVisible(true);
}

void TFormUsrLogin::onPasswordEdited(const QString& text)
{
    LabelPass->setVisible(false);
    // Emptying the field again restarts the wait; typing hides the note and does not bring it
    // back.
    if (text.isEmpty() && m_dm.switches().passReq)
        m_hintTimer->start();
}

void TFormUsrLogin::accept()
{
    const int userId = selectedUserId();
    // Without a chosen user, OK does nothing and no attempt is used up.
    if (userId < 0)
        return;
    users::LoginAttempts::Result result;
    try {
        result = m_attempts.attempt(m_dm.connection().database(), userId, EditPass->text(), m_dm.switches().passReq);
    } catch (const std::exception& e) {
        // Not a wrong password: the dialog stays open and the attempt is not counted.
        interaction().error(QString::fromUtf8(e.what()));
        return;
    }
    switch (result) {
    case users::LoginAttempts::Result::Passed:
        QDialog::accept();
        return;
    case users::LoginAttempts::Result::Wrong:
        interaction().error(texts::kWrongPassword);
        // The field is cleared for the next try while the dialog stays open.
        EditPass->clear();
        EditPass->setFocus();
        return;
    case users::LoginAttempts::Result::Exhausted:
        interaction().error(texts::kWrongPassword);
        // The third wrong password closes the dialog as rejected, and runLogin then returns false.
        QDialog::reject();
        return;
    }
}

bool runLogin(TDM& dm, const CertificateWarningFn& signingWarning)
{
    db::Attachment& database = dm.connection().database();
    // This comes first so that user 0 is in the list even on a database that has no users yet.
    users::EnsureAdministrator(database, dm.cfg());
    const QList<UserEntry> list = users::LoadUserList(database);
    users::SetKnownUserCount(int(list.size()));
    int userId = TUser::kAdministratorId;
    // With a single user and no password required, no dialog is shown and the administrator is
    // logged in directly.
    if (list.size() > 1 || dm.switches().passReq) {
        TFormUsrLogin dialog(dm, list);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        userId = dialog.selectedUserId();
    }
    // Loading the user throws if it has been removed since the list was read, and the error
    // reaches runLogin's caller.
    const TUser& user = users::CompleteLogin(database, userId);
    dm.setUserId(userId);
    // The certificate is only checked when a check function was passed and the user has a
    // certificate; an empty warning shows nothing.
    if (signingWarning && !user.PvsCert().isEmpty()) {
        const QString warning = signingWarning(user.PvsCert());
        if (!warning.isEmpty())
            interaction().warning(warning);
    }
    return true;
}

} // namespace orvina
