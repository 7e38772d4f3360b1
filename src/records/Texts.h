/*
 * Holds the user-visible Czech texts of the record code as inline const QString constants in
 * orvina::texts, so each text has one instance shared by every translation unit that includes the
 * header. The texts cover file states, questions before deleting, copying or moving files and
 * persons, the lock and unlock confirmations, the user administration and login dialogs, and
 * errors of the headless program. Placeholders such as %1 are filled by callers with QString::arg.
 * Line breaks are written as \r or \r\n inside the text.
 */
#pragma once
// Texts of the records that the user sees.
#include <QString>

namespace orvina::texts {

// State text for a file that was written out to a file.
inline const QString kStateSaved = QStringLiteral("uložen do souboru");
// State text while the program is exchanging the submission with the portal (PVS).
inline const QString kStatePortal = QStringLiteral("komunikace s PVS");
// State 2 with no session of this program running: the sending broke off between the post and the
// portal's acknowledgement (or another workstation is sending the file right now).
inline const QString kStatePossiblyDelivered = QStringLiteral("možná doručen - ověřte seznam podání na Portálu");
// The four sent states differ only in what the portal answered: no confirmation yet, accepted,
// reported as accepted, or rejected.
inline const QString kStateSent = QStringLiteral("odeslán a nepotvrzen");
inline const QString kStateAccepted = QStringLiteral("odeslán a převzat");
inline const QString kStateAllegedlyAccepted = QStringLiteral("odeslán a údajně převzat");
inline const QString kStateRejected = QStringLiteral("odeslán a odmítnut");
// State text for a file that can still be edited.
inline const QString kStateEditing = QStringLiteral("v úpravě");
// Tells the user that another user changed or deleted the record in the meantime and asks them to
// load it again.
inline const QString kConcurrentChange =
    QStringLiteral("Záznam mezitím změnil nebo smazal jiný uživatel. Načtěte jej znovu.");

// %1 is the file name. The explicit \r\n breaks the question into two lines.
inline const QString kDeleteFileQuestion = QStringLiteral("Opravdu soubor \"%1\" \r\ntrvale odstranit?");
inline const QString kDeleteFileCaption = QStringLiteral("Odstranění souboru");
inline const QString kDeleteFirmaQuestion =
    QStringLiteral("Opravdu organizaci %1 \r\ntrvale odstranit?\r\n(Včetně všech souborů.)");
// %1 takes kCopyVerb or kMoveVerb, and %2 and %3 are the quoted source and target names.
inline const QString kCopyMoveFileQuestion = QStringLiteral("Opravdu %1 \"%2\" do \"%3\"? ");
inline const QString kCopyVerb = QStringLiteral("zkopírovat");
inline const QString kMoveVerb = QStringLiteral("přesunout");
inline const QString kDeletePersonQuestion = QStringLiteral("Opravdu pojištěnce trvale odstranit ?");
// %1 is the number of selected persons.
inline const QString kDeletePersonsQuestion = QStringLiteral("Opravdu trvale odstranit %1 pojištěnců? ");
inline const QString kDeletePersonCaption = QStringLiteral("Odstranění pojištěnce");
// %1 takes one of the verbs above, and %2 is the target file.
inline const QString kCopyMovePersonsQuestion = QStringLiteral("Opravdu %1 pojištěnce do souboru %2? ");
inline const QString kLockCaption = QStringLiteral("Uzamčení souboru podání");
// Explains that locking marks the submission as sent and accepted by the social security
// administration, for the case where the portal connection broke off while waiting for
// confirmation but a confirming e-mail arrived. Locking also protects the file against accidental
// changes.
inline const QString kLockQuestion = QStringLiteral(
    "Opravdu uzamknout soubor podání?\r\rUzamčením označíte soubor podání jako odeslaný a úspěšně převzatý   \r"
    "Českou správou sociálního zabezpečení zejména v případě, kdy\rdošlo k přerušení komunikace s Portálem veřejné "
    "správy z důvodu\rpříliš dlouhé doby čekání na potvrzení převzetí podání, ale\rběhem několika minut po odeslání "
    "podání dorazilo e-mailem\rpotvrzení úspěšného podání.\rUzamčením bude soubor chráněn proti neúmyslným změnám.");
inline const QString kUnlockCaption = QStringLiteral("Odemknutí souboru podání");
// Warns that unlocking removes the stored submission and its correlation number, so the state of
// the original submission can no longer be checked. The persons' forms stay as they are.
inline const QString kUnlockQuestion = QStringLiteral(
    "Opravdu odemknout soubor podání?\r\rOdemknutím souboru odstraníte již odeslané a uschované podání.\r"
    "Zpřístupníte tak údaje pojištěnců pro další opravy a umožníte nové\rodeslání podání, ale ztratíte možnost "
    "zjistit stav odeslaného\rpůvodního podání. Podání také nebude moci být identifikováno \rpodle korelačního "
    "čísla.\rOdemknutí souboru podání nijak neovlivní údaje ve formulářích pojištěnců. ");

} // namespace orvina::texts

