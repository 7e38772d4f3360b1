/*
 * User-facing Czech texts for the update check, the download, the package checks, the installer,
 * the information feed and the exception log, kept together as constants. Placeholders in printf
 * style (%s, %d, %f) are filled in order with strings by the caller, as DownloadOutcome::message
 * does through db::formatText. "\r" marks a line break inside a message, and "&" marks the
 * accelerator letter of a button label. Trailing and surrounding spaces in some texts are part of
 * their shown layout.
 */
#pragma once
// Texts of the update check, the information feed and the exception log that the user sees.
#include <QString>

namespace orvina::internet::texts {

// The version-information file.
inline const QString kVersionFileError = QStringLiteral("Chyba popisu verze.");
inline const QString kVersionFileUnreadable = QStringLiteral("Popis verze nelze přečíst.");
// States that the version description has no data for this application.
inline const QString kVersionFileNoSection = QStringLiteral("Popis verze neobsahuje údaje o této aplikaci.");
inline const QString kVersionFileBadVersion = QStringLiteral("Popis verze obsahuje neplatné číslo verze.");
// States that the package address is missing or does not use https.
inline const QString kVersionFileBadUrl =
    QStringLiteral("Adresa instalačního balíčku v popisu verze chybí nebo nepoužívá zabezpečené spojení (https).");
inline const QString kVersionFileBadSize = QStringLiteral("Popis verze neobsahuje platnou velikost balíčku.");
inline const QString kVersionFileBadHash =
    QStringLiteral("Popis verze neobsahuje platný kontrolní součet SHA-256 balíčku.");
inline const QString kVersionFileBadSignature = QStringLiteral("Popis verze obsahuje neplatný podpis balíčku.");

// Fetching.
inline const QString kCheckingStatus = QStringLiteral("Zjišťování informací o aktualizaci...");
inline const QString kNotFound = QStringLiteral("Požadované informace se nepodařilo nalézt.");
// Three lines: the failure, advice to check the Internet connection and proxy, and the error code
// in %d.
inline const QString kFetchFailed = QStringLiteral("Požadované informace nebylo možné zjistit.\rZkontrolujte připojení "
                                                   "k Internetu a nastavení proxy.\r(Kód chyby: %d)");
// %s is the address; TDownload::run sets this text before opening any file.
inline const QString kInsecureAddress = QStringLiteral("Adresa %s nepoužívá zabezpečené spojení (https).");

// The offer.
inline const QString kNewVersionCaption = QStringLiteral("Nová verze");
inline const QString kNewVersionAvailable = QStringLiteral("Na internetovém serveru je dostupná verze %s.");
// %f is the package size in megabytes.
inline const QString kPackageSize = QStringLiteral("Velikost instalačního souboru: %f MB");
// The first %s is followed by "- verze" and the second %s, the version.
inline const QString kPrintTitle = QStringLiteral("%s - verze %s");
inline const QString kNoDetails = QStringLiteral("Podrobné informace nejsou dostupné.");
inline const QString kWhatToDo = QStringLiteral(" Co chcete s novou verzí provést? ");
// The five choices of the offer dialog, each with a trailing space and an accelerator letter.
inline const QString kChoiceInstall = QStringLiteral("&Stáhnout a nainstalovat ");
inline const QString kChoiceDownload = QStringLiteral("&Jen stáhnout ");
inline const QString kChoiceWebPage = QStringLiteral("&Otevřít webovou stránku ");
inline const QString kChoiceLater = QStringLiteral("&Upozornit později ");
inline const QString kChoiceDisable = QStringLiteral("&Nestahovat a na tuto verzi už neupozorňovat ");
inline const QString kCopy = QStringLiteral("&Kopírovat");
inline const QString kPrint = QStringLiteral("&Tisk...");
inline const QString kCancel = QStringLiteral("Storno");
// Lists the five steps of an automatic reinstall; %s is the backup file name in the storage
// folder.
inline const QString kReinstallSteps = QStringLiteral(
    "Automatická reinstalace proběhne v několika krocích: \r\r1. Záloha databáze do souboru %s ve složce úložiště. "
    "\r2. Stažení nové verze.\r3. Spuštění automatické reinstalace.\r4. Spuštění nové verze aplikace.\r5. Automatické "
    "obnovení a případný upgrade databáze. ");
inline const QString kBackupFailed =
    QStringLiteral("Při zálohování databáze došlo k chybě.\rStahování instalace proveďte ručně.");
inline const QString kSaveCaption = QStringLiteral("Uložení instalačního souboru");
// %s follows the word for application; the trailing spaces are part of the text.
inline const QString kUpToDate = QStringLiteral("Máte aktuální verzi aplikace %s.   ");
inline const QString kUpToDateCaption = QStringLiteral("Kontrola aktualizace");

// The download.
inline const QString kDownloadProgress = QStringLiteral("Průběh stahování verze %s");
inline const QString kAbort = QStringLiteral("Přerušit");
inline const QString kDownloadAborted = QStringLiteral("Stahování bylo přerušeno. ");
// %d is the HTTP status and %s the address; for a network error, message appends the transport's
// text after "\r".
inline const QString kDownloadError = QStringLiteral("Chyba %d při stahování souboru %s. ");
inline const QString kDownloadDone = QStringLiteral("Stahování instalačního souboru \"%s\" bylo dokončeno. ");
// The three %s are the file name, the received byte count and the published size, in the order
// message passes them.
inline const QString kDownloadSizeMismatch = QStringLiteral(
    "Stažený soubor %s nemá velikost uvedenou v popisu verze (%s bajtů místo %s).\rSoubor byl smazán, nic nebylo "
    "nainstalováno.");
inline const QString kDownloadHashMismatch = QStringLiteral(
    "Kontrolní součet SHA-256 staženého souboru %s neodpovídá popisu verze.\rSoubor byl smazán, nic nebylo "
    "nainstalováno.");
inline const QString kDownloadWriteError = QStringLiteral("Stažený soubor nelze uložit: %s");
// %s is the server's host name.
inline const QString kDownloadTls =
    QStringLiteral("Zabezpečené spojení se serverem %s se nepodařilo ověřit.\rSoubor nebyl stažen.");

// The maker's signature and the package's own name and version.
inline const QString kPackageUnsigned =
    QStringLiteral("Balíček %s není podepsán výrobcem.\rNic nebylo staženo ani nainstalováno.");
// The offered version, then the running one, as offerRefusal passes them.
inline const QString kPackageNotNewer =
    QStringLiteral("Nabízená verze %s není novější než spuštěná verze %s.\rNic nebylo staženo ani nainstalováno.");
inline const QString kPackageBadSignature =
    QStringLiteral("Podpis balíčku %s neodpovídá klíči výrobce.\rSoubor byl smazán, nic nebylo nainstalováno.");
// The file name, then dpkg-deb's reason.
inline const QString kPackageUnreadable =
    QStringLiteral("Balíček %s nelze přečíst: %s\rSoubor byl smazán, nic nebylo nainstalováno.");
// The file name, the name found in the package, then the expected name, as packageRefusal passes
// them.
inline const QString kPackageWrongName = QStringLiteral(
    "Soubor %s není balíčkem této aplikace (název %s místo %s).\rSoubor byl smazán, nic nebylo nainstalováno.");
// The file name, the full Debian version found, then the offered version.
inline const QString kPackageWrongVersion = QStringLiteral(
    "Balíček %s obsahuje verzi %s místo nabízené verze %s.\rSoubor byl smazán, nic nebylo nainstalováno.");

// The package installer.
inline const QString kInstallerNotStarted =
    QStringLiteral("Instalační program \"%s\" se nepodařilo spustit: %s\rBalíček %s nainstalujte ručně.");
// %d is the installer's exit code and %s its output or reason.
inline const QString kInstallerFailed =
    QStringLiteral("Instalace balíčku skončila chybou (kód %d).\r%s\rBalíček můžete nainstalovat ručně.");
inline const QString kInstallerRunning = QStringLiteral("Probíhá instalace nové verze...");

// The information feed.
inline const QString kDirectSuffix = QStringLiteral(" Direct");
// %s comes directly before " Direct", the same word that kDirectSuffix holds.
inline const QString kDirectConnecting = QStringLiteral("%s Direct: připojování k serveru...");
inline const QString kDirectRefresh = QStringLiteral("Aktualizace položek z Internetu");
inline const QString kDirectSettings = QStringLiteral("Nastavení");
inline const QString kOpeningBrowser = QStringLiteral("Spouští se internetový prohlížeč...");
inline const QString kOpeningMail = QStringLiteral("Spouští se e-mailový klient...");
inline const QString kWaiting = QStringLiteral("Čekejte...");
inline const QString kOpenDirectCaption = QStringLiteral("Otevřít soubor s informacemi");
inline const QString kSaveDirectCaption = QStringLiteral("Uložit soubor s informacemi jako...");
// The "|"-separated parts alternate between a description and its file pattern.
inline const QString kDirectFilter =
    QStringLiteral("Soubory s informacemi (*.dir)|*.dir|Textové soubory (*.txt)|*.txt|Všechny soubory (*.*)|*.*");
// %s is the file name and the second %s the reason, such as kFeedBadCodePage or kFeedTooLarge.
inline const QString kFeedUnreadable = QStringLiteral("Soubor %s nelze načíst: %s");
inline const QString kFeedWriteFailed = QStringLiteral("Soubor %s nelze uložit: %s");
// Lower-case because parseFeed's reasons follow the colon in kFeedUnreadable.
inline const QString kFeedBadCodePage = QStringLiteral("text není v kódové stránce windows-1250");
inline const QString kFeedTooLarge = QStringLiteral("soubor je příliš velký");

// The exception log.
inline const QString kExLogHeading = QStringLiteral("Protokol výjimek");
inline const QString kExLogSaveCaption = QStringLiteral("Uložení protokolu výjimek");
// Asks whether to save the exception log to a file that can be sent to the maker by e-mail.
inline const QString kExLogQuestion = QStringLiteral(
    "Při minulé práci s programem došlo k chybě, která je zapsána v protokolu výjimek.\rChcete protokol uložit do "
    "souboru, který můžete poslat e-mailem výrobci?");
inline const QString kExLogFilter = QStringLiteral("Textové soubory (*.txt)|*.txt|Všechny soubory (*.*)|*.*");
// %s is the path the log was saved to.
inline const QString kExLogSaved =
    QStringLiteral("Protokol výjimek byl uložen do souboru %s.\rMůžete jej poslat e-mailem.");

} // namespace orvina::internet::texts
