#pragma once
// What the agency forms share around their check: the mandatory-field table, the questions of
// "Kontrola vyplnění", and the rules of what a save writes into the check mark `modif`.
#include "records/Firma.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

namespace orvina {

// One finding of a check: the box (its tag) and the text; an empty text means a required box is empty.
struct FormError {
    int tag = 0;
    QString text;
    bool operator==(const FormError&) const = default;
};

// The mandatory-field table of a form ("k_eldp", "k_prodhl"): tag -> required, with the box names.
class MandatoryTable {
public:
    // `kinds` 0: one flag "pov" per tag; else one flag per kind of action, "pov_1" ... Raises on
    // database errors.
    void load(const QString& table, int kinds = 0, db::Attachment& database = appDatabase());
    // A missing tag is not required; `kind` 0 is the single flag.
    bool isRequired(int tag, int kind = 0) const { return m_required.value(tag).value(kind, false); }
    // The box name for a question: "?" when the table has none, empty when the lookup fails.
    QString boxName(int tag, db::Attachment& database = appDatabase()) const;

private:
    QString m_table;
    QHash<int, QList<bool>> m_required; // by tag: the flag of each kind (index 0: the single one)
};

// The questions after a check, one per error: Yes stops to let the user mend the box, No goes on,
// Cancel ends the questions with the answer to save.
struct CheckAnswer {
    bool save = true; // the form is to be saved
    int focusTag = 0; // the box to mend (after Yes), 0: none
};
CheckAnswer askAboutErrors(const QList<FormError>& errors, const std::function<QString(int tag)>& boxName);

// Identity numbers as the agency checks them; an empty text passes (the mandatory table decides).
// An organisation's IČO: at most 8 digits (shorter ones count with leading zeros), the last one the
// weighted mod-11 check digit of the first seven.
bool IcoCheckDigitOk(const QString& ico);
// A birth number, blanks and one "/" allowed: 10 digits divisible by 11 (or, for numbers issued
// before 1985, remainder 10 with the check digit 0); 9 digits only for births before 1954.
bool BirthNumberOk(const QString& rodcis);

// One period line of a sheet: its row and its first and last day.
struct PeriodLine {
    int row = 0;
    QDate from, to;
};
// Each line that shares a day with an earlier one, with that earlier row: (row, earlier row). Lines
// without a valid span (a missing date, from after to) are left out; adjacent lines do not overlap.
QList<std::pair<int, int>> OverlappingLines(const QList<PeriodLine>& lines);

// What a save writes into `modif` and when printing saves: the mark changes only when the data
// changed or a check ran in this window, so printing never downgrades a checked person (1) or the
// agency's error mark (2).
class FormSaveRules {
public:
    void loaded(int storedModif);
    void setChanged(bool changed);
    bool changed() const { return m_changed; }
    void checked(bool passed);
    bool checkResult() const { return m_checkResult; }
    bool checkRan() const { return m_checkRan; }
    // Not checked since the last change (0), or the result of the last check.
    int modifToStore() const { return m_modif; }
    // Printing saves only what was changed since the last save.
    bool printSaves() const { return m_changed; }
    // After a save wrote modifToStore().
    void saved() { m_changed = false; }

private:
    int m_modif = 0;
    bool m_changed = false;
    bool m_checkRan = false;
    bool m_checkResult = false;
};

} // namespace orvina
