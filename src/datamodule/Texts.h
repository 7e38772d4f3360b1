/*
 * Holds the user-visible texts of the application core and the table of main-window actions. Each
 * text is an inline variable at namespace scope, so every file that includes the header shares one
 * object per text instead of a copy per translation unit. Placeholders %1, %2, ... are filled by
 * the users with QString::arg, and line breaks are written as "\r" or "\r\n" inside the literals.
 * Several texts carry spaces before a break, which are part of the text.
 */
#pragma once
// Texts of the application core that the user sees.
#include <QList>
#include <QString>

namespace orvina::texts {

// One placeholder, %1, for the name of the file.
inline const QString kFileMissing = QStringLiteral("Soubor %1 nenalezen.  \r\nPřeinstalujte aplikaci.");
inline const QString kLibraryNotLoaded = QStringLiteral("Knihovnu %1 nelze načíst.  \r\nPřeinstalujte aplikaci.");
// Two placeholders, filled in order by two arg values.
inline const QString kLibraryVersion =
    QStringLiteral("Verze knihovny %1 %2 neodpovídá verzi aplikace.  \r\nPřeinstalujte aplikaci.");
// The first line takes the message (%1), the second the library name and its version as %3.%4; see
// libraryTest for the order of the arg calls.
inline const QString kLibraryTest = QStringLiteral("%1\r\n(%2 verze %3.%4)");
// Broken with single "\r" characters and worded as a question, so it needs a message with a yes or
// no choice.
inline const QString kIETestWarning = QStringLiteral(
    "V systému nebyla nalezena korektní instalace\rInternet Exploreru verze 5.5 a vyšší\rse 128-bitovým "
    "šifrováním.\r\rUvedené komponenty jsou nezbytné pro správnou funkci\relektronického podpisu a šifrování a "
    "pro zobrazování\rprotokolu podání.\r\rProvést tuto kontrolu při dalším spuštění?");
inline const QString kIETestCaption = QStringLiteral("Varování");
inline const QString kResetQuestion = QStringLiteral(
    "Skutečně smazat veškerá nastavení včetně informací pro přihlášení k PVS?  \r(Smazané údaje již nelze obnovit.)");
inline const QString kResetCaption = QStringLiteral("Smazání nastavení");
inline const QString kDeleteDataQuestion = QStringLiteral("Chcete odstranit i veškerá data aplikace?");
// The %1 in front is filled by the caller.
inline const QString kDeleteDataCaption = QStringLiteral("%1 - odinstalování");
inline const QString kErrorCaption = QStringLiteral("Chyba");
inline const QString kSplashVersion = QStringLiteral("Verze %1");
inline const QString kSplashStarting = QStringLiteral("Aplikace se spouští, čekejte prosím ...");
inline const QString kSessionsRunning =
    QStringLiteral("Komunikace s Portálem veřejné správy není ukončena. \rPřerušit komunikaci a ukončit aplikaci?");
inline const QString kSaving = QStringLiteral("Ukládání aplikace...");
inline const QString kAgendaLong1 = QStringLiteral("Důchodové pojištění");
inline const QString kAgendaLong2 = QStringLiteral("Nemocenské pojištění");
// Same text as the importName default in GeneralSwitches; they are separate literals, so changing
// one leaves the other as it was.
inline const QString kDefaultImportName = QStringLiteral("\"Data z \"d.m.yyyy");

// Main window.
inline const QString kTabDuch = QStringLiteral("Důchodové");
// Captions of the main window's tabs; kTabSoubor and kToolbarFile hold equal text but are separate
// constants.
inline const QString kTabNem = QStringLiteral("Nemocenské");
inline const QString kTabFirma = QStringLiteral("Organizace");
inline const QString kTabLide = QStringLiteral("Pojištěnci");
inline const QString kTabSoubor = QStringLiteral("Soubor");
inline const QString kToolbarFile = QStringLiteral("Soubor");
inline const QString kGlobeHint =
    QStringLiteral("Orvina Direct stáhl z Internetu nové informace.\r\nKlepnutím na toto tlačítko je zobrazíte.");
inline const QString kStatusYear = QStringLiteral("rok ");
// The three count suffixes each begin with a space.
inline const QString kPersonOne = QStringLiteral(" pojištěnec");
inline const QString kPersonFew = QStringLiteral(" pojištěnci");
inline const QString kPersonMany = QStringLiteral(" pojištěnců");
inline const QString kStatusBusy = QStringLiteral("Komunikace s PVS");
inline const QString kStatusErrors = QStringLiteral(", chyba ");
// %1 takes the number of days.
inline const QString kCertificateExpires = QStringLiteral("Platnost podpisového certifikátu vyprší za %1 dní");
inline const QString kFirmaWithoutUser = QStringLiteral("Organizace není přidělena žádnému uživateli");
inline const QString kFirmaOfUser = QStringLiteral("Organizace přidělena uživateli %1");
inline const QString kPodaniDoneQuestion = QStringLiteral(
    "Komunikace s Portálem veřejné správy ukončena. \rPřejít na odesílaný soubor?\r\r(Na odesílaný soubor lze také "
    "přejít\rklepnutím na ikonu vlevo ve stavovém řádku.)");
// In Qt captions "&" marks the following letter as the keyboard mnemonic; "&&" would be needed for
// a literal ampersand. The menu captions below use the same rule.
inline const QString kPodaniDoneCheckBox = QStringLiteral("&Příště se neptat a nepřecházet");
// The same sentence that opens kSessionsRunning, kept on its own with its trailing space.
inline const QString kSessionsRunningPrefix = QStringLiteral("Komunikace s Portálem veřejné správy není ukončena. ");
inline const QString kStopForBackup = QStringLiteral("Přerušit komunikaci a provést zálohu?");
inline const QString kStopForRestore = QStringLiteral("Přerušit komunikaci a provést obnovu?");
inline const QString kWebPagesOf = QStringLiteral("Webové stránky %1");
inline const QString kWebCsszEldp = QStringLiteral("Webové stránky ČSSZ - Důchodové pojištění");
inline const QString kWebCsszPrihl = QStringLiteral("Webové stránky ČSSZ - Nemocenské pojištění");
inline const QString kWebPvs = QStringLiteral("Webové stránky Portálu veřejné správy");
inline const QString kMenuFile = QStringLiteral("&Soubor");
inline const QString kMenuView = QStringLiteral("&Zobrazit");
inline const QString kMenuToolbars = QStringLiteral("Panely nástro&jů");
inline const QString kMenuToolbarFile = QStringLiteral("&Soubor");
inline const QString kMenuAgenda = QStringLiteral("&Agenda");
inline const QString kMenuPodani = QStringLiteral("&Podání");
inline const QString kMenuPersons = QStringLiteral("&Pojištěnci");
inline const QString kMenuTools = QStringLiteral("&Nástroje");
inline const QString kMenuHelp = QStringLiteral("Nápo&věda");
inline const QString kMenuImport = QStringLiteral("&Import");
inline const QString kImportDbf = QStringLiteral("&Import dbf...");
inline const QString kImportXml = QStringLiteral("Import &xml...");
// One placeholder, %1.
inline const QString kPending = QStringLiteral("Bude doplněno: %1");
inline const QString kFirmaName = QStringLiteral("Název organizace");
inline const QString kSouborName = QStringLiteral("Název souboru");
inline const QString kSouborYear = QStringLiteral("Rok");
// %1 sits inside the quotation marks, so the inserted name appears quoted.
inline const QString kRequired = QStringLiteral("Položka \"%1\" musí být vyplněna.");
inline const QString kFirmaNameTaken = QStringLiteral("Organizace s názvem \"%1\" již existuje.");
inline const QString kTargetFirma = QStringLiteral("Cílová organizace");
inline const QString kAboutVersion = QStringLiteral("Verze %1");

// The actions of the main window: object name, caption, shortcut, and for an action whose window
// comes later what it will open (it stays disabled with that in its tooltip until then).
struct MainActionText {
    // Plain pointers to string literals with static storage, so the table holds no copy of the
    // name.
    const char* name;
    QString caption;
    // Key text such as "Ctrl+Alt+D"; an empty string when the action has no key.
    const char* shortcut;
    // Empty for actions whose window already exists.
    QString pending;
};
// The table copies kAgendaLong1 and kAgendaLong2 while it is being initialised; inline variables
// defined earlier in the same header are initialised first, so those two must stay above it. Each
// object name and each non-empty shortcut occurs once in the table.
inline const QList<MainActionText> kMainActions = {
    {"actExit", QStringLiteral("&Konec"), "Alt+F4", {}},
    {"actTogleBottomPanel", QStringLiteral("Panel po&známek"), "", {}},
    {"actHideTaked", QStringLiteral("&Skrýt úspěšná podání"), "Ctrl+H", {}},
    {"actRefreshTree", QStringLiteral("Aktualiz&ovat"), "F5", {}},
    {"actAgendaDuch", kAgendaLong1, "Ctrl+Alt+D", {}},
    {"actAgendaNem", kAgendaLong2, "Ctrl+Alt+N", {}},
    {"actNewFirma", QStringLiteral("&Nová organizace"), "Ctrl+Ins", {}},
    {"actEditFirma", QStringLiteral("&Vlastnosti organizace"), "F2", {}},
    {"actDelFirma", QStringLiteral("O&dstranit organizaci"), "Ctrl+Del", {}},
    {"actNewSoubor", QStringLiteral("&Nový soubor"), "Ins", {}},
    {"actEditSoubor", QStringLiteral("&Vlastnosti souboru"), "", {}},
    {"actDelSoubor", QStringLiteral("O&dstranit soubor"), "Del", {}},
    {"actMoveSoubor", QStringLiteral("&Přesunout soubor"), "", {}},
    {"actCopySoubor", QStringLiteral("Kopí&rovat soubor"), "", {}},
    {"actPodaniSave", QStringLiteral("&Uložení"), "Ctrl+S", QStringLiteral("uložení podání do souboru")},
    {"actPodaniSend", QStringLiteral("&Odeslání"), "Ctrl+O",
     QStringLiteral("odeslání podání na Portál veřejné správy")},
    {"actPodaniStav", QStringLiteral("&Zjištění stavu"), "Ctrl+T", QStringLiteral("zjištění stavu podání")},
    {"actPodaniLock", QStringLiteral("Zam&knout soubor podání"), "Ctrl+L", {}},
    {"actPodaniUnlock", QStringLiteral("O&demknout soubor podání"), "Ctrl+U", {}},
    {"actPodaniSeznam", QStringLiteral("&Přehled všech podání"), "Ctrl+M", QStringLiteral("přehled podání na portálu")},
    {"actReportPrehledPodani", QStringLiteral("Přehled podání"), "", QStringLiteral("sestava přehledu podání")},
    {"actPodaniProtokol", QStringLiteral("&Doplnění podání - Protokol"), "", QStringLiteral("protokol podání")},
    {"actReportProtokolSouboru", QStringLiteral("Přehled souboru podání"), "",
     QStringLiteral("sestava přehledu souboru")},
    {"actReportOpisSouboru", QStringLiteral("Opis souboru podání"), "", QStringLiteral("sestava opisu souboru")},
    {"actImport", QStringLiteral("&Průvodce importem..."), "Ctrl+I", QStringLiteral("průvodce importem")},
    {"actBackup", QStringLiteral("&Zálohování..."), "", QStringLiteral("zálohování databáze")},
    {"actRestore", QStringLiteral("&Obnova..."), "", QStringLiteral("obnova databáze")},
    {"actSetup", QStringLiteral("&Nastavení"), "F8", QStringLiteral("okno nastavení")},
    {"actUsers", QStringLiteral("&Uživatelé"), "", QStringLiteral("seznam uživatelů")},
    {"actPosty", QStringLiteral("Pošty"), "", QStringLiteral("číselník pošt")},
    {"actStaty", QStringLiteral("Státy"), "", QStringLiteral("číselník států")},
    {"actDirect", QStringLiteral("Orvina &Direct..."), "", QStringLiteral("informace Orvina Direct")},
    {"actWebUpdate", QStringLiteral("&Kontrola aktualizace"), "", QStringLiteral("kontrola aktualizace")},
    {"actHelp", QStringLiteral("Nápo&věda"), "F1", {}},
    {"actAbout", QStringLiteral("&O aplikaci..."), "", {}},
    {"actShowLog", QStringLiteral("ShowLog"), "", {}},
};

} // namespace orvina::texts
