/*
 * Shows the target organisations as bold, expanded top-level items with their files as children.
 * Each file item stores the indexes of its organisation and its file in m_targets. currentFile
 * turns the current item back into a TargetFile through those indexes. okEnabled passes that file,
 * the current file id and the agenda to PersonTargetAllowed. accept stores the file only when that
 * check passes, and chooseTargetFile runs the dialog modally and returns the stored file or
 * nothing.
 */
#include "forms/ui/FormCopyMoveEmpl.h"

#include "forms/Texts.h"
#include "forms/ui/EditorSupport.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvina {

namespace {
// Item data roles that hold indexes into m_targets and into its files list; only file items carry
// them.
constexpr int kFirmaRole = Qt::UserRole;
constexpr int kFileRole = Qt::UserRole + 1;
} // namespace

TFormCopyMoveEmpl::TFormCopyMoveEmpl(const QList<TargetFirma>& targets, int currentFileId, int agenda, bool copy,
                                     QWidget* parent)
    : QDialog(parent), m_targets(targets), m_currentFileId(currentFileId), m_agenda(agenda)
{
    setObjectName(QStringLiteral("FormCopyMoveEmpl"));
    const QString caption = copy ? texts::kCopyCaption : texts::kMoveCaption;
    setWindowTitle(caption);
    Label = new QLabel(texts::kCopyMoveEmplLabel.arg(caption), this);
    Tree = new QTreeWidget(this);
    Tree->setHeaderHidden(true);
    QTreeWidgetItem* first = nullptr;
    for (int f = 0; f < m_targets.size(); ++f) {
        auto* firma = new QTreeWidgetItem(Tree, {m_targets.at(f).text});
        QFont bold = firma->font(0);
        bold.setBold(true);
        firma->setFont(0, bold);
        for (int i = 0; i < m_targets.at(f).files.size(); ++i) {
            auto* file = new QTreeWidgetItem(firma, {m_targets.at(f).files.at(i).text});
            file->setData(0, kFirmaRole, f);
            file->setData(0, kFileRole, i);
            // first becomes the first file item created, in the order of the organisations, and
            // becomes current after the layout is built.
            if (!first)
                first = file;
        }
        firma->setExpanded(true);
    }
    Label->setBuddy(Tree);
    Buttons = okCancelButtons(this);
    auto update = [this] { Buttons->button(QDialogButtonBox::Ok)->setEnabled(okEnabled()); };
    connect(Tree, &QTreeWidget::currentItemChanged, this, update);
    connect(Tree, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (okEnabled())
            accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label);
    layout->addWidget(Tree);
    layout->addWidget(Buttons);
    if (first)
        Tree->setCurrentItem(first);
    // Sets the OK button directly, because with no files no item becomes current and no signal
    // fires.
    update();
    resize(380, 340);
}

std::optional<TargetFile> TFormCopyMoveEmpl::currentFile() const
{
    const QTreeWidgetItem* item = Tree->currentItem();
    // Organisation items have no parent and no index roles, so they yield no file, as does having
    // no current item.
    if (!item || !item->parent())
        return std::nullopt;
    // Both indexes were stored when the tree was built, so they point into the m_targets copy held
    // by this dialog.
    return m_targets.at(item->data(0, kFirmaRole).toInt()).files.at(item->data(0, kFileRole).toInt());
}

bool TFormCopyMoveEmpl::okEnabled() const
{
    const std::optional<TargetFile> file = currentFile();
    return file && PersonTargetAllowed(*file, m_currentFileId, m_agenda);
}

void TFormCopyMoveEmpl::accept()
{
    // Any call of accept is checked, not only the OK button, so m_chosen is set only for an
    // allowed file.
    if (!okEnabled())
        return;
    m_chosen = currentFile();
    QDialog::accept();
}

std::optional<TargetFile> chooseTargetFile(const QList<TargetFirma>& targets, int currentFileId, int agenda, bool copy,
                                           QWidget* parent)
{
    TFormCopyMoveEmpl chooser(targets, currentFileId, agenda, copy, parent);
    // Any result other than Accepted, closing the window included, gives no file.
    if (chooser.exec() != QDialog::Accepted)
        return std::nullopt;
    return chooser.chosen();
}

} // namespace orvina
