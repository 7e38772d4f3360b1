/*
 * Builds four settings pages for the general switches: program upkeep and the login rule, the
 * working environment, a note page for forms, and the version check with the update installer
 * command. Each page copies values from the data module, or from the local application settings,
 * into its controls in Load. It copies them back in Save and fills the controls with defaults in
 * SetDefaults, each time calling the same SetupPage method afterwards. The constructors disable
 * controls the user may not change, using setup::mayChangeSharedSettings, and Save and SetDefaults
 * leave disabled controls untouched. User actions mark a page modified through SetModified.
 */
#include "setup/ui/SetupFramesGeneral.h"

#include "datamodule/DataModule.h"
#include "internet/UpdateInstall.h"
#include "platform/Interaction.h"
#include "platform/Kelvora.h"
#include "platform/Sound.h"
#include "setup/SetupSettings.h"
#include "setup/Texts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orvina {

namespace t = texts::setup;

namespace {

// Makes a named check box that marks the page modified on clicked. That signal fires on user
// clicks but not on setChecked, so Load and SetDefaults can set the box without flagging a change.
QCheckBox* newCheckBox(const QString& text, const char* name, SetupPage* page)
{
    auto* box = new QCheckBox(text, page);
    box->setObjectName(QLatin1String(name));
    QObject::connect(box, &QCheckBox::clicked, page, [page] { page->SetModified(true); });
    return box;
}

// A note with its button to the right.
QHBoxLayout* noteWithButton(const QString& note, QPushButton* button, QWidget* parent)
{
    // The label wraps and takes stretch 1, so it fills the remaining width while the button keeps
    // its natural size.
    auto* label = new QLabel(note, parent);
    label->setWordWrap(true);
    auto* row = new QHBoxLayout;
    row->addWidget(label, 1);
    row->addWidget(button);
    return row;
}

} // namespace

TSetupFrameGeneral::TSetupFrameGeneral(TDM& dm, std::function<void(QWidget*)> openDataFolder, QWidget* parent)
    : SetupPage(parent), m_dm(dm), m_openDataFolder(std::move(openDataFolder))
{
    CheckAutoMaintenance = newCheckBox(t::kAutoMaintenance, "CheckAutoMaintenance", this);
    CheckPassReq = newCheckBox(t::kPassReq, "CheckPassReq", this);
    ButtonStore = new QPushButton(t::kDataFolderButton, this);
    ButtonStore->setObjectName(QStringLiteral("ButtonStore"));
    ButtonReset = new QPushButton(t::kResetButton, this);
    ButtonReset->setObjectName(QStringLiteral("ButtonReset"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CheckAutoMaintenance);
    layout->addWidget(CheckPassReq);
    layout->addSpacing(12);
    layout->addLayout(noteWithButton(t::kDataFolderNote, ButtonStore, this));
    layout->addLayout(noteWithButton(t::kResetNote, ButtonReset, this));
    layout->addStretch();

    // Auto-maintenance and the data folder need both the administrator and an embedded database;
    // the password rule and the reset need only the administrator.
    const bool administrator = setup::mayChangeSharedSettings(m_dm.userId());
    const bool maintenance = administrator && m_dm.isEmbedded();
    CheckAutoMaintenance->setEnabled(maintenance);
    ButtonStore->setEnabled(maintenance);
    CheckPassReq->setEnabled(administrator);
    ButtonReset->setEnabled(administrator);
    // The callback may be empty, and then the button does nothing.
    connect(ButtonStore, &QPushButton::clicked, this, [this] {
        if (m_openDataFolder)
            m_openDataFolder(this);
    });
    connect(ButtonReset, &QPushButton::clicked, this, &TSetupFrameGeneral::Reset);
}

void TSetupFrameGeneral::Load()
{
    CheckAutoMaintenance->setChecked(m_dm.switches().autoMaintenance);
    CheckPassReq->setChecked(m_dm.switches().passReq);
    SetupPage::Load();
}

bool TSetupFrameGeneral::Save()
{
    // A disabled control is a setting this user may not change: it is never written from here.
    if (CheckAutoMaintenance->isEnabled())
        m_dm.switches().autoMaintenance = CheckAutoMaintenance->isChecked();
    if (CheckPassReq->isEnabled())
        m_dm.switches().passReq = CheckPassReq->isChecked();
    return SetupPage::Save();
}

void TSetupFrameGeneral::SetDefaults()
{
    // The auto-maintenance default follows the database: on for an embedded one, off otherwise. A
    // disabled box keeps its loaded value.
    if (CheckAutoMaintenance->isEnabled())
        CheckAutoMaintenance->setChecked(m_dm.isEmbedded());
    if (CheckPassReq->isEnabled())
        CheckPassReq->setChecked(false);
    SetupPage::SetDefaults();
}

void TSetupFrameGeneral::Reset()
{
    // Reset is public and can be called without a click, so it checks the button's enabled state
    // itself; the question defaults to No.
    if (!ButtonReset->isEnabled() || !interaction().confirm(t::kResetQuestion, {}, Answer::No))
        return;
    // On failure nothing is flagged. On success the data module records the request and the page
    // is marked modified.
    if (!setup::RequestSettingsReset(m_dm.cfg())) {
        interaction().error(t::kResetFailed);
        return;
    }
    interaction().information(t::kResetDone);
    m_dm.setResetRequested(true);
    SetModified(true);
}

TSetupFrameEnv::TSetupFrameEnv(TDM& dm, QWidget* parent) : SetupPage(parent), m_dm(dm)
{
    CheckSound = newCheckBox(t::kSound, "CheckSound", this);
    CheckBigToolbars = newCheckBox(t::kBigToolbars, "CheckBigToolbars", this);
    auto* hints = new QGroupBox(t::kHintGroup, this);
    CheckShowHint = newCheckBox(t::kShowHint, "CheckShowHint", this);
    CheckShowHint->setParent(hints);
    SpinHintPause = new QSpinBox(hints);
    SpinHintPause->setObjectName(QStringLiteral("SpinHintPause"));
    SpinHintPause->setRange(1, 60);
    SpinHintPause->setSingleStep(1);
    SpinHintPause->setSuffix(t::kSecondsSuffix);
    auto* pauseLabel = new QLabel(t::kHintPause, hints);
    pauseLabel->setBuddy(SpinHintPause);
    auto* pauseRow = new QHBoxLayout;
    pauseRow->addWidget(pauseLabel);
    pauseRow->addWidget(SpinHintPause);
    pauseRow->addStretch();
    auto* hintLayout = new QVBoxLayout(hints);
    hintLayout->addWidget(CheckShowHint);
    hintLayout->addLayout(pauseRow);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CheckSound);
    layout->addWidget(CheckBigToolbars);
    layout->addWidget(hints);
    layout->addStretch();

    // Without an audio output the box stays disabled, so Load shows it unchecked and Save stores
    // false.
    if (!hasAudioOutput())
        CheckSound->setEnabled(false);
    // valueChanged fires on setValue too, so m_loading keeps Load and SetDefaults from marking the
    // page modified.
    connect(SpinHintPause, &QSpinBox::valueChanged, this, [this] {
        if (!m_loading)
            SetModified(true);
    });
}