// Users, login and stored passwords.
namespace orvina::texts {

// Name given to the administrator row that users::EnsureAdministrator inserts.
inline const QString kAdministratorName = QStringLiteral("Správce");
// %1 is the user id. TUser::Load and users::CheckPassword raise it when the row is missing.
inline const QString kUserMissing = QStringLiteral("Uživatel s ID=%1 neexistuje.");
// %1 is the id that users::AddUser took from the generator, giving the default name of a new user.
inline const QString kNewUserName = QStringLiteral("Uživatel %1");
inline const QString kLoginCaption = QStringLiteral("Přihlášení");
// The & before a letter marks the Qt keyboard accelerator of the label.
inline const QString kLoginUser = QStringLiteral("&Uživatel:");
inline const QString kLoginPassword = QStringLiteral("&Heslo:");
inline const QString kLoginPasswordHint =
    QStringLiteral("Vyžadované heslo je stejné, jako heslo pro přihlášení k Portálu veřejné správy.");
inline const QString kLoginPasswordNote = QStringLiteral("(Zkuste heslo k PVS)");
// Reminds the user of letter case, NumLock and the keyboard language.
inline const QString kWrongPassword = QStringLiteral(
    "Zadané heslo není správné.\r\r(Dejte pozor na malá a velká písmena,\rklávesu NumLock a nastavení jazyka.)");
inline const QString kButtonOk = QStringLiteral("OK");
inline const QString kButtonCancel = QStringLiteral("Storno");
inline const QString kButtonClose = QStringLiteral("Zavřít");
inline const QString kUsersCaption = QStringLiteral("Uživatelé");
inline const QString kUsersList = QStringLiteral(" Seznam uživatelů ");
inline const QString kUsersColumnName = QStringLiteral("Název");
inline const QString kUsersColumnFirmy = QStringLiteral("Organizace");
inline const QString kUsersColumnCreated = QStringLiteral("Vytvořen");
inline const QString kUsersColumnLastLogin = QStringLiteral("Poslední přihlášení");
inline const QString kUsersAdd = QStringLiteral("&Přidat");
inline const QString kUsersEdit = QStringLiteral("&Upravit");
inline const QString kUsersRemove = QStringLiteral("&Odebrat");
inline const QString kUsersRemoveQuestion = QStringLiteral("Opravdu odebrat uživatele?");
inline const QString kUsersRemoveFirmyNote = QStringLiteral(
    "\r\r(Všechny organizace, přiřazené tomuto uživateli, \rje možné později přiřadit jinému uživateli.)");
inline const QString kUsersRemoveCaption = QStringLiteral("Odebrání uživatele");
inline const QString kUserEditCaption = QStringLiteral("Uživatel");
inline const QString kUserEditGeneral = QStringLiteral("Obecné");
inline const QString kUserEditFirmy = QStringLiteral("Organizace");
inline const QString kUserEditName = QStringLiteral("&Jméno:");
inline const QString kUserEditAssigned = QStringLiteral("&Přiřazené organizace:");
// users::ValidateName returns this text for an empty name and the next one for a name another user
// already has.
inline const QString kUserNameRequired = QStringLiteral("Jméno uživatele musí být vyplněno.");
inline const QString kUserNameExists = QStringLiteral("Toto jméno uživatele již existuje.");
inline const QString kUserSetupApp = QStringLiteral(" Přihlášení do aplikace ");
inline const QString kUserSetupPortal = QStringLiteral(" Přihlášení k Portálu veřejné správy ");
inline const QString kUserSetupUid = QStringLiteral("&Uživatelský identifikátor:");
// The password is typed twice, and a mismatch shows kUserSetupPasswordsDiffer.
inline const QString kUserSetupPassword = QStringLiteral("&Heslo (zadejte dvakrát pro vyloučení překlepu):");
inline const QString kUserSetupEmail = QStringLiteral("E-&mail:");
inline const QString kUserSetupCertificate = QStringLiteral("Podpisový &certifikát");
inline const QString kUserSetupPasswordsDiffer = QStringLiteral("Zadaná hesla se neshodují.");
// %1 is the error text of the failed save.
inline const QString kUserSaveFailed = QStringLiteral("Uživatele se nepodařilo uložit:\r%1");
inline const QString kUserSetupName = QStringLiteral("Jméno:");
// Each user has a separate folder setting; TUser::ZizaDir and TUser::SetZizaDir read and write it.
inline const QString kZizaDir = QStringLiteral("&Adresář VELT Ziza:");
inline const QString kZizaBrowse = QStringLiteral("...");
inline const QString kZizaNote = QStringLiteral("Poznámka: každý uživatel má vlastní adresář VELT Ziza.");
inline const QString kZizaBrowseTitle = QStringLiteral("Vyhledejte složku, obsahující program VELT Ziza");
// %1 is the chosen folder.
inline const QString kZizaNotFound = QStringLiteral("Ve složce %1 není program VELT Ziza.");

} // namespace orvina::texts

// Record operations without a window (the headless program).
namespace orvina::texts {

// %1 is the column name the headless program did not recognise.
inline const QString kUnknownColumn = QStringLiteral("Neznámý sloupec \"%1\".");
// %1 is the file name, and %2 is shown in parentheses after the lock notice.
inline const QString kFileReadOnly = QStringLiteral("Soubor \"%1\" je uzamčen (%2); změny nejsou možné.");

} // namespace orvina::texts
