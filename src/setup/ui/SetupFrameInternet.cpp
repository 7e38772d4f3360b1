/*
 * Provides two settings pages. The Internet page chooses between the system proxy and a proxy
 * typed into four fields. Each typed field sets its bit in m_edited, and ProxyPageSettings::Save
 * receives that mask. Its test button starts one TPinger thread against the two tuning URLs, and
 * the thread's Finished signal brings the result back to pinged. The PVS page holds the portal
 * URL, the algorithm, a CA file and a certificate button. Its controls are enabled only when
 * mayChangeSharedSettings allows the current user, and Save refuses a CA file that CaFileProblem
 * reports.
 */
#include "setup/ui/SetupFrameInternet.h"

#include "datamodule/DataModule.h"
#include "platform/Interaction.h"
#include "platform/TuningSettings.h"
#include "portal/Connection.h"
#include "portal/Pinger.h"
#include "setup/SetupSettings.h"
#include "setup/Texts.h"
#include "submission/Certificates.h"
#include "submission/ui/CertificateDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orvina {

namespace t = texts::setup;
using setup::ProxyPageSettings;

namespace {

// The label gets the buddy's parent widget, so the buddy must already have one; the buddy link
// lets the caption's mnemonic move focus to the edit.
QLabel* buddyLabel(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

} // namespace

TSetupFrameInternet::TSetupFrameInternet(TDataCfgTree& tree, QWidget* parent) : SetupPage(parent), m_tree(tree)
{
    CheckSystemProxy = new QCheckBox(t::kProxySystem, this);
    CheckSystemProxy->setObjectName(QStringLiteral("CheckSystemProxy"));
    GroupProxy = new QGroupBox(t::kProxyGroup, this);
    auto* form = new QFormLayout(GroupProxy);
    // Each row gives the member to fill, its caption, the object name, its ProxyPageSettings bit
    // and the edit's maximum length.
    const std::tuple<QLineEdit**, const QString*, const char*, int, int> fields[] = {
        {&EditAddr, &t::kProxyAddr, "EditAddr", ProxyPageSettings::Addr, 100},
        {&EditPort, &t::kProxyPort, "EditPort", ProxyPageSettings::Port, 20},
        {&EditName, &t::kProxyName, "EditName", ProxyPageSettings::Name, 30},
        {&EditPassword, &t::kProxyPassword, "EditPassword", ProxyPageSettings::Password, 30},
    };
    for (const auto& [edit, caption, name, field, length] : fields) {
        *edit = new QLineEdit(GroupProxy);
        (*edit)->setObjectName(QLatin1String(name));
        (*edit)->setMaxLength(length);
        form->addRow(buddyLabel(*caption, *edit), *edit);
        // textEdited fires only when the user types, not on setText in Load, so m_edited collects
        // just the fields the user changed since the last load or save.
        connect(*edit, &QLineEdit::textEdited, this, [this, f = field] {
            m_edited |= f;
            SetModified(true);
        });
    }
    EditPassword->setEchoMode(QLineEdit::Password);
    ButtonTest = new QPushButton(t::kPingButton, this);
    ButtonTest->setObjectName(QStringLiteral("ButtonTest"));
    LabelTest = new QLabel(this);
    LabelTest->setObjectName(QStringLiteral("LabelTest"));
    LabelTest->setWordWrap(true);
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(ButtonTest);
    testRow->addWidget(LabelTest, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CheckSystemProxy);
    layout->addWidget(GroupProxy);
    layout->addLayout(testRow);
    layout->addStretch();

    // Checked means the system proxy, so the proxy group is disabled. toggled also fires on
    // setChecked from Load and SetDefaults, while clicked fires only for the user, so only a click
    // marks the page.
    connect(CheckSystemProxy, &QCheckBox::toggled, GroupProxy, &QWidget::setDisabled);
    connect(CheckSystemProxy, &QCheckBox::clicked, this, [this] { SetModified(true); });
    connect(ButtonTest, &QPushButton::clicked, this, &TSetupFrameInternet::TestConnection);
}

TSetupFrameInternet::~TSetupFrameInternet()
{
    // The thread reports to this page: it must end first (it gives up after its time-out).
    if (m_pinger) {
        // Disconnecting first keeps pinged from running on a page being destroyed. wait blocks
        // until the thread ends, and the busy cursor that pinged would have restored is restored
        // here.
        m_pinger->disconnect(this);
        m_pinger->wait();
        QApplication::restoreOverrideCursor();
    }
}

void TSetupFrameInternet::Load()
{
    const ProxyPageSettings s = ProxyPageSettings::Load(m_tree);
    // The stored active flag means "use the typed proxy", so the checkbox shows its opposite.
    CheckSystemProxy->setChecked(!s.active);
    GroupProxy->setDisabled(!s.active);
    EditAddr->setText(s.addr);
    EditPort->setText(s.port);
    EditName->setText(s.name);
    EditPassword->setText(s.password);
    // Cleared so the next Save writes only the fields typed after this load.
    m_edited = 0;
    SetupPage::Load();
}

bool TSetupFrameInternet::Save()
{
    ProxyPageSettings s;
    s.active = !CheckSystemProxy->isChecked();
    s.addr = EditAddr->text();
    s.port = EditPort->text();
    s.name = EditName->text();
    s.password = EditPassword->text();
    // Only the fields whose bits are in m_edited are passed as edited; afterwards the mask starts
    // empty again.
    s.Save(m_tree, m_edited);
    m_edited = 0;
    return SetupPage::Save();
}

void TSetupFrameInternet::SetDefaults()
{
    // Defaults only switch back to the system proxy; the fields keep their text and m_edited is
    // left as it is.
    CheckSystemProxy->setChecked(true);
    SetupPage::SetDefaults();
}

void TSetupFrameInternet::TestConnection()
{
    // Only one test runs at a time: m_pinger stays set until pinged clears it or the thread
    // deletes itself.
    if (m_pinger)
        return;
    portal::TProxySettings proxy;
    proxy.active = !CheckSystemProxy->isChecked();
    // With the system proxy the settings keep their defaults apart from active = false. The typed
    // host, port and user are trimmed, but the password is passed as typed.
    if (proxy.active) {
        proxy.host = EditAddr->text().trimmed();
        proxy.port = EditPort->text().trimmed();
        proxy.user = EditName->text().trimmed();
        proxy.password = EditPassword->text();
    }
    const TuningSettings& tuning = TuningSettings::current();
    ButtonTest->setEnabled(false);
    LabelTest->setText(t::kPingRunning);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The thread checks the two URLs from the current tuning settings, through this proxy, with
    // the CA file read by ReadTrustedCaFile.
    m_pinger = new portal::TPinger({tuning.urlPVSWeb, tuning.urlOrvina}, proxy, portal::ReadTrustedCaFile(m_tree));
    connect(m_pinger, &portal::TPinger::Finished, this, &TSetupFrameInternet::pinged);
    // The thread object deletes itself once its run ends, and the QPointer then reads null.
    connect(m_pinger, &QThread::finished, m_pinger, &QObject::deleteLater);
    m_pinger->start();
}

void TSetupFrameInternet::pinged(int code, int milliseconds)
{
    // Status 200 shows success with the time in milliseconds; any other code shows a failure with
    // that code. testFinished then tells listeners that the button is usable again.
    m_pinger = nullptr; // it deletes itself
    QApplication::restoreOverrideCursor();
    LabelTest->setText(code == 200 ? t::kPingOk.arg(milliseconds) : t::kPingFailed.arg(code));
    ButtonTest->setEnabled(true);
    emit testFinished();
}

TSetupFramePVS::TSetupFramePVS(TDM& dm, QWidget* parent) : SetupPage(parent), m_dm(dm)
{
    EditURL = new QLineEdit(this);
    EditURL->setObjectName(QStringLiteral("EditURL"));
    EditURL->setMaxLength(200);
    ComboAlgorithm = new QComboBox(this);
    ComboAlgorithm->setObjectName(QStringLiteral("ComboAlgorithm"));
    ComboAlgorithm->addItem(t::kAlgorithm3Des, QStringLiteral("3DES"));
    ComboAlgorithm->addItem(t::kAlgorithmRc4, QStringLiteral("RC4"));
    ButtonCert = new QPushButton(t::kPvsCertButton, this);
    ButtonCert->setObjectName(QStringLiteral("ButtonCert"));
    auto* algorithmRow = new QHBoxLayout;
    algorithmRow->addWidget(buddyLabel(t::kPvsAlgorithm, ComboAlgorithm));
    algorithmRow->addWidget(ComboAlgorithm);
    algorithmRow->addStretch();
    algorithmRow->addWidget(ButtonCert);
    EditCaFile = new QLineEdit(this);
    EditCaFile->setObjectName(QStringLiteral("EditCaFile"));
    ButtonCaFile = new QPushButton(t::kPvsCaFileBrowse, this);
    ButtonCaFile->setObjectName(QStringLiteral("ButtonCaFile"));
    auto* caRow = new QHBoxLayout;
    caRow->addWidget(EditCaFile, 1);
    caRow->addWidget(ButtonCaFile);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buddyLabel(t::kPvsUrl, EditURL));
    layout->addWidget(EditURL);
    layout->addLayout(algorithmRow);
    layout->addWidget(buddyLabel(t::kPvsCaFile, EditCaFile));
    layout->addLayout(caRow);
    layout->addStretch();

