/*
 * Sends form prints to the output chosen in TFormPrint. printToChoice builds a PrintJob on a
 * printer, a PDF file or the preview's printer and runs the caller's body on it. printWindowForm
 * and printPersonForms supply bodies for one window form and for a list of persons. Printer errors
 * are logged and shown through reportPrinterError, and each entry point returns false when the
 * user cancels.
 */
#include "print/ui/FormPrinting.h"

#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "forms/FormSheet.h"
#include "platform/Interaction.h"
#include "print/PdfSaving.h"
#include "print/PrintForms.h"
#include "print/Texts.h"
#include "print/ui/FormPrintMany.h"
#include "print/ui/PrinterDevice.h"
#include "records/Soubor.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace orvina::print {

namespace {
void reportPrinterError(TDM& dm, const QString& printer, const std::exception& e)
{
    const QString text = QString::fromStdString(e.what());
    // An empty name, such as a preview without a printer, is logged as "?".
    const QString name = printer.isEmpty() ? QStringLiteral("?") : printer;
    dm.LogState(QStringLiteral("Exception EPrinter"), name + QStringLiteral(": ") + text);
    interaction().error(texts::kPrinterError.arg(name, text));
}
} // namespace

bool printToChoice(TDM& dm, const FormPrintChoice& choice, int agenda, const QString& title,
                   const std::function<void(PrintJob&, const FormPrintSetup&, bool preview)>& body, QWidget* parent)
{
    const FormPrintSetup setup = [&] {
        FormPrintSetup s = loadFormPrintSetup(dm.cfg(), agenda, choice.printerName, choice.twoOnA4);
        // A PDF file has no calibration of its own.
        if (choice.output == FormPrintChoice::Output::Pdf)
            s.calibration = {};
        return s;
    }();
    // This starts as the printer name and becomes the chosen file path for PDF, so an error names
    // the device that failed.
    QString device = choice.printerName;
    try {
        switch (choice.output) {
        case FormPrintChoice::Output::Printer: {
            QPrinter printer(QPrinter::HighResolution);
            printer.setPrinterName(choice.printerName);
            PrinterDevice target(printer);
            PrintJob job(target, agenda, setup.options, setup.twoOnA4);
            try {
                body(job, setup, false);
            } catch (...) {
                // What was spooled of the failed job is dropped.
                job.abort();
                // The exception is rethrown to the outer handler, which reports it.
                throw;
            }
            return true;
        }
        case FormPrintChoice::Output::Pdf: {
            FileRequest request;
            request.caption = texts::kSavePdf;
            request.filter = texts::kPdfFilter;
            request.folder = PdfStartFolder();
            request.fileName = PdfFileName(title);
            device = interaction().chooseSaveFile(request);
            // An empty path means the save request was cancelled; nothing is printed and false is
            // returned.
            if (device.isEmpty())
                return false;
            RememberPdfFolder(device);
            PdfFileDevice target(device);
            PrintJob job(target, agenda, setup.options, setup.twoOnA4);
            body(job, setup, false);
            return true;
        }
        case FormPrintChoice::Output::Preview: {
            QPrinter printer(QPrinter::HighResolution);
            // With no printer installed, the preview renders to a PDF-format printer so it can
            // still paint pages.
            if (choice.printerName.isEmpty())
                printer.setOutputFormat(QPrinter::PdfFormat);
            else
                printer.setPrinterName(choice.printerName);
            printer.setDocName(title);
            QPrintPreviewDialog preview(&printer, parent);
            preview.setWindowTitle(texts::kPreview + QStringLiteral(" - ") + title);
            // This may run more than once while the preview is open; each run builds a fresh job
            // and reports its own errors, which never reach the outer handler.
            QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
                try {
                    PrinterDevice pages(*target);
                    PrintJob job(pages, agenda, setup.options, setup.twoOnA4);
                    body(job, setup, true);
                } catch (const std::exception& e) {
                    reportPrinterError(dm, target->printerName(), e);
                }
            });
            // Accepted means the user printed from the preview.
            return preview.exec() == QDialog::Accepted;
        }
        }
    } catch (const std::exception& e) {
        reportPrinterError(dm, device, e);
    }
    return false;
}

bool printWindowForm(TDM& dm, const WindowFormPrint& form, QWidget* parent)
{
    const auto choice = TFormPrint::ShowPrintDialog(dm, form.agenda, parent);
    // A cancelled dialog or a refused save stops before anything is printed.
    if (!choice || (form.beforePrint && !form.beforePrint()))
        return false;
    prepareForPrint(form.sheet);
    const QString title = formTitle(form.agenda, form.displayName);
    const bool printed = printToChoice(
        dm, *choice, form.agenda, title,
        [&](PrintJob& job, const FormPrintSetup& setup, bool) { printSheet(job, setup, form.sheet, title); }, parent);
    if (printed && form.afterPrint)
        form.afterPrint();
    return printed;
}

bool printPersonForms(TDM& dm, const TSoubor& file, const QList<int>& personIds, QWidget* parent)
{
    // With no persons, the dialog is not even shown.
    if (personIds.isEmpty())
        return false;
    const auto choice = TFormPrint::ShowPrintDialog(dm, file.typ, parent);
    if (!choice)
        return false;
    db::Attachment& database = dm.connection().database();
    // Stays true for the preview, where no progress window runs.
    bool completed = true;
    const bool printed = printToChoice(
        dm, *choice, file.typ, formTitle(file.typ, file.nazev()),
        [&](PrintJob& job, const FormPrintSetup& setup, bool preview) {
            FormPrintRun run(job, setup, file, personIds, database);
            if (preview) {
                // The preview paints at once; print times follow only a print from it.
                run.setStorePrintTime(false);
                while (!run.atEnd())
                    run.printNext();
                return;
            }
            TFormPrintMany window(run, job, parent);
            // Storno or an error in the progress window makes the result false, even though the
            // job itself returned.
            completed = window.exec() == QDialog::Accepted;
        },
        parent);
    // Print times for a preview are stored only after printing from it, because the run skipped
    // storing them.
    if (printed && choice->output == FormPrintChoice::Output::Preview)
        storePrintTimes(file, personIds, database);
    return printed && completed;
}

} // namespace orvina::print
