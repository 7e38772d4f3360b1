// The windows of form printing: the print dialog and what it stores, print-many with its progress,
// Storno and a failure on the way, the settings page of positions and fonts, and a real CUPS queue.
#include "common/TestSupport.h"
#include "forms/AgendaFormFixture.h"
#include "forms/FormSheet.h"
#include "platform/ScriptedInteraction.h"
#include "print/PdfText.h"
#include "print/PrintForms.h"
#include "print/Texts.h"
#include "print/ui/FormPrint.h"
#include "print/ui/FormPrintMany.h"
#include "print/ui/FormPrinting.h"
#include "print/ui/SetupFrameFormDuch.h"
#include "records/Firma.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace orvina::print {
namespace {

// Fixture with a data module and an ELDP record set up by EldpFixture, plus a temporary folder for
// the PDFs.
class PrintWindows : public test::EldpFixture {
protected:
    QDateTime printedOf(int id)
    {
        // A null printed column gives an invalid QDateTime, which the tests read as not printed.
        return scalar(QStringLiteral("select printed from p_eldp where id = :id"), {{QStringLiteral("id"), id}})
            .toDateTime();
    }
    QTemporaryDir dir;
};

TEST_F(PrintWindows, PrintDialogShowsAndStoresTheAgendasChoice)
{
    // Options stored for agenda 1 before the dialog opens, which the dialog shows as its starting
    // choice.
    writeOptions(dm().cfg(), 1, {PaperFormat::A5, true, PictureQuality::Medium});
    {
        // The scope ends the dialog before the stored options are read back.
        TFormPrint dialog(dm(), 1);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tisk formuláře"));
        EXPECT_TRUE(dialog.formatButton(PaperFormat::A5)->isChecked());
        EXPECT_TRUE(dialog.backgroundBox()->isChecked());
        EXPECT_EQ(dialog.qualityButton()->text(), QStringLiteral("Kv&alita:  Střední"));
        // The A4x2 preview picture is loaded even though A5 is the chosen format.
        EXPECT_FALSE(dialog.previewPicture(PaperFormat::A4x2)->pixmap().isNull());
        // No background: the quality has nothing to choose.
        dialog.backgroundBox()->setChecked(false);
        EXPECT_FALSE(dialog.qualityButton()->isEnabled());
        dialog.formatButton(PaperFormat::A4x2)->setChecked(true);
        dialog.grab().save(test::screenshotDir() + QStringLiteral("/print_dialog.png"));
        // "Uložit jako PDF" needs no printer and stores the choice as OK does.
        QTest::mouseClick(dialog.pdfButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const FormPrintChoice choice = dialog.choice();
        EXPECT_EQ(choice.output, FormPrintChoice::Output::Pdf);
        EXPECT_TRUE(choice.twoOnA4);
    }
    // The stored format and background follow the changes made in the dialog, not the values
    // written before it.
    const FormPrintOptions stored = readOptions(dm().cfg(), 1);
    EXPECT_EQ(stored.format, PaperFormat::A4x2);
    EXPECT_FALSE(stored.background);

    // The registration form prints on A4 only.
    writeOptions(dm().cfg(), 2, {PaperFormat::A5, false, PictureQuality::High});
    TFormPrint registration(dm(), 2);
    EXPECT_TRUE(registration.formatButton(PaperFormat::A4)->isChecked());
    EXPECT_FALSE(registration.formatButton(PaperFormat::A4x2)->isEnabled());
    EXPECT_FALSE(registration.formatButton(PaperFormat::A5)->isEnabled());
    // Without a printer the dialog offers the preview and the PDF instead of ending.
    EXPECT_EQ(registration.printButton()->isEnabled(), !QPrinterInfo::availablePrinterNames().isEmpty());
    EXPECT_TRUE(registration.pdfButton()->isEnabled());
    EXPECT_TRUE(registration.previewButton()->isEnabled());
}

TEST_F(PrintWindows, PrintManyRunsToTheEndOrStopsCleanly)
{
    // Message boxes and file choices are scripted, so no modal window blocks the test.
    ScopedScriptedInteraction scripted;
    // A second person, so a run covers two forms.
    const int second = addPerson(fileId, 1, QStringLiteral("Novák"), QStringLiteral("Petr"));
    const FormPrintSetup setup = loadFormPrintSetup(dm().cfg(), 1, {}, false);
    const QString pdf = dir.filePath(QStringLiteral("many.pdf"));
    {
        PdfFileDevice device(pdf, 150);
        PrintJob job(device, 1, setup.options, false);
        FormPrintRun run(job, setup, file(), {personId, second}, database());
        TFormPrintMany window(run, job);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Tisk"));
        EXPECT_EQ(window.button()->text(), QStringLiteral("Storno"));
        EXPECT_EQ(window.exec(), QDialog::Accepted);
        // The progress bar ends at the number of persons, and the Storno button becomes OK.
        EXPECT_EQ(window.progress()->value(), 2);
        EXPECT_EQ(window.button()->text(), QStringLiteral("OK"));
        window.grab().save(test::screenshotDir() + QStringLiteral("/print_many.png"));
    }
    EXPECT_EQ(test::pdfPageCount(pdf), 2);
    // The second person's printed time is stored.
    EXPECT_TRUE(printedOf(second).isValid());

    // Storno before the first person: nothing printed, the user is told.
    exec(QStringLiteral("update p_eldp set printed = null"));
    {
        PdfFileDevice device(dir.filePath(QStringLiteral("stopped.pdf")), 150);
        PrintJob job(device, 1, setup.options, false);
        FormPrintRun run(job, setup, file(), {personId, second}, database());
        TFormPrintMany window(run, job);
        // The click comes before exec, so the run is stopped before its first person.
        QTest::mouseClick(window.button(), Qt::LeftButton);
        EXPECT_EQ(window.exec(), QDialog::Rejected);
        EXPECT_TRUE(window.interrupted());
        EXPECT_EQ(window.label()->text(), QStringLiteral("Tisk byl přerušen"));
        // The interruption is shown in the window and also as a message.
        EXPECT_EQ(scripted.lastMessageText(), QStringLiteral("Tisk byl přerušen"));
    }
    EXPECT_FALSE(printedOf(personId).isValid());

    // A person deleted meanwhile by another workstation stops the run after the first form.
    exec(QStringLiteral("delete from p_eldp where id = :id"), {{QStringLiteral("id"), second}});
    scripted.clear();
    {
        PdfFileDevice device(dir.filePath(QStringLiteral("failed.pdf")), 150);
        PrintJob job(device, 1, setup.options, false);
        FormPrintRun run(job, setup, file(), {personId, second}, database());
        TFormPrintMany window(run, job);
        EXPECT_EQ(window.exec(), QDialog::Rejected);
        EXPECT_TRUE(window.interrupted());
        EXPECT_EQ(window.progress()->value(), 1);
    }
    // The form printed before the failure keeps its printed time.
    EXPECT_TRUE(printedOf(personId).isValid());
    EXPECT_GE(scripted.messages().size(), 2); // the failure, then "Tisk byl přerušen"
}

TEST_F(PrintWindows, SetupPageKeepsEachPrintersCalibrationAndTheFonts)
{
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    // The settings page for agenda 2.
    TSetupFrameFormDuch page(dm(), 2);
    EXPECT_EQ(page.pageName(), QStringLiteral("FormNem"));
    EXPECT_EQ(page.fontLabel(PrintFontKind::Fields)->text(), defaultPrintFont(PrintFontKind::Fields).label());
    EXPECT_TRUE(page.fontLabel(PrintFontKind::Marks)->text().endsWith(QStringLiteral(", 6, B")));
    page.setFont(PrintFontKind::Fields, {QStringLiteral("DejaVu Sans"), 12, 238, QStringLiteral("BI")});
    if (printers.isEmpty()) {
        // Without a printer only the font is saved and checked, then the test is skipped.
        EXPECT_TRUE(page.Save());
        EXPECT_EQ(readPrintFont(dm().cfg(), 2, PrintFontKind::Fields).style, QStringLiteral("BI"));
        GTEST_SKIP() << "no printer installed (scripts/services.d/cups.sh adds one): calibration not checked";
    }
    const QString printer = page.printers()->currentText();
    // Indexes 0 and 3 are the first and last of the four calibration values, as the saved
    // PrinterCalibration{1.5, 0, 0, -2} shows.
    page.value(0)->setValue(1.5);
    page.value(3)->setValue(-2);
    EXPECT_TRUE(page.IsModified());
    page.resize(520, 420);
    page.grab().save(test::screenshotDir() + QStringLiteral("/print_setup_positions.png"));
    ASSERT_TRUE(page.Save());
    EXPECT_EQ(readCalibration(dm().cfg(), 2, printer), (PrinterCalibration{1.5, 0, 0, -2}));
    // Calibration is kept per agenda and printer, so agenda 1 keeps the default.
    EXPECT_EQ(readCalibration(dm().cfg(), 1, printer), PrinterCalibration{});
    EXPECT_EQ(readPrintFont(dm().cfg(), 2, PrintFontKind::Fields).size, 12);

    // Defaults: the fonts and the shown printer's numbers.
    page.SetDefaults();
    EXPECT_EQ(page.value(0)->value(), 0);
    EXPECT_EQ(page.font(PrintFontKind::Fields), defaultPrintFont(PrintFontKind::Fields));
    TSetupFrameFormDuch reopened(dm(), 2, printer);
    EXPECT_EQ(reopened.value(0)->value(), 1.5);
}

TEST_F(PrintWindows, SinglePrintInTwoOnA4ComesOutAtOnce)
{
    ScopedScriptedInteraction scripted;
    // A4x2 is stored, so the single form prints on the upper half of an A4 sheet.
    writeOptions(dm().cfg(), 1, {PaperFormat::A4x2, false, PictureQuality::High});
    const std::unique_ptr<TFirma> firma = TFirma::FindFirma(firmaId, database());
    const std::unique_ptr<FormSheet> sheet = createSheet(file(), firma.get(), database());
    ASSERT_TRUE(sheet->load(personId));
    const QString pdf = dir.filePath(QStringLiteral("one.pdf"));
    // The file name the save dialog would ask for.
    scripted.pushFile(pdf);
    // The print dialog is modal: confirm it with "Uložit jako PDF" once it is up.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TFormPrint*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->formatButton(PaperFormat::A4x2)->isChecked());
        dialog->pdfButton()->click();
    });
    int saved = 0;
    // The first callback counts saves of the form before printing, and the second stores the print
    // time.
    const bool printed = printWindowForm(dm(),
                                         {*sheet, 1, QStringLiteral("Dvořáková Marie"),
                                          [&] {
                                              ++saved;
                                              return true;
                                          },
                                          [&] { sheet->storePrintTime(QDateTime::currentDateTime()); }},
                                         nullptr);
    ASSERT_TRUE(printed);
    EXPECT_EQ(saved, 1);
    // The document is complete with the form on the upper half, not waiting for a second one.
    EXPECT_EQ(test::pdfPageCount(pdf), 1);
    const QList<test::PdfWord> words = test::pdfWords(pdf);
    const auto surname = std::find_if(words.begin(), words.end(),
                                      [](const test::PdfWord& w) { return w.text == QStringLiteral("Dvořáková"); });
    ASSERT_NE(surname, words.end());
    // 841.89 points is the height of A4, so the surname must lie in the upper half.
    EXPECT_LT(surname->box.top(), 841.89 / 2);
    EXPECT_TRUE(printedOf(personId).isValid());
}

