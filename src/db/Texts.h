#pragma once
// The user texts of the database connection, its wizard and the data folder dialog.
#include <QString>

namespace orvina::db::texts {

// Opening the database.
inline const QString kIncompatibleServer = QStringLiteral("Nekompatibilní verze serveru %s.");
inline const QString kOpenIoError =
    QStringLiteral("Nelze připojit databázi \"%s\". \r\rDalší informace: [SQLCode=%d, GDSCode=%d]\r%s ");
inline const QString kOpenLoginError = QStringLiteral(
    "Nesprávné jméno a heslo pro připojení k databázi %s.\r\rDalší informace: [SQLCode=%d, GDSCode=%d]\r%s ");
inline const QString kOpenNetworkError =
    QStringLiteral("Nelze se připojit k serveru \"%s\". Server je pravděpodobně nedostupný. \rDalší informace: "
                   "[SQLCode=%d, GDSCode=%d]\r%s ");
inline const QString kOpenOtherError =
    QStringLiteral("Chyba připojení k databázi %s.\r\rDalší informace: [SQLCode=%d, GDSCode=%d]\r%s ");
inline const QString kServerCheckError =
    QStringLiteral("Chyba při připojování k serveru. \r\rDalší informace: [SQLCode=%d, GDSCode=%d]\r%s ");

// A failed upgrade step that could not take back all it had created.
inline const QString kScriptUndoFailed = QStringLiteral("Nepodařilo se vrátit změny struktury databáze:\r\n%1");

// Creating and restoring.
inline const QString kCreateCaption = QStringLiteral("Vytváření databáze");
inline const QString kCreateError = QStringLiteral("Chyba při vytváření databáze %s. \rDalší informace:\r%s ");
inline const QString kRestoreProcess = QStringLiteral("Obnova databáze");
inline const QString kFirebirdError = QStringLiteral("[SQLCode=%d, GDSCode=%d]\r%s ");
inline const QString kZipEntryMissing =
    QStringLiteral("Soubor zálohy databáze nebyl v komprimovaném souboru \"%s\" nalezen. ");
inline const QString kUnknownBackupFormat = QStringLiteral("Neznámý formát zálohy databáze v souboru %s. ");
inline const QString kBackupMissing = QStringLiteral("Soubor zálohy databáze nebyl nalezen. ");
inline const QString kTemplateMissing = QStringLiteral("Šablona databáze \"%s\" nebyla nalezena.");

// Progress window.
inline const QString kMarqueeCaption = QStringLiteral("Probíhá proces...");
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
inline const QString kStartSubtitle =
    QStringLiteral("Nepodařilo se připojit k databázi. Tento průvodce Vám pomůže v několika krocích vytvořit novou "
                   "databázi nebo ji obnovit ze zálohy.");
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
inline const QString kEmbCreated = QStringLiteral("Nová databáze \"%s\" byla vytvořena v úložišti \"%s\". ");
inline const QString kEmbCreateFailed =
    QStringLiteral("Novou databázi \"%s\" se v úložišti \"%s\" nepodařilo vytvořit.\r\nDoplňující informace: \r\n%s ");
inline const QString kEmbRestorePrompt =
    QStringLiteral("Vyberte soubor *.cab nebo *.zip s komprimovanou zálohou nebo soubor *.fbk s nekomprimovanou "
                   "zálohou databáze.\r\nDatabáze bude obnovena ve výchozím úložišti.");
inline const QString kFileNotFound = QStringLiteral("Soubor \"%s\" nebyl nalezen. ");
inline const QString kEmbRestored = QStringLiteral("Databáze \"%s\" byla obnovena v úložišti \"%s\". ");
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
inline const QString kServerIncompatible =
    QStringLiteral("Nekompatibilní verze serveru \"%s\".\r\nJe vyžadován server \"%s\".");
inline const QString kAddUserFailed = QStringLiteral(
    "Na server nelze přidat uživatele pro tuto databázi. \r\nDalší informace: [SQLCode=%d, GDSCode=%d]\r\n%s ");
inline const QString kServerLoginError = QStringLiteral(
    "Nesprávné jméno a heslo pro připojení k serveru \"%s\". \r\nDalší informace: [SQLCode=%d, GDSCode=%d]\r\n%s ");
inline const QString kServerNetworkError =
    QStringLiteral("Nelze se připojit k serveru \"%s\". Server je pravděpodobně nedostupný. \r\nDalší informace: "
                   "[SQLCode=%d, GDSCode=%d]\r\n%s ");
inline const QString kServerOtherError =
    QStringLiteral("Chyba připojení k serveru \"%s\". \r\nDalší informace: [SQLCode=%d, GDSCode=%d]\r\n%s ");
inline const QString kTestLoginError = QStringLiteral(
    "Nesprávné jméno a heslo pro připojení k databázi \"%s\". \r\nDalší informace: [SQLCode=%d, GDSCode=%d]\r\n%s ");
inline const QString kTestOtherError =
    QStringLiteral("Chyba připojení k databázi \"%s\". \r\nDalší informace: [SQLCode=%d, GDSCode=%d]\r\n%s ");
inline const QString kToDoDb = QStringLiteral("ToDo:DB");
inline const QString kServerTestFailed =
    QStringLiteral("Připojení k serveru se nezdařilo. \r\nDoplňující informace: \r\n%s ");
inline const QString kFullCreateOrRestore = QStringLiteral(
    "Připojení k databázovému serveru \"%s\" bylo úspěšné, ale databáze \"%s\" nebyla nalezena. \r\nPokud máte "
    "zálohu databáze, můžete ji na serveru obnovit nebo vytvořit novou prázdnou databázi s výchozím obsahem. ");
inline const QString kRbCreateFull = QStringLiteral("&Vytvořit novou databázi ");
inline const QString kRbRestoreFull = QStringLiteral("&Obnovit databázi ze zálohy ");
inline const QString kFullCreated = QStringLiteral("Na serveru \"%s\" byla úspěšně vytvořena nová databáze \"%s\". ");
inline const QString kFullCreateFailed =
    QStringLiteral("Novou databázi \"%s\" se na serveru \"%s\" nepodařilo vytvořit.\r\nDoplňující informace: \r\n%s ");
inline const QString kFullRestorePrompt = QStringLiteral(
    "Vyberte soubor *.cab nebo *.zip s komprimovanou zálohou nebo soubor *.fbk s nekomprimovanou zálohou databáze. "
    "\r\nDatabáze bude obnovena na serveru \"%s\" jako databáze \"%s\". ");
inline const QString kFullRestored = QStringLiteral("Na serveru \"%s\" byla úspěšně obnovena databáze \"%s\". ");
inline const QString kFullRestoreFailed =
    QStringLiteral("Databázi \"%s\" se na serveru \"%s\" nepodařilo obnovit.\r\nDoplňující informace: \r\n%s ");
inline const QString kFullLogged = QStringLiteral("Připojení k databázi \"%s\" bylo úspěšné. ");
// Our own addition: the program's database user on a server has a password of its own, shown once
// for the other workstations and asked for where the stored one is not accepted.
inline const QString kNewDbPassword =
    QStringLiteral("Databázový uživatel %s dostal na serveru nové heslo. Další pracovní stanice se k databázi "
                   "připojí jen s ním: opište si je nebo je zkopírujte, znovu už zobrazeno nebude.");
inline const QString kCopyPassword = QStringLiteral("&Kopírovat");
inline const QString kDbPasswordCaption = QStringLiteral("Heslo k databázi");
inline const QString kDbPasswordPrompt =
    QStringLiteral("Server nepřijal heslo databázového uživatele %s pro databázi \"%s\".\r\nZadejte heslo, které "
                   "bylo zobrazeno při vytvoření databáze na serveru:");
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
inline const QString kStoreNetwork = QStringLiteral("Složka úložiště nemůže být na síťovém zařízení \r%s");
inline const QString kStoreConfirm = QStringLiteral("Opravdu změnit úložiště aplikace?");
inline const QString kStoreChanged = QStringLiteral("Úložiště aplikace by změněno na \r\r%s");
inline const QString kStoreFailed =
    QStringLiteral("Při přesouvání souborů do nového úložiště došlo k chybě.\rBude použito původní úložiště.");
// Our own addition: a database file of the same name is already in the new folder.
inline const QString kStoreTargetExists =
    QStringLiteral("Ve složce \"%s\" již je soubor databáze \"%s\".\r\rAno - použít databázi, která ve složce již "
                   "je,\rNe - nahradit ji databází z dosavadního úložiště (původní soubor bude uschován),\rStorno - "
                   "úložiště neměnit.");

} // namespace orvina::db::texts
