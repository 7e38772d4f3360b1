#pragma once
// Texts of the agency's documents and of the checks made while building them.
#include <QString>

namespace orvina::texts {

// %1 the value as stored, %2 surname, %3 first name.
inline const QString kBadBirthDate = QStringLiteral("Chybné datum narození (%1) u pojištěnce %2 %3.");
// %1 "od" or "do", %2 the value, %3 surname, %4 first name.
inline const QString kBadPeriodDate = QStringLiteral("Chybné datum %1 (%2) u pojištěnce %3 %4.");
inline const QString kBadExclusionDate = QStringLiteral("Chybné datum vynětí %1 (%2) u pojištěnce %3 %4.");
inline const QString kBadCompletionDate = QStringLiteral("Chybné datum vyhotovení ELDP (%1)\ru pojištěnce %2 %3.");
inline const QString kBadActivityDate =
    QStringLiteral("Chybné datum výdělečné činnosti v organizaci (%1)\ru pojištěnce %2 %3.");
inline const QString kBadCorrectionDate = QStringLiteral("Chybné datum opravy ELDP ze dne (%1)\ru pojištěnce %2 %3.");
inline const QString kPeriodFrom = QStringLiteral("od");
inline const QString kPeriodTo = QStringLiteral("do");

// A postal code that is not a number cannot be written as one.
inline const QString kBadPersonPsc = QStringLiteral("Chybné PSČ (%1) u pojištěnce %2 %3.");
inline const QString kBadFirmaPsc = QStringLiteral("Chybné PSČ organizace (%1).");

// %1 the agenda number.
inline const QString kNoGenerator = QStringLiteral("Generátor pro typ souboru %1 není naprogramován.");

// The check of a finished document against its schema: %1 the person (or the document), %2 the
// element and attribute, %3 the schema's reason.
inline const QString kSchemaRefused = QStringLiteral("Pojištěnec %1: údaj %2 neodpovídá schématu dokumentu.\r%3");
inline const QString kSchemaRefusedDocument = QStringLiteral("Dokument: údaj %1 neodpovídá schématu dokumentu.\r%2");
inline const QString kSchemaUnreadable = QStringLiteral("Vytvořený dokument nelze přečíst: %1");
inline const QString kSchemaMissing = QStringLiteral("Schéma %1 chybí v knihovně prostředků.");
// The checks of the current pension format.
inline const QString kEldp09Exclusions =
    QStringLiteral("Pojištěnec %1: formát ELDP09 nemá doby vyloučení; vyplněné doby vyloučení nelze odeslat.");
inline const QString kEldp09TooMany = QStringLiteral(
    "Soubor má %1 pojištěnců, dokument ELDP09 jich pojme nejvýše %2.\rRozdělte soubor (kopírování a přesun "
    "pojištěnců do jiného souboru).");

} // namespace orvina::texts
