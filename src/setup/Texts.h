/*
 * Each constant is a QString literal in Czech. An '&' marks the next letter as the control's
 * keyboard mnemonic, '%1' is a placeholder for QString::arg, and '\r' separates the lines of a
 * message. Spaces inside the literals are part of the text.
 */
#pragma once
// Texts of the settings dialog and its own pages.
#include <QString>

namespace orvina::texts::setup {

// Dialog
inline const QString kCaption = QStringLiteral("Nastavení");
// Captions of the dialog's three buttons: save, cancel and restore defaults.
inline const QString kSave = QStringLiteral("Uložit");
inline const QString kCancel = QStringLiteral("Storno");
inline const QString kDefaults = QStringLiteral("Výchozí");
// The suffix starts with two spaces so it stands apart from the text before it.
inline const QString kChangedSuffix = QStringLiteral("  (změněno)");
// The question ends with a space, kept as part of the text.
inline const QString kSaveQuestion = QStringLiteral("Nastavení bylo změněno. Chcete nastavení uložit? ");
// A help topic's file name rather than display text.
inline const QString kHelpTopic = QStringLiteral("setup.htm");

// Page captions
inline const QString kPageGeneral = QStringLiteral("Obecné");
inline const QString kPageEnv = QStringLiteral("Prostředí");
inline const QString kPageForms = QStringLiteral("Formuláře");
inline const QString kPageFormDuch = QStringLiteral("Důchodové pojištění");
inline const QString kPageFormNem = QStringLiteral("Nemocenské pojištění");
inline const QString kPageUser = QStringLiteral("Uživatel");
inline const QString kPageZiza = QStringLiteral("Ziza");
inline const QString kPageImport = QStringLiteral("Import");
inline const QString kPagePodani = QStringLiteral("Podání");
inline const QString kPageOSSZ = QStringLiteral("OSSZ");
inline const QString kPageInternet = QStringLiteral("Internet");
inline const QString kPagePVS = QStringLiteral("PVS");
inline const QString kPageDirect = QStringLiteral("Orvina Direct");

// "General"
inline const QString kAutoMaintenance = QStringLiteral("&Automatická údržba databáze");
// Caption of the login password rule, one of the settings only user 0 may change according to
// mayChangeSharedSettings.
inline const QString kPassReq = QStringLiteral("Pro přihlášení vyžadovat &heslo");
inline const QString kDataFolderNote =
    QStringLiteral("Chcete-li změnit složku úložiště aplikace, klepněte na tlačítko:");
inline const QString kDataFolderButton = QStringLiteral("Ú&ložiště");
inline const QString kResetNote =
    QStringLiteral("Chcete-li odstranit veškerá uložená nastavení, klepněte na tlačítko:");
inline const QString kResetButton = QStringLiteral("&Smazat nastavení");
// The second line of the question, after '\r', is in parentheses; two spaces precede the break.
inline const QString kResetQuestion = QStringLiteral(
    "Skutečně smazat veškerá nastavení včetně informací pro přihlášení k PVS?  \r(Smazané údaje již nelze obnovit.)");
// Its text tells the user the application now ends and the new settings apply at the next start.
inline const QString kResetDone = QStringLiteral(
    "Nastavení bylo smazáno.\rAplikace bude nyní ukončena, nové nastavení se projeví při příštím spuštění.");
// The request could not be written (the database is closed or refused the write).
inline const QString kResetFailed =
    QStringLiteral("Požadavek na smazání nastavení se nepodařilo uložit do databáze.\rNastavení zůstává beze změny.");

// "Env"
inline const QString kSound = QStringLiteral("Zvukový signál při ukončení komunikace s PVS");
inline const QString kBigToolbars = QStringLiteral("Velká tlačítka v nástrojových panelech podání");
// Group titles here, and in kPodaniGroup, kEldp09Group, kFreqGroup and kProxyGroup, start and end
// with a space.
inline const QString kHintGroup = QStringLiteral(" Plovoucí nápověda ");
inline const QString kShowHint = QStringLiteral("Zobrazovat plovoucí nápovědu");
inline const QString kHintPause = QStringLiteral("Doba zobrazení:");
// The leading space separates the number of seconds from the unit.
inline const QString kSecondsSuffix = QStringLiteral(" s");

// "Forms"
inline const QString kFormsNote = QStringLiteral("Nastavení tisku pro formuláře důchodového pojištění (ELDP) a "
                                                 "nemocenského pojištění (přihlášky/odhlášky).");

// "Podani"
inline const QString kPodaniGroup = QStringLiteral(" Doplnění podání ");
inline const QString kPodaniNote =
    QStringLiteral("Doplňující údaje pro formuláře \"Doplnění podání\", které se tisknou jako průvodka pro "
                   "elektronické podání, případně datové médium (CD, disketa).");
// The caption holds two spaces before "v:", and "&O" is its mnemonic.
inline const QString kPodaniOssz = QStringLiteral("&Okresní správě sociálního zabezpečení  v:");
inline const QString kPodaniPracovnik = QStringLiteral("&Jméno a příjmení pověřeného pracovníka:");
inline const QString kPodaniMisto = QStringLiteral("&Místo (v):");
inline const QString kPodaniSameDate = QStringLiteral("&Datum \"dne\" stejné jako datum podání");
// The agency's current pension format: what its schema leaves open (to be confirmed against the
// agency's description).
inline const QString kEldp09Group = QStringLiteral(" Formát ELDP09 ");
// The caption itself states that an empty code means the district code.
inline const QString kEldp09Tco = QStringLiteral("Kód &tco (prázdný = kód okresu):");
inline const QString kEldp09Sre = QStringLiteral("Kód &sre řádku bez vlastního:");
inline const QString kEldp09Version = QStringLiteral("&Verze dokumentu:");
inline const QString kEldp09Class = QStringLiteral("&Třída zprávy pro odeslání:");
inline const QString kPodaniSaveXml = QStringLiteral("&Ukládat průběh podání do složky úložiště");

// "Direct"
inline const QString kFreqGroup = QStringLiteral(" Zjišťování nové verze a aktualit ");
// Each of the three check-frequency choices ends with a space.
inline const QString kFreqStart = QStringLiteral("Jen při spuštění aplikace ");
inline const QString kFreqPeriodic = QStringLiteral("V pravidelných intervalech ");
inline const QString kFreqNever = QStringLiteral("Nikdy ");
inline const QString kLastCheck = QStringLiteral("Čas posledního zjišťování:");
inline const QString kNever = QStringLiteral("<nikdy>");
inline const QString kInstallerCommand =
    QStringLiteral("Příkaz pro &instalaci stažené aktualizace (<file> se nahradí staženým balíčkem):");

// "Internet"
inline const QString kProxySystem = QStringLiteral("Převzít nastavení proxy ze &systému");
inline const QString kProxyGroup = QStringLiteral(" Vlastní nastavení připojení k proxy serveru ");
inline const QString kProxyAddr = QStringLiteral("&Adresa:");
inline const QString kProxyPort = QStringLiteral("&Port:");
inline const QString kProxyName = QStringLiteral("&Jméno:");
inline const QString kProxyPassword = QStringLiteral("&Heslo:");
inline const QString kPingButton = QStringLiteral("&Test připojení");
inline const QString kPingRunning = QStringLiteral("Probíhá test připojení...");
// '%1' takes the response time; the text appends "ms" itself.
inline const QString kPingOk = QStringLiteral("Test připojení skončil úspěšně. Čas odezvy: %1ms.");
// '%1' takes the error code.
inline const QString kPingFailed = QStringLiteral("Ani jeden ze dvou možných serverů není dostupný. Kód chyby: %1. "
                                                  "Zkontrolujte nastavení připojení k Internetu.");

// "PVS"
inline const QString kPvsUrl = QStringLiteral("Internetová &adresa Portálu veřejné správy:");
inline const QString kPvsCertButton = QStringLiteral("Šifrovací &certifikát");
inline const QString kPvsAlgorithm = QStringLiteral("Šifrovací &algoritmus:");
inline const QString kPvsCaFile =
    QStringLiteral("&Důvěryhodný certifikát (CA) navíc, např. firemní brány firewall (soubor PEM):");
inline const QString kPvsCaFileBrowse = QStringLiteral("...");
// The filter lists pairs of description and patterns separated by '|', with ';' between patterns;
// it is not Qt's ';;' filter syntax.
inline const QString kPvsCaFileFilter =
    QStringLiteral("Certifikáty (*.pem;*.crt;*.cer)|*.pem;*.crt;*.cer|Všechny soubory (*)|*");
// PvsSettings::CaFileProblem fills '%1' with the trimmed path, here and in kCaFileNotPem.
inline const QString kCaFileUnreadable = QStringLiteral("Soubor certifikátu \"%1\" nelze přečíst.");
inline const QString kCaFileNotPem =
    QStringLiteral("Soubor \"%1\" neobsahuje certifikát ve formátu PEM (-----BEGIN CERTIFICATE-----).");
// Display names for the two algorithms; the stored values remain "3DES" and "RC4" as PvsSettings
// writes them.
inline const QString kAlgorithm3Des = QStringLiteral("Triple DES");
inline const QString kAlgorithmRc4 = QStringLiteral("RSA RC4");

} // namespace orvina::texts::setup
