/*
 * Manages the users in an administrator-only dialog: a list of users with add, edit and remove
 * buttons. Each change is made through the users functions and followed by refresh, so the list
 * always shows what is stored after the action. The column widths are read from the settings node
 * under columnsPath when the dialog is built and written back in done. The editor is reached only
 * through the replaceable openEditor, called by runEditor under runGuarded.
 */
#include "records/ui/FormUsrList.h"

#include "core/DateTimeFormat.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "platform/ErrorReport.h"
#include "platform/Interaction.h"
#include "records/Texts.h"
#include "records/User.h"
#include "records/ui/FormUsrEdit.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvina {

namespace {
QString shownTime(const QDateTime& moment)
{
    // An invalid time, such as the last login of a user who never logged in, is shown as an empty
    // cell.
    return moment.isValid() ? formatDateTime(QStringLiteral("c"), moment) : QString();
}
} // namespace

TFormUsrList::TFormUsrList(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TFormUsrList"));
    setWindowTitle(texts::kUsersCaption);
    auto* group = new QGroupBox(texts::kUsersList, this);
    ListView = new QTreeWidget(group);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setRootIsDecorated(false);
    ListView->setHeaderLabels(
        {texts::kUsersColumnName, texts::kUsersColumnFirmy, texts::kUsersColumnCreated, texts::kUsersColumnLastLogin});
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(ListView);

    ButtonAdd = new QPushButton(texts::kUsersAdd, this);
    ButtonEdit = new QPushButton(texts::kUsersEdit, this);
    ButtonRemove = new QPushButton(texts::kUsersRemove, this);
    auto* close = new QPushButton(texts::kButtonClose, this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {ButtonAdd, ButtonEdit, ButtonRemove, close}) {
        button->setAutoDefault(false); // Enter in the list edits the user
        buttons->addWidget(button);
    }
    buttons->addStretch();
    connect(ButtonAdd, &QPushButton::clicked, this, &TFormUsrList::addUser);
    connect(ButtonEdit, &QPushButton::clicked, this, &TFormUsrList::editUser);
    connect(ButtonRemove, &QPushButton::clicked, this, &TFormUsrList::removeUser);
    connect(close, &QPushButton::clicked, this, &TFormUsrList::accept);
    connect(ListView, &QTreeWidget::itemActivated, this, [this] { editUser(); });
    connect(ListView, &QTreeWidget::itemSelectionChanged, this, &TFormUsrList::updateButtons);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);
    resize(720, 320);

    openEditor = [this](int userId) {
        TFormUsrEdit editor(m_dm, userId, this);
        editor.exec();
    };

    QList<TDM::Column> columns;
    for (int i = 0; i < ListView->columnCount(); ++i) {
        TDM::Column column;
        // Default widths are 180 for the name, 90 for the organisation count and 150 for each time
        // column; ReadColumns may replace them with stored ones.
        column.width = i == 0 ? 180 : (i == 1 ? 90 : 150);
        column.index = i;
        column.caption = ListView->headerItem()->text(i);
        columns.append(column);
    }
    m_dm.ReadColumns(columnsPath(), columns, false);
    for (int i = 0; i < columns.size(); ++i)
        ListView->setColumnWidth(i, columns.at(i).width);

    // The logged-in user's own row starts out selected.
    refresh(m_dm.userId());
}

TFormUsrList::~TFormUsrList() = default;

QString TFormUsrList::columnsPath() const
{
    // For this dialog the path is "LastUsed\Forms\TFormUsrList\ListView".
    return QStringLiteral("LastUsed\\Forms\\") + objectName() + QLatin1Char('\\') + ListView->objectName();
}

