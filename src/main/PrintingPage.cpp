/*
 * Fills two print hooks through the data module instance: the form window's print action, and the
 * person list's printing of a file's selected persons.
 */
#include "PrintingPage.h"

#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "forms/ProdhlForm.h"
#include "forms/ui/FormSheetWindow.h"
#include "forms/ui/FrameLide.h"
#include "print/ui/FormPrinting.h"
#include "records/Agenda.h"
#include "records/Zamestnanec.h"

namespace orvina {

void connectPrinting()
{
    TFormSheetWindow::printHandler() = [](TFormSheetWindow& window) {
        FormSheet& sheet = window.PrintedSheet();
        // A ProdhlForm sheet prints under the Sickness agenda and any other sheet under Pension;
        // with person id 0 the name stays empty.
        const int agenda = dynamic_cast<const ProdhlForm*>(&sheet) ? Agenda::Sickness : Agenda::Pension;
        TDM& dm = *TDM::instance();
        const QString name = sheet.personId()
                                 ? TZamestnanec::DisplayName(sheet.personId(), agenda, dm.connection().database())
                                 : QString();
        // The save and print-time callbacks refer to the window itself, so they can be used only
        // while it exists.
        print::printWindowForm(
            dm,
            {sheet, agenda, name, [&window] { return window.SaveForPrint(); }, [&window] { window.StorePrintTime(); }},
            &window);
    };
    TFrameLide::hooks().printForms = [](QWidget* parent, const TSoubor& file, const QList<int>& personIds) {
        print::printPersonForms(*TDM::instance(), file, personIds, parent);
    };
}

} // namespace orvina
