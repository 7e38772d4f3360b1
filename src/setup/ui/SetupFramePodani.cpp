#include "setup/ui/SetupFramePodani.h"

#include "setup/Texts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orvina {

namespace t = texts::setup;
using setup::PodaniSettings;

TSetupFramePodani::TSetupFramePodani(TDataCfgTree& tree, QWidget* parent) : SetupPage(parent), m_tree(tree)
{
    auto* group = new QGroupBox(t::kPodaniGroup, this);
    auto* note = new QLabel(t::kPodaniNote, group);
    note->setWordWrap(true);
    auto* form = new QFormLayout;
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
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(CheckSaveXML);
    layout->addStretch();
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

void TSetupFramePodani::Load()
{
    m_loaded = PodaniSettings::Load(m_tree);
    m_edited = 0;
    show(m_loaded);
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
    Load();
    return true;
}

void TSetupFramePodani::SetDefaults()
{
    const PodaniSettings defaults = PodaniSettings::Defaults();
    // A cleared field counts as edited so that saving clears the stored text too.
    for (const auto& [edit, field] : m_fields) {
        if (!edit->text().isEmpty())
            m_edited |= field;
    }
    show(defaults);
    SetupPage::SetDefaults();
}

} // namespace orvina
