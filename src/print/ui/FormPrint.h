#pragma once
// The print dialog of the forms: printer, paper format, background and its quality, with the
// preview pictures; and beside printing, "Náhled" and "Uložit jako PDF", which need no printer.
#include "print/FormPrintSettings.h"

#include <QDialog>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace orvina {
class TDM;
}

namespace orvina::print {

struct FormPrintChoice {
    enum class Output { Printer, Preview, Pdf };
    Output output = Output::Printer;
    QString printerName; // empty: no printer installed
    FormPrintOptions options;
    bool twoOnA4 = false;
};

class TFormPrint : public QDialog {
    Q_OBJECT
public:
    TFormPrint(TDM& dm, int agenda, QWidget* parent = nullptr);

    FormPrintChoice choice() const;
    // Stores the choice (format, background, quality of the agenda and the last printer).
    void storeChoice() const;

    // Shown before every print; empty when the user cancelled.
    static std::optional<FormPrintChoice> ShowPrintDialog(TDM& dm, int agenda, QWidget* parent);

    QComboBox* printers() const { return m_printers; }
    QRadioButton* formatButton(PaperFormat format) const;
    QCheckBox* backgroundBox() const { return m_background; }
    QPushButton* qualityButton() const { return m_quality; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* previewButton() const { return m_preview; }
    QPushButton* pdfButton() const { return m_pdf; }
    QPushButton* setupButton() const { return m_setup; }
    QLabel* previewPicture(PaperFormat format) const;

private:
    void setQuality(PictureQuality quality);
    void updatePreviews();
    void openProperties();
    void openSetup();
    void finish(FormPrintChoice::Output output);

    TDM& m_dm;
    int m_agenda;
    PictureQuality m_qualityValue = PictureQuality::High;
    FormPrintChoice::Output m_output = FormPrintChoice::Output::Printer;
    QComboBox* m_printers = nullptr;
    QButtonGroup* m_formats = nullptr;
    QCheckBox* m_background = nullptr;
    QPushButton* m_quality = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_pdf = nullptr;
    QPushButton* m_setup = nullptr;
    QPushButton* m_properties = nullptr;
    QLabel* m_noPrinter = nullptr;
    QLabel* m_pictures[3] = {};
};

// The name of a preview picture: "ELDP" or "PRODHL", "_A4", "_A4X2" or "_A5", and "E" without
// background, "G" with it on a printer of one colour, "0" with it on a colour printer.
QString previewPictureName(int agenda, PaperFormat format, bool background, bool colourPrinter);

} // namespace orvina::print
