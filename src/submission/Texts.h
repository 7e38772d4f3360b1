/*
 * Keeps every message, caption and label of certificate handling, envelope building, generation
 * and saving as one inline constant each, so all translation units share a single instance.
 * Placeholders %1 and %2 are filled with QString::arg by the callers, and "\r" breaks a message
 * into lines. Labels with "&" mark the accelerator letter in the usual Qt manner.
 */
#pragma once
// Texts of the submission building that the user sees.
#include <QString>

namespace orvina::texts {

// Certificates.
inline const QString kCertSigningWord = QStringLiteral("Podpisový");
// The forms ending in Gen fit grammatically as %1 of kCertExpiresIn, and the others as %1 of
// kCertInvalid.
inline const QString kCertSigningWordGen = QStringLiteral("podpisového");
inline const QString kCertEncryptionWord = QStringLiteral("Šifrovací");
inline const QString kCertEncryptionWordGen = QStringLiteral("šifrovacího");
inline const QString kCertInvalid = QStringLiteral("%1 certifikát je neplatný.");
inline const QString kCertNoPrivateKey =
    QStringLiteral("Podpisový certifikát nemá soukromý klíč, podání nebude možné podepsat.");
// %1 is a certificate word in the genitive form, and %2 is the number of days left.
inline const QString kCertExpiresIn = QStringLiteral("Platnost %1 certifikátu vyprší za %2 dní.");
inline const QString kCertIssuedTo = QStringLiteral("Vystaveno pro");
inline const QString kCertIssuer = QStringLiteral("Vystavitel");
inline const QString kCertValidFrom = QStringLiteral("Platnost od");
inline const QString kCertValidTo = QStringLiteral("Platnost do");
inline const QString kCertVersion = QStringLiteral("Verze");
inline const QString kCertSerial = QStringLiteral("Sériové číslo");
inline const QString kCertSelectEncryptionTitle = QStringLiteral("Výběr certifikátu pro šifrování");
inline const QString kCertSelectEncryptionText = QStringLiteral("Vyberte certifikát pro zašifrování dat");
inline const QString kCertSelectSigningTitle = QStringLiteral("Výběr certifikátu pro podpis");
inline const QString kCertSelectSigningText = QStringLiteral("Vyberte certifikát pro podpis dat");

// Certificate dialogs.
inline const QString kCertCaption = QStringLiteral("Certifikát");
// The leading and trailing blanks pad the text where it sits as a group caption.
inline const QString kCertGroupEncryption = QStringLiteral(" &Certifikát pro šifrování ");
inline const QString kCertGroupSigning = QStringLiteral(" &Certifikát pro podepisování ");
inline const QString kCertChoose = QStringLiteral("&Vybrat");
inline const QString kCertRemove = QStringLiteral("&Odebrat");
inline const QString kCertOnlyAgency = QStringLiteral("&Pouze platné certifikáty, vystavené pro ČSSZ");
inline const QString kCertOnlySigning = QStringLiteral("&Pouze platné a pro podepisování");
inline const QString kCertColumnField = QStringLiteral("Pole");
inline const QString kCertColumnValue = QStringLiteral("Hodnota");
inline const QString kCertRemoveEncryption = QStringLiteral(
    "Odebrat šifrovací certifikát?\r\rBez platného šifrovacího certifikátu nebude možné vytvářet podání.");
inline const QString kCertRemoveSigning = QStringLiteral(
    "Odebrat podpisový certifikát?\r\rBez platného podpisového certifikátu nebude možné vytvářet podání.\r"
    "Můžete ale použít podpisový certifikát u organizace.");
inline const QString kCertStoresCaption = QStringLiteral("Úložiště certifikátů");
inline const QString kCertStoresEncryptionPrompt =
    QStringLiteral("Seznam úložišť šifrovacích certifikátů,\roddělených čárkou (výchozí je %1):");
// %1 is the default list; the prompt asks for store names separated by commas.
inline const QString kCertStoresSigningPrompt =
    QStringLiteral("Seznam úložišť podpisových certifikátů,\roddělených čárkou (výchozí je %1):");
inline const QString kCertDaysNotLoaded = QStringLiteral("Certifikát nelze načíst");
inline const QString kCertDaysInvalid = QStringLiteral("Certifikát není platný");
inline const QString kCertDaysLeft = QStringLiteral("Platnost certifikátu vyprší za %1 dnů");
inline const QString kCertDaysNoKey = QStringLiteral("Certifikátem nelze podepisovat, nemá soukromý klíč");

// Certificate stores: import and private keys (there is no system store to fill them).
inline const QString kCertImport = QStringLiteral("&Importovat...");
inline const QString kCertImportCaption = QStringLiteral("Import certifikátu");
// Pairs of a description and its patterns are separated by "|", and several patterns within one
// pair by ";".
inline const QString kCertImportFilter = QStringLiteral(
    "Certifikáty (*.p12;*.pfx;*.pem;*.crt;*.cer)|*.p12;*.pfx;*.pem;*.crt;*.cer|Všechny soubory (*.*)|*.*");
inline const QString kCertImportStore = QStringLiteral("Úložiště, do kterého se certifikát uloží:");
inline const QString kCertImportDone = QStringLiteral("Certifikát \"%1\" byl uložen do úložiště %2.");
inline const QString kCertFilePassword = QStringLiteral("Heslo k souboru %1:");
inline const QString kCertKeyCaption = QStringLiteral("Soukromý klíč");
inline const QString kCertKeyPassword = QStringLiteral("Heslo k soukromému klíči certifikátu\r%1:");
inline const QString kCertWrongPassword = QStringLiteral("Zadané heslo není správné.");
inline const QString kCertBadFile = QStringLiteral("Soubor %1 neobsahuje certifikát.");
inline const QString kCertNoIdentity = QStringLiteral("Soubor %1 neobsahuje certifikát se soukromým klíčem.");
// Store names are limited to letters, digits, "_" and "-"; %1 is the rejected name.
inline const QString kCertBadStoreName =
    QStringLiteral("Název úložiště \"%1\" může obsahovat jen písmena, číslice, \"_\" a \"-\".");
inline const QString kCertNoStore = QStringLiteral("Úložiště certifikátů \"%1\" neexistuje.");
inline const QString kCertReadError = QStringLiteral("Soubor %1 nelze přečíst.");
inline const QString kCertWriteError = QStringLiteral("Soubor %1 nelze zapsat.");
inline const QString kCertPrivateKeyYes = QStringLiteral("Soukromý klíč");
inline const QString kCertThumbprint = QStringLiteral("Otisk (SHA-1)");
inline const QString kCertSubject = QStringLiteral("Předmět");
inline const QString kCertIssuerName = QStringLiteral("Vydavatel");
inline const QString kCertKeyUsage = QStringLiteral("Použití klíče");
inline const QString kCertStore = QStringLiteral("Úložiště");
inline const QString kCertYes = QStringLiteral("ano");
inline const QString kCertNo = QStringLiteral("ne");
inline const QString kCertDigitalSignature = QStringLiteral("digitální podpis");

// Envelope, signature and encryption.
inline const QString kEnvelopeTemplateUnreadable = QStringLiteral("Šablonu obálky podání %1 nelze načíst.");
inline const QString kEnvelopeTemplateNode = QStringLiteral("Šablona obálky podání %1 neobsahuje prvek %2.");
// %1 receives the reason and appears on the line below the first sentence.
inline const QString kEnvelopeSignFailed = QStringLiteral("Podání nelze podepsat:\r%1");
inline const QString kEnvelopeEncryptFailed = QStringLiteral("Podání nelze zašifrovat:\r%1");
inline const QString kCertKeyWrongPassword =
    QStringLiteral("Heslo k soukromému klíči podpisového certifikátu %1 není správné.");

// Building a submission.
inline const QString kGenCaption = QStringLiteral("Podání");
inline const QString kGenCancel = QStringLiteral("Storno");
inline const QString kGenAbort = QStringLiteral("Přerušit");
inline const QString kGenContinueButton = QStringLiteral("Pokračovat");
inline const QString kGenContinueQuestion = QStringLiteral(
    "Je velká pravděpodobnost, že podání bude odmítnuto. \rChcete pokračovat ve vytváření souboru podání?");
// This and kGenLimit end with "\r", so any text appended after them starts on a new line.
inline const QString kGenUnchecked = QStringLiteral("Některým pojištěncům (%1) nebyly zkontrolovány formuláře.  \r");
inline const QString kGenLimit =
    QStringLiteral("Počet podání v tomto souboru překračuje \rmaximální povolenou hodnotu %1 podání.\r");
inline const QString kGenUncheckedFailed = QStringLiteral("Nelze zjistit počet nezkontrolovaných formulářů:\r%1");
inline const QString kGenNoGenerator = QStringLiteral("Generátor pro typ souboru %1 není naprogramován.");
inline const QString kGenInterrupted = QStringLiteral("Vytváření podání bylo přerušeno");
// The count decides the form: 1 / 2-4 / 0 and 5 and more.
inline const QString kGenBuiltOne = QStringLiteral("Vytvořený soubor podání obsahuje %1 jednotlivé podání");
// The count picks the variant: 1 takes kGenBuiltOne, 3 takes kGenBuiltFew, and 0 or 5 take
// kGenBuilt.
inline const QString kGenBuiltFew = QStringLiteral("Vytvořený soubor podání obsahuje %1 jednotlivá podání");
inline const QString kGenBuilt = QStringLiteral("Vytvořený soubor podání obsahuje %1 jednotlivých podání");
inline const QString kGenStatusLoading = QStringLiteral("Načítání souboru podání...");
inline const QString kGenStatusSigner = QStringLiteral("Načítání podpisového certifikátu...");
inline const QString kGenStatusEncryption = QStringLiteral("Načítání šifrovacího certifikátu...");
inline const QString kGenStatusSigning = QStringLiteral("Podepisování podání...");
inline const QString kGenStatusEncrypting = QStringLiteral("Šifrování podání...");
inline const QString kGenStatusStoring = QStringLiteral("Ukládání souboru podání...");
// SaveSubmissionToFile raises this when the submissions row is missing, holds NULL, or gives an
// empty envelope after decompression.
inline const QString kGenBadXml = QStringLiteral("Nelze načíst xml dokument.");
// Unlike most texts here, this one breaks its line with "\r\n".
inline const QString kGenUseUserCert =
    QStringLiteral("Nelze načíst podpisový certifikát organizace.\r\nPoužít podpisový certifikát uživatele?");
inline const QString kGenNoSigner = QStringLiteral("Nelze načíst podpisový certifikát %1.");
inline const QString kGenUserWord = QStringLiteral("uživatele");
inline const QString kGenSignerInvalid = QStringLiteral("Podpisový certifikát %1 je neplatný");
inline const QString kGenSignerNoKey =
    QStringLiteral("Podání nelze podepsat, podpisový certifikát %1 nemá soukromý klíč.");
inline const QString kGenNoEncryption = QStringLiteral("Nelze načíst šifrovací certifikát.");
inline const QString kGenFileGone =
    QStringLiteral("Soubor podání byl mezitím odstraněn, odeslán nebo zamčen; podání nebylo uloženo.");
// SaveSubmissionToFile shows this when the mark update changes no row, because the state is
// neither 0 nor 1 or the file is gone; %1 is the file name, and %2 is its state text, read again
// just before.
inline const QString kHandOverForbidden =
    QStringLiteral("Soubor podání \"%1\" je ve stavu \"%2\". Uložit do souboru nebo odeslat lze jen soubor v "
                   "úpravě nebo uložený do souboru; odeslané podání by se tím ztratilo.");

// Saving a submission to a file.
inline const QString kSaveCaption = QStringLiteral("Uložení podání");
inline const QString kSaveTab = QStringLiteral("Stav");
inline const QString kSaveClose = QStringLiteral("Zavřít");
inline const QString kSavePrint = QStringLiteral("&Tisk \"Doplnění podání\"");
// ProposedSubmissionFileName fills %1 with the form name and %2 with the organisation name,
// stripped of the characters a file name cannot hold and of trailing full stops: an organisation
// named "A: B." gives "F - A B.xml" for form name F.
inline const QString kSaveFileName = QStringLiteral("%1 - %2.xml");
// This is passed as the filter of the save dialog; a chosen name without a suffix gets ".xml"
// appended by ChooseSubmissionTarget.
inline const QString kSaveFilter = QStringLiteral("Dokument ve formátu XML (*.xml)|*.xml");
// ConfirmOverwrite asks this only for an existing path, with No as the default answer; %1 is the
// path with native separators.
inline const QString kSaveOverwrite = QStringLiteral("Přepsat již existující soubor %1 ?");
inline const QString kSaveOverwriteCaption = QStringLiteral("Varování");
inline const QString kSaveBusy = QStringLiteral("Ukládání podání do souboru...");
// %1 is the size in kilobytes rounded up, and %2 is the stored count: 1025 bytes and 40
// submissions read as 2 kB and 40.
inline const QString kSaveSize = QStringLiteral("Velikost souboru: %1 kB, %2 podání");
// %1 is the saved path with native separators, shown on the line below.
inline const QString kSaveDone = QStringLiteral("Podání uloženo do souboru\r%1");
// WriteWholeFile appends "\r" and the device's reason when one is known; %1 is the path with
// native separators.
inline const QString kSaveWriteError = QStringLiteral("Soubor %1 nelze zapsat.");
// SaveSubmissionToFile wraps the text of any exception it catches into %1, including the SaveError
// messages above.
inline const QString kSaveFailed = QStringLiteral("Chyba při ukládání podání:\r%1");

} // namespace orvina::texts
