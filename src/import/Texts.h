/*
 * User-visible Czech texts of the DBF and XML imports, the wizard and its pages, the default name
 * settings and the command line, as inline constants, so every file including this header shares
 * one object for each. Callers fill %1, %2 and the rest with QString::arg. A '\r' separates the
 * parts of a message, and ReldpReader puts the same character between the path and the reason.
 */
#pragma once
// Texts of the imports and the import wizard that the user sees.
#include <QList>
#include <QString>
#include <utility>

namespace orvina::texts::import {

// DBF import
inline const QString kDbfCaption = QStringLiteral("Import dbf");
// %1 is shown in quotes and %2 in parentheses on lines of their own.
inline const QString kDbfOpenError = QStringLiteral("Chyba čtení DBF souboru: \r\"%1\" \r(%2) ");
// %1 is the table's version; %2 and %3 bound the versions required.
inline const QString kDbfVersionError =
    QStringLiteral("Nesprávná verze DBF souboru (%1).\rJe vyžadována verze %2 až %3.");
// %2 follows after an empty line, made by the two '\r'.
inline const QString kDbfFieldError = QStringLiteral("Chyba formátu položky %1.\r\r%2");
// A column of the table as the user knows it: its caption on the forms, the table's own name after it.
inline const QString kDbfFieldNamed = QStringLiteral("\"%1\" (sloupec %2)");
// Used where a column has no caption; kDbfFieldNamed puts the caption first and the table's own
// name second.
inline const QString kDbfFieldUnnamed = QStringLiteral("\"%1\"");
// It has no placeholder and ends in two '\r', so the detail the caller appends follows after an
// empty line.
inline const QString kDbfStructureError = QStringLiteral("Nesouhlasí struktura DBF souboru.\r\r");
// %1 is the missing field.
inline const QString kDbfMissingField = QStringLiteral("Položka %1 v tabulce chybí.");
// The captions of the payroll tables' columns (the person table's own names).
inline const QList<std::pair<const char*, QString>> kDbfFieldCaptions = {
    {"rodcis", QStringLiteral("Rodné číslo")},
    {"prijmeni", QStringLiteral("Příjmení")},
    {"jmeno", QStringLiteral("Jméno")},
    {"titul", QStringLiteral("Titul")},
    {"datumnar", QStringLiteral("Datum narození")},
    {"ulice", QStringLiteral("Ulice")},
    {"cp", QStringLiteral("Číslo domu")},
    {"obec", QStringLiteral("Obec")},
    {"psc", QStringLiteral("PSČ")},
    {"rodprijm", QStringLiteral("Rodné příjmení")},
    {"mistonar", QStringLiteral("Místo narození")},
    {"cisprac", QStringLiteral("Osobní číslo")},
    {"akce", QStringLiteral("Druh akce")},
    {"typeldp", QStringLiteral("Typ ELDP")},
    {"opravazedne", QStringLiteral("Oprava ze dne")},
    {"vcinod", QStringLiteral("Zahájení výdělečné činnosti")},
    {"datumvyhot", QStringLiteral("Datum vyhotovení")},
    {"prijem", QStringLiteral("Hrubý měsíční příjem")},
    {"jobfrom", QStringLiteral("Zaměstnán od")},
    {"jobto", QStringLiteral("Zaměstnán do")},
};
// %1 is the code page given; the examples are two of CodePageChoices' entries.
inline const QString kUnknownCodePage =
    QStringLiteral("Kódová stránka \"%1\" neexistuje nebo nemá jeden bajt na znak (např. windows-1250, IBM852).");
// %1 is the record and %2 the reason.
inline const QString kDbfRecordUnreadable = QStringLiteral("Záznam %1 nelze přečíst: %2");
// A "description|patterns" pair; FileFilter joins it to kXmlFilter with one more '|'.
inline const QString kDbfFilter = QStringLiteral("Dbf soubory (*.dbf *.DBF)|*.dbf;*.DBF");
// The record and the value that failed, under the field's message.
inline const QString kRecordValue = QStringLiteral("Záznam %1: hodnota \"%2\" %3");
// The three texts below start in lower case because they fill kRecordValue's %3.
inline const QString kNotADate = QStringLiteral("není platné datum.");
inline const QString kNotAWholeNumber = QStringLiteral("není celé číslo.");
inline const QString kEmptyDate = QStringLiteral("chybí datum.");
// %2 is the detail, after an empty line.
inline const QString kRecordNotStored = QStringLiteral("Záznam %1 nelze uložit.\r\r%2");

// XML import
inline const QString kXmlCaption = QStringLiteral("Import XML");
inline const QString kXmlCheckCaption = QStringLiteral("Import XML - kontrola souborů");
inline const QString kXmlSicknessRefused =
    QStringLiteral("Do agendy Nemocenské pojištění nelze importovat z formátu XML.");
// It has no placeholder; the '\r' puts the second sentence on a line of its own.
inline const QString kXmlWrongOrganisation = QStringLiteral("Nesouhlasí IČ a VS organizace.\rImport nelze provést.");
// %1 is the file and %2 the year.
inline const QString kXmlNoPersonsOfYear = QStringLiteral("Soubor %1 neobsahuje žádný ELDP pro rok %2.");
inline const QString kXmlNoPersonsOfYearInAny =
    QStringLiteral("Žádný z vybraných souborů neobsahuje ELDP pro rok %1. Nic nebylo naimportováno.");
inline const QString kXmlWarningCaption = QStringLiteral("Varování");
inline const QString kXmlFilter =
    QStringLiteral("Dokumenty ve formátu XML (*.xml)|*.xml;*.XML|Soubory Somrix|ELD?????.xml;ELD?????.XML");
// It ends in ": " so that the reason follows it directly; ErrorSink and failOnFirst both put it in
// front.
inline const QString kXmlLine = QStringLiteral("řádek %1: ");
// Raised for a DOCTYPE and for an entity reference alike.
inline const QString kXmlDoctypeRefused = QStringLiteral("Dokument s deklarací typu (DOCTYPE) nelze importovat.");
// Raised for files larger than the reader's limit of 1 GiB.
inline const QString kXmlTooLarge = QStringLiteral("Soubor je pro import příliš velký.");
// %1 the root element, %2 its namespace.
inline const QString kXmlForeignFormat =
    QStringLiteral("Dokument není ve formátu RELDP ani ELDP09 (kořenový element %1, jmenný prostor \"%2\").");
// %1 is the document, %2 its format and %3 the file's format.
inline const QString kXmlMixedFormats = QStringLiteral(
    "Dokument %1 je ve formátu %2, soubor je ve formátu %3.\rDokumenty jednoho importu musí mít formát souboru.");
// %1 is the schema's resource name, e.g. XSD_ELDP09.
inline const QString kXmlSchemaMissing = QStringLiteral("Schéma %1 chybí v knihovně prostředků.");
// Persons whose data the form cannot hold or whose values the program does not know.
inline const QString kXmlTooManyLines = QStringLiteral(
    "Pojištěnec %1 (%2) má %3 řádků období a %4 vyloučených dob; formulář pojme 3 a 2.\rImport nelze provést.");
inline const QString kXmlUnknownType =
    QStringLiteral("Pojištěnec %1 (%2) má neznámý typ ELDP \"%3\".\rImport nelze provést.");
inline const QString kXmlPersonNotStored = QStringLiteral("Pojištěnec %1 (%2) nelze uložit.\r\r%3");

// Both imports
inline const QString kImporting = QStringLiteral("Importuji %1. záznam z %2");
inline const QString kInterrupted = QStringLiteral("Import byl přerušen.");
inline const QString kInterruptedCaption = QStringLiteral("Import");
// The count decides the form of the verb and the noun: 1 / 2-4 / 0 and 5 and more.
inline const QString kImportedOne = QStringLiteral("Naimportován %1 záznam z %2.");
inline const QString kImportedFew = QStringLiteral("Naimportovány %1 záznamy z %2.");
inline const QString kImported = QStringLiteral("Naimportováno %1 záznamů z %2.");
inline const QString kCancel = QStringLiteral("Storno");
inline const QString kOk = QStringLiteral("OK");

// Wizard
inline const QString kWizardCaption = QStringLiteral("Průvodce importem");
// CheckDataFile fills %1 with kAndXml for the XML agenda and leaves it empty for the others.
inline const QString kWrongFormat =
    QStringLiteral("Tento formát souboru nelze pro import použít.\rPřípustné jsou pouze formáty Dbf%1.");
inline const QString kAndXml = QStringLiteral(" a Xml");
inline const QString kFileNotFound = QStringLiteral("Soubor \"%1\" nelze najít.");
inline const QString kDbfCheckError =
    QStringLiteral("Chyba čtení DBF souboru: \r\r%1\r\rZkontrolujte, jde-li o soubor se správnou strukturou. ");
// %1 is the file and %2 the folder.
inline const QString kZizaFileMissing = QStringLiteral(
    "Soubor %1 nebyl ve složce %2 nalezen. \rVyhledejte soubor k importu ručně nebo v nastavení opravte název složky "
    "programu Ziza a import opakujte.");
inline const QString kManyFilesDropped = QStringLiteral("Nelze importovat najednou více souborů.");
// %1 is kOrXml or empty, %2 the agenda's long name and %3 its table, followed by a literal ".DBF".
inline const QString kDataPageText = QStringLiteral(
    "Vyhledejte na disku soubor (DBF%1), jehož obsah chcete importovat do souboru podání agendy %2.\r\rPro snazší "
    "výběr můžete použít seznam dříve importovaných souborů. Položku vyberete ze seznamu poklepáním. Soubor lze také "
    "přímo přetáhnout z okna správce souborů.\r\r(Tip: Pro import z programu VELT Ziza vyberte soubor %3.DBF)");
inline const QString kOrXml = QStringLiteral(" nebo XML");

// Wizard pages
inline const QString kBack = QStringLiteral("< &Zpět");
inline const QString kNext = QStringLiteral("&Další >");
inline const QString kFinish = QStringLiteral("Do&končit");
inline const QString kHelp = QStringLiteral("Nápo&věda");
inline const QString kPageWelcome = QStringLiteral("Úvod");
inline const QString kPage1 = QStringLiteral("Agenda");
inline const QString kPageZiza = QStringLiteral("Rychlý výběr");
inline const QString kPage2 = QStringLiteral("Data");
inline const QString kPage3 = QStringLiteral("Import");
inline const QString kWelcomeText = QStringLiteral(
    "Průvodce vytvoří nový soubor podání a naimportuje do něj pojištěnce ze souboru mzdového programu (tabulka DBF "
    "programu VELT Ziza nebo dokumenty ELDP ve formátu XML).");
inline const QString kPage1Text = QStringLiteral(
    "Vyberte organizaci a agendu a zadejte název nového souboru podání, do kterého budou data naimportována.");
inline const QString kOrganisation = QStringLiteral("&Organizace:");
inline const QString kAgenda = QStringLiteral("&Agenda:");
inline const QString kFileName = QStringLiteral("&Soubor podání:");
inline const QString kYear = QStringLiteral("&Rok:");
inline const QString kCollection = QStringLiteral("&Hromadný sběr seznamu zaměstnanců");
inline const QString kZizaAutomatic =
    QStringLiteral("Automaticky vybrat odpovídající DBF soubor podle druhu agendy ze složky programu VELT Ziza");
inline const QString kZizaManual = QStringLiteral("Vybrat soubor s daty k importu ručně");
inline const QString kDataFile = QStringLiteral("&Soubor s daty k importu:");
inline const QString kHistory = QStringLiteral("Dří&ve importované soubory:");
inline const QString kCodePage = QStringLiteral("&Kódová stránka tabulky DBF:");
inline const QString kCodePageOfTable = QStringLiteral("podle značky v tabulce");
inline const QString kClearHistory = QStringLiteral("Vyprázdnit");
inline const QString kBrowse = QStringLiteral("...");
inline const QString kSummaryAgenda = QStringLiteral("Agenda:");
inline const QString kSummaryOrganisation = QStringLiteral("Organizace:");
inline const QString kSummaryFile = QStringLiteral("Soubor podání:");
inline const QString kSummaryData = QStringLiteral("%1 soubor s daty:");

// Settings page of the default file name
inline const QString kNameFormatLabel = QStringLiteral("Výchozí &název nového souboru podání:");
inline const QString kPreview = QStringLiteral("Ná&hled");
inline const QString kPreviewCaption = QStringLiteral("Náhled");
inline const QString kNameFormatNote = QStringLiteral(
    "Předvyplněný název nově vytvořeného souboru podání může obsahovat systémové datum a čas. Případný další text "
    "musí být uzavřen v uvozovkách. Popis formátovacích znaků a příklady jsou uvedeny v nápovědě.");
// The help topic opened from the name format page.
inline const QString kNameFormatHelp = QStringLiteral("datetime.htm>simple");

// Command line and runner
inline const QString kUnknownAgenda = QStringLiteral("Neznámá agenda %1.");
inline const QString kUnknownOrganisation = QStringLiteral("Organizace %1 neexistuje.");
inline const QString kUnknownFile = QStringLiteral("Soubor podání %1 neexistuje.");
// %1 is the file, shown in quotes.
inline const QString kFileReadOnly = QStringLiteral("Soubor podání \"%1\" je uzamčen, nelze do něj importovat.");
inline const QString kNoDataFile = QStringLiteral("Není zadán soubor s daty k importu.");

} // namespace orvina::texts::import