void TFormUsrList::refresh(int selectId)
{
    ListView->clear();
    QList<UserRow> rows;
    try {
        // A failed read is reported and leaves the list empty, and the buttons then update for no
        // selection.
        rows = users::LoadUserRows(m_dm.connection().database());
    } catch (const std::exception& e) {
        reportError(e);
    }
    for (const UserRow& row : rows) {
        auto* item = new QTreeWidgetItem(ListView);
        item->setText(0, row.nazev);
        // The administrator owns every organisation, so no count is shown for user 0.
        item->setText(1, row.id == TUser::kAdministratorId ? QString() : QString::number(row.firem));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(2, shownTime(row.zalozen));
        item->setText(3, shownTime(row.llogin));
        item->setData(0, Qt::UserRole, row.id);
        // The raw count is stored for removeUser, which adds a note to its question when the user
        // has organisations.
        item->setData(1, Qt::UserRole, row.firem);
        if (row.id == selectId)
            ListView->setCurrentItem(item);
    }
    updateButtons();
}

int TFormUsrList::selectedId() const
{
    const QTreeWidgetItem* item = ListView->currentItem();
    // A current item that is not selected counts as no selection, so the buttons follow the
    // visible selection.
    return item && item->isSelected() ? item->data(0, Qt::UserRole).toInt() : -1;
}

void TFormUsrList::updateButtons()
{
    const int id = selectedId();
    ButtonEdit->setEnabled(id >= 0);
    // Editing is allowed for any user, the administrator included; removal only for ids above 0.
    ButtonRemove->setEnabled(id > TUser::kAdministratorId);
}

void TFormUsrList::addUser()
{
    TUser user;
    try {
        user = users::AddUser(m_dm.connection().database());
    } catch (const std::exception& e) {
        reportError(e);
        // When adding fails the list is left as it was and no editor opens.
        return;
    }
    refresh(user.id);
    // The new user is selected first and then opened straight away in the editor.
    runEditor(user.id);
}

void TFormUsrList::editUser()
{
    const int id = selectedId();
    if (id >= 0)
        runEditor(id);
}

void TFormUsrList::runEditor(int userId)
{
    // The user may have been removed or changed at another workstation meanwhile: the error is
    // shown and the list shows what is stored now.
    runGuarded([this, userId] { openEditor(userId); });
    refresh(userId);
}

void TFormUsrList::removeUser()
{
    const int id = selectedId();
    // This also covers -1, meaning no selection, as well as the administrator.
    if (id <= TUser::kAdministratorId)
        return;
    QString question = texts::kUsersRemoveQuestion;
    if (ListView->currentItem()->data(1, Qt::UserRole).toInt() > 0)
        question += texts::kUsersRemoveFirmyNote;
    if (!interaction().confirm(question, texts::kUsersRemoveCaption))
        return;
    try {
        // A false return, meaning refused, needs no message because user 0 never gets this far.
        // Errors are shown as plain text and the list is refreshed either way.
        users::RemoveUser(m_dm.connection().database(), m_dm.cfg(), id);
    } catch (const std::exception& e) {
        interaction().error(QString::fromUtf8(e.what()));
    }
    // After a removal nothing is selected, so Remove is disabled again.
    refresh(-1);
}

bool showUsersDialog(TDM& dm, QWidget* parent)
{
    // For any other user nothing opens and false is returned.
    if (dm.userId() != TUser::kAdministratorId)
        return false;
    TFormUsrList dialog(dm, parent);
    dialog.exec();
    return true;
}

void TFormUsrList::done(int result)
{
    QList<TDM::Column> columns;
    for (int i = 0; i < ListView->columnCount(); ++i) {
        TDM::Column column;
        column.width = ListView->columnWidth(i);
        column.index = i;
        column.caption = ListView->headerItem()->text(i);
        columns.append(column);
    }
    // Widths are saved however the dialog ends, whether by Close, Escape or the title bar.
    m_dm.WriteColumns(columnsPath(), columns, false);
    try {
        // The stored count is updated whenever the dialog closes, so it reflects users added or
        // removed here.
        users::SetKnownUserCount(users::CountUsers(m_dm.connection().database()));
    } catch (const std::exception&) {
        // the count only decides whether a note is shown
    }
    QDialog::done(result);
}

} // namespace orvina
