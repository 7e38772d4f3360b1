#pragma once
// The user texts of printing and reports.
#include <QString>

namespace orvina::print::texts {

inline const QString kCannotLoadLayout = QStringLiteral("Nelze načíst definici sestavy %1");
inline const QString kCannotLoadQuery = QStringLiteral("Nelze načíst definici SQL dotazu sestavy %1");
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
inline const QString kRaisedByGateway = QStringLiteral("PVS");
inline const QString kRaisedByDepartment = QStringLiteral("ČSSZ");

inline const QString kTitleOverview = QStringLiteral("Přehled souboru podání");
inline const QString kTitleCopy = QStringLiteral("Opis souboru podání");
inline const QString kTitleAccompanying = QStringLiteral("Doplnění podání");
inline const QString kTitleErrorProtocol = QStringLiteral("Chybový protokol");
inline const QString kTitlePortalList = QStringLiteral("Přehled podání");

inline const QString kSavePdf = QStringLiteral("Uložit jako PDF");
inline const QString kPdfFilter = QStringLiteral("Dokument PDF (*.pdf)|*.pdf");

// Form printing.
inline const QString kNoLandscape = QStringLiteral("Tiskárna nepodporuje tisk na šířku.");
inline const QString kPrinterError = QStringLiteral("Chyba tiskárny %1: \r%2 ");
inline const QString kCannotStartPrint = QStringLiteral("Na tiskárnu nelze začít tisknout.");
inline const QString kCannotAddPage = QStringLiteral("Tiskárna nepřijala další stránku.");
inline const QString kNoPrinter = QStringLiteral("Nebyla nalezena žádná tiskárna.");
inline const QString kNoPrinterPdf =
    QStringLiteral("Nebyla nalezena žádná tiskárna. Formuláře můžete uložit jako PDF nebo si je prohlédnout.");
inline const QString kPrintInterrupted = QStringLiteral("Tisk byl přerušen");
inline const QString kPrintCaption = QStringLiteral("Tisk");
inline const QString kFormPrintCaption = QStringLiteral("Tisk formuláře");
inline const QString kNoMemory =
    QStringLiteral("Nedostatek operační paměti.\rUkončete nepotřebné aplikace nebo snižte rozlišení tiskárny.");
inline const QString kErrorCaption = QStringLiteral("Chyba");
inline const QString kWorkTimeSlash = QStringLiteral("/");
inline const QString kPersonNotFound = QStringLiteral("Pojištěnec %1 v souboru podání %2 není.");

} // namespace orvina::print::texts
