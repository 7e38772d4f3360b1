#pragma once
// Lays a prepared report out on A4 portrait pages with a footer ("strana X z Y" and the program's
// name and version) and paints it on any paged device: a printer, the preview, a PDF file.
#include "print/PreparedReport.h"

#include <QPageLayout>

class QPagedPaintDevice;
class QPainter;

namespace orvina::print {

class ReportDocument {
public:
    explicit ReportDocument(PreparedReport report);

    static QPageLayout pageLayout();
    const PreparedReport& report() const { return m_report; }

    // Paints every page on a device whose page layout is already set, with a painter begun on it.
    // Returns the number of pages.
    int paint(QPagedPaintDevice& device, QPainter& painter) const;
    // Sets the page layout, paints, ends. Raises when the device cannot be painted on.
    int print(QPagedPaintDevice& device) const;
    // Writes a PDF file; raises when it cannot be written.
    int writePdf(const QString& path) const;

private:
    PreparedReport m_report;
};

} // namespace orvina::print
