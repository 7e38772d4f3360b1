/*
 * User-visible Czech texts of the application core, each an inline const QString, so every file
 * that includes this header shares one object. Texts with %1 to %4 placeholders are filled by
 * callers through QString::arg; the captions are plain strings for message boxes.
 */
#pragma once
// Texts of the application core that the user sees.
#include <QString>

namespace orvina::texts {

// %1 takes one argument. Like the next two texts, it puts two spaces before the \r\n line break,
// followed by the same closing sentence.
inline const QString kFileMissing = QStringLiteral("Soubor %1 nenalezen.  \r\nPřeinstalujte aplikaci.");
inline const QString kLibraryNotLoaded = QStringLiteral("Knihovnu %1 nelze načíst.  \r\nPřeinstalujte aplikaci.");
inline const QString kLibraryVersion =
    QStringLiteral("Verze knihovny %1 %2 neodpovídá verzi aplikace.  \r\nPřeinstalujte aplikaci.");
// %1 fills the first line and %2 to %4 the bracketed second line, so a caller supplies four
// arguments in that order.
inline const QString kLibraryTest = QStringLiteral("%1\r\n(%2 verze %3.%4)");
// This text and the ones after it break lines with a bare \r rather than \r\n. A doubled \r gives
// an empty line between paragraphs.
inline const QString kIETestWarning = QStringLiteral(
    "V systému nebyla nalezena korektní instalace\rInternet Exploreru verze 5.5 a vyšší\rse 128-bitovým "
    "šifrováním.\r\rUvedené komponenty jsou nezbytné pro správnou funkci\relektronického podpisu a šifrování a "
    "pro zobrazování\rprotokolu podání.\r\rProvést tuto kontrolu při dalším spuštění?");
inline const QString kIETestCaption = QStringLiteral("Varování");
inline const QString kResetQuestion = QStringLiteral(
    "Skutečně smazat veškerá nastavení včetně informací pro přihlášení k PVS?  \r(Smazané údaje již nelze obnovit.)");
inline const QString kResetCaption = QStringLiteral("Reset");
inline const QString kDeleteDataQuestion = QStringLiteral("Chcete odstranit i veškerá data aplikace?");
// %1 is filled into the caption, so callers must call arg once before showing it.
inline const QString kDeleteDataCaption = QStringLiteral("%1 - odinstalování");
inline const QString kErrorCaption = QStringLiteral("Chyba");
inline const QString kSplashVersion = QStringLiteral("Verze %1");
inline const QString kSplashStarting = QStringLiteral("Aplikace se spouští, čekejte prosím ...");
inline const QString kSessionsRunning = QStringLiteral(
    "Komunikace s Portálem veřejné správy není ukončena. \rPřerušit komunikaci a ukončit aplikaci?");
inline const QString kSaving = QStringLiteral("Ukládání aplikace...");
inline const QString kAgendaLong1 = QStringLiteral("Důchodové pojištění");
inline const QString kAgendaLong2 = QStringLiteral("Nemocenské pojištění");
// The escaped quotation marks belong to the value itself; callers receive the text with them in
// place.
inline const QString kDefaultImportName = QStringLiteral("\"Data z \"d.m.yyyy");

} // namespace orvina::texts
