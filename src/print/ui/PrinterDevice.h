#pragma once
// A printer of the system (or the preview's printer) as the device of a form print job.
#include "print/PrnObj.h"

#include <QPrinter>

namespace orvina::print {

class PrinterDevice : public PrintDevice {
public:
    // Uses the printer as it is set up (the preview hands over its own).
    explicit PrinterDevice(QPrinter& printer);
    QPagedPaintDevice& device() override { return m_printer; }
    QString printerName() const override;
    void setDocumentName(const QString& name) override { m_printer.setDocName(name); }
    bool abortJob() override { return m_printer.abort(); }

private:
    QPrinter& m_printer;
};

} // namespace orvina::print