TEST_F(PrintWindows, PreviewStoresNothingAndAFailedOutputIsTold)
{
    ScopedScriptedInteraction scripted;
    const std::unique_ptr<TFirma> firma = TFirma::FindFirma(firmaId, database());
    const std::unique_ptr<FormSheet> sheet = createSheet(file(), firma.get(), database());
    ASSERT_TRUE(sheet->load(personId));
    int painted = 0;
    // The body counts how often the form is painted. The preview may paint more than once.
    auto body = [&](PrintJob& job, const FormPrintSetup& setup, bool) {
        ++painted;
        printSheet(job, setup, *sheet, QStringLiteral("ELDP - test"));
    };
    // The preview paints the form; closing it prints nothing.
    FormPrintChoice choice;
    choice.output = FormPrintChoice::Output::Preview;
    // Closes the preview as soon as it is shown.
    QTimer::singleShot(0, [] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        preview->reject();
    });
    // A closed preview counts as not printed and shows no message.
    EXPECT_FALSE(printToChoice(dm(), choice, 1, QStringLiteral("ELDP - test"), body, nullptr));
    EXPECT_GE(painted, 1);
    EXPECT_TRUE(scripted.messages().isEmpty());

    // A PDF that cannot be written is a printer error with its reason.
    choice.output = FormPrintChoice::Output::Pdf;
    // /dev/null is not a folder, so the PDF cannot be created.
    scripted.pushFile(QStringLiteral("/dev/null/form.pdf"));
    EXPECT_FALSE(printToChoice(dm(), choice, 1, QStringLiteral("ELDP - test"), body, nullptr));
    // The printer error message names the file twice, once with its reason.
    EXPECT_EQ(scripted.lastMessageText(), QStringLiteral("Chyba tiskárny /dev/null/form.pdf: \rNelze zapsat soubor "
                                                         "PDF /dev/null/form.pdf. "));
}

