#pragma once
// Printing one agency form: the field rectangles of the window's picture mapped onto the page
// (scale, calibration, upper or lower half), the texts cut to their boxes, the marks, and the
// picture behind them. The job around the forms (device, pages, two forms on one A4) is PrintJob.
#include "print/FormPrintSettings.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <memory>
#include <stdexcept>

class QPagedPaintDevice;

namespace orvina {
struct FormField;
}

namespace orvina::print {

// A fault of the printer: reported as "Chyba tiskárny %s: \r%s ".
class PrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Form-area pixels that map onto the physical page width and height before the halving.
QSize formScaleBase(int agenda); // 870 x 613 for agenda 1, 890 x 630 for agenda 2

// What the page mapping depends on besides the field.
struct PageFacts {
    int width = 0, height = 0; // the physical page in device pixels, as the form is printed
    double dpiX = 0, dpiY = 0;
};

struct PrnGeometry {
    double scaleX = 1, scaleY = 1; // device pixels per form pixel
    int offsetX = 0, offsetY = 0;  // device pixels
    double dotsPerMmX = 0, dotsPerMmY = 0;

    // A field's rectangle (form pixels, inside the scrolled form area) on the page.
    QRect map(const QRect& field, QPoint scroll = {}) const;
};

struct GeometryInput {
    int agenda = 1;
    PageFacts page;
    bool portrait = true;   // A4 or two on A4: the form takes half the page height
    bool lowerHalf = false; // the second form of a page of two
    bool background = false;
    PrinterCalibration calibration; // ignored with the background
    int pictureHeight = 0;          // form pixels
};
PrnGeometry computeGeometry(const GeometryInput& in);

// Where the forms go: a printer (windows) or a PDF file (logic). The device is set up by the job.
class PrintDevice {
public:
    virtual ~PrintDevice() = default;
    virtual QPagedPaintDevice& device() = 0;
    virtual QString printerName() const = 0;
    virtual void setDocumentName(const QString&) {}
    // Landscape A5; false when the printer refuses it.
    virtual bool setPage(bool landscape);
    // Drops what was sent of a job (a printer's spool); false when the device cannot.
    virtual bool abortJob() { return false; }
};

// A PDF file written with the given resolution; raises PrinterError when the file cannot be made.
class PdfFileDevice : public PrintDevice {
public:
    explicit PdfFileDevice(const QString& path, int dpi = 600);
    ~PdfFileDevice() override;
    QPagedPaintDevice& device() override;
    QString printerName() const override { return m_path; }
    void setDocumentName(const QString& name) override;

private:
    QString m_path;
    struct Writer;
    std::unique_ptr<Writer> m_writer;
};

// One run of printing (a single form or many): one document on the device, a page per form, or a
// page per two forms in the mode "2 na A4". Ending the run ends the document: a single form in
// that mode comes out with an empty lower half instead of waiting for a second one.
class PrintJob {
public:
    PrintJob(PrintDevice& device, int agenda, const FormPrintOptions& options, bool twoOnA4);
    ~PrintJob(); // ends the document

    // Opens the document (first form) or starts a new page as the form number asks; raises
    // PrinterError when the printer refuses the page or cannot be painted on.
    QPainter& beginForm(const QString& title);
    // After a form: the next form number in the mode of two on A4.
    void endForm();
    void finish();
    // Drops the document (the printer's spool when it can); the painter is ended.
    void abort();

    int agenda() const { return m_agenda; }
    const FormPrintOptions& options() const { return m_options; }
    bool twoOnA4() const { return m_twoOnA4; }
    bool portrait() const { return m_options.format != PaperFormat::A5; }
    int formNumber() const { return m_formNumber; }
    bool lowerHalf() const { return m_twoOnA4 && m_formNumber % 2 == 0; }
    bool isOpen() const { return m_painter.isActive(); }
    int pages() const { return m_pages; }
    PrintDevice& device() { return m_device; }
    PageFacts pageFacts() const;

private:
    PrintDevice& m_device;
    int m_agenda;
    FormPrintOptions m_options;
    bool m_twoOnA4;
    int m_formNumber = 1;
    int m_pages = 0;
    QPainter m_painter;
};

// Prints one form of a job. Releasing the object ends the form.
class TPrnObj {
public:
    // `calibration`: of the job's printer for the agenda; `picture`: the form picture for the
    // background (null: none).
    TPrnObj(PrintJob& job, const PrintFont& font, const PrintFont& markFont, const PrinterCalibration& calibration,
            QImage picture);
    ~TPrnObj();
    TPrnObj(const TPrnObj&) = delete;
    TPrnObj& operator=(const TPrnObj&) = delete;

    // The scroll position of the window's form area (form pixels).
    void setScroll(QPoint scroll) { m_scroll = scroll; }

    void BeginForm(const QString& title);
    void PrintBackground();
    // Alignment 0 left, 1 right, 2 centre; `vertical`: centred in the box's height.
    void PrintEdit(const FormField& field, const QString& text, int alignment, bool vertical);
    // A code combo box: prints the selected code.
    void PrintCombo(const FormField& field, const QString& code, int alignment, bool vertical);
    // A mark: centred in the mark font.
    void PrintSwitch(const FormField& field, const QString& mark);
    void PrintText(const QString& text, const QRect& formRect, int alignment, bool vertical);
    void EndForm();

    const PrnGeometry& geometry() const { return m_geometry; }

private:
    PrintJob& m_job;
    PrintFont m_font, m_markFont;
    PrinterCalibration m_calibration;
    QImage m_picture;
    QPoint m_scroll;
    PrnGeometry m_geometry;
    QPainter* m_painter = nullptr;
};

// The alignment code of a field's alignment flags (0 left, 1 right, 2 centre).
int alignmentCode(Qt::Alignment alignment);

} // namespace orvina::print
