/*
 * Holds the Czech texts the user sees in the code-list editors, the organisation and file editors,
 * the check messages and the person list and editor. Each text is an inline const QString, so
 * every file that includes the header shares one object per text. Texts built at start-up, such as
 * kProdhlCaptionReadOnly, depend on definition order within this header. The strings use \r
 * (sometimes \r\n) to break lines. Placeholders %1 and %2 are meant for QString::arg, which fills
 * the lowest number first.
 */
#pragma once
// Texts of the code lists and the organisation and file editors that the user sees.
#include <QString>

namespace orvina::texts {

// Code lists.
inline const QString kCisKodCinnostiCaption = QStringLiteral("Kód činnosti");
// The caption of the second code list, which is assembled from single characters like the activity
// code.
inline const QString kCisDruhDobyCaption = QStringLiteral("Druh doby");
// The & marks the next letter as the label's keyboard mnemonic (Alt+letter). Dropping it removes
// the shortcut.
inline const QString kCisFirstChar = QStringLiteral("&První znak:");
inline const QString kCisSecondChar = QStringLiteral("&Druhý znak:");
inline const QString kCisThirdChar = QStringLiteral("&Třetí znak:");
// The two refusal messages say that the chosen combination of characters makes an invalid activity
// code or an invalid kind of period.
inline const QString kCisInvalidKodCinnosti = QStringLiteral("Zadaná kombinace znaků vytváří neplatný kód činnosti.");
inline const QString kCisInvalidDruhDoby = QStringLiteral("Zadaná kombinace znaků vytváří neplatný druh doby.");
inline const QString kCisPostyCaption = QStringLiteral("Pošty");
inline const QString kCisStatyCaption = QStringLiteral("Státy");
inline const QString kCisPostyHint = QStringLiteral("Číselník pošt");
inline const QString kCisStatyHint = QStringLiteral("Číselník států");
// Each button hint names its keyboard shortcut in brackets: Insert, Ctrl+Del and F2. Changing a
// shortcut elsewhere leaves these hints stating the old key.
inline const QString kCisNewHint = QStringLiteral("Nový záznam (Insert)");
inline const QString kCisDeleteHint = QStringLiteral("Odstranit záznam (Ctrl+Del)");
inline const QString kCisEditHint = QStringLiteral("Upravit záznam (F2)");
inline const QString kCisPostHint = QStringLiteral("Uložit");
inline const QString kCisCancelHint = QStringLiteral("Zrušit");
// Tells the user that every item must be filled, and that a postcode must have five digits and be
// unique. \r breaks the line in the message box.
inline const QString kCisPostyRefused =
    QStringLiteral("Všechny položky záznamu musejí být vyplněny.\rPSČ musí obsahovat pět číslic a musí být jedinečné.");
// Adjacent literals are joined by the compiler, so the trailing space before the closing quote
// keeps "být" and "jedinečné" apart. The message says the code must have three digits, the ID two
// letters, and both must be unique.
inline const QString kCisStatyRefused = QStringLiteral(
    "Všechny položky záznamu musejí být vyplněny.\rKód musí obsahovat tři číslice, ID dvě písmena \ra musejí být "
    "jedinečné.");
inline const QString kCisPsc = QStringLiteral("PSČ");
inline const QString kCisPosta = QStringLiteral("Pošta");
inline const QString kCisStatKod = QStringLiteral("Kód");
inline const QString kCisStatId = QStringLiteral("ID");
inline const QString kCisStatName = QStringLiteral("Název");
inline const QString kCisStatNameEn = QStringLiteral("Name");

// Common to the editors.
inline const QString kFieldRequired = QStringLiteral("Položka \"%1\" musí být vyplněna.");
inline const QString kNoteError = QStringLiteral("Chyba");
inline const QString kOk = QStringLiteral("OK");
// The text for the cancel button.
inline const QString kCancel = QStringLiteral("Storno");

// Organisation editor.
inline const QString kOrgCaption = QStringLiteral("Organizace");
inline const QString kOrgTabName = QStringLiteral("Název a sídlo");
inline const QString kOrgTabIdent = QStringLiteral("Identifikace");
inline const QString kOrgTabNote = QStringLiteral("Poznámka");
inline const QString kOrgTabCert = QStringLiteral("Certifikát");
// Field labels carry a trailing colon.
inline const QString kOrgNazev = QStringLiteral("Název:");
inline const QString kOrgNazevOrg = QStringLiteral("Název organizace:");
inline const QString kOrgUlice = QStringLiteral("Ulice:");
inline const QString kOrgCislo = QStringLiteral("Číslo domu:");
inline const QString kOrgObec = QStringLiteral("Obec:");
inline const QString kOrgPsc = QStringLiteral("PSČ:");
inline const QString kOrgStat = QStringLiteral("Stát:");
// Labels the box for the state that issued the company registration number (IČ).
inline const QString kOrgStatIco = QStringLiteral("Stát, který vydal IČ:");
inline const QString kOrgIco = QStringLiteral("IČ:");
inline const QString kOrgVs = QStringLiteral("Variabilní symbol:");
inline const QString kOrgOssz = QStringLiteral("Registrace k OSSZ:");
inline const QString kOrgOkres = QStringLiteral("Okres:");
inline const QString kOrgVsJes = QStringLiteral("VS pro formulář:");
// Explains that this variable symbol replaces the organisation's own on the registration form
// (part 4) when filled, and that it applies to the Jeseník district only.
inline const QString kOrgJesenikNote = QStringLiteral(
    "Tento variabilní symbol se použije pro formulář přihlášky/odhlášky jako variabilní symbol zaměstnavatele (část "
    "4). Pokud pole zůstane prázdné, použije se VS organizace. \r\nPouze pro okres Jeseník.");
// The same field names as the labels above, but without colons, so they fit inside quoted
// messages.
inline const QString kOrgRequiredNazev = QStringLiteral("Název");
inline const QString kOrgRequiredNazevOrg = QStringLiteral("Název organizace");
inline const QString kOrgRequiredIco = QStringLiteral("IČ");
// Reports that an organisation of this name already exists.
inline const QString kOrgNameExists = QStringLiteral("Organizace s tímto názvem již existuje.");
// The leading and trailing spaces pad the group-box title away from its frame.
inline const QString kOrgCertGroup = QStringLiteral(" Certifikát pro podepisování ");
inline const QString kOrgCertSelect = QStringLiteral("&Vybrat");
inline const QString kOrgCertSignOnly = QStringLiteral("&Pouze platné a pro podepisování");
inline const QString kOrgCertField = QStringLiteral("Pole");
inline const QString kOrgCertValue = QStringLiteral("Hodnota");
inline const QString kOrgCertRemove = QStringLiteral("&Odebrat");
// Asks whether to remove the signing certificate. It warns that submissions cannot be created
// without one, but that the user's own certificate can be used instead.
inline const QString kOrgCertRemoveQuestion = QStringLiteral(
    "Odebrat podpisový certifikát?\r\rBez platného podpisového certifikátu nebude možné vytvářet podání.\rMůžete ale "
    "použít podpisový certifikát uživatele.");
inline const QString kOrgCertRemoveCaption = QStringLiteral("Certifikát");
inline const QString kOrgCertStoresCaption = QStringLiteral("Úložiště certifikátů");
// %1 takes the default list of stores. The prompt asks for store names separated by commas.
inline const QString kOrgCertStoresPrompt =
    QStringLiteral("Seznam úložišť podpisových certifikátů,\roddělených čárkou(výchozí je %1):");
inline const QString kOrgCertDefaultStores = QStringLiteral("My");
inline const QString kOrgCertNotLoaded = QStringLiteral("Certifikát nelze načíst");
inline const QString kOrgCertInvalid = QStringLiteral("Certifikát není platný");
inline const QString kOrgCertNoKey = QStringLiteral("Certifikátem nelze podepisovat, nemá soukromý klíč");
// %1 takes the number of days until the certificate expires. The noun is in the form Czech uses
// for five or more.
inline const QString kOrgCertDaysLeft = QStringLiteral("Platnost certifikátu vyprší za %1 dnů");

// Organisation panel.
inline const QString kFirmaNazev = QStringLiteral("Název");
inline const QString kFirmaNazevOrg = QStringLiteral("Název organizace");
inline const QString kFirmaUlice = QStringLiteral("Ulice");
inline const QString kFirmaCislo = QStringLiteral("Číslo domu");
inline const QString kFirmaObec = QStringLiteral("Obec");
inline const QString kFirmaPsc = QStringLiteral("PSČ");
inline const QString kFirmaIco = QStringLiteral("IČ");
inline const QString kFirmaVs = QStringLiteral("Variabilní symbol");
inline const QString kFirmaCertValid = QStringLiteral("Platný podpisový certifikát");
inline const QString kFirmaCertInvalid = QStringLiteral("Neplatný podpisový certifikát");
// Says that no signing certificate is assigned, so the user's certificate will be used.
inline const QString kFirmaCertNone =
    QStringLiteral("Podpisový certifikát není přiřazen, použije se certifikát uživatele.");
inline const QString kFirmaActNew = QStringLiteral("Nová");
inline const QString kFirmaActEdit = QStringLiteral("Upravit");
inline const QString kFirmaActDelete = QStringLiteral("Odstranit");

// File editor.
inline const QString kSoubCaption = QStringLiteral("Soubor podání");
inline const QString kSoubErrorCaption = QStringLiteral("Soubor");
inline const QString kSoubTabGeneral = QStringLiteral("Obecné");
inline const QString kSoubTabPodani = QStringLiteral("Podání");
inline const QString kSoubTabNote = QStringLiteral("Poznámka");
inline const QString kSoubNazev = QStringLiteral("&Název souboru podání:");
inline const QString kSoubRequiredNazev = QStringLiteral("Název");
inline const QString kSoubRok = QStringLiteral("Za &rok:");
// The check box that turns a file into a bulk collection of the employee list.
inline const QString kSoubSber = QStringLiteral("&Hromadný sběr seznamu zaměstnanců");
inline const QString kSoubFormat = QStringLiteral("Formát dokumentu:");
// The two document formats: the original and the current one.
inline const QString kSoubFormatReldp = QStringLiteral("RELDP (původní)");
inline const QString kSoubFormatEldp09 = QStringLiteral("ELDP09 (současný)");
inline const QString kSoubCorrId = QStringLiteral("Korelační číslo:");
inline const QString kSoubStav = QStringLiteral("Stav souboru:");
inline const QString kSoubLock = QStringLiteral("&Zamknout");
inline const QString kSoubUnlock = QStringLiteral("O&demknout");
inline const QString kSoubProtokolAdd = QStringLiteral("Doplnění &podání");
inline const QString kSoubProtokolError = QStringLiteral("Chybový &protokol");
// %1 takes the correlation number, or one of the two bracketed texts below when there is none.
inline const QString kSoubStatus = QStringLiteral("Korelační číslo: %1");
// Shown when the number cannot be found out, and when none has been assigned yet.
inline const QString kSoubCorrIdUnknown = QStringLiteral("<nelze zjistit>");
inline const QString kSoubCorrIdNone = QStringLiteral("<dosud nepřiděleno>");
// Warns about a duplicate file name. It notes that the name need not be unique within an
// organisation, then asks whether to correct it.
inline const QString kSoubNameExists = QStringLiteral(
    "Soubor podání s tímto názvem již existuje.\rNázev nemusí být v rámci jedné organizace jedinečný,\rpřesto je pro "
    "snazší rozlišení vhodné nepoužívat stejné názvy.\r\rOpravit název souboru podání?");

// Target chooser.
inline const QString kCopyCaption = QStringLiteral("Zkopírovat");
inline const QString kMoveCaption = QStringLiteral("Přesunout");
// %1 opens each sentence, so it takes the action word.
inline const QString kCopyMoveLabel = QStringLiteral("%1 soubor do organizace:");
inline const QString kCopyMoveSame = QStringLiteral("%1 soubor do stejné organizace nelze.");

// OSSZ defaults page.
inline const QString kOsszPageTitle = QStringLiteral(" Identifikace OSSZ ");
// Says that the OSSZ name and district shown on the form come from the organisation when it has
// them filled in, and from these defaults otherwise.
inline const QString kOsszExplanation = QStringLiteral(
    "Název OSSZ (PSSZ) a okres, které budou uvedeny na formuláři přihlášky (odhlášky) k nemocenskému pojištění. "
    "Pokud je vyplněn název OSSZ (resp. okres) u organizace, použije se název OSSZ (resp. okres) z organizace.");
inline const QString kOsszName = QStringLiteral("&Název OSSZ (PSSZ):");
inline const QString kOsszOkres = QStringLiteral("&Okres:");

// Agency forms: the check and the record windows.
inline const QString kCheckCaption = QStringLiteral("Kontrola vyplnění");
// %1 takes the box's caption and %2 the reason. The full stop is added after %2, so the reason
// should not end with one.
inline const QString kCheckError = QStringLiteral("\"%1\" :\r%2.");
// The same layout as kCheckError, with the reason fixed to "the item must be filled".
inline const QString kCheckRequired = QStringLiteral("\"%1\" :\rPoložka musí být vyplněna.");
// Starts with \r so it can follow one of the messages above. It explains the three buttons: Yes
// goes to the item to correct it, No checks the next item, and Cancel ends the checks.
inline const QString kCheckQuestion =
    QStringLiteral("\rOpravit?\r\r• Tlačítkem Ano můžete položku opravit\r• Tlačítkem Ne se zkontroluje další "
                   "položka\r• Tlačítkem Storno se kontroly ukončí");
// A lone question mark, shown where a box has no name to show.
inline const QString kCheckUnknownBox = QStringLiteral("?");
inline const QString kCheckMustBeFilled = QStringLiteral("Položka musí být vyplněna.");
// The value does not match the allowed values of the code list.
inline const QString kCheckNotInCodeList = QStringLiteral("Hodnota neodpovídá povoleným hodnotám z číselníku.");
// The IČ has a wrong check digit.
inline const QString kCheckIcoDigit = QStringLiteral("IČ nemá správnou kontrolní číslici (neplatné IČ)");
// The birth number fails its checksum, and the user is sent to the insured person's details.
inline const QString kCheckBirthNumber =
    QStringLiteral("Rodné číslo neodpovídá kontrolnímu součtu (zkontrolujte je v údajích pojištěnce)");
// %1 takes the number of the row whose period overlaps this one.
inline const QString kCheckPeriodsOverlap = QStringLiteral("Období se překrývá s obdobím na řádku %1");
inline const QString kFormChangedCaption = QStringLiteral("Upozornění");
inline const QString kFormErrorsCaption = QStringLiteral("Seznam chyb");

// ELDP record sheet.
inline const QString kEldpCaption = QStringLiteral("Formulář ELDP");
// The read-only caption repeats the normal caption as a literal, unlike the PRODHL pair below.
inline const QString kEldpCaptionReadOnly = QStringLiteral("Formulář ELDP - pouze pro čtení");
inline const QString kEldpLoadFailed = QStringLiteral("Nelze načíst záznam pojištěnce.");
inline const QString kEldpSaveFailed = QStringLiteral("Nelze uložit záznam pojištěnce.");
inline const QString kEldpChanged = QStringLiteral("Údaje na ELDP byly změněny. Uložit?");
// The item is mandatory when the ELDP type is 51, 52 or 53.
inline const QString kEldpCorrectionRequired = QStringLiteral("Povinný údaj, pokud je Typ ELDP 51,52 nebo 53.");
// A file in ELDP09 format has no exclusion periods, so a filled period cannot be sent.
inline const QString kEldpNoExclusionsEldp09 =
    QStringLiteral("Soubor ve formátu ELDP09 nemá doby vyloučení; vyplněnou dobu nelze odeslat");
// The number of counted days exceeds the number of calendar days.
inline const QString kEldpTooManyDays = QStringLiteral("Počet započtených dnů je větší než počet kalendářních dnů.");
inline const QString kEldpPrinted = QStringLiteral("Záznam byl naposledy vytištěn");
// Warns that the entered date is outside the usable range and will be replaced by today's date.
inline const QString kEldpDateOutOfRange =
    QStringLiteral("Zadané datum je mimo použitelný rozsah  \ra bude nahrazeno dnešním datem.");
// Action texts with & mnemonics. "..." marks the actions that open a further dialog.
inline const QString kEldpActSave = QStringLiteral("&Uložit záznam");
inline const QString kEldpActPrint = QStringLiteral("&Tisk ELDP...");
inline const QString kEldpActLock = QStringLiteral("&Zámek položek");
inline const QString kEldpActPerson = QStringLiteral("Změnit pojištěnce...");
inline const QString kEldpActErrors = QStringLiteral("Seznam chyb");
inline const QString kEldpActHelp = QStringLiteral("Nápo&věda");
inline const QString kEldpActClose = QStringLiteral("Zavřít");
inline const QString kEldpActCheck = QStringLiteral("Kontrola vyplnění");

// The PRODHL registration form.
inline const QString kProdhlCaption = QStringLiteral("Přihláška k nemocenskému pojištění - odhláška");
// Built at start-up from kProdhlCaption. This works only because kProdhlCaption is defined earlier
// in the same header. Moving this line above it would read an uninitialised string.
inline const QString kProdhlCaptionReadOnly = kProdhlCaption + QStringLiteral(" - pouze pro čtení");
inline const QString kProdhlChanged = QStringLiteral("Údaje na formuláři byly změněny. Uložit?");
// The expected gross monthly income must be greater than 400.
inline const QString kProdhlIncomeTooLow = QStringLiteral("Předpokládaný hrubý měsíční příjem musí být větší než 400");
inline const QString kProdhlMandatory = QStringLiteral("Povinná položka");
// Uses \r\n to split the bulk-collection notice over two lines.
inline const QString kProdhlBulk = QStringLiteral("Hromadný sběr seznamu\r\nzaměstnanců");
inline const QString kProdhlActPrint = QStringLiteral("&Tisk formuláře...");
// Stands in the form for a code that its code list does not have.
inline const QString kProdhlUnknownCode = QStringLiteral("?");

// Person list.
inline const QString kLideActNew = QStringLiteral("Nový");
inline const QString kLideActEdit = QStringLiteral("Upravit");
inline const QString kLideActDelete = QStringLiteral("Odstranit");
inline const QString kLideActMove = QStringLiteral("Přesunout");
inline const QString kLideActCopy = QStringLiteral("Kopírovat");
inline const QString kLideActForm = QStringLiteral("Formulář");
inline const QString kLideActPrint = QStringLiteral("Tisk formuláře...");
inline const QString kLideActModif = QStringLiteral("Příznak");
inline const QString kLideActList = QStringLiteral("Seznam");
inline const QString kLideActDetail = QStringLiteral("Podrobnosti");
inline const QString kLideActColumns = QStringLiteral("Sloupce...");
// Names of pending work, spelled in lower case so they can sit inside a sentence.
inline const QString kLidePendingForm = QStringLiteral("formulář pojištěnce");
inline const QString kLidePendingPrint = QStringLiteral("tisk formulářů");
// One message for a single person and two for %1 persons. Czech uses "pojištěnce" for two to four
// and "pojištěnců" for five or more. The trailing spaces are part of the texts.
inline const QString kLideDeleteOne = QStringLiteral("Opravdu pojištěnce trvale odstranit ?");
inline const QString kLideDeleteFew = QStringLiteral("Opravdu trvale odstranit %1 pojištěnce? ");
inline const QString kLideDeleteMany = QStringLiteral("Opravdu trvale odstranit %1 pojištěnců? ");
inline const QString kLideDeleteCaption = QStringLiteral("Odstranění pojištěnce");
// %1 takes a verb (such as kLideVerbCopy or kLideVerbMove) and %2 the target file's name.
inline const QString kLideCopyMoveQuestion = QStringLiteral("Opravdu %1 pojištěnce do souboru %2? ");
inline const QString kLideVerbCopy = QStringLiteral("zkopírovat");
inline const QString kLideVerbMove = QStringLiteral("přesunout");
// The only English text here.
inline const QString kLideNoFile = QStringLiteral("FSoubor is NULL");
// %1 opens the sentence, as in kCopyMoveLabel.
inline const QString kCopyMoveEmplLabel = QStringLiteral("%1 pojištěnce do souboru:");

// Column editor.
inline const QString kColCaption = QStringLiteral("Sloupce");
inline const QString kColUp = QStringLiteral("Přesu&nout nahoru");
inline const QString kColDown = QStringLiteral("Přesunout do&lů");
inline const QString kColShow = QStringLiteral("&Zobrazit");
inline const QString kColHide = QStringLiteral("&Skrýt");
inline const QString kColRestore = QStringLiteral("&Obnovit");
inline const QString kColWidth = QStringLiteral("Šířka vybraného sloupce:");
inline const QString kColPixels = QStringLiteral("pi&xelů");
inline const QString kColDefaultNumber = QStringLiteral("Číslo");
inline const QString kColDefaultName = QStringLiteral("Jméno");
inline const QString kColDefaultRodcis = QStringLiteral("Rodné číslo");
inline const QString kColDefaultPrint = QStringLiteral("Tisk");

// A save refused because another workstation changed the person meanwhile.
inline const QString kConflictCaption = QStringLiteral("Souběžná změna");
// %1 takes the person. The message says the changes were not saved and asks whether to reload the
// stored data, which discards the unsaved edits.
inline const QString kPersonConflict =
    QStringLiteral("Údaje pojištěnce %1 mezitím změnila jiná pracovní stanice, proto vaše změny nebyly uloženy.\r\r"
                   "Načíst uložené údaje znovu? Vaše neuložené změny se tím zahodí.");

// Person editor.
inline const QString kZamCaption = QStringLiteral("Pojištěnec");
inline const QString kZamTabBasic = QStringLiteral("Základní údaje");
inline const QString kZamTabNote = QStringLiteral("Poznámka");
// Says that the basic data is read-only but the note can still be edited.
inline const QString kZamReadOnly =
    QStringLiteral("Základní údaje jsou pouze pro čtení, ale poznámku je možné upravovat.");
inline const QString kZamRequiredPrijmeni = QStringLiteral("Příjmení");
// Names the birth-date field, says it holds no valid date, and gives an example of the expected
// day.month.year form.
inline const QString kZamDateInvalid =
    QStringLiteral("Položka \"Datum narození\" neobsahuje platné datum.\rZadejte datum ve tvaru den.měsíc.rok, "
                   "například 15.3.1985.");
// The space bar opens the calendar.
inline const QString kDateEntryCalendar = QStringLiteral("Kalendář (mezerník)");
inline const QString kZamCisprac = QStringLiteral("Číslo zaměstnance:");
inline const QString kZamPrijmeni = QStringLiteral("Příjmení:");
inline const QString kZamJmeno = QStringLiteral("Jméno:");
inline const QString kZamTitul = QStringLiteral("Titul:");
inline const QString kZamRodcis = QStringLiteral("Rodné číslo:");
inline const QString kZamDatumnar = QStringLiteral("Datum narození:");
inline const QString kZamMistonar = QStringLiteral("Místo narození:");
inline const QString kZamRodprijm = QStringLiteral("Rodné příjmení:");
inline const QString kZamPpv = QStringLiteral("PPV:");
inline const QString kZamUlice = QStringLiteral("Ulice:");
inline const QString kZamCp = QStringLiteral("Číslo domu:");
inline const QString kZamObec = QStringLiteral("Obec:");
// Two labels for the same box: one says postcode or state, the other postcode or postal code. They
// appear to be chosen by the kind of insurance (pension or sickness).
inline const QString kZamPscPension = QStringLiteral("PSČ/stát:");
inline const QString kZamPscSickness = QStringLiteral("PSČ/poštovní kód:");

} // namespace orvina::texts
