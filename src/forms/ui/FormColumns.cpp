/*
 * Lets the user reorder, show, hide and resize the columns of one agenda, loaded from the database
 * when the window is built. Every change is made in the ColumnLayout first, then fill rebuilds the
 * list widget from it, refreshes the buttons and shows the current row's width; the list is only a
 * view of m_layout. Restore replaces the layout with the defaults from the database. OK commits a
 * pending width and saves, and keeps the window open if saving throws.
 */
#include "forms/ui/FormColumns.h"

#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "forms/Texts.h"
#include "forms/ui/EditorSupport.h"
#include "platform/ErrorReport.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace orvina {

TFormColumns::TFormColumns(TDM& dm, int agenda, QWidget* parent) : QDialog(parent), m_dm(dm), m_layout(agenda)
{
    setObjectName(QStringLiteral("FormColumns"));
    setWindowTitle(texts::kColCaption);
    List = new QListWidget(this);
    ButtonUp = new QPushButton(texts::kColUp, this);
    ButtonDown = new QPushButton(texts::kColDown, this);
    ButtonShow = new QPushButton(texts::kColShow, this);
    ButtonHide = new QPushButton(texts::kColHide, this);
    ButtonRestore = new QPushButton(texts::kColRestore, this);
    EditWidth = new QLineEdit(this);
    EditWidth->setMaxLength(3);
    // Only digits, at most three, so toInt in takeWidth gets a value from 0 to 999 or the field is
    // empty.
    EditWidth->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EditWidth));
    auto* widthLabel = new QLabel(texts::kColWidth, this);
    auto* pixels = new QLabel(texts::kColPixels, this);
    pixels->setBuddy(EditWidth);

    connect(ButtonUp, &QPushButton::clicked, this, [this] { move(-1); });
    connect(ButtonDown, &QPushButton::clicked, this, [this] { move(1); });
    connect(ButtonShow, &QPushButton::clicked, this, [this] { setColumnShown(true); });
    connect(ButtonHide, &QPushButton::clicked, this, [this] { setColumnShown(false); });
    // Restore reads the database, so unlike the other buttons it runs inside runGuarded.
    connect(ButtonRestore, &QPushButton::clicked, this, [this] { runGuarded([this] { restore(); }); });
    // editingFinished comes on Enter or loss of focus; move and accept also call takeWidth, so a
    // typed width is not lost when a button is used next.
    connect(EditWidth, &QLineEdit::editingFinished, this, &TFormColumns::takeWidth);
    connect(List, &QListWidget::currentRowChanged, this, &TFormColumns::updateButtons);
    connect(List, &QListWidget::itemDoubleClicked, this, [this] {
        const int row = List->currentRow();
        if (row >= 0)
            setColumnShown(!m_layout.items().at(row).visible);
    });
    // A click on the check box shows or hides like the buttons.
    connect(List, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int row = List->row(item);
        // fill blocks signals, so this runs only for the user's clicks. On success only the
        // buttons are refreshed, because the check box already shows the new state.
        if (row >= 0 && m_layout.setVisible(row, item->checkState() == Qt::Checked))
            updateButtons();
    });

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {ButtonUp, ButtonDown, ButtonShow, ButtonHide, ButtonRestore})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* width = new QHBoxLayout;
    width->addWidget(widthLabel);
    width->addWidget(EditWidth);
    width->addWidget(pixels);
    width->addStretch();
    auto* grid = new QGridLayout(this);
    grid->addWidget(List, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->addLayout(width, 1, 0, 1, 2);
    grid->addWidget(okCancelButtons(this), 2, 0, 1, 2);

    m_layout.Load(dm.connection().database());
    fill(0);
    resize(420, 420);
}

void TFormColumns::fill(int currentRow)
{
    // Without the blocker, clear and setCheckState would reach the itemChanged handler and
    // currentRowChanged while the list is half built; updateButtons is therefore called by hand at
    // the end.
    const QSignalBlocker blocker(List);
    List->clear();
    for (const LayoutItem& item : m_layout.items()) {
        auto* entry = new QListWidgetItem(item.caption, List);
        entry->setCheckState(item.visible ? Qt::Checked : Qt::Unchecked);
        // A fixed column is disabled and has no user check box, and updateButtons also disables
        // Show and Hide for it, so its visibility cannot be changed here.
        if (item.fixed())
            entry->setFlags(entry->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
    }
    // Clamps to the last row: fill(9) on five columns selects row 4. With no columns the limit is
    // -1, which leaves no current row.
    List->setCurrentRow(std::min(currentRow, int(List->count()) - 1));
    updateButtons();
}

void TFormColumns::move(int step)
{
    // The width is stored first because fill refills the width field from the layout. The row
    // returned by m_layout.move becomes the current one.
    takeWidth();
    fill(m_layout.move(List->currentRow(), step));
}

void TFormColumns::setColumnShown(bool shown)
{
    // The list is rebuilt only when the layout took the change, and the same row stays current.
    if (m_layout.setVisible(List->currentRow(), shown))
        fill(List->currentRow());
}

void TFormColumns::restore()
{
    m_layout.RestoreDefaults(m_dm.connection().database());
    fill(0);
}

void TFormColumns::takeWidth()
{
    const int row = List->currentRow();
    if (row < 0 || EditWidth->text().isEmpty())
        return;
    m_layout.setWidth(row, EditWidth->text().toInt());
    // Shows the width the layout holds after setWidth rather than the typed text.
    EditWidth->setText(QString::number(m_layout.items().at(row).width));
}

void TFormColumns::updateButtons()
{
    const int row = List->currentRow();
    // Guards against the -1 of an empty selection before items() is indexed.
    const bool valid = row >= 0 && row < m_layout.items().size();
    const bool editable = valid && !m_layout.items().at(row).fixed();
    ButtonUp->setEnabled(valid && row > 0);
    // With five columns, Down is enabled for rows 0 to 3 only.
    ButtonDown->setEnabled(valid && row + 1 < m_layout.items().size());
    ButtonShow->setEnabled(editable && !m_layout.items().at(row).visible);
    ButtonHide->setEnabled(editable && m_layout.items().at(row).visible);
    EditWidth->setText(valid ? QString::number(m_layout.items().at(row).width) : QString());
}

void TFormColumns::accept()
{
    // A width typed but not yet committed is taken first, so it is part of what Save writes.
    takeWidth();
    try {
        m_layout.Save(m_dm.connection().database());
    } catch (const std::exception& error) {
        // Rolled back; the window stays open with the edited layout.
        reportError(error);
        return;
    }
    QDialog::accept();
}

} // namespace orvina
