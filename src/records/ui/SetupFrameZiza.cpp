/*
 * A settings page holding the folder of the payroll program for the logged-in user. Load reads the
 * folder through the user's ZizaDir with the data module's configuration, and Save writes the
 * trimmed text back through SetZizaDir. Typing marks the page modified, and leaving the field
 * trims its text. Browse accepts a chosen folder only if it holds a file named "ziza.*". The note
 * is shown only when the database knows more than one user.
 */
#include "records/ui/SetupFrameZiza.h"

#include "datamodule/DataModule.h"
#include "core/Text.h"
#include "platform/Interaction.h"
#include "records/Texts.h"
#include "records/User.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvina {

TSetupFrameZiza::TSetupFrameZiza(TDM& dm, QWidget* parent) : SetupPage(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TSetupFrameZiza"));
    EditZizaDir = new QLineEdit(this);
    EditZizaDir->setObjectName(QStringLiteral("EditZizaDir"));
    ButtonBrowse = new QToolButton(this);
    ButtonBrowse->setText(texts::kZizaBrowse);
    auto* label = new QLabel(texts::kZizaDir, this);
    label->setBuddy(EditZizaDir);
    LabelNote = new QLabel(texts::kZizaNote, this);
    LabelNote->setObjectName(QStringLiteral("LabelNote"));
    LabelNote->setWordWrap(true);

    auto* row = new QHBoxLayout;
    row->addWidget(EditZizaDir, 1);
    row->addWidget(ButtonBrowse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addWidget(LabelNote);
    layout->addStretch();

    connect(EditZizaDir, &QLineEdit::textEdited, this, [this] { SetModified(true); });
    // setText does not emit textEdited, so trimming alone never marks the page modified.
    connect(EditZizaDir, &QLineEdit::editingFinished, this,
            [this] { EditZizaDir->setText(kvTrim(EditZizaDir->text())); });
    connect(ButtonBrowse, &QToolButton::clicked, this, &TSetupFrameZiza::browse);
}

void TSetupFrameZiza::Load()
{
    // For example, with one known user KnownUserCount() is 1 and the note stays hidden.
    LabelNote->setVisible(users::KnownUserCount() > 1);
    if (const TUser* user = TUser::current())
        EditZizaDir->setText(user->ZizaDir(m_dm.cfg()));
    SetupPage::Load();
}

bool TSetupFrameZiza::Save()
{
    // Without a current user nothing is stored, yet the base Save still clears the mark and
    // reports success.
    if (const TUser* user = TUser::current())
        user->SetZizaDir(m_dm.cfg(), kvTrim(EditZizaDir->text()));
    return SetupPage::Save();
}

void TSetupFrameZiza::SetDefaults()
{
    // The base SetDefaults marks the page modified, so the empty folder is stored at the next
    // Save.
    EditZizaDir->clear();
    SetupPage::SetDefaults();
}

bool TSetupFrameZiza::isZizaFolder(const QString& folder)
{
    // An empty path would make QDir look in the current directory, so it is rejected first. Only
    // files are listed; a subfolder named "ziza.x" does not count.
    if (folder.isEmpty())
        return false;
    // Windows names are not case-sensitive: "ZIZA.EXE" is the program as well.
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (name.startsWith(QStringLiteral("ziza."), Qt::CaseInsensitive))
            return true;
    return false;
}

void TSetupFrameZiza::browse()
{
    // A cancelled folder dialog returns an empty string and changes nothing.
    const QString folder = interaction().chooseFolder(texts::kZizaBrowseTitle, EditZizaDir->text());
    if (folder.isEmpty())
        return;
    // A folder without the program is refused with its native path in the message, and the field
    // keeps its old text.
    if (!isZizaFolder(folder)) {
        interaction().error(texts::kZizaNotFound.arg(QDir::toNativeSeparators(folder)));
        return;
    }
    // The path is shown with native separators, e.g. "C:/Mzdy" becomes "C:\Mzdy" on Windows.
    EditZizaDir->setText(QDir::toNativeSeparators(folder));
    SetModified(true);
}

} // namespace orvina
