/*
 * Builds a form sheet for a file's agenda, loads each person into it and prints it through TPrnObj
 * onto a PrintJob. loadFormPrintSetup gathers the options, fonts, calibration and picture once per
 * job. printSheet then begins a form and draws its background and fields. FormPrintRun walks a
 * list of person ids with one reused sheet, and the only thing printing writes back is a print
 * time.
 */
#include "print/PrintForms.h"

#include "core/Clock.h"
#include "datamodule/CfgTree.h"
#include "forms/EldpForm.h"
#include "forms/ProdhlForm.h"
#include "platform/ResourceLibrary.h"
#include "print/Texts.h"
#include "records/Agenda.h"
#include "records/Firma.h"
#include "records/Soubor.h"
#include "records/Zamestnanec.h"

namespace orvina::print {

FormPrintSetup loadFormPrintSetup(TDataCfgTree& tree, int agenda, const QString& printerName, bool twoOnA4)
{
    FormPrintSetup setup;
    setup.agenda = agenda;
    setup.options = readOptions(tree, agenda);
    setup.twoOnA4 = twoOnA4;
    setup.font = readPrintFont(tree, agenda, PrintFontKind::Fields);
    setup.markFont = readPrintFont(tree, agenda, PrintFontKind::Marks);
    setup.calibration = readCalibration(tree, agenda, printerName);
    // The picture is loaded only when the background is on; otherwise it stays null and
    // PrintBackground draws nothing.
    if (setup.options.background)
        setup.picture = backgroundPicture(agenda, setup.options.quality);
    return setup;
}

QImage backgroundPicture(int agenda, PictureQuality quality)
{
    QString name = agenda == 2 ? QStringLiteral("PRODHL_FORM") : QStringLiteral("ELDP_FORM");
    // Medium quality uses the same picture as high; PrnObj reduces it to sixteen colours when
    // drawing.
    if (quality == PictureQuality::Low)
        name += QStringLiteral("_BW");
    return ResourceLibrary::instance().formPicture(name);
}

QString formTitle(int agenda, const QString& displayName)
{
    return Agenda::documentCode(agenda) + QStringLiteral(" - ") + displayName;
}

void prepareForPrint(FormSheet& sheet)
{
    if (auto* eldp = dynamic_cast<EldpForm*>(&sheet)) {
        const EldpTotals totals = eldp->totals();
        eldp->setText(QStringLiteral("Edit2SVylDoby"), totals.vylDoby);
        eldp->setText(QStringLiteral("Edit2SVymZakl"), totals.vymZakl);
        eldp->setText(QStringLiteral("Edit2SDobyOd"), totals.dobyOd);
    }
}

void printFields(TPrnObj& prn, const FormSheet& sheet)
{
    const auto* prodhl = dynamic_cast<const ProdhlForm*>(&sheet);
    // A bulk collection has no kind of action on its form.
    const bool skipActions = prodhl && prodhl->bulk();
    for (const FormField& f : sheet.layout().fields) {
        if (!f.printed)
            continue;
        const QString text = sheet.text(f.name);
        const int alignment = alignmentCode(f.printAlign);
        // Only the vertical-centre flag turns on vertical centring; fields with top or bottom
        // flags print at the top of their box.
        const bool vertical = f.printAlign & Qt::AlignVCenter;
        switch (f.kind) {
        case FieldKind::RadioMark:
            if (skipActions)
                break;
            [[fallthrough]];
        case FieldKind::Switch:
            prn.PrintSwitch(f, text);
            break;
        case FieldKind::CodeCombo:
            prn.PrintCombo(f, text, alignment, vertical);
            break;
        case FieldKind::Label:
            // An empty label prints a fixed text instead of nothing.
            prn.PrintText(text.isEmpty() ? texts::kWorkTimeSlash : text, f.rect, alignment, vertical);
            break;
        default:
            prn.PrintEdit(f, text, alignment, vertical);
        }
    }
}

void printSheet(PrintJob& job, const FormPrintSetup& setup, const FormSheet& sheet, const QString& title)
{
    // prn lives until the function returns; its destructor ends the form, which moves the job's
    // form number on in the mode of two on A4.
    TPrnObj prn(job, setup.font, setup.markFont, setup.calibration, setup.picture);
    prn.BeginForm(title);
    if (setup.options.background)
        prn.PrintBackground();
    printFields(prn, sheet);
}

std::unique_ptr<FormSheet> createSheet(const TSoubor& file, const TFirma* firma, db::Attachment& database)
{
    std::unique_ptr<FormSheet> sheet;
    if (file.typ == Agenda::Sickness)
        sheet = std::make_unique<ProdhlForm>(database);
    else
        sheet = std::make_unique<EldpForm>(database);
    sheet->setFirma(firma);
    sheet->setFile(file);
    return sheet;
}

void storePrintTimes(const TSoubor& file, const QList<int>& personIds, db::Attachment& database)
{
    // No organisation is needed to store a time, and persons that fail to load are skipped without
    // an error.
    const std::unique_ptr<FormSheet> sheet = createSheet(file, nullptr, database);
    for (const int id : personIds)
        if (sheet->load(id))
            sheet->storePrintTime(Clock::now());
}

FormPrintRun::FormPrintRun(PrintJob& job, const FormPrintSetup& setup, const TSoubor& file, QList<int> personIds,
                           db::Attachment& database)
    : m_job(job), m_setup(setup), m_agenda(file.typ), m_ids(std::move(personIds)), m_database(database),
      m_firma(TFirma::FindFirma(file.firma, database))
{
    // m_firma is declared before m_sheet, so the sheet, which holds only the raw pointer, is
    // destroyed first. m_setup is a reference, so the setup passed in must outlive the run.
    m_sheet = createSheet(file, m_firma.get(), database);
}

FormPrintRun::~FormPrintRun() = default;

QString FormPrintRun::nextName() const
{
    return atEnd() ? QString() : TZamestnanec::DisplayName(m_ids.at(m_next), m_agenda, m_database);
}

void FormPrintRun::printNext()
{
    if (atEnd())
        return;
    const int id = m_ids.at(m_next);
    // A failed load throws before m_next moves, so the next call tries the same person again.
    if (!m_sheet->load(id))
        throw std::runtime_error(texts::kPersonNotFound.arg(id).arg(m_sheet->fileId()).toStdString());
    prepareForPrint(*m_sheet);
    printSheet(m_job, m_setup, *m_sheet, formTitle(m_agenda, TZamestnanec::DisplayName(id, m_agenda, m_database)));
    // The print time is stored only after printSheet has returned without throwing.
    if (m_storePrintTime)
        m_sheet->storePrintTime(Clock::now());
    ++m_next;
}

} // namespace orvina::print
