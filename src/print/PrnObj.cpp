/*
 * Maps a form window's field rectangles onto a printed page and draws texts, marks and the
 * background picture there. PrintJob owns the device and the single QPainter of a run, and decides
 * when a new page starts. TPrnObj borrows that painter for one form, between BeginForm and
 * EndForm, and places everything with the scales and offsets that computeGeometry derives.
 */
#include "print/PrnObj.h"

#include "forms/FormLayout.h"
#include "print/Texts.h"

#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <cmath>

namespace orvina::print {

namespace {
int nearest(double v)
{
    // Halves round away from zero, so 2.5 gives 3.
    return int(std::lround(v));
}

// The 16 colours of a 4-bit picture.
QImage sixteenColours(const QImage& picture)
{
    QList<QRgb> palette;
    for (int i = 0; i < 16; ++i) {
        // Bit 8 picks intensity 255 or 128, and bits 4, 2 and 1 switch red, green and blue: index
        // 12 is (255, 0, 0).
        const int high = (i & 8) ? 255 : 128;
        palette.append(qRgb((i & 4) ? high : 0, (i & 2) ? high : 0, (i & 1) ? high : 0));
    }
    // Index 7 would otherwise be (128,128,128) and index 8 black; both become greys.
    palette[7] = qRgb(192, 192, 192);
    palette[8] = qRgb(128, 128, 128);
    return picture.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
}
} // namespace

QSize formScaleBase(int agenda)
{
    return (agenda == 2 ? prodhlLayout() : eldpLayout()).printBase;
}

QRect PrnGeometry::map(const QRect& field, QPoint scroll) const
{
    const int left = nearest((field.left() + scroll.x()) * scaleX) + offsetX;
    const int right = nearest((field.left() + field.width() + scroll.x()) * scaleX) + offsetX;
    const int top = nearest((field.top() + scroll.y()) * scaleY) + offsetY;
    const int bottom = nearest((field.top() + field.height() + scroll.y()) * scaleY) + offsetY;
    // Each edge is rounded separately and the inclusive corner is one less. So left 10 and width
    // 20 at scale 2 cover columns 20 to 59, and the next field starts at 60.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

PrnGeometry computeGeometry(const GeometryInput& in)
{
    PrnGeometry g;
    g.dotsPerMmX = in.page.dpiX / 25.4;
    g.dotsPerMmY = in.page.dpiY / 25.4;
    double widthFactor = 1, heightFactor = 1;
    // The calibration applies only without the background. For example, corrWidth 2 gives a factor
    // of 1.02, and offsetX 1.5 mm at 600 dpi gives 23.62 times 1.5, rounded to 35 dots.
    if (!in.background) {
        widthFactor = 1 + in.calibration.corrWidth / 100;
        heightFactor = 1 + in.calibration.corrHeight / 100;
        g.offsetX = nearest(g.dotsPerMmX * in.calibration.offsetX);
        g.offsetY = nearest(g.dotsPerMmY * in.calibration.offsetY);
    }
    const QSize base = formScaleBase(in.agenda);
    g.scaleX = double(in.page.width) / base.width() * widthFactor;
    g.scaleY = double(in.page.height) / base.height() * heightFactor;
    // A portrait page holds the form in half its height. The lower half replaces offsetY with the
    // page height less the scaled picture height.
    if (in.portrait) {
        g.scaleY /= 2;
        if (in.lowerHalf)
            g.offsetY = in.page.height - nearest(in.pictureHeight * g.scaleY);
    }
    return g;
}

bool PrintDevice::setPage(bool landscape)
{
    const QPageLayout layout(QPageSize(landscape ? QPageSize::A5 : QPageSize::A4),
                             landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    return device().setPageLayout(layout);
}

struct PdfFileDevice::Writer {
    explicit Writer(const QString& path) : writer(path) {}
    QPdfWriter writer;
};

PdfFileDevice::PdfFileDevice(const QString& path, int dpi) : m_path(path)
{
    // QPdfWriter reports no error of its own: check first that the file can be made.
    {
        // The probe is closed when this block ends, before QPdfWriter opens the same path.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw PrinterError(texts::kCannotWritePdf.arg(path).toStdString());
    }
    m_writer = std::make_unique<Writer>(path);
    m_writer->writer.setResolution(dpi);
    m_writer->writer.setCreator(QStringLiteral("Orvina"));
}

PdfFileDevice::~PdfFileDevice() = default;

QPagedPaintDevice& PdfFileDevice::device()
{
    return m_writer->writer;
}

void PdfFileDevice::setDocumentName(const QString& name)
{
    m_writer->writer.setTitle(name);
}

PrintJob::PrintJob(PrintDevice& device, int agenda, const FormPrintOptions& options, bool twoOnA4)
    : m_device(device), m_agenda(agenda), m_options(options), m_twoOnA4(twoOnA4)
{
    // The registration form fills an A4 page on its own.
    if (agenda == 2) {
        m_options.format = PaperFormat::A4;
        m_twoOnA4 = false;
    }
    // Two forms per page are kept only with the A4x2 format.
    if (m_options.format != PaperFormat::A4x2)
        m_twoOnA4 = false;
}

PrintJob::~PrintJob()
{
    finish();
}

QPainter& PrintJob::beginForm(const QString& title)
{
    if (!isOpen()) {
        if (!m_device.setPage(!portrait()))
            throw PrinterError(texts::kNoLandscape.toStdString());
        m_device.setDocumentName(title);
        if (!m_painter.begin(&m_device.device()))
            throw PrinterError(texts::kCannotStartPrint.toStdString());
        m_painter.setBrush(Qt::NoBrush);
        m_painter.setPen(Qt::black);
        m_pages = 1;
    } else if (!m_twoOnA4 || m_formNumber % 2 == 1) {
        if (!m_device.device().newPage())
            throw PrinterError(texts::kCannotAddPage.toStdString());
        ++m_pages;
    }
    return m_painter;
}

void PrintJob::endForm()
{
    if (m_twoOnA4)
        ++m_formNumber;
}

void PrintJob::finish()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PrintJob::abort()
{
    // The painter is ended even when the device cannot drop the job.
    m_device.abortJob();
    finish();
}

PageFacts PrintJob::pageFacts() const
{
    QPagedPaintDevice& device = m_device.device();
    return {device.width(), device.height(), double(device.logicalDpiX()), double(device.logicalDpiY())};
}

TPrnObj::TPrnObj(PrintJob& job, const PrintFont& font, const PrintFont& markFont, const PrinterCalibration& calibration,
                 QImage picture)
    : m_job(job), m_font(font), m_markFont(markFont), m_calibration(calibration), m_picture(std::move(picture))
{
}

TPrnObj::~TPrnObj()
{
    EndForm();
}

void TPrnObj::BeginForm(const QString& title)
{
    // The document must be open before pageFacts reads the page layout. The geometry is redone for
    // each form because lowerHalf alternates.
    m_painter = &m_job.beginForm(title);
    GeometryInput in;
    in.agenda = m_job.agenda();
    in.page = m_job.pageFacts();
    in.portrait = m_job.portrait();
    in.lowerHalf = m_job.lowerHalf();
    in.background = m_job.options().background;
    in.calibration = m_calibration;
    in.pictureHeight = (m_job.agenda() == 2 ? prodhlLayout() : eldpLayout()).pictureSize.height();
    m_geometry = computeGeometry(in);
    m_painter->setFont(m_font.font());
}

void TPrnObj::PrintBackground()
{
    if (!m_painter || m_picture.isNull())
        return;
    // Only medium quality is converted, and this happens at each form; high and low draw the
    // loaded picture as it is.
    const QImage picture = m_job.options().quality == PictureQuality::Medium ? sixteenColours(m_picture) : m_picture;
    // The device scales the picture itself: no band of device pixels is ever held in memory.
    const QRect target(m_geometry.offsetX, m_geometry.offsetY, nearest(picture.width() * m_geometry.scaleX),
                       nearest(picture.height() * m_geometry.scaleY));
    m_painter->drawImage(target, picture);
}

void TPrnObj::PrintEdit(const FormField& field, const QString& text, int alignment, bool vertical)
{
    PrintText(text, field.rect, alignment, vertical);
}

void TPrnObj::PrintCombo(const FormField& field, const QString& code, int alignment, bool vertical)
{
    PrintText(code, field.rect, alignment, vertical);
}

void TPrnObj::PrintSwitch(const FormField& field, const QString& mark)
{
    if (!m_painter)
        return;
    m_painter->setFont(m_markFont.font());
    // The mark is centred both ways. Restoring the field font afterwards keeps later fields out of
    // the mark font.
    PrintText(mark, field.rect, 2, true);
    m_painter->setFont(m_font.font());
}

void TPrnObj::PrintText(const QString& text, const QRect& formRect, int alignment, bool vertical)
{
    if (!m_painter)
        return;
    QString shown = text.trimmed();
    if (shown.isEmpty())
        return;
    const QRect box = m_geometry.map(formRect, m_scroll);
    const int left = box.left(), right = box.left() + box.width();
    const int top = box.top(), bottom = box.top() + box.height();
    const QFontMetrics metrics = m_painter->fontMetrics();
    // Cut at the end, never wrapped.
    while (!shown.isEmpty() && metrics.horizontalAdvance(shown) > right - left)
        shown.chop(1);
    // A box narrower than one character leaves shown empty, and nothing visible is drawn.
    const int width = metrics.horizontalAdvance(shown);
    int x = left;
    // For a box 100 wide and a text 40 wide, right alignment gives x = left + 60 and centre gives
    // left + 30.
    if (alignment == 1)
        x = right - width;
    else if (alignment == 2)
        x = left + (right - left - width) / 2;
    const int y = vertical ? top + (bottom - top - metrics.height()) / 2 : top;
    // drawText takes the baseline, so the ascent is added to the box top.
    m_painter->drawText(QPoint(x, y + metrics.ascent()), shown);
}

void TPrnObj::EndForm()
{
    if (!m_painter)
        return;
    // Clearing the painter makes a second EndForm, such as the destructor's, do nothing, so the
    // form number moves on once per form.
    m_painter = nullptr;
    m_job.endForm();
}

int alignmentCode(Qt::Alignment alignment)
{
    // Right is tested first, so flags holding both right and centre give 1.
    if (alignment & Qt::AlignRight)
        return 1;
    if (alignment & Qt::AlignHCenter)
        return 2;
    return 0;
}

} // namespace orvina::print
