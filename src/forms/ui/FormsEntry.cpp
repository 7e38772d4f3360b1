/*
 * Wraps the subsystem's modal windows in plain functions. Each one prepares the record it edits,
 * runs the window and turns the outcome into a bool or an optional id. The ELDP and PRODHL sheets
 * share runSheetWindow, and both code-list entry points share showCodeLists, which lets the user
 * switch between the two lists.
 */
#include "forms/ui/FormsEntry.h"

#include "core/Clock.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "forms/EditorLogic.h"
#include "forms/ui/FormCis.h"
#include "forms/ui/FormCopyMove.h"
#include "forms/ui/FormELDP.h"
#include "forms/ui/FormOrgEdit.h"
#include "forms/ui/FormPRODHL.h"
#include "forms/ui/FormSoubEdit.h"
#include "records/Soubor.h"

namespace orvina {

bool editFirma(TDM& dm, TFirma& firma, bool isNew, QWidget* parent)
{
    if (isNew) {
        firma.id = 0;
        firma.uziv = dm.userId();
    }
    TFormOrgEdit editor(dm, firma, parent);
    return editor.exec() == QDialog::Accepted;
}

void presetNewSoubor(TDM& dm, TSoubor& soubor, int firmaId, int agenda)
{
    soubor.id = 0;
    soubor.firma = firmaId;
    soubor.typ = agenda;
    soubor.SetRok(TSoubor::PrevYear());
    // The default name is built by DefaultFileName from the import-name switch and the current
    // time.
    soubor.SetNazev(soubedit::DefaultFileName(dm.switches().importName, Clock::now()));
}

namespace {
// Opening as the person list does it: read-only mode, the organisation, the file, the person.
bool runSheetWindow(TFormSheetWindow& form, TDM& dm, const TSoubor& file, int personId, bool readOnly)
{
    // A read-only file forces read-only mode even when the caller asked for editing.
    form.SetReadOnly(readOnly || file.readOnly());
    // The organisation of the tree, or read for this window when the tree has not loaded it.
    std::shared_ptr<TFirma> firma = TFirma::FirmaById(file.firma);
    if (!firma)
        firma = TFirma::FindFirma(file.firma, dm.connection().database());
    // SetFirma gets a raw pointer. The shared_ptr firma keeps that record alive until this
    // function returns after exec.
    form.SetFirma(firma.get());
    form.SetSoubor(file);
    form.LoadPerson(personId);
    form.exec();
    // The result is the window's last check, read after exec no matter which button closed it.
    return form.CheckResult();
}
} // namespace

bool openEldpForm(TDM& dm, const TSoubor& file, int personId, bool readOnly, QWidget* parent)
{
    TFormELDP form(dm, parent);
    return runSheetWindow(form, dm, file, personId, readOnly);
}

bool openProdhlForm(TDM& dm, const TSoubor& file, int personId, bool readOnly, QWidget* parent)
{
    TFormPRODHL form(dm, parent);
    return runSheetWindow(form, dm, file, personId, readOnly);
}

bool editSoubor(TDM& dm, TSoubor& soubor, bool isNew, QWidget* parent)
{
    if (isNew)
        soubor.id = 0;
    TFormSoubEdit editor(dm, soubor, parent);
    // Cancel still yields true when stateChanged reports a lock or unlock done inside the window.
    return editor.exec() == QDialog::Accepted || editor.stateChanged();
}

std::optional<int> chooseTargetFirma(const QList<std::pair<int, QString>>& firmas, int ownFirmaId, bool copy,
                                     QWidget* parent)
{
    // The (id, text) pairs become chooser rows in the same order.
    QList<CopyMoveChooser::Row> rows;
    for (const auto& [id, text] : firmas)
        rows.append({id, text});
    TFormCopyMove chooser(CopyMoveChooser(rows, ownFirmaId, copy), parent);
    if (chooser.exec() != QDialog::Accepted)
        return std::nullopt;
    return chooser.chosen();
}

namespace {
void showCodeLists(TDM& dm, QWidget* parent, bool posty)
{
    // Each pass opens a fresh window of the current kind, and its switch result flips to the other
    // list. For example, Posty, then switch, then Staty, then close ends the loop, because any
    // result other than kSwitchResult returns.
    for (;;) {
        std::unique_ptr<TOvFormCis> window;
        if (posty)
            window = std::make_unique<TFormCisPosty>(dm, parent);
        else
            window = std::make_unique<TFormCisStaty>(dm, parent);
        window->SetSwitchVisible(true);
        if (window->exec() != TOvFormCis::kSwitchResult)
            return;
        posty = !posty;
    }
}
} // namespace

void showPosty(TDM& dm, QWidget* parent)
{
    showCodeLists(dm, parent, true);
}
void showStaty(TDM& dm, QWidget* parent)
{
    showCodeLists(dm, parent, false);
}

} // namespace orvina
