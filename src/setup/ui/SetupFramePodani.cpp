/*
 * Holds the submission settings page: three text fields and two checkboxes from PodaniSettings,
 * and a group of four Eldp09Settings keys. It records what the user changed: a bit mask in
 * m_edited for the three fields, and a list of touched edits for the Eldp09 group. Save passes the
 * values, the loaded values and the mask to PodaniSettings::Save, writes only the touched Eldp09
 * keys, and then calls Load again so that marks and fields match what was stored.
 */
#include "setup/ui/SetupFramePodani.h"

#include "datamodule/CfgTree.h"
#include "records/PensionFormat.h"
#include "setup/Texts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace orvina {

namespace t = texts::setup;
using setup::PodaniSettings;

TSetupFramePodani::TSetupFramePodani(TDataCfgTree& tree, QWidget* parent) : SetupPage(parent), m_tree(tree)
{
    auto* group = new QGroupBox(t::kPodaniGroup, this);
    auto* note = new QLabel(t::kPodaniNote, group);
    note->setWordWrap(true);
    auto* form = new QFormLayout;
    // Each row gives the member to fill, its caption, the object name and its PodaniSettings bit.
    const std::tuple<QLineEdit**, const QString*, const char*, int> fields[] = {
        {&EditOSSZ, &t::kPodaniOssz, "EditOSSZ", PodaniSettings::Ossz},
        {&EditPracovnik, &t::kPodaniPracovnik, "EditPracovnik", PodaniSettings::Pracovnik},
        {&EditMisto, &t::kPodaniMisto, "EditMisto", PodaniSettings::Misto},
    };
    for (const auto& [edit, caption, name, field] : fields) {
        *edit = new QLineEdit(group);
        (*edit)->setObjectName(QLatin1String(name));
        (*edit)->setMaxLength(50);
        auto* label = new QLabel(*caption, group);
        label->setBuddy(*edit);
        form->addRow(label, *edit);
        // m_fields pairs each edit with its bit so that SetDefaults can mark the fields it clears.
        m_fields.push_back({*edit, field});
        connect(*edit, &QLineEdit::textEdited, this, [this, f = field] {
            m_edited |= f;
            SetModified(true);
        });
    }
    CheckSameDate = new QCheckBox(t::kPodaniSameDate, group);
    CheckSameDate->setObjectName(QStringLiteral("CheckSameDate"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(note);
    groupLayout->addLayout(form);
    groupLayout->addWidget(CheckSameDate);
    CheckSaveXML = new QCheckBox(t::kPodaniSaveXml, this);
    CheckSaveXML->setObjectName(QStringLiteral("CheckSaveXML"));

    auto* eldp09 = new QGroupBox(t::kEldp09Group, this);
    auto* eldp09Form = new QFormLayout(eldp09);
    // The fourth column is the key written under Eldp09Settings::kPath.
    const std::tuple<QLineEdit**, const QString*, const char*, const char*> eldp09Fields[] = {
        {&EditEldp09Tco, &t::kEldp09Tco, "EditEldp09Tco", "Tco"},
        {&EditEldp09Sre, &t::kEldp09Sre, "EditEldp09Sre", "Sre"},
        {&EditEldp09Version, &t::kEldp09Version, "EditEldp09Version", "Version"},
        {&EditEldp09Class, &t::kEldp09Class, "EditEldp09Class", "MessageClass"},
    };
    for (const auto& [edit, caption, name, key] : eldp09Fields) {
        *edit = new QLineEdit(eldp09);
        (*edit)->setObjectName(QLatin1String(name));
        (*edit)->setMaxLength(20);
        auto* label = new QLabel(*caption, eldp09);
        label->setBuddy(*edit);
        eldp09Form->addRow(label, *edit);
        m_eldp09Fields.push_back({*edit, QLatin1String(key)});
        // Each edit is listed once, keyed by its pointer; the order does not matter because Save
        // walks m_eldp09Fields.
        connect(*edit, &QLineEdit::textEdited, this, [this, e = *edit] {
            if (std::find(m_eldp09Edited.begin(), m_eldp09Edited.end(), e) == m_eldp09Edited.end())
                m_eldp09Edited.push_back(e);
            SetModified(true);
        });
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(eldp09);
    layout->addWidget(CheckSaveXML);
    layout->addStretch();
    // clicked, not toggled, so the setChecked calls in show do not mark the page; the checkboxes
    // have no edited bits and are always passed in the values.
    for (QCheckBox* box : {CheckSameDate, CheckSaveXML})
        connect(box, &QCheckBox::clicked, this, [this] { SetModified(true); });
}

void TSetupFramePodani::show(const PodaniSettings& values)
{
    EditOSSZ->setText(values.ossz);
    EditPracovnik->setText(values.pracovnik);
    EditMisto->setText(values.misto);
    CheckSameDate->setChecked(values.sameDate);
    CheckSaveXML->setChecked(values.saveXml);
}

void TSetupFramePodani::showEldp09(const Eldp09Settings& values)
{
    EditEldp09Tco->setText(values.tco);
    EditEldp09Sre->setText(values.sre);
    EditEldp09Version->setText(values.version);
    EditEldp09Class->setText(values.messageClass);
}

void TSetupFramePodani::Load()
{
    // The loaded values are kept because PodaniSettings::Save receives them along with the edited
    // bits.
    m_loaded = PodaniSettings::Load(m_tree);
    m_edited = 0;
    m_eldp09Edited.clear();
    show(m_loaded);
    showEldp09(Eldp09Settings::Read(m_tree));
    SetupPage::Load();
}

bool TSetupFramePodani::Save()
{
    PodaniSettings values;
    values.ossz = EditOSSZ->text();
    values.pracovnik = EditPracovnik->text();
    values.misto = EditMisto->text();
    values.sameDate = CheckSameDate->isChecked();
    values.saveXml = CheckSaveXML->isChecked();
    values.Save(m_tree, m_loaded, m_edited);
    if (!m_eldp09Edited.empty()) {
        // A cleared value goes back to its default (for tco: the district code).
        const Eldp09Settings defaults;
        // Tco has no entry, so value() yields an empty string for it and a cleared Tco is stored
        // empty.
        const QHash<QString, QString> fallback{{QStringLiteral("Sre"), defaults.sre},
                                               {QStringLiteral("Version"), defaults.version},
                                               {QStringLiteral("MessageClass"), defaults.messageClass}};
        TDataCfg cfg(m_tree, Eldp09Settings::kPath);
        for (const auto& [edit, key] : m_eldp09Fields) {
            if (std::find(m_eldp09Edited.begin(), m_eldp09Edited.end(), edit) == m_eldp09Edited.end())
                continue;
            const QString value = edit->text().trimmed();
            // Example: a Version entered as " 3 " is stored as "3", and a cleared Version is
            // stored as defaults.version.
            cfg.WriteString(key, value.isEmpty() ? fallback.value(key) : value);
        }
    }
    // Reloading clears both kinds of marks and shows what was stored, fallbacks included; this
    // page never refuses a save.
    Load();
    return true;
}

void TSetupFramePodani::SetDefaults()
{
    const PodaniSettings defaults = PodaniSettings::Defaults();
    // A cleared field counts as edited so that saving clears the stored text too.
    for (const auto& [edit, field] : m_fields) {
        // Only fields that still hold text get their bit, so an empty field stays unmarked.
        if (!edit->text().isEmpty())
            m_edited |= field;
    }
    show(defaults);
    m_eldp09Edited.clear();
    // Every Eldp09 edit is marked, so the next Save writes all four keys from the default texts,
    // or from the fallbacks for fields left empty.
    for (const auto& field : m_eldp09Fields)
        m_eldp09Edited.push_back(field.first);
    showEldp09(Eldp09Settings{});
    SetupPage::SetDefaults();
}

} // namespace orvina