void TSetupFrameEnv::Load()
{
    m_loading = true;
    const GeneralSwitches& s = m_dm.switches();
    CheckSound->setChecked(CheckSound->isEnabled() && s.sound);
    CheckBigToolbars->setChecked(s.bigToolbars);
    CheckShowHint->setChecked(s.showHint);
    // The switch holds milliseconds and the box holds whole seconds from 1 to 60: 2500 shows as 2,
    // 0 as 1 and 90000 as 60.
    SpinHintPause->setValue(std::clamp(s.hintHidePause / 1000, 1, 60));
    m_loading = false;
    SetupPage::Load();
}

bool TSetupFrameEnv::Save()
{
    GeneralSwitches& s = m_dm.switches();
    s.sound = CheckSound->isChecked();
    s.bigToolbars = CheckBigToolbars->isChecked();
    s.showHint = CheckShowHint->isChecked();
    // Seconds go back as milliseconds, so 2 becomes 2000; a loaded 2500 is written back as 2000.
    s.hintHidePause = SpinHintPause->value() * 1000;
    return SetupPage::Save();
}

void TSetupFrameEnv::SetDefaults()
{
    m_loading = true;
    // Sound defaults to on wherever it can be used.
    CheckSound->setChecked(CheckSound->isEnabled());
    CheckBigToolbars->setChecked(false);
    CheckShowHint->setChecked(true);
    SpinHintPause->setValue(5);
    m_loading = false;
    SetupPage::SetDefaults();
}

// This page holds only a wrapped note and keeps the base Load, Save and SetDefaults.
TSetupFrameForms::TSetupFrameForms(QWidget* parent) : SetupPage(parent)
{
    auto* note = new QLabel(t::kFormsNote, this);
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addStretch();
}