// The queue that scripts/services.d/cups.sh sets up (tests/print/cups-test.env).
QString cupsSetting(const QString& name)
{
    // Reads the queue's name and output folder from the INI file the setup script writes.
    const QSettings env(test::sourceDir() + QStringLiteral("/tests/print/cups-test.env"), QSettings::IniFormat);
    return env.value(name).toString();
}

TEST_F(PrintWindows, PrintsThroughARealPrintQueue)
{
    const QString printer = cupsSetting(QStringLiteral("ORVINA_CUPS_PRINTER"));
    const QDir output(cupsSetting(QStringLiteral("ORVINA_CUPS_OUTPUT")));
    // The test is skipped when the named queue is not installed.
    if (!QPrinterInfo::availablePrinterNames().contains(printer))
        GTEST_SKIP() << "the CUPS queue " << printer.toStdString()
                     << " is not here (CUPS cannot run on this machine or scripts/services.d/cups.sh was not run)";
    // The PDFs already there, so only a new one counts as the job's output.
    const QStringList before = output.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    const std::unique_ptr<TFirma> firma = TFirma::FindFirma(firmaId, database());
    const std::unique_ptr<FormSheet> sheet = createSheet(file(), firma.get(), database());
    ASSERT_TRUE(sheet->load(personId));
    FormPrintChoice choice;
    choice.printerName = printer;
    const bool printed = printToChoice(
        dm(), choice, 1, QStringLiteral("ELDP - test"),
        [&](PrintJob& job, const FormPrintSetup& setup, bool) {
            printSheet(job, setup, *sheet, QStringLiteral("ELDP - test"));
        },
        nullptr);
    ASSERT_TRUE(printed);
    // The queue writes the file when the job is done.
    QString produced;
    QElapsedTimer waited;
    waited.start();
    // Checks the output folder every 200 ms for up to 30 s.
    while (produced.isEmpty() && waited.elapsed() < 30000) {
        for (const QString& name : output.entryList({QStringLiteral("*.pdf")}, QDir::Files))
            if (!before.contains(name))
                produced = output.filePath(name);
        QTest::qWait(200);
    }
    ASSERT_FALSE(produced.isEmpty()) << "nothing came out of " << printer.toStdString();
    QTest::qWait(300);
    // The queue's PDF driver redraws the fonts, so the words are not readable back; the job's
    // title names the file, and the form is one page with its words on it.
    EXPECT_TRUE(QFileInfo(produced).fileName().contains(QStringLiteral("ELDP"))) << produced.toStdString();
    // The job's output must be a single page with more than ten words that can be read back from
    // it.
    EXPECT_EQ(test::pdfPageCount(produced), 1);
    EXPECT_GT(test::pdfWords(produced).size(), 10);
    // Removes the job's output, so a later run compares against the same folder contents.
    QFile::remove(produced);
}

} // namespace
} // namespace orvina::print
