#include "print/ui/PrinterDevice.h"

namespace orvina::print {

PrinterDevice::PrinterDevice(QPrinter& printer) : m_printer(printer)
{
    // The form's boxes are placed on the whole sheet; the printer's margins are the calibration's.
    m_printer.setFullPage(true);
}

QString PrinterDevice::printerName() const
{
    return m_printer.outputFormat() == QPrinter::PdfFormat ? m_printer.outputFileName() : m_printer.printerName();
}

} // namespace orvina::print
