/*
 * Holds the Czech user-visible texts of the database layer as inline QString constants, grouped by
 * the operation that shows them; most take printf-style %s and %d placeholders in order of
 * appearance, while the texts with %1, %2 and %3 are filled by QString::arg.
 */
#pragma once
// The user texts of the database connection, its wizard and the data folder dialog.
#include <QString>

namespace orvina::db::texts {

// Opening the database.
inline const QString kIncompatibleServer = QStringLiteral("Nekompatibilní verze serveru %s.");
// Placeholders in order: the database as %s, the SQL code and the GDS code as two %d, then the
// engine's message as %s. The connection errors that follow keep this order after their own
// leading %s.
inline const QString kOpenIoError =
    QStringLiteral("Nelze připojit databázi \"%s\". \r\rDalší informace: [SQLCode=%d, GDSCode=%d]\r%s ");
// A refused login has its own text; its placeholders match kOpenIoError, with the database first.
inline const QString kOpenLoginError = QStringLiteral(
    "Nesprávné jméno a heslo pro připojení k databázi %s.\r\rDalší informace: [SQLCode=%d, GDSCode=%d]\r%s ");
// Here the leading %s names the server rather than the database; the codes and the message follow
// as above.
inline const QString kOpenNetworkError =
    QStringLiteral("Nelze se připojit k serveru \"%s\". Server je pravděpodobně nedostupný. \rDalší informace: "
                   "[SQLCode=%d, GDSCode=%d]\r%s ");
inline const QString kOpenOtherError =
    QStringLiteral("Chyba připojení k databázi %s.\r\rDalší informace: [SQLCode=%d, GDSCode=%d]\r%s ");
// The only opening text without a leading name: it starts straight with the two codes and the
// message.
inline const QString kServerCheckError =
    QStringLiteral("Chyba při připojování k serveru. \r\rDalší informace: [SQLCode=%d, GDSCode=%d]\r%s ");
// A write that waited its limit for a row of another workstation.
inline const QString kRecordHeld = QStringLiteral(
    "Záznam právě upravuje jiná pracovní stanice. Změny nebyly uloženy; zkuste to prosím za chvíli znovu.");

// A failed upgrade step that could not take back all it had created.
inline const QString kScriptUndoFailed = QStringLiteral("Nepodařilo se vrátit změny struktury databáze:\r\n%1");

// Creating and restoring.
inline const QString kCreateCaption = QStringLiteral("Vytváření databáze");
// Two %s: the database, then the detail text, which here has no code brackets of its own.
inline const QString kCreateError = QStringLiteral("Chyba při vytváření databáze %s. \rDalší informace:\r%s ");
inline const QString kRestoreProcess = QStringLiteral("Obnova databáze");
// Only the two codes and the message, the same tail the other error texts carry after their own
// words.
inline const QString kFirebirdError = QStringLiteral("[SQLCode=%d, GDSCode=%d]\r%s ");
// The %s is the compressed file that was searched.
inline const QString kZipEntryMissing =
    QStringLiteral("Soubor zálohy databáze nebyl v komprimovaném souboru \"%s\" nalezen. ");
// The %s is the file whose content is not a known backup.
inline const QString kUnknownBackupFormat = QStringLiteral("Neznámý formát zálohy databáze v souboru %s. ");
inline const QString kBackupMissing = QStringLiteral("Soubor zálohy databáze nebyl nalezen. ");
// The %s is the template's name, shown in quotes.
inline const QString kTemplateMissing = QStringLiteral("Šablona databáze \"%s\" nebyla nalezena.");
// Our own additions: what a restore refuses before the database in place is touched, and what a
// restore on a server reports when putting the previous database back or the rights failed.
inline const QString kBackupNotOurs = QStringLiteral("Záloha neobsahuje databázi aplikace %s. ");
// Takes one %s, like kBackupNotOurs.
inline const QString kBackupNewer =
    QStringLiteral("Záloha je z novější verze databáze %s, kterou tato verze aplikace nezná. ");
// Filled by QString::arg, not in printf style: %1 takes the detail of what was found wrong.
inline const QString kBackupIncomplete =
    QStringLiteral("Soubor zálohy databáze je neúplný nebo poškozený, obnova byla ukončena.\r(%1)");
// Three arg() places: %1 the folder, %2 the megabytes needed and %3 the megabytes free, so the
// sizes go in already converted to MB.
inline const QString kExtractNoSpace =
    QStringLiteral("Na disku se složkou \"%1\" není dost místa pro rozbalení zálohy (potřeba %2 MB, volných %3 MB).");
// The %s is the parent folder in which the work folder could not be made.
inline const QString kWorkFolderFailed = QStringLiteral("Ve složce %s nelze vytvořit pracovní složku. ");
// The %s is the detail that follows the refusal.
inline const QString kNoSafetyCopy =
    QStringLiteral("Původní databázi na serveru nelze před obnovou zazálohovat, obnova nebyla provedena.\r%s ");
// Three %s in order: the restore's own error text, the reason the previous database could not be
// put back, and the file that holds its backup.
inline const QString kSafetyRestoreFailed =
    QStringLiteral("%s\r\rPůvodní databázi se nepodařilo vrátit zpět:\r%s\rJejí záloha zůstala v souboru %s ");
// The first %s is the database user, the second the error from granting the rights.
inline const QString kRestoredButNoRights =
    QStringLiteral("Databáze byla obnovena, ale uživateli %s se nepodařilo přidělit práva k databázi:\r%s ");
// The %s is the name under which the previous database was kept.
inline const QString kPreviousKept = QStringLiteral("Předchozí databáze byla uschována jako \"%s\". ");

// Backup, restore and maintenance.
inline const QString kBackupProcess = QStringLiteral("Zálohování databáze");
// The text names only .fbk and .zip, the same two patterns that kBackupSaveFilter offers.
inline const QString kBackupExtension = QStringLiteral("Soubor zálohy databáze musí mít příponu .fbk nebo .zip ");
inline const QString kBackupFolderNotWritable = QStringLiteral("Do složky %s nelze zapisovat. ");
// The %s is the database another connection is using.
inline const QString kDatabaseInUse = QStringLiteral("Databáze %s je používána jiným připojením.");
// Descriptions and patterns alternate between '|' separators: two pairs, the compressed one first.
inline const QString kBackupSaveFilter =
    QStringLiteral("Komprimovaná záloha (*.zip)|*.zip|Záloha databáze (*.fbk)|*.fbk");
// The %s is the existing file that would be overwritten.
inline const QString kBackupOverwrite = QStringLiteral("Přepsat již existující soubor %s ?");
// The %s is the finished backup file.
inline const QString kBackupDone = QStringLiteral("Zálohování databáze bylo dokončeno. \r\r(Záloha je v souboru %s) ");
// The %s carries the error detail below the fixed first line.
inline const QString kBackupFailed =
    QStringLiteral("Při zálohování databáze došlo k chybě. \rDoplňující informace: \r%s ");
// The %s is the file that was not found.
inline const QString kRestoreFileMissing = QStringLiteral("Soubor %s nebyl nenalezen.");
inline const QString kRestoreDone = QStringLiteral("Databáze byla úspěšně obnovena.");
// No placeholders. Its line breaks are bare CR, as in most texts of this file, while the wizard
// texts use CR LF.
inline const QString kRestoreInUse = QStringLiteral(
    "K databázi jsou připojeni další uživatelé, obnovu nelze provést.  \rPožádejte ostatní uživatele, aby ukončili "
    "všechny aplikace,\r které používají tuto databázi a obnovu databáze opakujte.");
// The %s is the restore error; the text then says the original database will be used.
inline const QString kRestoreFailed =
    QStringLiteral("Při obnově databáze došlo k chybě:   \r\r%s\rPoužije se původní databáze.");
// No placeholders: the text tells the user that the application will end.
inline const QString kRestoreCritical =
    QStringLiteral("Kritická chyba: Nepodařilo se otevřít původní databázi.\rAplikace bude ukončena.");
// The backup left behind by an automatic reinstall is restored only when the user says so.
inline const QString kUpdateBackupCaption = QStringLiteral("Obnova databáze");
// Two %s: the backup file, then its date, in that order.
inline const QString kUpdateBackupQuestion =
    QStringLiteral("Při poslední instalaci nové verze byla databáze zazálohována do souboru\r%s\rze dne %s.\r\r"
                   "Obnovit databázi z této zálohy?\r(Změny provedené v databázi od té doby by byly ztraceny.)");
// Maintenance.
inline const QString kMaintenanceCaption = QStringLiteral("Automatická údržba databáze");
// A step number as %d, then the error as %s.
inline const QString kMaintenanceError = QStringLiteral("Chyba údržby databáze v kroku %d  \r%s");
inline const QString kMaintenanceProgressLabel = QStringLiteral("Průběh údržby:");
// The step number first, then the number of steps, both as %d.
inline const QString kMaintenanceStep = QStringLiteral("Krok %d z %d");
// The step that failed, as %d.
inline const QString kMaintenanceStepFailed = QStringLiteral("Chyba v kroku %d");
inline const QString kMaintenanceConnecting = QStringLiteral("Připojuje se databáze...");
inline const QString kMaintenanceDone = QStringLiteral("Údržba dokončena.");
inline const QString kMaintenanceClose = QStringLiteral("&Zavřít");
// The label of kMaintenanceClose with one %d after it.
inline const QString kMaintenanceCloseIn = QStringLiteral("&Zavřít %d");
// The %s is the file that could not be created.
inline const QString kMaintenanceCannotCreate = QStringLiteral("Nelze vytvořit soubor %s ");
// The text says in words that maintenance has four steps, so it must change if the number of steps
// changes.
inline const QString kMaintenanceQuestion = QStringLiteral(
    "Od poslední údržby databáze uplynula delší doba.\rProvést preventivní údržbu databáze nyní?\r\r(Nejedná se o "
    "chybu nebo havarijní stav, ale pouze o\roptimalizaci vnitřní struktury a zrychlení práce s databází. \rÚdržba "
    "se skládá ze čtyř kroků a netrvá déle než několik minut. \rAutomatickou údržbu databáze je možné vypnout v "
    "nastavení.)  ");
// The %d is the count of invalid rows the text reports.
inline const QString kSweepWarning = QStringLiteral(
    "V databázi se nashromáždilo mnoho neplatných řádků (%d),\rcož může způsobit zpomalení práce databázového "
    "serveru.\r(Nejedná se o chybu nebo havarijní stav.)\rBylo by vhodné provést preventivní údržbu databáze");
// The & puts the keyboard mnemonic on the letter after it, as in the other labels of this file.
inline const QString kSweepWarningCheck = QStringLiteral("&Tuto zprávu příště nezobrazovat");

// Progress window.
inline const QString kMarqueeCaption = QStringLiteral("Probíhá proces...");
// The %s is the name of the running process, placed inside the sentence.
inline const QString kMarqueeLabel = QStringLiteral("Probíhá %s...");

// Connection wizard.
inline const QString kWizardCaption = QStringLiteral("%s - průvodce připojení k databázi");
inline const QString kWizardBack = QStringLiteral("< &Zpět");
inline const QString kWizardNext = QStringLiteral("&Další >");
inline const QString kWizardFinish = QStringLiteral("Do&končit");
inline const QString kWizardCancel = QStringLiteral("Storno");
inline const QString kWizardHelp = QStringLiteral("Nápo&věda");
inline const QString kTitleEmbedded = QStringLiteral("Přímé připojení");
inline const QString kTitleServer = QStringLiteral("Připojení k databázovému serveru");
inline const QString kStartTitle = QStringLiteral("Výběr způsobu připojení");
// Says that connecting failed; kStartSubtitleFirst is its counterpart for a start without a
// database.
inline const QString kStartSubtitle =
    QStringLiteral("Nepodařilo se připojit k databázi. Tento průvodce Vám pomůže v několika krocích vytvořit novou "
                   "databázi nebo ji obnovit ze zálohy.");
// Our own addition: a first start has no database yet; nothing failed.
inline const QString kStartSubtitleFirst =
    QStringLiteral("Aplikace zatím nemá databázi. Tento průvodce Vám pomůže v několika krocích vytvořit novou "
                   "databázi nebo ji obnovit ze zálohy.");
// No placeholders. Its breaks are CR LF, like those of the other wizard texts.
inline const QString kStartExplanation =
    QStringLiteral("Přímé připojení: databáze je uložena v úložišti aplikace na tomto počítači a pracuje s ní "
                   "vždy jen jeden uživatel.\r\nPřipojení k databázovému serveru: s databází na serveru může "
                   "pracovat více uživatelů najednou.");
inline const QString kRbEmbedded = QStringLiteral("&Přímé připojení ");
inline const QString kRbServer = QStringLiteral("Připojení k databázovému &serveru");
inline const QString kRbCreateEmbedded = QStringLiteral("&Vytvořit novou databázi ");
inline const QString kRbRestoreEmbedded = QStringLiteral("&Obnovit databázi ze zálohy ");
// Our own addition: the direct branch while a server connection is configured.
inline const QString kEmbeddedDropsServer =
    QStringLiteral("Nyní je nastaveno připojení k serveru \"%s\". Po dokončení průvodce bude zrušeno a aplikace "
                   "bude pracovat s databází v úložišti aplikace.");
// Our own addition: an existing database file is kept before it is replaced.
inline const QString kExistingKept = QStringLiteral("Původní soubor databáze byl uschován jako \"%s\". ");
// Two %s: the database, then the storage folder.
inline const QString kEmbCreated = QStringLiteral("Nová databáze \"%s\" byla vytvořena v úložišti \"%s\". ");
// Three %s: the database, the storage folder, then the detail.
inline const QString kEmbCreateFailed =
    QStringLiteral("Novou databázi \"%s\" se v úložišti \"%s\" nepodařilo vytvořit.\r\nDoplňující informace: \r\n%s ");
// Names .cab, .zip and .fbk, the same patterns as kBackupFilter further down.
inline const QString kEmbRestorePrompt =
    QStringLiteral("Vyberte soubor *.cab nebo *.zip s komprimovanou zálohou nebo soubor *.fbk s nekomprimovanou "
                   "zálohou databáze.\r\nDatabáze bude obnovena ve výchozím úložišti.");
// The %s is the missing file, shown in quotes.
inline const QString kFileNotFound = QStringLiteral("Soubor \"%s\" nebyl nalezen. ");
// The same two %s as kEmbCreated: the database, then the storage folder.
inline const QString kEmbRestored = QStringLiteral("Databáze \"%s\" byla obnovena v úložišti \"%s\". ");
// Three %s in the same order as kEmbCreateFailed.
inline const QString kEmbRestoreFailed =
    QStringLiteral("Databázi \"%s\" se v úložišti \"%s\" nepodařilo obnovit.\r\nDoplňující informace: \r\n%s ");
inline const QString kLoginSubtitle =
    QStringLiteral("Při připojení k databázovému serveru může pracovat s aplikací nad společnými daty najednou více "
                   "uživatelů. Server musí být dosažitelný protokolem TCP/IP.");
inline const QString kServerLabel =
    QStringLiteral("&Název počítače, na kterém běží databázový server.\r\nPod tímto názvem je server viditelný v "
                   "síti. Používejte názvy bez mezer a diakritických znaků.");
inline const QString kDatabaseLabel =
    QStringLiteral("Úplná &cesta k databázi. Uveďte úplné jméno souboru z pohledu serveru nebo alias, definovaný v "
                   "aliases.conf.");
inline const QString kAdminGroup = QStringLiteral(" Jméno a heslo správce serveru ");
inline const QString kRbLoginDefault = QStringLiteral("&Výchozí ");
inline const QString kRbLoginOwn = QStringLiteral("V&lastní ");
inline const QString kAdminName = QStringLiteral("Jméno");
inline const QString kAdminPassword = QStringLiteral("Heslo");
inline const QString kServerFieldsRequired = QStringLiteral("Název severu i databáze musejí být vyplněny.");
// Two %s: the server that answered, then the server that is required.
inline const QString kServerIncompatible =
    QStringLiteral("Nekompatibilní verze serveru \"%s\".\r\nJe vyžadován server \"%s\".");
// Only the codes and the message; no name comes first.
inline const QString kAddUserFailed = QStringLiteral(
    "Na server nelze přidat uživatele pro tuto databázi. \r\nDalší informace: [SQLCode=%d, GDSCode=%d]\r\n%s ");
// The server name comes first, then the codes and the message, as in the opening texts but with CR
// LF breaks.
inline const QString kServerLoginError = QStringLiteral(
    "Nesprávné jméno a heslo pro připojení k serveru \"%s\". \r\nDalší informace: [SQLCode=%d, GDSCode=%d]\r\n%s ");
inline const QString kServerNetworkError =
    QStringLiteral("Nelze se připojit k serveru \"%s\". Server je pravděpodobně nedostupný. \r\nDalší informace: "
                   "[SQLCode=%d, GDSCode=%d]\r\n%s ");
inline const QString kServerOtherError =
    QStringLiteral("Chyba připojení k serveru \"%s\". \r\nDalší informace: [SQLCode=%d, GDSCode=%d]\r\n%s ");
// kTestLoginError and kTestOtherError take the database as their first %s instead of the server.
inline const QString kTestLoginError = QStringLiteral(
    "Nesprávné jméno a heslo pro připojení k databázi \"%s\". \r\nDalší informace: [SQLCode=%d, GDSCode=%d]\r\n%s ");
inline const QString kTestOtherError =
    QStringLiteral("Chyba připojení k databázi \"%s\". \r\nDalší informace: [SQLCode=%d, GDSCode=%d]\r\n%s ");
inline const QString kToDoDb = QStringLiteral("ToDo:DB");
inline const QString kServerTestFailed =
    QStringLiteral("Připojení k serveru se nezdařilo. \r\nDoplňující informace: \r\n%s ");
// Two %s: the server first, then the database that was not found on it.
inline const QString kFullCreateOrRestore = QStringLiteral(
    "Připojení k databázovému serveru \"%s\" bylo úspěšné, ale databáze \"%s\" nebyla nalezena. \r\nPokud máte "
    "zálohu databáze, můžete ji na serveru obnovit nebo vytvořit novou prázdnou databázi s výchozím obsahem. ");
inline const QString kRbCreateFull = QStringLiteral("&Vytvořit novou databázi ");
inline const QString kRbRestoreFull = QStringLiteral("&Obnovit databázi ze zálohy ");
// The server first, then the database.
inline const QString kFullCreated = QStringLiteral("Na serveru \"%s\" byla úspěšně vytvořena nová databáze \"%s\". ");
// Here the database comes first and the server second, the reverse of kFullCreated; the third %s
// is the detail.
inline const QString kFullCreateFailed =
    QStringLiteral("Novou databázi \"%s\" se na serveru \"%s\" nepodařilo vytvořit.\r\nDoplňující informace: \r\n%s ");
// Two %s: the server, then the name the database will have on it.
inline const QString kFullRestorePrompt = QStringLiteral(
    "Vyberte soubor *.cab nebo *.zip s komprimovanou zálohou nebo soubor *.fbk s nekomprimovanou zálohou databáze. "
    "\r\nDatabáze bude obnovena na serveru \"%s\" jako databáze \"%s\". ");
inline const QString kFullRestored = QStringLiteral("Na serveru \"%s\" byla úspěšně obnovena databáze \"%s\". ");
// The database first, the server second and the detail third, as in kFullCreateFailed.
inline const QString kFullRestoreFailed =
    QStringLiteral("Databázi \"%s\" se na serveru \"%s\" nepodařilo obnovit.\r\nDoplňující informace: \r\n%s ");
// The %s is the database that was connected.
inline const QString kFullLogged = QStringLiteral("Připojení k databázi \"%s\" bylo úspěšné. ");
// Our own addition: the program's database user on a server has a password of its own, shown once
// for the other workstations and asked for where the stored one is not accepted.
inline const QString kNewDbPassword =
    QStringLiteral("Databázový uživatel %s dostal na serveru nové heslo. Další pracovní stanice se k databázi "
                   "připojí jen s ním: opište si je nebo je zkopírujte, znovu už zobrazeno nebude.");
inline const QString kCopyPassword = QStringLiteral("&Kopírovat");
inline const QString kDbPasswordCaption = QStringLiteral("Heslo k databázi");
// Two %s: the database user, then the database.
inline const QString kDbPasswordPrompt =
    QStringLiteral("Server nepřijal heslo databázového uživatele %s pro databázi \"%s\".\r\nZadejte heslo, které "
                   "bylo zobrazeno při vytvoření databáze na serveru:");
// Adds *.cab to the compressed pair, whereas kBackupSaveFilter offers only zip and fbk for saving.
inline const QString kBackupFilter =
    QStringLiteral("Komprimovaná záloha (*.cab;*.zip)|*.cab;*.zip|Záloha databáze (*.fbk)|*.fbk");

// Data folder dialog.
inline const QString kStoreCaption = QStringLiteral("Umístění úložiště aplikace");
inline const QString kStoreDefault = QStringLiteral("&Výchozí");
inline const QString kStoreBrowse = QStringLiteral("Vy&brat...");
inline const QString kStoreOk = QStringLiteral("OK");
inline const QString kStoreChooseFolder = QStringLiteral("Vyberte novou složku úložiště:");
inline const QString kStoreSending =
    QStringLiteral("Probíhá komunikace s Portálem veřejné správy. \rÚložiště aplikace nelze změnit.");
// The %s is the refused network folder, placed after a line break.
inline const QString kStoreNetwork = QStringLiteral("Složka úložiště nemůže být na síťovém zařízení \r%s");
inline const QString kStoreConfirm = QStringLiteral("Opravdu změnit úložiště aplikace?");
// The %s is the new storage folder, placed after an empty line.
inline const QString kStoreChanged = QStringLiteral("Úložiště aplikace by změněno na \r\r%s");
// No placeholders: the text says the original storage will be used.
inline const QString kStoreFailed =
    QStringLiteral("Při přesouvání souborů do nového úložiště došlo k chybě.\rBude použito původní úložiště.");
// Our own addition: a database file of the same name is already in the new folder.
inline const QString kStoreTargetExists =
    QStringLiteral("Ve složce \"%s\" již je soubor databáze \"%s\".\r\rAno - použít databázi, která ve složce již "
                   "je,\rNe - nahradit ji databází z dosavadního úložiště (původní soubor bude uschován),\rStorno - "
                   "úložiště neměnit.");

} // namespace orvina::db::texts
