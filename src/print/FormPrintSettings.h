#pragma once
// What form printing keeps in the settings tree, per agenda: paper format, background and its
// quality, the two print fonts, and each printer's calibration; plus the last printer chosen.
#include <QFont>
#include <QString>

namespace orvina {
class TDataCfgTree;
}

namespace orvina::print {

enum class PaperFormat { A4, A4x2, A5 };
// The background picture: 0 high (the colour picture), 1 medium (16 colours), 2 low (1-bit picture).
enum class PictureQuality { High = 0, Medium = 1, Low = 2 };

struct FormPrintOptions {
    PaperFormat format = PaperFormat::A4;
    bool background = false;
    PictureQuality quality = PictureQuality::High;
};

// Offsets in millimetres, corrections in percent (scale factor 1 + value / 100).
struct PrinterCalibration {
    double offsetX = 0, offsetY = 0, corrWidth = 0, corrHeight = 0;
    bool operator==(const PrinterCalibration&) const = default;
};

// "FontPrint" for every field, "FontPrintX" for the marks.
enum class PrintFontKind { Fields, Marks };

struct PrintFont {
    QString name;
    int size = 10;
    int charset = 238;
    QString style; // the letters "B", "I", "U" in this order

    QFont font() const;
    // "Name, 10" and ", B" when styled: what the settings page shows.
    QString label() const;
    bool operator==(const PrintFont&) const = default;
};

QString formatName(PaperFormat format); // "A4", "A4x2", "A5"
PaperFormat formatFromName(const QString& name);
// "Settings\Print\FormDuch\" or "...FormNem\".
QString formSettingsPath(int agenda);

FormPrintOptions readOptions(TDataCfgTree& tree, int agenda);
void writeOptions(TDataCfgTree& tree, int agenda, const FormPrintOptions& options);

// Zero when nothing is stored or it cannot be read.
PrinterCalibration readCalibration(TDataCfgTree& tree, int agenda, const QString& printerName);
void writeCalibration(TDataCfgTree& tree, int agenda, const QString& printerName, const PrinterCalibration& value);

// The first installed font of the families the forms were laid out with, or of their
// metric-compatible free counterparts.
QString defaultFontFamily();
PrintFont defaultPrintFont(PrintFontKind kind);
PrintFont readPrintFont(TDataCfgTree& tree, int agenda, PrintFontKind kind);
void writePrintFont(TDataCfgTree& tree, int agenda, PrintFontKind kind, const PrintFont& font);
// The limits of the settings page.
int minFontSize(PrintFontKind kind);
int maxFontSize(PrintFontKind kind);

QString lastPrinter(TDataCfgTree& tree);
void setLastPrinter(TDataCfgTree& tree, const QString& printerName);

} // namespace orvina::print
