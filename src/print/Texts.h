/*
 * Czech user texts of report and form printing, each an inline constant, so every including file
 * shares one QString object; texts with %1 or %2 are filled by QString::arg where they are used,
 * and an ampersand in a caption marks the Qt keyboard mnemonic of the letter after it.
 */
#pragma once
// The user texts of printing and reports.
#include <QString>

namespace orvina::print::texts {

inline const QString kCannotLoadLayout = QStringLiteral("Nelze načíst definici sestavy %1");
inline const QString kCannotLoadQuery = QStringLiteral("Nelze načíst definici SQL dotazu sestavy %1");
// ReportPreview::paintPages fills this with the exception text; the carriage return separates the
// lead sentence from that text.
inline const QString kReportFailed = QStringLiteral("Při vytváření sestavy došlo k chybě: \r%1");
inline const QString kQueryParameters =
    QStringLiteral("Dotaz sestavy %1 smí mít jediný parametr \"soubor\", má tyto: %2");
inline const QString kTemplateError = QStringLiteral("Chyba v definici sestavy %1: %2");
inline const QString kFileNotFound = QStringLiteral("Soubor podání %1 neexistuje.");
inline const QString kCannotWritePdf = QStringLiteral("Nelze zapsat soubor PDF %1.");
inline const QString kPageNumber = QStringLiteral("strana %1 z %2");
inline const QString kNotSent = QStringLiteral("(ne)");
inline const QString kAccepted = QStringLiteral("převzato");
inline const QString kNotAccepted = QStringLiteral("nepřevzato");
// These are the display names that raisedByDisplayName returns for the raisedBy values "Gateway"
// and "Department".
inline const QString kRaisedByGateway = QStringLiteral("PVS");
inline const QString kRaisedByDepartment = QStringLiteral("ČSSZ");

inline const QString kTitleOverview = QStringLiteral("Přehled souboru podání");
inline const QString kTitleCopy = QStringLiteral("Opis souboru podání");
inline const QString kTitleAccompanying = QStringLiteral("Doplnění podání");
inline const QString kTitleErrorProtocol = QStringLiteral("Chybový protokol");
inline const QString kTitlePortalList = QStringLiteral("Přehled podání");

inline const QString kSavePdf = QStringLiteral("Uložit jako PDF");
// A description and a pattern joined by a bar; both form printing and the report preview pass this
// as the filter of their save request.
inline const QString kPdfFilter = QStringLiteral("Dokument PDF (*.pdf)|*.pdf");

// Form printing.
inline const QString kNoLandscape = QStringLiteral("Tiskárna nepodporuje tisk na šířku.");
// reportPrinterError fills %1 with the printer name, or "?" when the name is empty, and %2 with
// the exception text; the same pair is also logged.
inline const QString kPrinterError = QStringLiteral("Chyba tiskárny %1: \r%2 ");
inline const QString kCannotStartPrint = QStringLiteral("Na tiskárnu nelze začít tisknout.");
inline const QString kCannotAddPage = QStringLiteral("Tiskárna nepřijala další stránku.");
// The print dialog shows this only when no system printer is found; the OK button is then disabled
// and the PDF button becomes the default.
inline const QString kNoPrinterPdf =
    QStringLiteral("Nebyla nalezena žádná tiskárna. Formuláře můžete uložit jako PDF nebo si je prohlédnout.");
inline const QString kPrintInterrupted = QStringLiteral("Tisk byl přerušen");
inline const QString kPrintCaption = QStringLiteral("Tisk");
inline const QString kFormPrintCaption = QStringLiteral("Tisk formuláře");
inline const QString kWorkTimeSlash = QStringLiteral("/");
inline const QString kPersonNotFound = QStringLiteral("Pojištěnec %1 v souboru podání %2 není.");

// Captions of the three format radio buttons, in the order of the button ids 0, 1 and 2 that
// TFormPrint gives them.
inline const QString kFormatA4 = QStringLiteral("A&4");
inline const QString kFormatA4x2 = QStringLiteral("&2 na A4");
inline const QString kFormatA5 = QStringLiteral("A&5");
inline const QString kWithBackground = QStringLiteral("&Formulář včetně pozadí");
// This is the quality button's text; %1 is the chosen quality caption with its ampersand removed,
// so the caption appears without its mnemonic marker.
inline const QString kQualityButton = QStringLiteral("Kv&alita:  %1");
// kQualityCaptions in FormPrint.cpp indexes these by PictureQuality, so their order must follow
// that enum.
inline const QString kQualityHigh = QStringLiteral("&Vysoká");
inline const QString kQualityMedium = QStringLiteral("&Střední");
inline const QString kQualityLow = QStringLiteral("&Nízká");
inline const QString kPrinterProperties = QStringLiteral("&Vlastnosti");
inline const QString kPrintSetup = QStringLiteral("&Nastavení");
inline const QString kPrinterLabel = QStringLiteral("&Tiskárna:");
inline const QString kPreview = QStringLiteral("Náhled");
inline const QString kCancel = QStringLiteral("Storno");
inline const QString kOk = QStringLiteral("OK");
inline const QString kPaperGroup = QStringLiteral("Formát");
inline const QString kSetupCaption = QStringLiteral("Nastavení tisku formulářů");
inline const QString kPositionsGroup = QStringLiteral("Posun a velikost tisku");
inline const QString kFontsGroup = QStringLiteral("Písma");
inline const QString kFontFields = QStringLiteral("Písmo položek:");
inline const QString kFontMarks = QStringLiteral("Písmo značek X a Z:");
inline const QString kFontHint = QStringLiteral("Dvojklikem změníte písmo.");
inline const QString kDefaults = QStringLiteral("&Výchozí");
inline const QString kOffsetX = QStringLiteral("Posun vpravo:");
inline const QString kOffsetY = QStringLiteral("Posun dolů:");
inline const QString kCorrWidth = QStringLiteral("Oprava šířky:");
inline const QString kCorrHeight = QStringLiteral("Oprava výšky:");
inline const QString kUnitMm = QStringLiteral(" mm");
inline const QString kUnitPercent = QStringLiteral(" %");

} // namespace orvina::print::texts
