#pragma once
// What the person editor loads, checks and writes: the identity columns common to both agendas and
// the note. Saving never overwrites another workstation's change unseen.
#include "forms/EditorLogic.h"
#include "records/RowSnapshot.h"

#include <QDate>
#include <QString>
#include <optional>

namespace orvina {

// The person editor's fields, as typed.
struct PersonForm {
    enum Field { Prijmeni = 1, Datumnar };
    QString cisprac, rodcis, ppv, prijmeni, jmeno, titul, ulice, cp, obec, psc, rodprijm, mistonar;
    QDate datumnar;                  // null: empty
    bool datumnarUnreadable = false; // something was typed that is no date
    // The note to write; none leaves the stored note as it is.
    std::optional<QString> poznamka;
};

namespace personedit {

// The postal code as the editor shows it: FormatPsc of the digits in agenda 1, as stored in agenda 2.
QString ShownPsc(int agenda, const QString& stored);
// The postal code as it is stored: FormatPsc of the digits (agenda 1) or the trimmed text; null
// when empty.
QVariant StoredPsc(int agenda, const QString& typed);
// The birth number as it is stored: the slash that clerks type after the sixth digit goes, so that
// "855315/1002" keeps all ten digits.
QString StoredRodcis(const QString& typed);
// Whether the postal-code button opens the state picker first (agenda 1, a three-character code).
bool PicksState(int agenda, const QString& typed);
// The note of a person; "Chyba" when the read fails.
QString LoadNote(int agenda, int personId, db::Attachment& database = appDatabase());

} // namespace personedit

// One person of a file in the editor.
class PersonRecord {
public:
    PersonRecord(int agenda, int fileId, int personId);

    // Reads the identity columns; a person that is not found is new: every field empty, the birth
    // date too (a default date would pass every later check unnoticed). Returns the fields.
    PersonForm Load(db::Attachment& database = appDatabase());
    bool isNew() const { return m_id == 0; }
    int id() const { return m_id; }
    int agenda() const { return m_agenda; }

    // Checks the surname and the birth date (unless read-only) and saves in one transaction: a new person takes its id
    // from GR_ID and is inserted while the file is still editable; a loaded one gets the columns that changed, while
    // they still hold what was loaded. Read-only writes the note only. The field that stopped the save, or none when
    // saved. Database errors and ConcurrentChangeError roll back and are passed on; the record then
    // stays as it was, so that the same fields can be saved again.
    std::optional<FieldError> Save(const PersonForm& form, bool readOnly, db::Attachment& database = appDatabase());

    // The person's note, kept so that a changed note is saved only over the note read here;
    // "Chyba" when the read fails.
    QString LoadNote(db::Attachment& database = appDatabase());
    // "Surname First (birth number)" as loaded, for the messages about this person.
    QString displayName() const;
    // Whether the loaded person is still stored (false when the read fails).
    bool stillStored(db::Attachment& database = appDatabase()) const;

private:
    QVariantMap heldValues(const PersonForm& form) const;

    int m_agenda;
    int m_fileId;
    int m_id;
    PersonForm m_loaded;
    RowSnapshot m_snapshot;
};

} // namespace orvina
