/*
 * Shows one user's name and the organisations ticked for that user, and writes back only what
 * changed. The constructor loads the user and its assignments into m_loaded, a users::UserEdit.
 * accept hands that record, together with the new name and the ticked ids, to users::SaveUserEdit.
 * SaveUserEdit compares against what was loaded, so a change made at another workstation meanwhile
 * raises an error instead of being overwritten.
 */
#include "records/ui/FormUsrEdit.h"

#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "platform/ErrorReport.h"
#include "platform/Interaction.h"
#include "records/Texts.h"
#include "records/User.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvina {

TFormUsrEdit::TFormUsrEdit(TDM& dm, int userId, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TFormUsrEdit"));
    setWindowTitle(texts::kUserEditCaption);
    db::Attachment& database = dm.connection().database();
    TUser user;
    // A missing user throws out of the constructor, so the dialog is never built.
    user.Load(userId, database);
    m_loaded.userId = userId;
    // The name as loaded is kept apart from the edit field, so accept can tell whether it was
    // changed and SaveUserEdit can check it has not been renamed meanwhile.
    m_loaded.loadedName = user.Nazev();

    Tabs = new QTabWidget(this);
    auto* general = new QWidget;
    EditNazev = new QLineEdit(user.Nazev(), general);
    EditNazev->setObjectName(QStringLiteral("EditNazev"));
    EditNazev->setMaxLength(25);
    // The administrator's name cannot be edited, so for user 0 the name never differs from the
    // loaded one.
    EditNazev->setReadOnly(user.isAdministrator());
    auto* generalLayout = new QFormLayout(general);
    generalLayout->addRow(texts::kUserEditName, EditNazev);
    Tabs->addTab(general, texts::kUserEditGeneral);

    auto* firmy = new QWidget;
    ListFirmy = new QListWidget(firmy);
    ListFirmy->setObjectName(QStringLiteral("ListFirmy"));
    m_loaded.loaded = users::LoadAssignments(database, userId);
    for (const FirmaAssignment& firma : m_loaded.loaded) {
        auto* item = new QListWidgetItem(firma.nazev, ListFirmy);
        // The organisation id rides on the item, because accept reads the ticks back from the
        // items rather than from m_loaded.
        item->setData(Qt::UserRole, firma.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(firma.assigned ? Qt::Checked : Qt::Unchecked);
    }
    auto* firmyLayout = new QVBoxLayout(firmy);
    auto* firmyLabel = new QLabel(texts::kUserEditAssigned, firmy);
    firmyLabel->setBuddy(ListFirmy);
    firmyLayout->addWidget(firmyLabel);
    firmyLayout->addWidget(ListFirmy);
    Tabs->addTab(firmy, texts::kUserEditFirmy);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(texts::kButtonOk, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(texts::kButtonCancel, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormUsrEdit::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFormUsrEdit::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);
    layout->addWidget(buttons);
    resize(420, 360);

    // The caption follows the name as it is typed.
    const auto retitle = [this](const QString& name) {
        setWindowTitle(name.isEmpty() ? texts::kUserEditCaption : name);
    };
    connect(EditNazev, &QLineEdit::textChanged, this, retitle);
    // Called once here so that the caption shows the loaded name from the start, not only after
    // the first keystroke.
    retitle(user.Nazev());
}

void TFormUsrEdit::accept()
{
    db::Attachment& database = m_dm.connection().database();
    QList<int> assigned;
    // Ticked ids are collected in list order and include ticks that did not change; SaveUserEdit
    // is left to compare them with m_loaded.loaded.
    for (int row = 0; row < ListFirmy->count(); ++row)
        if (ListFirmy->item(row)->checkState() == Qt::Checked)
            assigned.append(ListFirmy->item(row)->data(Qt::UserRole).toInt());
    try {
        std::optional<QString> newName;
        // An unchanged name is not validated and leaves newName empty, so SaveUserEdit does not
        // write the name.
        if (EditNazev->text() != m_loaded.loadedName) {
            // A failing check is an error, never a free name.
            const QString problem = users::ValidateName(database, m_loaded.userId, EditNazev->text());
            if (!problem.isEmpty()) {
                interaction().error(problem);
                // The dialog stays open on the general tab with the name focused, so the name can
                // be corrected.
                Tabs->setCurrentIndex(0);
                EditNazev->setFocus();
                return;
            }
            newName = EditNazev->text();
        }
        users::SaveUserEdit(database, m_loaded, newName, assigned);
    } catch (const std::exception& e) {
        reportError(e);
        // On any error, whether from validation or from saving, the dialog stays open with the
        // user's edits intact.
        return;
    }
    QDialog::accept();
}

} // namespace orvina
