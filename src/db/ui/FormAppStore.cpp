/*
 * Dialog that shows the data folder in an editable line, with buttons for the default folder, a
 * folder chooser and OK. AppStoreLogic supplies the current and default folders, decides whether
 * the user may change anything and performs the change. OK passes the edited text to the logic and
 * stores its result, which the caller reads through result() after the dialog closes.
 */
#include "db/ui/FormAppStore.h"

#include "db/DbConnect.h"
#include "db/Texts.h"
#include "platform/Interaction.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvina::db {

TFormAppStore::TFormAppStore(TDbConnection& connection, int userId, AppStoreLogic::Hooks hooks, QWidget* parent)
    : QDialog(parent), m_logic(connection, std::move(hooks))
{
    setObjectName(QStringLiteral("FormAppStore"));
    setWindowTitle(texts::kStoreCaption);
    resize(480, 110);
    auto* layout = new QVBoxLayout(this);
    edFolder = new QLineEdit(m_logic.currentFolder(), this);
    layout->addWidget(edFolder);
    auto* buttons = new QHBoxLayout;
    btnDefault = new QPushButton(texts::kStoreDefault, this);
    btnBrowse = new QPushButton(texts::kStoreBrowse, this);
    btnOk = new QPushButton(texts::kStoreOk, this);
    buttons->addWidget(btnDefault);
    buttons->addWidget(btnBrowse);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    layout->addLayout(buttons);
    // A user without permission sees the folder with every button disabled and the line read-only.
    const bool allowed = AppStoreLogic::canChange(userId);
    for (QPushButton* b : {btnDefault, btnBrowse, btnOk})
        b->setEnabled(allowed);
    edFolder->setReadOnly(!allowed);
    // Only fills the line; nothing is applied until OK.
    connect(btnDefault, &QPushButton::clicked, this, [this] { edFolder->setText(AppStoreLogic::defaultFolder()); });
    connect(btnBrowse, &QPushButton::clicked, this, &TFormAppStore::browse);
    connect(btnOk, &QPushButton::clicked, this, &TFormAppStore::ok);
}

void TFormAppStore::browse()
{
    const QString chosen = interaction().chooseFolder(texts::kStoreChooseFolder, edFolder->text());
    if (chosen.isEmpty())
        return;
    // Network folders are refused with a message, and the line keeps its previous text.
    if (isNetworkFolder(chosen)) {
        interaction().information(formatText(texts::kStoreNetwork, {chosen}));
        return;
    }
    edFolder->setText(chosen);
}

void TFormAppStore::ok()
{
    // The dialog is accepted whatever apply returns; the caller tells the outcomes apart through
    // result().
    m_result = m_logic.apply(edFolder->text());
    accept();
}

} // namespace orvina::db
