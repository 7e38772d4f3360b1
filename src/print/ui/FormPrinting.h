#pragma once
// The roads of form printing from the windows: the print dialog, then the printer, the preview or
// a PDF file; one form from its window, or the selected persons of the person list.
#include "print/ui/FormPrint.h"

#include <QList>
#include <functional>

class QWidget;

namespace orvina {
class FormSheet;
class TDM;
class TSoubor;
} // namespace orvina

namespace orvina::print {

class PrintJob;
struct FormPrintSetup;

// Runs `body` on the output the user chose; a printer error is logged and told ("Chyba tiskárny").
// True when something went to a printer or a file (a preview only when printed from it).
bool printToChoice(TDM& dm, const FormPrintChoice& choice, int agenda, const QString& title,
                   const std::function<void(PrintJob&, const FormPrintSetup&, bool preview)>& body, QWidget* parent);

// One form of a window. `beforePrint` saves the window's form (false stops); `afterPrint` stores
// and shows the print time.
struct WindowFormPrint {
    FormSheet& sheet;
    int agenda = 1;
    QString displayName;
    std::function<bool()> beforePrint;
    std::function<void()> afterPrint;
};
bool printWindowForm(TDM& dm, const WindowFormPrint& form, QWidget* parent);

// The forms of the persons of a file, in the given order, with the progress window.
bool printPersonForms(TDM& dm, const TSoubor& file, const QList<int>& personIds, QWidget* parent);

} // namespace orvina::print
