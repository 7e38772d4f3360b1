/*
 * Shows the rows of a CopyMoveChooser in a list and leaves each decision to it: whether OK is
 * allowed for the current row and which organisation a row yields. OK is re-evaluated on every
 * change of row. A double click accepts only when OK would be allowed, and done asks the chooser
 * for the result, keeping the dialog open when the chooser gives none.
 */
#include "forms/ui/FormCopyMove.h"

#include "forms/Texts.h"
#include "forms/ui/EditorSupport.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvina {

TFormCopyMove::TFormCopyMove(CopyMoveChooser chooser, QWidget* parent) : QDialog(parent), m_chooser(std::move(chooser))
{
    setObjectName(QStringLiteral("FormCopyMove"));
    setWindowTitle(m_chooser.caption());
    Label = new QLabel(m_chooser.label(), this);
    List = new QListWidget(this);
    for (const CopyMoveChooser::Row& row : m_chooser.rows())
        List->addItem(row.text);
    Label->setBuddy(List);
    Buttons = okCancelButtons(this);
    connect(List, &QListWidget::currentRowChanged, this,
            [this] { Buttons->button(QDialogButtonBox::Ok)->setEnabled(okEnabled()); });
    connect(List, &QListWidget::itemDoubleClicked, this, [this] {
        if (okEnabled())
            accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label);
    layout->addWidget(List);
    layout->addWidget(Buttons);
    // Sets OK for the starting state, where no row is current yet.
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(okEnabled());
    resize(360, 300);
}

bool TFormCopyMove::okEnabled() const
{
    return m_chooser.okEnabled(List->currentRow());
}

void TFormCopyMove::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // If no row is current when the window is shown, the first row is selected; the change of row
    // updates the OK button.
    if (List->count() > 0 && List->currentRow() < 0)
        List->setCurrentRow(0);
    List->setFocus();
}

void TFormCopyMove::done(int result)
{
    if (result == QDialog::Accepted) {
        // Only OK asks the chooser. An empty answer returns without closing, and Cancel leaves
        // m_chosen as it was.
        m_chosen = m_chooser.accept(List->currentRow());
        if (!m_chosen)
            return;
    }
    QDialog::done(result);
}

} // namespace orvina
