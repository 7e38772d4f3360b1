/*
 * Builds a settings page with a free-text OSSZ name of at most 50 characters and a district code
 * box, reads both from the configuration tree through OsszDefaults, and writes them back on save.
 * The edit handlers set a changed flag for their field and mark the page modified, but only
 * outside Load. Load raises m_loading while it fills the widgets, so its own changes do not count
 * as user edits. Save passes the two flags to OsszDefaults::save and then clears them.
 */
#include "forms/ui/SetupFrameOSSZ.h"

#include "core/Text.h"
#include "forms/EditorLogic.h"
#include "forms/Texts.h"
#include "forms/ui/Cis4ComboBox.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orvina {

TSetupFrameOSSZ::TSetupFrameOSSZ(TDataCfgTree& tree, QWidget* parent) : SetupPage(parent), m_tree(tree)
{
    setObjectName(QStringLiteral("SetupFrameOSSZ"));
    setWindowTitle(texts::kOsszPageTitle);
    auto* explanation = new QLabel(texts::kOsszExplanation, this);
    explanation->setWordWrap(true);
    auto* group = new QGroupBox(texts::kOsszPageTitle, this);
    auto* form = new QFormLayout(group);
    EditOSSZ = new QLineEdit(group);
    EditOSSZ->setMaxLength(50);
    ComboOkres = new TCis4ComboBox(group);
    auto* osszLabel = new QLabel(texts::kOsszName, group);
    osszLabel->setBuddy(EditOSSZ);
    auto* okresLabel = new QLabel(texts::kOsszOkres, group);
    okresLabel->setBuddy(ComboOkres);
    form->addRow(osszLabel, EditOSSZ);
    form->addRow(okresLabel, ComboOkres);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(group);
    layout->addStretch();
    connect(EditOSSZ, &QLineEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        m_osszChanged = true;
        SetModified(true);
    });
    connect(ComboOkres, &TCis4ComboBox::codeChanged, this, [this] {
        if (m_loading)
            return;
        m_okresChanged = true;
        SetModified(true);
    });
}

void TSetupFrameOSSZ::Load()
{
    m_loading = true;
    // The district list is refilled on every Load, before the stored code is selected in it.
    FillCodeBox(ComboOkres, CodeListKind::Okresy);
    const OsszDefaults defaults = OsszDefaults::load(m_tree);
    EditOSSZ->setText(defaults.ossz);
    SelectCode(ComboOkres, defaults.okres);
    m_loading = false;
    // Clearing the flags here drops edits that were made since the last save and then discarded by
    // reloading.
    m_osszChanged = m_okresChanged = false;
    SetupPage::Load();
}

bool TSetupFrameOSSZ::Save()
{
    // The name is stored trimmed; the district is the code the box has selected.
    OsszDefaults defaults{kvTrim(EditOSSZ->text()), SelectedCode(ComboOkres)};
    defaults.save(m_tree, m_osszChanged, m_okresChanged);
    m_osszChanged = m_okresChanged = false;
    return SetupPage::Save();
}

void TSetupFrameOSSZ::SetDefaults()
{
    // m_loading is false here, so any value that actually changes fires the handlers: its changed
    // flag and the page's modified state are set, and a following Save passes that field as
    // changed.
    EditOSSZ->clear();
    SelectCode(ComboOkres, QString());
    SetupPage::SetDefaults();
}

} // namespace orvina