TSetupFrameDirect::TSetupFrameDirect(TDM& dm, QWidget* parent) : SetupPage(parent), m_dm(dm)
{
    auto* group = new QGroupBox(t::kFreqGroup, this);
    RadioStart = new QRadioButton(t::kFreqStart, group);
    RadioStart->setObjectName(QStringLiteral("RadioStart"));
    RadioPeriodic = new QRadioButton(t::kFreqPeriodic, group);
    RadioPeriodic->setObjectName(QStringLiteral("RadioPeriodic"));
    RadioNever = new QRadioButton(t::kFreqNever, group);
    RadioNever->setObjectName(QStringLiteral("RadioNever"));
    auto* groupLayout = new QVBoxLayout(group);
    // Each radio marks the page modified on a user click; setChecked in Load does not emit
    // clicked.
    for (QRadioButton* radio : {RadioStart, RadioPeriodic, RadioNever}) {
        groupLayout->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this, [this] { SetModified(true); });
    }
    // Disabling the group also disables its radios, and Save and SetDefaults test that state
    // through RadioNever.
    group->setEnabled(setup::mayChangeSharedSettings(m_dm.userId()));
    LabelLast = new QLabel(this);
    LabelLast->setObjectName(QStringLiteral("LabelLast"));
    QFont bold = LabelLast->font();
    bold.setBold(true);
    LabelLast->setFont(bold);
    auto* lastRow = new QHBoxLayout;
    lastRow->addWidget(new QLabel(t::kLastCheck, this));
    lastRow->addWidget(LabelLast);
    lastRow->addStretch();
    // The command runs with the rights it asks for: only the administrator changes it.
    EditInstaller = new QLineEdit(this);
    EditInstaller->setObjectName(QStringLiteral("EditInstaller"));
    EditInstaller->setEnabled(setup::mayChangeSharedSettings(m_dm.userId()));
    // textEdited fires only on user edits, not on setText in Load or SetDefaults.
    connect(EditInstaller, &QLineEdit::textEdited, this, [this] { SetModified(true); });
    auto* installerLabel = new QLabel(t::kInstallerCommand, this);
    installerLabel->setBuddy(EditInstaller);
    installerLabel->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(lastRow);
    layout->addSpacing(8);
    layout->addWidget(installerLabel);
    layout->addWidget(EditInstaller);
    layout->addStretch();
}

int TSetupFrameDirect::frequency() const
{
    // Never gives 0 and Start gives 1; any other state, including none checked, gives 2.
    return RadioNever->isChecked() ? 0 : RadioStart->isChecked() ? 1 : 2;
}

// Values up to 0 select Never, 1 selects Start, and any other value, such as 5, selects Periodic.
void TSetupFrameDirect::setFrequency(int frequency)
{
    (frequency <= 0 ? RadioNever : frequency == 1 ? RadioStart : RadioPeriodic)->setChecked(true);
}

void TSetupFrameDirect::Load()
{
    setFrequency(m_dm.webCheck().freq);
    const QDateTime& last = m_dm.webCheck().last;
    // An invalid time means no check has run yet and is shown as the never text; otherwise the
    // locale's short date and time is shown.
    LabelLast->setText(last.isValid() ? QLocale().toString(last, QLocale::ShortFormat) : t::kNever);
    // The installer command comes from the application settings of this computer, not from the
    // data module; the default applies when the key is missing.
    const std::unique_ptr<QSettings> settings(newAppSettings());
    EditInstaller->setText(
        settings->value(internet::kInstallerCommandKey, internet::kInstallerCommandDefault).toString());
    SetupPage::Load();
}

bool TSetupFrameDirect::Save()
{
    // RadioNever's enabled state stands for the whole group, which is disabled for users other
    // than the administrator.
    if (RadioNever->isEnabled())
        m_dm.webCheck().freq = frequency();
    if (EditInstaller->isEnabled()) {
        const std::unique_ptr<QSettings> settings(newAppSettings());
        // Trimming makes a text of only spaces count as empty. Removing the key, rather than
        // storing the default text, lets Load fall back to whatever the default is.
        const QString command = EditInstaller->text().trimmed();
        // An emptied command falls back to the default one.
        if (command.isEmpty() || command == internet::kInstallerCommandDefault)
            settings->remove(internet::kInstallerCommandKey);
        else
            settings->setValue(internet::kInstallerCommandKey, command);
    }
    return SetupPage::Save();
}

void TSetupFrameDirect::SetDefaults()
{
    // The default frequency is 2: at start and also periodically.
    if (RadioNever->isEnabled())
        setFrequency(2);
    if (EditInstaller->isEnabled())
        EditInstaller->setText(internet::kInstallerCommandDefault);
    SetupPage::SetDefaults();
}

} // namespace orvina
