/*
 * Reads and writes the settings of a form print in the TDataCfgTree, under a path per agenda from
 * formSettingsPath. They cover paper format, background, picture quality, per-printer calibration
 * and two fonts, the fields kind and the other. Reads fall back to defaults and clamp numbers into
 * range, so a missing entry still gives usable options. PrintFont turns a stored name, size and
 * style letters into a QFont. The default family is the first entry of a preference list that the
 * font database reports as installed.
 */
#include "print/FormPrintSettings.h"

#include "datamodule/CfgTree.h"
#include "datamodule/SettingsMigration.h"
#include "records/Agenda.h"

#include <QFontDatabase>
#include <algorithm>

namespace orvina::print {

namespace {
const QString kFormat = QStringLiteral("Format");
const QString kBackground = QStringLiteral("Background");
const QString kQuality = QStringLiteral("Quality");
// Read from the root of the tree, not under an agenda's path, so one last printer is kept for all
// forms.
const QString kLastPrinter = QStringLiteral("LastUsed\\Printer");

QString fontPath(int agenda, PrintFontKind kind)
{
    // The fields font lives under "FontPrint" and the other kind under "FontPrintX", both in the
    // agenda's section.
    return formSettingsPath(agenda) +
           (kind == PrintFontKind::Fields ? QStringLiteral("FontPrint") : QStringLiteral("FontPrintX"));
}
} // namespace

QFont PrintFont::font() const
{
    QFont f(name);
    f.setPointSize(size);
    f.setBold(style.contains(QLatin1Char('B')));
    f.setItalic(style.contains(QLatin1Char('I')));
    f.setUnderline(style.contains(QLatin1Char('U')));
    // Texts are cut to their boxes by measured width: no hinting that differs between devices.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString PrintFont::label() const
{
    // For example "Tahoma, 10" without a style, or "Tahoma, 6, B" with one.
    QString text = name + QStringLiteral(", ") + QString::number(size);
    if (!style.isEmpty())
        text += QStringLiteral(", ") + style;
    return text;
}

QString formatName(PaperFormat format)
{
    switch (format) {
    case PaperFormat::A4x2:
        return QStringLiteral("A4x2");
    case PaperFormat::A5:
        return QStringLiteral("A5");
    default:
        return QStringLiteral("A4");
    }
}

// Only the exact names "A4" and "A4x2" map to those formats; every other name gives A5.
PaperFormat formatFromName(const QString& name)
{
    if (name == QLatin1String("A4"))
        return PaperFormat::A4;
    if (name == QLatin1String("A4x2"))
        return PaperFormat::A4x2;
    return PaperFormat::A5;
}

QString formSettingsPath(int agenda)
{
    // The trailing backslash lets callers append a key or subsection name directly.
    return QStringLiteral("Settings\\Print\\Form%1\\").arg(Agenda::keyWord(agenda));
}

FormPrintOptions readOptions(TDataCfgTree& tree, int agenda)
{
    const TDataCfg section(tree, formSettingsPath(agenda));
    FormPrintOptions options;
    options.format = formatFromName(section.ReadString(kFormat, QStringLiteral("A4")));
    options.background = section.ReadBool(kBackground, false);
    // Stored quality is kept between 0 and 2: a stored 7 reads as 2 and -1 as 0.
    options.quality = PictureQuality(std::clamp(section.ReadInteger(kQuality, 0), 0, 2));
    return options;
}

void writeOptions(TDataCfgTree& tree, int agenda, const FormPrintOptions& options)
{
    TDataCfg section(tree, formSettingsPath(agenda));
    section.WriteString(kFormat, formatName(options.format));
    section.WriteBool(kBackground, options.background);
    section.WriteInteger(kQuality, int(options.quality));
}

PrinterCalibration readCalibration(TDataCfgTree& tree, int agenda, const QString& printerName)
{
    // Each printer has its own subsection under the agenda's path, keyed by printerKey; the four
    // values are returned in the order offsetX, offsetY, corrWidth, corrHeight.
    const TDataCfg section(tree, formSettingsPath(agenda) + printerKey(printerName));
    return {section.ReadFloat(QStringLiteral("OffsetX")), section.ReadFloat(QStringLiteral("OffsetY")),
            section.ReadFloat(QStringLiteral("CorrWidth")), section.ReadFloat(QStringLiteral("CorrHeight"))};
}

void writeCalibration(TDataCfgTree& tree, int agenda, const QString& printerName, const PrinterCalibration& value)
{
    TDataCfg section(tree, formSettingsPath(agenda) + printerKey(printerName));
    // The name is stored beside the values because the section is addressed by printerKey rather
    // than by the name itself.
    section.WriteString(QStringLiteral("Name"), printerName);
    section.WriteFloat(QStringLiteral("OffsetX"), value.offsetX);
    section.WriteFloat(QStringLiteral("OffsetY"), value.offsetY);
    section.WriteFloat(QStringLiteral("CorrWidth"), value.corrWidth);
    section.WriteFloat(QStringLiteral("CorrHeight"), value.corrHeight);
}

QString defaultFontFamily()
{
    // The families the forms were drawn for first, then the free fonts with the same widths
    // (Liberation Sans and Arimo for Arial, Liberation Mono and Cousine for Courier New), then
    // what every Linux desktop has.
    static const char* const kFamilies[] = {"Microsoft Sans Serif",
                                            "Arial",
                                            "Liberation Sans",
                                            "Arimo",
                                            "MS Sans Serif",
                                            "Tahoma",
                                            "Verdana",
                                            "DejaVu Sans",
                                            "Courier",
                                            "Courier New",
                                            "Liberation Mono",
                                            "Cousine",
                                            "DejaVu Sans Mono"};
    // Names are matched case-insensitively, and the list's own spelling is returned; with no
    // match, the system's general font family is used.
    const QStringList installed = QFontDatabase::families();
    for (const char* family : kFamilies)
        if (installed.contains(QLatin1String(family), Qt::CaseInsensitive))
            return QLatin1String(family);
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

PrintFont defaultPrintFont(PrintFontKind kind)
{
    // The fields font defaults to size 10 with charset 238 and no style; the other kind to size 6,
    // charset 0, bold.
    if (kind == PrintFontKind::Fields)
        return {defaultFontFamily(), 10, 238, {}};
    return {defaultFontFamily(), 6, 0, QStringLiteral("B")};
}

int minFontSize(PrintFontKind kind)
{
    // Allowed sizes are 8 to 12 for the fields font and 3 to 10 for the other kind.
    return kind == PrintFontKind::Fields ? 8 : 3;
}

int maxFontSize(PrintFontKind kind)
{
    return kind == PrintFontKind::Fields ? 12 : 10;
}

PrintFont readPrintFont(TDataCfgTree& tree, int agenda, PrintFontKind kind)
{
    const PrintFont fallback = defaultPrintFont(kind);
    const TDataCfg section(tree, fontPath(agenda, kind));
    PrintFont font;
    font.name = section.ReadString(QStringLiteral("Name"), fallback.name);
    // A stored but empty name also falls back to the default family.
    if (font.name.isEmpty())
        font.name = fallback.name;
    // An out-of-range size is clamped: a stored 20 for the fields font reads as 12, and a stored 2
    // for the other kind as 3.
    font.size =
        std::clamp(section.ReadInteger(QStringLiteral("Size"), fallback.size), minFontSize(kind), maxFontSize(kind));
    font.charset = section.ReadInteger(QStringLiteral("Charset"), fallback.charset);
    // Testing for presence keeps a stored empty style as no style, instead of replacing it with
    // the default "B".
    font.style = section.has(QStringLiteral("Style")) ? section.ReadString(QStringLiteral("Style")) : fallback.style;
    return font;
}

void writePrintFont(TDataCfgTree& tree, int agenda, PrintFontKind kind, const PrintFont& font)
{
    TDataCfg section(tree, fontPath(agenda, kind));
    section.WriteString(QStringLiteral("Name"), font.name);
    section.WriteInteger(QStringLiteral("Size"), font.size);
    section.WriteInteger(QStringLiteral("Charset"), font.charset);
    section.WriteString(QStringLiteral("Style"), font.style);
}

QString lastPrinter(TDataCfgTree& tree)
{
    // Gives an empty name when no printer was ever stored.
    return tree.ReadString(kLastPrinter, {});
}

void setLastPrinter(TDataCfgTree& tree, const QString& printerName)
{
    tree.WriteString(kLastPrinter, printerName);
}

} // namespace orvina::print