    // The enabled state is set once, when the page is built, from the user's right to change
    // shared settings.
    for (QWidget* control :
         std::initializer_list<QWidget*>{EditURL, ComboAlgorithm, ButtonCert, EditCaFile, ButtonCaFile})
        control->setEnabled(mayChange());
    connect(EditURL, &QLineEdit::textEdited, this, [this] { SetModified(true); });
    connect(EditCaFile, &QLineEdit::textEdited, this, [this] { SetModified(true); });
    connect(ButtonCaFile, &QPushButton::clicked, this, [this] {
        FileRequest request;
        request.filter = t::kPvsCaFileFilter;
        // The file dialog starts in the folder of the path typed so far. An empty answer, as on
        // cancel, changes nothing.
        request.folder = QFileInfo(EditCaFile->text().trimmed()).absolutePath();
        const QString path = interaction().chooseOpenFile(request);
        if (!path.isEmpty()) {
            EditCaFile->setText(path);
            SetModified(true);
        }
    });
    // activated fires only on the user's choice, unlike the setCurrentIndex in Load and
    // SetDefaults, so only a real choice marks the page.
    connect(ComboAlgorithm, &QComboBox::activated, this, [this] { SetModified(true); });
    // The certificate dialog stores its choice itself when closed with OK.
    connect(ButtonCert, &QPushButton::clicked, this, [this] {
        TFormSetupCert dialog(m_dm, this);
        dialog.exec();
        // The page is not marked modified here because the certificate dialog has already stored
        // its choice; only the button's look is refreshed.
        updateCertButton();
    });
}

