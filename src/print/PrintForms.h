#pragma once
// The forms' print routines: a form's fields in its print order through TPrnObj, one form of a
// job, and printing many persons of a file. Printing stores only the print time of each person:
// it never saves the form, never changes the check mark, never stores a drawing-up date.
#include "print/PrnObj.h"

#include <QList>
#include <memory>

namespace orvina {
class FormSheet;
class TDataCfgTree;
class TFirma;
class TSoubor;
namespace db {
class Attachment;
}
} // namespace orvina

namespace orvina::print {

// What the forms of an agenda need from the settings for a job on one printer.
struct FormPrintSetup {
    int agenda = 1;
    FormPrintOptions options;
    bool twoOnA4 = false; // the dialog was confirmed with "2 na A4"
    PrintFont font, markFont;
    PrinterCalibration calibration;
    QImage picture; // null: no background
};

// `twoOnA4`: the choice of the print dialog.
FormPrintSetup loadFormPrintSetup(TDataCfgTree& tree, int agenda, const QString& printerName, bool twoOnA4);
// The form picture the quality asks for (the 1-bit picture for low); null when it cannot be loaded.
QImage backgroundPicture(int agenda, PictureQuality quality);

// "ELDP - " or "PRIHL - " and the person's display name.
QString formTitle(int agenda, const QString& displayName);
// The texts the window computes before printing (the ELDP totals).
void prepareForPrint(FormSheet& sheet);
// The fields of the form in its print order.
void printFields(TPrnObj& prn, const FormSheet& sheet);
// One form of the job: begin, background when asked, fields, end.
void printSheet(PrintJob& job, const FormPrintSetup& setup, const FormSheet& sheet, const QString& title);

// The form of the agenda without a window, for a file and its organisation.
std::unique_ptr<FormSheet> createSheet(const TSoubor& file, const TFirma* firma, db::Attachment& database);

// Stores the print time of persons printed from a preview.
void storePrintTimes(const TSoubor& file, const QList<int>& personIds, db::Attachment& database);

// Prints persons of a file one at a time, so that a window can show progress and stop between
// persons.
class FormPrintRun {
public:
    FormPrintRun(PrintJob& job, const FormPrintSetup& setup, const TSoubor& file, QList<int> personIds,
                 db::Attachment& database);
    ~FormPrintRun();

    bool atEnd() const { return m_next >= m_ids.size(); }
    int count() const { return int(m_ids.size()); }
    int done() const { return int(m_next); }
    // The display name of the person printed next.
    QString nextName() const;
    // Loads, prints and stores the print time of the next person; raises on a printer or
    // database error (the person's print time is then not stored).
    void printNext();
    // A preview paints without printing: no print time then.
    void setStorePrintTime(bool store) { m_storePrintTime = store; }

private:
    PrintJob& m_job;
    const FormPrintSetup& m_setup;
    int m_agenda;
    QList<int> m_ids;
    qsizetype m_next = 0;
    bool m_storePrintTime = true;
    db::Attachment& m_database;
    std::unique_ptr<TFirma> m_firma;
    std::unique_ptr<FormSheet> m_sheet;
};

} // namespace orvina::print
