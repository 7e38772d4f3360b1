// Form printing: the page mapping by hand-computed values, real PDF output read back with
// pdftotext (every printed field inside its box, background present or absent, two forms on A4),
// and what printing many persons stores.
#include "print/PrintForms.h"
#include "forms/AgendaFormFixture.h"
#include "forms/EldpForm.h"
#include "print/PdfSaving.h"
#include "print/PdfText.h"
#include "records/Firma.h"

#include <QTemporaryDir>

using namespace orvina;
using namespace orvina::print;

namespace {

// One row of the geometry table: the inputs that computeGeometry takes, the field rectangle and
// scroll offset to map, and the rectangle expected.
struct GeometryCase {
    const char* name;
    int agenda;
    PageFacts page;
    bool portrait, lowerHalf, background;
    PrinterCalibration calibration;
    QRect field;
    QPoint scroll;
    QRect expected; // left, top, right, bottom as the formulas give them
};

// The name the PDF chooser suggests: a person's title ends without a double full stop, and no
// character a file system refuses gets through.
TEST(PdfSaving, SuggestedFileNames)
{
    const struct {
        const char *title, *name;
    } cases[] = {
        {"ELDP - Novák Jan, Ing.", "ELDP - Novák Jan, Ing.pdf"},
        {"Přehled podání 1/2026", "Přehled podání 1_2026.pdf"},
        {"a:b*c?\"d<e>f|g\\h", "a_b_c__d_e_f_g_h.pdf"},
        {" ELDP ... ", "ELDP.pdf"},
        {"", "tisk.pdf"},
        {"...", "tisk.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PdfFileName(QString::fromUtf8(c.title)), QString::fromUtf8(c.name)) << c.title;
    // The chooser starts where the last PDF went, never at the root.
    EXPECT_NE(PdfStartFolder(), QStringLiteral("/"));
    QTemporaryDir folder;
    // Only a file path is passed, yet the start folder equals the temporary folder itself.
    // Remembering therefore keeps the directory part of the path.
    RememberPdfFolder(folder.filePath(QStringLiteral("x.pdf")));
    EXPECT_EQ(PdfStartFolder(), folder.path());
}

TEST(PrnGeometry, MapsFieldRectanglesAsTheFormulasSay)
{
    const PageFacts a4{4960, 7016, 600, 600};
    const PageFacts a5{4960, 3496, 600, 600};
    const PrinterCalibration none;
    // The "calibrated" and "calibration ignored with background" rows use the same field and this
    // calibration but expect different rectangles. The calibration takes effect only when no
    // background is printed.
    const PrinterCalibration shifted{2, -1.5, 2, -1};
    const QRect code(6, 214, 52, 22), amount(607, 215, 100, 19);
    // The "scrolled form area" row is the "A4 upper half" row with scroll (10, 20). Its expected
    // rectangle is moved by (57, 114) device pixels, on both corners alike.
    const GeometryCase cases[] = {
        {"A4 upper half", 1, a4, true, false, false, none, code, {}, QRect(QPoint(34, 1225), QPoint(331, 1351))},
        {"A4 far box",
         1,
         a4,
         true,
         false,
         false,
         none,
         {732, 319, 36, 19},
         {},
         QRect(QPoint(4173, 1826), QPoint(4378, 1934))},
        {"2 na A4 lower half", 1, a4, true, true, false, none, code, {}, QRect(QPoint(34, 4985), QPoint(331, 5111))},
        {"A5 landscape", 1, a5, false, false, false, none, code, {}, QRect(QPoint(34, 1220), QPoint(331, 1346))},
        {"calibrated", 1, a4, true, false, false, shifted, amount, {}, QRect(QPoint(3577, 1183), QPoint(4158, 1291))},
        {"calibration ignored with background",
         1,
         a4,
         true,
         false,
         true,
         shifted,
         amount,
         {},
         QRect(QPoint(3461, 1230), QPoint(4031, 1339))},
        {"calibrated lower half",
         1,
         a4,
         true,
         true,
         false,
         shifted,
         amount,
         {},
         QRect(QPoint(3577, 5010), QPoint(4158, 5118))},
        {"registration form",
         2,
         a4,
         true,
         false,
         false,
         none,
         {681, 124, 152, 19},
         {},
         QRect(QPoint(3795, 690), QPoint(4642, 796))},
        {"scrolled form area",
         1,
         a4,
         true,
         false,
         false,
         none,
         code,
         {10, 20},
         QRect(QPoint(91, 1339), QPoint(388, 1465))},
    };
    for (const GeometryCase& c : cases) {
        GeometryInput in;
        in.agenda = c.agenda;
        in.page = c.page;
        in.portrait = c.portrait;
        in.lowerHalf = c.lowerHalf;
        in.background = c.background;
        in.calibration = c.calibration;
        // Each agenda is given its own picture height, the same as the layout of that agenda's
        // form uses.
        in.pictureHeight = c.agenda == 2 ? 1197 : 569;
        const QRect mapped = computeGeometry(in).map(c.field, c.scroll);
        // QRect::right() is left + width - 1. The expected rectangles hold the exclusive edge, so
        // the rectangle is rebuilt from left + width. For a mapped left of 34 and width 297,
        // right() is 330 while got has 331.
        const QRect got(mapped.topLeft(), QPoint(mapped.left() + mapped.width(), mapped.top() + mapped.height()));
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// About 2.835 points per millimetre. The expected boxes are widened by this much on every side,
// which is the one-millimetre tolerance.
constexpr double kPointsPerMm = 72.0 / 25.4;

// The field boxes of one printed form in PDF points, with the texts they hold.
struct ExpectedText {
    QString field, word;
    QRectF box;
};

// Turns each printed field into the box its text must fall in. The field rectangle is mapped to
// device pixels, then scaled by 72/dpi into PDF points. At 600 dpi, k is 0.12, so a left edge of
// 34 px becomes 4.08 pt, and 1.245 pt after widening. Only the first space-separated word is kept,
// because pdftotext reports words one at a time.
QList<ExpectedText> expectedTexts(const FormSheet& sheet, const PrnGeometry& geometry, double dpi)
{
    QList<ExpectedText> expected;
    for (const FormField& f : sheet.layout().fields) {
        QString text = sheet.text(f.name).trimmed();
        // A printed label is expected to show "/" whatever text the sheet holds for it.
        if (f.kind == FieldKind::Label && f.printed)
            text = QStringLiteral("/");
        if (!f.printed || text.isEmpty())
            continue;
        const QRect r = geometry.map(f.rect);
        const double k = 72.0 / dpi;
        expected.append({f.name, text.section(QLatin1Char(' '), 0, 0),
                         QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k)
                             .adjusted(-kPointsPerMm, -kPointsPerMm, kPointsPerMm, kPointsPerMm)});
    }
    return expected;
}

// The fields whose first word is not found inside the field's box (within a millimetre).
QStringList misplaced(const QList<ExpectedText>& expected, const QList<test::PdfWord>& words, int page)
{
    // An empty list means every expected field was found. A word only matches when it lies on the
    // given page and its whole box sits inside the widened field box.
    QStringList missing;
    for (const ExpectedText& e : expected) {
        const bool found = std::any_of(words.begin(), words.end(), [&](const test::PdfWord& w) {
            // A text too long for its box is cut, so the printed word may be a prefix.
            return w.page == page && !w.text.isEmpty() && e.word.startsWith(w.text) && e.box.contains(w.box);
        });
        if (!found)
            missing << e.field + QStringLiteral(" '") + e.word + QLatin1Char('\'');
    }
    return missing;
}

// Adds PDF printing to a form fixture. The fixture provides firmaId, personId, agenda, file() and
// database().
template <class Fixture> class FormPdf : public Fixture {
protected:
    static constexpr int kDpi = 600;

    // Prints the fixture's person alone into a PDF; returns the path.
    QString printOne(const FormPrintOptions& options)
    {
        // The steps go in this order: find the firm, build and load the sheet for the person,
        // prepare it, print it through a 600 dpi PDF device, finish the job, and then compute the
        // geometry from the page facts the job reports. The sheet and geometry stay in members so
        // the test can derive the expected boxes from them.
        const QString path = dir.filePath(QStringLiteral("form.pdf"));
        firma = TFirma::FindFirma(this->firmaId, this->database());
        sheet = createSheet(this->file(), firma.get(), this->database());
        EXPECT_TRUE(sheet->load(this->personId));
        prepareForPrint(*sheet);
        FormPrintSetup setup;
        setup.agenda = this->agenda;
        setup.options = options;
        setup.font = defaultPrintFont(PrintFontKind::Fields);
        setup.markFont = defaultPrintFont(PrintFontKind::Marks);
        // The background picture is only set when the options ask for it. The image-count checks
        // rely on this.
        if (options.background)
            setup.picture = backgroundPicture(this->agenda, options.quality);
        PdfFileDevice device(path, kDpi);
        PrintJob job(device, this->agenda, options, false);
        printSheet(job, setup, *sheet, QStringLiteral("form"));
        job.finish();
        GeometryInput in;
        in.agenda = this->agenda;
        in.page = job.pageFacts();
        in.pictureHeight = sheet->layout().pictureSize.height();
        geometry = computeGeometry(in);
        return path;
    }

    QTemporaryDir dir;
    // The sheet receives a raw pointer to this firm. Members are destroyed in reverse order, so
    // the sheet, declared after it, goes first.
    std::unique_ptr<TFirma> firma;
    std::unique_ptr<FormSheet> sheet;
    PrnGeometry geometry;
};

class EldpPdf : public FormPdf<test::EldpFixture> {};
class ProdhlPdf : public FormPdf<test::ProdhlFixture> {};

TEST_F(EldpPdf, EveryFieldLandsInItsBoxAndTheBackgroundFollowsTheChoice)
{
    // Fills two rows with values so that enough fields carry text for the placement check.
    exec(QStringLiteral("update p_eldp set x1kod = '1', x1dny = 365, x1vymzak = 250000, x1m01 = 1, x1m12 = 1, "
                        "x2kod = '4', x2vymzak = 1000, x2z = 1 where id = :id"),
         {{QStringLiteral("id"), personId}});
    // The same data is printed twice, without and with the background. The PDF must contain an
    // image only in the second case, and both must fit on one page.
    for (const bool background : {false, true}) {
        const QString pdf = printOne({PaperFormat::A4, background, PictureQuality::High});
        const QList<ExpectedText> expected = expectedTexts(*sheet, geometry, kDpi);
        EXPECT_GT(expected.size(), 15);
        EXPECT_EQ(misplaced(expected, test::pdfWords(pdf), 0), QStringList()) << "background " << background;
        EXPECT_EQ(test::pdfImageCount(pdf) > 0, background);
        EXPECT_EQ(test::pdfPageCount(pdf), 1);
    }
    // The total over the rows without "Z" counts only the first row.
    EXPECT_EQ(sheet->text(QStringLiteral("Edit2SVymZakl")), EldpForm::formatAmount(250000));
}

TEST_F(ProdhlPdf, EveryFieldLandsInItsBoxWithTheLowQualityPicture)
{
    exec(QStringLiteral("update p_prodhl set akce = 1, crobec = 'Jihlava', uvdny = 5, uvhod = 40, "
                        "drivjm = 'Nováková' where id = :id"),
         {{QStringLiteral("id"), personId}});
    // A5 with the low-quality background picture must hold exactly one image.
    const QString pdf = printOne({PaperFormat::A5, true, PictureQuality::Low});
    const QList<ExpectedText> expected = expectedTexts(*sheet, geometry, kDpi);
    EXPECT_EQ(misplaced(expected, test::pdfWords(pdf), 0), QStringList());
    // Makes sure EditX1 was among the checked fields, so its placement was really tested.
    EXPECT_TRUE(std::any_of(expected.begin(), expected.end(),
                            [](const ExpectedText& e) { return e.field == QLatin1String("EditX1"); }));
    EXPECT_EQ(test::pdfImageCount(pdf), 1);
}

class PrintMany : public test::EldpFixture {};

TEST_F(PrintMany, TwoOnA4PutsThreePersonsOnTwoPagesAndStoresOnlyThePrintTime)
{
    // Two more persons are added to the fixture's file. Each gets different values in modif,
    // datumvyhot and printed, so the checks below can tell that printing changes only printed.
    const int second = addPerson(fileId, 1, QStringLiteral("Novák"), QStringLiteral("Petr"));
    const int third = addPerson(fileId, 1, QStringLiteral("Svoboda"), QStringLiteral("Karel"));
    exec(QStringLiteral("update p_eldp set modif = 0, datumvyhot = null, printed = null where id = :id"),
         {{QStringLiteral("id"), second}});
    exec(QStringLiteral("update p_eldp set modif = 2, datumvyhot = '2026-01-05', printed = null where id = :id"),
         {{QStringLiteral("id"), third}});
    exec(QStringLiteral("update p_eldp set datumvyhot = null where id = :id"), {{QStringLiteral("id"), personId}});
    // The file name includes fileId and the file is removed after reading. Runs that share the
    // temporary folder do not collide.
    const QString pdf = QDir::temp().filePath(QStringLiteral("orvina-print-many-%1.pdf").arg(fileId));
    {
        FormPrintSetup setup = loadFormPrintSetup(dm().cfg(), 1, pdf, true);
        setup.options.format = PaperFormat::A4x2;
        PdfFileDevice device(pdf, 300);
        PrintJob job(device, 1, setup.options, true);
        FormPrintRun run(job, setup, file(), {personId, second, third}, database());
        QStringList names;
        // Asks for each name before printing that person. run.done() counts the persons printed.
        while (!run.atEnd()) {
            names << run.nextName();
            run.printNext();
        }
        EXPECT_EQ(run.done(), 3);
        EXPECT_EQ(names.size(), 3);
        job.finish();
        // With two forms per A4 sheet, three persons take two pages.
        EXPECT_EQ(job.pages(), 2);
    }
    const QList<test::PdfWord> words = test::pdfWords(pdf);
    QFile::remove(pdf);
    // An A4 page is 841.89 points tall, and pdftotext measures y from the top. A word whose top
    // lies above 420.945 sits in the upper form.
    const double halfPage = 841.89 / 2;
    // Returns the page and half where the first word equal to the surname appears, or (-1, false)
    // when it is absent.
    auto placeOf = [&](const QString& surname) {
        for (const test::PdfWord& w : words)
            if (w.text == surname)
                return std::pair(w.page, w.box.top() < halfPage);
        return std::pair(-1, false);
    };
    // The fixture's own person (surname Dvořáková) goes first, the second person fills the lower
    // half of page 0, and the third opens page 1.
    EXPECT_EQ(placeOf(QStringLiteral("Dvořáková")), std::pair(0, true));
    EXPECT_EQ(placeOf(QStringLiteral("Novák")), std::pair(0, false));
    EXPECT_EQ(placeOf(QStringLiteral("Svoboda")), std::pair(1, true));

    // After printing, modif and datumvyhot keep the values set above. printed holds the same fixed
    // timestamp for all three persons.
    const struct {
        int id;
        int modif;
        QVariant datumvyhot;
    } stored[] = {{personId, 1, QVariant()}, {second, 0, QVariant()}, {third, 2, QDate(2026, 1, 5)}};
    for (const auto& s : stored) {
        const QVariantMap id{{QStringLiteral("id"), s.id}};
        EXPECT_EQ(scalar(QStringLiteral("select modif from p_eldp where id = :id"), id).toInt(), s.modif) << s.id;
        EXPECT_EQ(scalar(QStringLiteral("select datumvyhot from p_eldp where id = :id"), id).toDate(),
                  s.datumvyhot.toDate())
            << s.id;
        EXPECT_EQ(scalar(QStringLiteral("select printed from p_eldp where id = :id"), id).toDateTime(),
                  QDateTime(QDate(2026, 12, 12), QTime(10, 0)))
            << s.id;
    }
}

} // namespace
