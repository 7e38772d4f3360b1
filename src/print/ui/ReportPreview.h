#pragma once
// The preview of a report: maximised, with printing and "Uložit jako PDF" in its tool bar.
#include "print/ReportDocument.h"

#include <QPrintPreviewDialog>

class QAction;
class QPrinter;

namespace orvina::print {

class ReportPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    explicit ReportPreview(PreparedReport report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    QAction* savePdfAction() const { return m_savePdf; }
    // Asks for a file and writes the report there; a failure is told, the preview stays.
    void savePdf();

private:
    void paintPages(QPrinter* printer);
    ReportDocument m_document;
    QAction* m_savePdf = nullptr;
};

// Shows the report modally; nothing when there is no report (its preparation failed and was told).
void showReport(const std::optional<PreparedReport>& report, QWidget* parent);

} // namespace orvina::print
