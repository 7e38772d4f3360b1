/*
 * Settings page for the date-and-time format that names new submission files. Earlier formats are
 * offered in an editable combo. Load fills the combo from the stored history and shows the current
 * format. Save merges the typed text into that history through SaveNameFormats, stores both and
 * updates the switch that the wizard reads. Preview formats the text with the current time.
 */
#include "import/ui/SetupFrameImport.h"

#include "core/Clock.h"
#include "core/DateTimeFormat.h"
#include "datamodule/CfgTree.h"
#include "datamodule/DataModule.h"
#include "import/ImportWizardLogic.h"
#include "import/Texts.h"
#include "platform/Interaction.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvina {

namespace t = texts::import;
using namespace importwiz;

TSetupFrameImport::TSetupFrameImport(TDM& dm, QWidget* parent) : SetupPage(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TSetupFrameImport"));
    cboxNames = new QComboBox(this);
    cboxNames->setObjectName(QStringLiteral("cboxNames"));
    cboxNames->setEditable(true);
    cboxNames->lineEdit()->setMaxLength(50);
    // Typed text never becomes an item here; only Save adds it, through SaveNameFormats.
    cboxNames->setInsertPolicy(QComboBox::NoInsert);
    auto* label = new QLabel(t::kNameFormatLabel, this);
    label->setBuddy(cboxNames);
    btnPreview = new QPushButton(t::kPreview, this);
    btnHelp = new QPushButton(t::kHelp, this);
    LabelNote = new QLabel(t::kNameFormatNote, this);
    LabelNote->setWordWrap(true);

    auto* row = new QHBoxLayout;
    row->addWidget(cboxNames, 1);
    row->addWidget(btnPreview);
    row->addWidget(btnHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addWidget(LabelNote);
    layout->addStretch();

    // Any edit, including those made by Load and Save, marks the page modified.
    connect(cboxNames, &QComboBox::editTextChanged, this, [this] { SetModified(true); });
    connect(btnPreview, &QPushButton::clicked, this, &TSetupFrameImport::Preview);
    // Help works only when the host dialog has set showHelp.
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (showHelp)
            showHelp(t::kNameFormatHelp);
    });
}

void TSetupFrameImport::Load()
{
    QStringList history;
    m_dm.cfg().ReadStrings(kNameFormatHistoryPath, history);
    cboxNames->clear();
    cboxNames->addItems(history);
    // Set after the items, so the current format shows even when it is not in the history.
    cboxNames->setEditText(m_dm.switches().importName);
    SetupPage::Load();
}

bool TSetupFrameImport::Save()
{
    QStringList history;
    // The history is rebuilt from the combo's items, not from the stored list.
    for (int i = 0; i < cboxNames->count(); ++i)
        history << cboxNames->itemText(i);
    const QString text = cboxNames->currentText().trimmed();
    history = SaveNameFormats(text, history);
    m_dm.switches().importName = text;
    m_dm.cfg().WriteString(kNameFormatPath, text);
    m_dm.cfg().WriteStrings(kNameFormatHistoryPath, history);
    // The combo is refilled with the merged list, then the saved text is put back.
    cboxNames->clear();
    cboxNames->addItems(history);
    cboxNames->setEditText(text);
    return SetupPage::Save();
}

void TSetupFrameImport::SetDefaults()
{
    cboxNames->clear();
    cboxNames->addItem(kDefaultNameFormat);
    cboxNames->setCurrentIndex(0);
    // The default goes only into the combo; it is stored on Save.
    cboxNames->setEditText(kDefaultNameFormat);
    SetupPage::SetDefaults();
}

void TSetupFrameImport::Preview()
{
    interaction().information(formatDateTime(cboxNames->currentText().trimmed(), Clock::now()), t::kPreviewCaption);
}

} // namespace orvina
