/*
 * Offers three modal dialogs: the organisation's name, a file's name and year, and the choice of a
 * target organisation for a copy or move. Each editor's accept override trims and checks the input
 * and shows an error through interaction() and keeps the dialog open when it fails; only valid
 * input is written into the record the dialog holds by reference. The static edit helpers run a
 * dialog with exec and, once it is accepted, save the record to appDatabase(). choose lists every
 * organisation except the file's own and returns the chosen id, or nullopt.
 */
#include "app/ui/PlainEditors.h"

#include "core/Text.h"
#include "datamodule/DataModule.h"
#include "datamodule/Texts.h"
#include "db/DbConnect.h"
#include "platform/Interaction.h"
#include "records/Firma.h"
#include "records/Soubor.h"
#include "records/Texts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orvina {

namespace {
// The box belongs to the dialog. QDialog::accept is virtual, so the accepted signal reaches each
// subclass's checking accept; the Cancel button is relabelled "Storno".
QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Storno"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
} // namespace

// The dialog holds the record by reference, so the record must outlive it; the field starts with
// the current name.
TPlainFirmaDialog::TPlainFirmaDialog(TFirma& firma, QWidget* parent)
    : QDialog(parent), m_firma(firma), m_name(new QLineEdit(firma.nazev, this))
{
    setWindowTitle(texts::kTabFirma);
    // Input is capped at 50 characters.
    m_name->setMaxLength(50);
    auto* form = new QFormLayout(this);
    form->addRow(texts::kFirmaName, m_name);
    form->addRow(okCancel(this));
}

void TPlainFirmaDialog::accept()
{
    // A name of only spaces trims to empty and is refused like an empty one; focus goes back to
    // the field and the dialog stays open.
    const QString name = kvTrim(m_name->text());
    if (name.isEmpty()) {
        interaction().error(texts::kRequired.arg(texts::kFirmaName));
        m_name->setFocus();
        return;
    }
    // The taken-name check queries appDatabase() before anything is written, so a refused name
    // leaves m_firma unchanged.
    if (TFirma::NameTaken(name, m_firma.id, appDatabase())) {
        interaction().error(texts::kFirmaNameTaken.arg(name));
        m_name->setFocus();
        return;
    }
    m_firma.nazev = name;
    QDialog::accept();
}

// The record is held by reference; the spin box's range is set before its value.
TPlainSouborDialog::TPlainSouborDialog(TSoubor& soubor, QWidget* parent)
    : QDialog(parent), m_soubor(soubor), m_name(new QLineEdit(soubor.nazev(), this)), m_year(new QSpinBox(this))
{
    setWindowTitle(texts::kTabSoubor);
    m_name->setMaxLength(50);
    // QSpinBox clamps out-of-range values, so a stored year of 0 shows, and is later written back,
    // as 2004.
    m_year->setRange(2004, 2099);
    m_year->setValue(soubor.rok());
    // The year of a file that left editing is fixed.
    m_year->setEnabled(!soubor.readOnly());
    auto* form = new QFormLayout(this);
    form->addRow(texts::kSouborName, m_name);
    // Only typ 1 shows the year row; other files still get the hidden spin box, and accept still
    // writes its value back, the clamped stored year.
    if (soubor.typ == 1)
        form->addRow(texts::kSouborYear, m_year);
    else
        m_year->hide();
    form->addRow(okCancel(this));
}

void TPlainSouborDialog::accept()
{
    const QString name = kvTrim(m_name->text());
    if (name.isEmpty()) {
        interaction().error(texts::kRequired.arg(texts::kSouborName));
        m_name->setFocus();
        return;
    }
    // Unlike the organisation dialog there is no duplicate-name check; name and year are written
    // together after the name passes.
    m_soubor.SetNazev(name);
    m_soubor.SetRok(m_year->value());
    QDialog::accept();
}

TTargetFirmaDialog::TTargetFirmaDialog(const QList<std::pair<int, QString>>& firmas, int exceptId,
                                       const QString& caption, QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this))
{
    setWindowTitle(caption);
    // The excluded id is skipped, and each item keeps its organisation id under Qt::UserRole for
    // chosenId.
    for (const auto& [id, name] : firmas) {
        if (id == exceptId)
            continue;
        auto* item = new QListWidgetItem(name, m_list);
        item->setData(Qt::UserRole, id);
    }
    // Selects the first remaining organisation; with none left there is no current item and
    // chosenId gives 0.
    m_list->setCurrentRow(0);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(texts::kTargetFirma, this));
    layout->addWidget(m_list);
    layout->addWidget(okCancel(this));
}

int TTargetFirmaDialog::chosenId() const
{
    const QListWidgetItem* item = m_list->currentItem();
    // 0 when no item is current.
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// The dialog runs on the stack and writes the name into firma on OK. For a new record the id is
// set to 0 only after the dialog closes, so the name check in accept saw the incoming id.
bool TPlainFirmaDialog::edit(QWidget* parent, TFirma& firma, bool isNew)
{
    if (TPlainFirmaDialog(firma, parent).exec() != QDialog::Accepted)
        return false;
    if (isNew)
        firma.id = 0;
    firma.Save(std::nullopt, appDatabase());
    return true;
}

// isNew is not used; any accepted dialog saves the file with kKeepNote.
bool TPlainSouborDialog::edit(QWidget* parent, TSoubor& soubor, bool)
{
    if (TPlainSouborDialog(soubor, parent).exec() != QDialog::Accepted)
        return false;
    soubor.Save(TSoubor::kKeepNote, appDatabase());
    return true;
}

// The caption is the copy or move verb with its first letter raised, so a verb such as "copy"
// becomes "Copy".
std::optional<int> TTargetFirmaDialog::choose(QWidget* parent, const QList<std::pair<int, QString>>& firmas,
                                              int ownFirmaId, bool copy)
{
    const QString verb = copy ? texts::kCopyVerb : texts::kMoveVerb;
    TTargetFirmaDialog dialog(firmas, ownFirmaId, verb.left(1).toUpper() + verb.mid(1), parent);
    // Cancelling and accepting with no item chosen both give nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.chosenId() == 0)
        return std::nullopt;
    return dialog.chosenId();
}

} // namespace orvina
