/*
 * Holds the portal's user-visible strings as inline QString constants, so each has a single
 * definition across translation units. Numbered markers from %1 to %4 are filled by callers with
 * QString::arg, lowest marker first, and a carriage return marks a line break inside a text.
 * SessionView builds its views and stored failure texts from the kProgress entries and the outcome
 * texts near the end. TTicTac fills kListClosing and kListSending with its row of dots.
 */
#pragma once
// Texts of the portal messages that the user sees.
#include <QString>

namespace orvina::portal::texts {

// Names of the message kinds, shown in messages as they are.
inline const QString kSubmissionRequest = QStringLiteral("SUBMISSION_REQUEST");
// These are the request, acknowledgement, poll, error and response names of the submission
// exchange, followed by the names for deletion and data retrieval.
inline const QString kSubmissionAcknowledgement = QStringLiteral("SUBMISSION_ACKNOWLEDGEMENT");
inline const QString kSubmissionPoll = QStringLiteral("SUBMISSION_POLL");
inline const QString kSubmissionError = QStringLiteral("SUBMISSION_ERROR");
inline const QString kSubmissionResponse = QStringLiteral("SUBMISSION_RESPONSE");
inline const QString kDeleteRequest = QStringLiteral("DELETE_REQUEST");
inline const QString kDeleteAcknowledgement = QStringLiteral("DELETE_ACKNOWLEDGEMENT");
inline const QString kDeleteResponse = QStringLiteral("DELETE_RESPONSE");
inline const QString kDataRequest = QStringLiteral("DATA_REQUEST");
inline const QString kDataResponse = QStringLiteral("DATA_RESPONSE");
inline const QString kUnknownMsgType = QStringLiteral("UNKNOWN_MSG_TYPE");

// The portal's status of a submission as the list shows it; other statuses are shown as they come.
inline const QString kStatusRejected = QStringLiteral("Odmítnuto (chyba podání)");
inline const QString kStatusAccepted = QStringLiteral("Zpracováno");
inline const QString kStatusInProgress = QStringLiteral("Zpracovává se");

// Names of the GovTalk error types, English and Czech.
inline const QString kErrorFatal = QStringLiteral("Fatal");
inline const QString kErrorRecoverable = QStringLiteral("Recoverable");
inline const QString kErrorBusiness = QStringLiteral("Business");
inline const QString kErrorWarning = QStringLiteral("Warning");
inline const QString kErrorUnknown = QStringLiteral("Unknown");
// The Czech names follow the English ones in the same order, so kErrorFatal pairs with
// kErrorFatalCz and so on down to Unknown.
inline const QString kErrorFatalCz = QStringLiteral("Kritická");
inline const QString kErrorRecoverableCz = QStringLiteral("Odstranitelná");
inline const QString kErrorBusinessCz = QStringLiteral("Logická");
inline const QString kErrorWarningCz = QStringLiteral("Varování");
inline const QString kErrorUnknownCz = QStringLiteral("Neznámá");

// Default captions of the agency's protocol columns.
inline const QString kCaptionCol1 = QStringLiteral("Rodné číslo");
// Together with kCaptionCol1, these caption the agency's protocol table; kCaptionResult and
// kCaptionErrMsg head the result and errMsg columns that ProtocolLines reads.
inline const QString kCaptionCol2 = QStringLiteral("Typ e-podání");
inline const QString kCaptionCol3 = QStringLiteral("Rok resp. období");
inline const QString kCaptionResult = QStringLiteral("Status");
inline const QString kCaptionErrMsg = QStringLiteral("Popis chyby");

// Why a received document was not read.
inline const QString kDocumentTypeRefused =
    QStringLiteral("Dokument obsahuje deklaraci typu dokumentu (DOCTYPE), kterou program z bezpečnostních důvodů "
                   "nepřijímá.");
// %1 takes the size limit in megabytes; the unit follows the marker in the text.
inline const QString kDocumentTooLarge = QStringLiteral("Dokument je větší než %1 MB.");
// %1 takes the configured portal address, shown in quotes; the text also names the settings page
// where the address is changed.
inline const QString kPlainHttpRefused =
    QStringLiteral("Adresa Portálu veřejné správy \"%1\" nepoužívá šifrované spojení (https). Heslo k Portálu by "
                   "bylo odesláno nešifrovaně, proto program komunikaci nezahájí. Opravte adresu v nastavení "
                   "(Nastavení - PVS).");
inline const QString kFileSentElsewhere =
    QStringLiteral("Soubor podání právě odesílá jiná pracovní stanice, nebo byl mezitím odeslán či změněn. "
                   "Podání nebylo odesláno.");
inline const QString kFileChangedDuringSession =
    QStringLiteral("Soubor podání byl během komunikace s Portálem veřejné správy změněn na jiné pracovní stanici "
                   "(zamčen, odemčen nebo odstraněn); výsledek komunikace k němu nebyl uložen.");
// kProgressPossiblyDelivered is the short progress line; kPossiblyDelivered below is its long
// text, where a carriage return separates the situation from what the user should check and do.
inline const QString kProgressPossiblyDelivered = QStringLiteral("Převzetí podání nebylo potvrzeno");
inline const QString kPossiblyDelivered =
    QStringLiteral("Odesílání podání nebylo dokončeno: komunikace s Portálem veřejné správy skončila dříve, než "
                   "Portál potvrdil převzetí podání (nebo soubor právě odesílá jiná pracovní stanice). Podání "
                   "mohlo na Portál dorazit.\rOvěřte v seznamu podání na Portálu, zda podání dorazilo. Pokud ano, "
                   "soubor zamkněte (Zamknout); pokud ne, soubor odemkněte (Odemknout) a odešlete jej znovu.");
inline const QString kAnswerFolderFailed = QStringLiteral("Složku \"%1\" pro zobrazení odpovědi nelze vytvořit.");
inline const QString kAnswerTooLarge = QStringLiteral("Odpověď serveru je větší než %1 MB, její příjem byl ukončen.");

// Failures of the XML library while building or reading a message.
inline const QString kXmlOutOfMemory = QStringLiteral("Knihovna XML nemá dost paměti.");
inline const QString kXPathFailed = QStringLiteral("Výraz XPath \"%1\" nelze vyhodnotit.");
// %1 follows a U+ prefix, so it takes the hexadecimal digits of the code point.
inline const QString kCharacterNotInXml = QStringLiteral("Znak U+%1 nelze zapsat do dokumentu XML.");
// Two markers: the field name, then its raw value, both shown in quotes.
inline const QString kProtocolFieldNotNumber = QStringLiteral("Položka \"%1\" protokolu není číslo: \"%2\".");

// The transfer of a conversation.
inline const QString kThreadException = QStringLiteral("%1 (%2, %3, %4)");
// kThreadException above has no words of its own: it is a main text followed by three values in
// parentheses, all supplied by the caller.
inline const QString kRequestNotBuilt = QStringLiteral("Zprávu pro Portál veřejné správy nelze sestavit.");
// %1 takes the kind of the message that was received.
inline const QString kUnexpectedAnswer =
    QStringLiteral("Odpověď Portálu veřejné správy není očekávaná zpráva (druh zprávy %1).");
// %1 takes the address the portal supplied and ends the sentence without quotes.
inline const QString kEndPointRefused =
    QStringLiteral("Portál veřejné správy uvedl pro další zprávy adresu, kterou program nepoužije: %1");
// %1 takes the server, and %2 takes the error reported for the certificate or the TLS exchange.
inline const QString kTlsFailed =
    QStringLiteral("Zabezpečené spojení se serverem %1 nelze ověřit (certifikát serveru nebo protokol TLS): %2");

// The connection test of the Internet settings page.
inline const QString kConnectionTestRunning = QStringLiteral("Probíhá test připojení...");
// %1 is written directly before ms, so it takes a bare number of milliseconds.
inline const QString kConnectionTestPassed = QStringLiteral("Test připojení skončil úspěšně. Čas odezvy: %1ms.");
inline const QString kConnectionTestFailed =
    QStringLiteral("Ani jeden ze dvou možných serverů není dostupný. Kód chyby: %1. Zkontrolujte nastavení "
                   "připojení k Internetu.");
// The caption of the proxy check box, for Linux: the environment takes the place of the Windows setting.
inline const QString kProxyFromSystem = QStringLiteral("Převzít nastavení proxy z &prostředí systému");

// The list of submissions on the portal: progress of one exchange.
inline const QString kListDone = QStringLiteral("Komunikace ukončena");
inline const QString kListBroken = QStringLiteral("Komunikace přerušena");
// kListClosing and kListSending receive the row of dots built by TTicTac::tick; the closing text
// is chosen while aborting.
inline const QString kListClosing = QStringLiteral("Ukončování spojení %1");
inline const QString kListConnecting = QStringLiteral("Připojování...");
inline const QString kListSending = QStringLiteral("Odesílání a čekání na odezvu %1");
inline const QString kListQuerying = QStringLiteral("Dotazování...");
inline const QString kListWaiting = QStringLiteral("Čekání %1 sekund");
// Outcomes of an exchange of the list.
inline const QString kListUnexpectedAnswer =
    QStringLiteral("Neočekávaná odpověď Portálu veřejné správy.\r(Odpověď: %1.)");
// kListUnexpectedAnswer above puts the answer on its own line, in parentheses, after a carriage
// return.
inline const QString kListInternalServerError = QStringLiteral("Vnitřní chyba serveru (Internal Server Error)");
inline const QString kListTimeLimit =
    QStringLiteral("Portál veřejné správy neukončil komunikaci v časovém limitu %1 minut.");
// %1 takes the error number, and %2 takes what raised it.
inline const QString kListPortalError = QStringLiteral("Chyba Portálu veřejné správy č. %1, kterou vyvolal %2.");
// Uses the same layout as a session's stored HTTP failure text: the kProgressHttpError line, a
// carriage return, then the HTTP text.
inline const QString kListHttpError = QStringLiteral("Chyba http č. %1\r%2");
// Unlike kDocumentStructureError, the code sits between 0x and h, so %1 must already be
// hexadecimal; a plain int passed to arg would be written in decimal.
inline const QString kListStructureError =
    QStringLiteral("Chyba 0x%1h ve struktuře přijatého dokumentu na řádku %2, pozice %3.");
// %3 takes kListSummaryDeleted filled with a count, or an empty string; for example, 5, 3 and a
// suffix filled with 1 give Celkem 5 podání, 3 přijato, 1 vymazáno.
inline const QString kListSummary = QStringLiteral("Celkem %1 podání, %2 přijato%3");
inline const QString kListSummaryDeleted = QStringLiteral(", %1 vymazáno");
// %1 takes the reason the local files could not be matched.
inline const QString kListMatchFailed = QStringLiteral("Místní soubory nelze přiřadit: %1");

// The window of the list of submissions on the portal.
inline const QString kListWindowTitle = QStringLiteral("Přehled podání");
// Joins two parts with a spaced hyphen.
inline const QString kListCaption = QStringLiteral("%1 - %2");
// An ampersand marks the next letter as the keyboard mnemonic in Qt menus and buttons; entries
// without one, such as kActBreak, get none.
inline const QString kActRefresh = QStringLiteral("&Načíst");
inline const QString kActDetail = QStringLiteral("&Podrobnosti");
inline const QString kActDelete = QStringLiteral("&Vymazat");
inline const QString kActBreak = QStringLiteral("Přerušit");
inline const QString kActXml = QStringLiteral("&XML");
inline const QString kActReportList = QStringLiteral("Přehled podání");
inline const QString kActSound = QStringLiteral("Zvukové efekty");
inline const QString kColumnDate = QStringLiteral("Datum podání");
inline const QString kColumnStatus = QStringLiteral("Status");
inline const QString kColumnCorrId = QStringLiteral("Korelační číslo");
inline const QString kColumnFile = QStringLiteral("Soubor");
inline const QString kColumnFirma = QStringLiteral("Organizace");
inline const QString kColumnType = QStringLiteral("Typ");
inline const QString kStatusPage = QStringLiteral("Status");
inline const QString kTabDescription = QStringLiteral("Popis");
inline const QString kTabDetail = QStringLiteral("Detail");
// A doubled carriage return leaves a blank line between the question and the note in parentheses;
// the note's later lines start with a space.
inline const QString kDeleteQuestion =
    QStringLiteral("Opravdu vymazat podání ze serveru Portálu veřejné správy?\r\r(Vymazáním odstraníte podání, dočasně "
                   "uložené na serveru PVS.\r Vymazání nijak neovlivní podání ani jeho stav u ČSSZ.\r Pokud podání "
                   "nevymažete, bude odstraněno automaticky\r asi za dva měsíce.)");
inline const QString kAnswerNotWritten = QStringLiteral("Odpověď portálu nelze uložit do souboru: %1");

// The sending session: the progress line of each status and the texts of its outcome.
inline const QString kProgressStarted = QStringLiteral("Inicializace");
// %1 takes the endpoint's host, or the whole endpoint when it has no host, as LiveView passes it.
inline const QString kProgressConnecting = QStringLiteral("Připojování k %1");
// %1 is the number of kilobytes written so far, and %2 is the submission's total.
inline const QString kProgressSending = QStringLiteral("Odesílání podání (%1kB/%2kB)");
inline const QString kProgressWaiting = QStringLiteral("Čekání na odpověď");
// %1 takes the HTTP code of the failed attempt.
inline const QString kProgressRetrying = QStringLiteral("Opakování pokusu po chybě http č. %1");
// %1 takes the feeder's poll countdown.
inline const QString kProgressPollIn = QStringLiteral("Opakování dotazu za %1 sekund");
inline const QString kProgressAccepted = QStringLiteral("Podání bylo úspěšně převzato");
// LiveView, PortalErrorView and StoredFailureView all use this for the progress line and the first
// line of the description; a stored portal error without a number shows 0.
inline const QString kProgressPortalError = QStringLiteral("Chyba Portálu veřejné správy č. %1");
inline const QString kProgressHttpError = QStringLiteral("Chyba http č. %1");
inline const QString kProgressBadAnswer = QStringLiteral("Chyba dekódování přijatého dokumentu");
inline const QString kProgressException = QStringLiteral("Neočekávaná chyba");
inline const QString kProgressTimeLimit = QStringLiteral("Vypršel časový limit %1 minut");
inline const QString kProgressStopped = QStringLiteral("Spojení přerušeno uživatelem");
// DurationText fills %1 with whole minutes and %2 with seconds padded to two digits, so 65 s shows
// as 1:05.
inline const QString kDuration = QStringLiteral("%1:%2");
// Shown as the simple text of every status that is still running; its carriage return starts the
// second paragraph.
inline const QString kSendingHint =
    QStringLiteral("Pokud server Portálu veřejné správy delší dobu neodpovídá, můžete komunikaci přerušit a stav "
                   "podání zjistit později nebo stav nastavit ručně.\rZatímco bude probíhat čekání na odpověď PVS, "
                   "můžete upravovat jiný soubor podání a čekání na odpověď poběží v pozadí.");
// %1 takes StampText of the file's send time.
inline const QString kAcceptedWithStamp = QStringLiteral("Podání bylo úspěšně převzato s časovým razítkem %1.");
inline const QString kUnknownPortalError = QStringLiteral("Neznámá chyba Portálu veřejné správy číslo %1.");
// %1 takes the agency's number; %2 and %3, the agency's text and the listed sentence, are filled
// in one call, with the sentence placed after a carriage return.
inline const QString kAgencyError = QStringLiteral("Chyba číslo %1: %2\r%3");
// All three markers take decimal ints from structureText.
inline const QString kDocumentStructureError =
    QStringLiteral("Chyba %1 ve struktuře přijatého dokumentu na řádku %2, pozice %3.");
inline const QString kUnexpectedError =
    QStringLiteral("Při komunikaci s Portálem veřejné správy došlo k neočekávané chybě:\r%1");
// kTimeLimitText and kStoppedText are the simple texts for the two kinds of stop;
// StoredFailureView sets them from the status alone, so they need not be stored.
inline const QString kTimeLimitText = QStringLiteral("Při komunikaci s Portálem veřejné správy vypršel časový limit. "
                                                     "Převzetí podání nebylo možné ověřit.");
inline const QString kStoppedText = QStringLiteral("Komunikace s Portálem veřejné správy byla přerušena uživatelem. "
                                                   "Převzetí podání nebylo možné ověřit.");
// Starting a session and storing its outcome.
inline const QString kNoStoredSubmission = QStringLiteral("Soubor podání \"%1\" nemá uložené podání.");
inline const QString kStoredSubmissionBroken = QStringLiteral("Uložené podání souboru \"%1\" nelze přečíst.");
inline const QString kNoCorrelationId = QStringLiteral("Soubor podání \"%1\" nemá korelační číslo.");
inline const QString kOutcomeNotStored =
    QStringLiteral("Výsledek komunikace s Portálem veřejné správy se nepodařilo uložit do databáze:\r%1");

// The file panel and the sending panel.
inline const QString kPanelProgress = QStringLiteral("Průběh podání");
inline const QString kPanelDuration = QStringLiteral("Trvání");
inline const QString kColumnMessage = QStringLiteral("Popis");
inline const QString kFileName = QStringLiteral("Název");
inline const QString kFileState = QStringLiteral("Stav");
inline const QString kFileCorrid = QStringLiteral("Korelační číslo");
inline const QString kFileYear = QStringLiteral("Za rok");
inline const QString kFileCollection = QStringLiteral("Sběr");
// These angle-bracketed values appear in the correlation number column when there is no number to
// show: kCorridUnknown when it cannot be found, kCorridNotYet before one is assigned.
inline const QString kCorridUnknown = QStringLiteral("<nelze zjistit>");
inline const QString kCorridNotYet = QStringLiteral("<dosud nepřiděleno>");
inline const QString kStateEditing = QStringLiteral("v úpravě");
// Unlike the list window's actions above, these action captions carry no ampersand.
inline const QString kActPrintProtocol = QStringLiteral("Chybový protokol");
inline const QString kActPrintSupplement = QStringLiteral("Doplnění podání");
inline const QString kActPrintOpis = QStringLiteral("Opis souboru podání");
inline const QString kActPrintPrehled = QStringLiteral("Přehled souboru podání");
inline const QString kActNew = QStringLiteral("Nový");
inline const QString kActEdit = QStringLiteral("Upravit");
inline const QString kActRemoveFile = QStringLiteral("Odstranit");
inline const QString kActLock = QStringLiteral("Zamknout");
inline const QString kActUnlock = QStringLiteral("Odemknout");
inline const QString kActSend = QStringLiteral("Odeslání");
inline const QString kActSave = QStringLiteral("Uložení");
inline const QString kActState = QStringLiteral("Stav");
inline const QString kActShowXml = QStringLiteral("Odpověď PVS");
inline const QString kPrintPending = QStringLiteral("Tisk této sestavy zatím není k dispozici.");

} // namespace orvina::portal::texts