bool TSetupFramePVS::mayChange() const
{
    return setup::mayChangeSharedSettings(m_dm.userId());
}

void TSetupFramePVS::Load()
{
    const setup::PvsSettings s = setup::PvsSettings::Load(m_dm.cfg());
    EditURL->setText(s.url);
    // findData gives −1 for a stored algorithm that is not in the list, and std::max then picks
    // the first item.
    ComboAlgorithm->setCurrentIndex(std::max(0, ComboAlgorithm->findData(s.algorithm)));
    EditCaFile->setText(s.caFile);
    updateCertButton();
    SetupPage::Load();
}

bool TSetupFramePVS::Save()
{
    // Everything here holds for every user: only the administrator writes it.
    if (mayChange()) {
        setup::PvsSettings s;
        s.url = EditURL->text();
        s.algorithm = ComboAlgorithm->currentData().toString();
        s.caFile = EditCaFile->text().trimmed();
        // A file every exchange would fail on is not stored.
        if (const QString problem = s.CaFileProblem(); !problem.isEmpty()) {
            // Returning false makes saveModified show this page and keep the dialog open, with the
            // focus already in the CA file field.
            interaction().error(problem);
            EditCaFile->setFocus();
            return false;
        }
        s.Save(m_dm.cfg());
        // After saving, the field shows the trimmed URL, or the default URL when it was left
        // blank.
        EditURL->setText(s.url.trimmed().isEmpty() ? setup::PvsSettings::defaultUrl() : s.url.trimmed());
    }
    return SetupPage::Save();
}

void TSetupFramePVS::SetDefaults()
{
    // For a user without the right, defaults leave the fields as they are.
    if (mayChange()) {
        EditURL->setText(setup::PvsSettings::defaultUrl());
        ComboAlgorithm->setCurrentIndex(0);
        EditCaFile->clear();
    }
    SetupPage::SetDefaults();
}

void TSetupFramePVS::updateCertButton()
{
    // The thumbprint is read from the PVS section of the configuration, and the certificate is
    // looked up in the stores named by the switches.
    const TDataCfg pvs(m_dm.cfg(), QString::fromLatin1(setup::PvsSettings::kPath));
    const QString thumbprint = pvs.ReadString(QStringLiteral("CertThumbprint"));
    bool valid = false;
    try {
        const std::optional<Certificate> certificate = FindCertificate(thumbprint, m_dm.switches().certStores);
        valid = certificate && certificate->isValid();
    } catch (const CertificateError&) {
        // A store list that cannot be read shows the certificate as missing.
    }
    QFont font = ButtonCert->font();
    // A certificate that is found and valid gives a bold button with the apply icon; a missing,
    // invalid or unreadable one gives the warning icon.
    font.setBold(valid);
    ButtonCert->setFont(font);
    ButtonCert->setIcon(style()->standardIcon(valid ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxWarning));
}

} // namespace orvina
