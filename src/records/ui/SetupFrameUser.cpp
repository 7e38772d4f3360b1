/*
 * A settings page for the logged-in user. It shows the user's name and lets the user edit the
 * portal UID, the password (typed twice), the email and a signing-certificate thumbprint. Load
 * copies these values from TUser::current() into the widgets. Every edit, and every new
 * certificate choice, marks the page modified. Save first checks that the two password fields
 * match. It then writes a modified copy of the user to the database and copies it back into the
 * current user only if that write succeeds. The certificate button shows in bold with an OK icon
 * while the thumbprint's certificate has not expired.
 */
#include "records/ui/SetupFrameUser.h"

#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "platform/ErrorReport.h"
#include "platform/Interaction.h"
#include "records/Texts.h"
#include "records/User.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orvina {

TSetupFrameUser::TSetupFrameUser(TDM& dm, UserCertificateChooser chooseCertificate, QWidget* parent)
    : SetupPage(parent), m_dm(dm), m_chooseCertificate(std::move(chooseCertificate))
{
    setObjectName(QStringLiteral("TSetupFrameUser"));
    auto* app = new QGroupBox(texts::kUserSetupApp, this);
    LabelName = new QLabel(app);
    LabelName->setObjectName(QStringLiteral("LabelName"));
    auto* appLayout = new QFormLayout(app);
    appLayout->addRow(texts::kUserSetupName, LabelName);

    auto* portal = new QGroupBox(texts::kUserSetupPortal, this);
    EditUid = new QLineEdit(portal);
    EditUid->setObjectName(QStringLiteral("EditUid"));
    // The UID and both password fields accept at most 15 characters, the email at most 50.
    EditUid->setMaxLength(15);
    EditPass = new QLineEdit(portal);
    EditPass->setObjectName(QStringLiteral("EditPass"));
    EditPass2 = new QLineEdit(portal);
    EditPass2->setObjectName(QStringLiteral("EditPass2"));
    for (QLineEdit* edit : {EditPass, EditPass2}) {
        edit->setMaxLength(15);
        edit->setEchoMode(QLineEdit::Password);
    }
    EditEmail = new QLineEdit(portal);
    EditEmail->setObjectName(QStringLiteral("EditEmail"));
    EditEmail->setMaxLength(50);
    ButtonCert = new QPushButton(texts::kUserSetupCertificate, portal);
    ButtonCert->setObjectName(QStringLiteral("ButtonCert"));
    auto* passwords = new QVBoxLayout;
    passwords->addWidget(EditPass);
    passwords->addWidget(EditPass2);
    auto* portalLayout = new QFormLayout(portal);
    portalLayout->addRow(texts::kUserSetupUid, EditUid);
    portalLayout->addRow(texts::kUserSetupPassword, passwords);
    // addRow created a label for the password row, but a layout cannot be a buddy, so the label's
    // mnemonic is pointed at the first password field instead.
    if (auto* label = qobject_cast<QLabel*>(portalLayout->labelForField(passwords)))
        label->setBuddy(EditPass);
    portalLayout->addRow(texts::kUserSetupEmail, EditEmail);
    portalLayout->addRow(QString(), ButtonCert);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(app);
    layout->addWidget(portal);
    layout->addStretch();

    // UID, email and confirmation edits only mark the page modified; textEdited fires on user
    // typing, not on the setText calls in Load.
    const auto changed = [this] { SetModified(true); };
    connect(EditUid, &QLineEdit::textEdited, this, changed);
    connect(EditEmail, &QLineEdit::textEdited, this, changed);
    connect(EditPass2, &QLineEdit::textEdited, this, changed);
    connect(EditPass, &QLineEdit::textEdited, this, [this] {
        EditPass2->clear(); // the second field confirms what the first now holds
        SetModified(true);
    });
    connect(ButtonCert, &QPushButton::clicked, this, [this] {
        // Without a chooser the button does nothing.
        if (!m_chooseCertificate)
            return;
        // A cancelled dialog (no value) or the same thumbprint leaves the page unmodified; only a
        // different thumbprint is taken and shown.
        if (const std::optional<QString> chosen = m_chooseCertificate(this, m_thumbprint);
            chosen && *chosen != m_thumbprint) {
            m_thumbprint = *chosen;
            updateCertButton();
            SetModified(true);
        }
    });
}

void TSetupFrameUser::Load()
{
    // Without a current user the fields and m_thumbprint keep whatever they held, yet the button
    // is refreshed and the page is marked unmodified.
    if (const TUser* user = TUser::current()) {
        LabelName->setText(user->Nazev());
        EditUid->setText(user->PvsUid());
        EditPass->setText(user->PvsPass());
        // Both fields get the stored password, so an untouched page passes Save's comparison
        // without retyping.
        EditPass2->setText(user->PvsPass());
        EditEmail->setText(user->PvsEmail());
        m_thumbprint = user->PvsCert();
    }
    updateCertButton();
    SetupPage::Load();
}

bool TSetupFrameUser::Save()
{
    TUser* user = TUser::current();
    // No current user: nothing is written and the page stays modified.
    if (!user)
        return false;
    // On a mismatch nothing is written, focus goes to the confirmation field and the page stays
    // modified.
    if (EditPass->text() != EditPass2->text()) {
        interaction().error(texts::kUserSetupPasswordsDiffer);
        EditPass2->setFocus();
        return false;
    }
    // The edits go into a copy. If Save throws, the current user keeps its old values and an error
    // is shown. Only after a successful database write is the copy assigned back into the current
    // user.
    TUser changed = *user;
    changed.SetPvsUid(EditUid->text());
    changed.SetPvsPass(EditPass->text());
    changed.SetPvsEmail(EditEmail->text());
    changed.SetPvsCert(m_thumbprint);
    try {
        changed.Save(m_dm.connection().database());
    } catch (const std::exception& e) {
        interaction().error(texts::kUserSaveFailed.arg(errorText(e)));
        return false;
    }
    *user = changed;
    // The base Save clears the modified mark and returns true.
    return SetupPage::Save();
}

void TSetupFrameUser::updateCertButton()
{
    // A blank TUser carries just the thumbprint, so Certificate() can judge it without touching
    // the current user.
    TUser probe;
    probe.SetPvsCert(m_thumbprint);
    const std::optional<CertificateState> state = probe.Certificate();
    // No certificate state means not valid, and so does a negative daysLeft. A certificate with
    // daysLeft of 0 still counts as valid.
    const bool valid = state && state->daysLeft >= 0;
    QFont font = ButtonCert->font();
    font.setBold(valid);
    ButtonCert->setFont(font);
    ButtonCert->setIcon(style()->standardIcon(valid ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxWarning));
}

} // namespace orvina
