#pragma once
// The settings page of form printing for one agenda: the two print fonts and each printer's
// calibration (offsets in millimetres, size corrections in percent).
#include "print/FormPrintSettings.h"
#include "records/ui/SetupPage.h"

#include <QHash>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace orvina {
class TDM;
}

namespace orvina::print {

class TSetupFrameFormDuch : public SetupPage {
    Q_OBJECT
public:
    // `printer`: the printer to show first (the print dialog's); empty: the last one used.
    TSetupFrameFormDuch(TDM& dm, int agenda, const QString& printer = {}, QWidget* parent = nullptr);

    int agenda() const { return m_agenda; }
    // "FormDuch" or "FormNem": the page's name in the settings dialog.
    QString pageName() const;

    void Load() override;
    bool Save() override;
    void SetDefaults() override;

    QComboBox* printers() const { return m_printers; }
    QDoubleSpinBox* value(int index) const { return m_values[index]; } // OffsetX, OffsetY, CorrWidth, CorrHeight
    QLabel* fontLabel(PrintFontKind kind) const { return m_fontLabels[int(kind)]; }
    QPushButton* defaultsButton() const { return m_defaults; }
    const PrintFont& font(PrintFontKind kind) const { return m_fonts[int(kind)]; }
    void setFont(PrintFontKind kind, const PrintFont& font);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPrinter(const QString& name);
    void keepShown();
    void chooseFont(PrintFontKind kind);
    void resetFonts();

    TDM& m_dm;
    int m_agenda;
    QString m_preselected;
    QString m_shown;
    QHash<QString, PrinterCalibration> m_calibrations;
    PrintFont m_fonts[2];
    QComboBox* m_printers = nullptr;
    QDoubleSpinBox* m_values[4] = {};
    QLabel* m_fontLabels[2] = {};
    QPushButton* m_defaults = nullptr;
    bool m_loading = false;
};

// The page alone in a window with OK and Storno, until the settings dialog hosts it; true when saved.
bool showFormPrintSetup(TDM& dm, int agenda, const QString& printer, QWidget* parent);

} // namespace orvina::print
