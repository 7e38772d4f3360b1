/*
 * Paints a PreparedReport on a paged device page by page. paint lays the HTML out in a
 * QTextDocument whose page height is the printable height minus a footer band. For each page it
 * then shifts the painter up by whole pages, draws that slice of the document, and adds a rule,
 * the footer text and the page number. print and writePdf set the A4 layout and begin a painter
 * before calling paint, which assumes both are already done. writePdf also checks first that the
 * path can be written and removes the file when painting fails.
 */
#include "print/ReportDocument.h"

#include "print/Texts.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <stdexcept>

namespace orvina::print {

namespace {

// DejaVu carries every Czech letter; a family without them would print empty boxes.
const QString kFontFamily = QStringLiteral("DejaVu Sans");
constexpr int kBodyPoints = 9;
constexpr int kFooterPoints = 7;
constexpr int kPdfResolution = 300;

} // namespace

ReportDocument::ReportDocument(PreparedReport report) : m_report(std::move(report))
{
}

QPageLayout ReportDocument::pageLayout()
{
    // The margins are 15 mm left and right and 12 mm at the top and bottom.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 15, 12),
                       QPageLayout::Millimeter);
}

int ReportDocument::paint(QPagedPaintDevice& device, QPainter& painter) const
{
    // The printable area is measured in the device's pixels at its logical DPI, so all the sizes
    // below are device pixels.
    const QRect area = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const qreal width = area.width();

    QFont footerFont(kFontFamily);
    footerFont.setPointSize(kFooterPoints);
    const QFontMetricsF footerMetrics(footerFont, &device);
    // The footer band is two and a half footer lines tall; for example, a 36-pixel line leaves a
    // 90-pixel band.
    const qreal footerHeight = footerMetrics.height() * 2.5;
    const qreal bodyHeight = area.height() - footerHeight;

    QTextDocument document;
    // Binding the layout to the device makes the text measure in the device's units, so pageCount
    // matches how the text is cut onto real pages.
    document.documentLayout()->setPaintDevice(&device);
    QFont bodyFont(kFontFamily);
    bodyFont.setPointSize(kBodyPoints);
    // Without shaping no ligatures are set, so a PDF's text is searched and copied as written
    // ("fi", not one glyph); Czech letters are precomposed and need none.
    bodyFont.setStyleStrategy(QFont::PreferNoShaping);
    document.setDefaultFont(bodyFont);
    document.setDocumentMargin(0);
    document.setPageSize(QSizeF(width, bodyHeight));
    document.setHtml(m_report.html);
    const int pages = document.pageCount();

    for (int page = 0; page < pages; ++page) {
        // A new page is started only between pages, so no blank page comes first.
        if (page > 0)
            device.newPage();
        painter.save();
        // Moving the painter up by page * bodyHeight while clipping to that band places the page's
        // slice at the top; with a 3000-pixel body, the second page shows the content from 3000 to
        // 6000.
        painter.translate(0, -page * bodyHeight);
        document.drawContents(&painter, QRectF(0, page * bodyHeight, width, bodyHeight));
        painter.restore();

        // The rule sits 0.8 lines below the body and the text 0.3 lines below the rule, 1.2 lines
        // tall, so it ends at 2.3 lines, inside the 2.5-line band.
        const qreal lineY = bodyHeight + footerMetrics.height() * 0.8;
        painter.save();
        // The pen is one 150th of an inch wide at any resolution, which is 2 pixels at 300 dpi.
        painter.setPen(QPen(Qt::black, device.logicalDpiX() / 150.0));
        painter.drawLine(QPointF(0, lineY), QPointF(width, lineY));
        painter.setFont(footerFont);
        const QRectF textRect(0, lineY + footerMetrics.height() * 0.3, width, footerMetrics.height() * 1.2);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, m_report.footer);
        painter.drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, texts::kPageNumber.arg(page + 1).arg(pages));
        painter.restore();
    }
    return pages;
}

int ReportDocument::print(QPagedPaintDevice& device) const
{
    device.setPageLayout(pageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("paint device refused");
    const int pages = paint(device, painter);
    painter.end();
    return pages;
}

int ReportDocument::writePdf(const QString& path) const
{
    // QPdfWriter reports no error of its own: check first that the file can be made.
    {
        QFile probe(path);
        // Opening with WriteOnly creates or truncates the file; the probe closes it at the end of
        // this block, before the writer opens it.
        if (!probe.open(QIODevice::WriteOnly))
            throw std::runtime_error(texts::kCannotWritePdf.arg(path).toStdString());
    }
    bool written = false;
    int pages = 0;
    {
        // The writer is destroyed at the end of this block, so the file is closed before it can be
        // removed below.
        QPdfWriter writer(path);
        writer.setResolution(kPdfResolution);
        writer.setTitle(m_report.title);
        writer.setCreator(m_report.footer);
        writer.setPageLayout(pageLayout());
        QPainter painter;
        if (painter.begin(&writer)) {
            pages = paint(writer, painter);
            written = painter.end();
        }
    }
    if (!written) {
        QFile::remove(path); // no half-written PDF left behind
        throw std::runtime_error(texts::kCannotWritePdf.arg(path).toStdString());
    }
    return pages;
}

} // namespace orvina::print
