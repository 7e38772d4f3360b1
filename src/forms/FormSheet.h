#pragma once
// What the agency forms share without their windows: the texts of the boxes (keyed by the field
// table's names), the person and employer parts, loading a record, the check and its questions,
// the save with its print rules, the print time and the agency's messages. A form adds its record
// part, its marks and its findings.
#include "forms/FormCheck.h"
#include "forms/FormLayout.h"
#include "records/RowSnapshot.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <utility>

namespace orvina {

class TFirma;
class TSoubor;

class FormSheet {
public:
    enum class SaveKind { User, Print };
    // Whether a box is enabled in the window; the check looks only at enabled ones.
    using EnabledFn = std::function<bool(const FormField&)>;

    virtual ~FormSheet() = default;

    const FormLayout& layout() const { return m_layout; }

    // The file decides the read-only mode (and what else the form takes from it); the organisation
    // fills the employer part.
    virtual void setFile(const TSoubor& file) = 0;
    virtual void setFirma(const TFirma* firma) = 0;

    // Reads the mandatory-field table once; raises on database errors.
    void loadMandatoryTable();
    // Clears the person and record part; on a read error tells the user and returns false.
    bool load(int personId);
    // The same from a row read already (upper-case column names, as db::Query::row() gives them).
    void loadRow(const QVariantMap& row);
    // After the person editor: the person part read again, the record part as typed. On a read error
    // tells the user and returns false.
    bool reloadPerson();
    void clearRecord();
    // 1 for the ELDP sheet, 2 for the PRODHL form.
    int agenda() const;

    int personId() const { return m_personId; }
    int fileId() const { return m_fileId; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool recordLoaded() const { return m_recordLoaded; }
    const QString& rodcis() const { return m_rodcis; }
    QDateTime printed() const { return m_printed; } // invalid: never printed
    QString printedText() const;                    // "d.m.yyyy", empty when never printed

    QString text(const QString& name) const { return m_texts.value(name); }
    void setText(const QString& name, const QString& text) { m_texts.insert(name, text); }
    const QHash<QString, QString>& texts() const { return m_texts; }

    FormSaveRules& rules() { return m_rules; }
    const FormSaveRules& rules() const { return m_rules; }
    bool checkResult() const { return m_rules.checkResult(); }

    // Live marks: whether a box's text is to be shown as wrong.
    virtual bool isMarked(const FormField&, const QString&) const { return false; }
    // Whether the box's tag must be filled (for the form's current kind of action).
    virtual bool isRequired(int tag) const { return m_mandatory.isRequired(tag); }
    // The findings in the check's order.
    virtual QList<FormError> collectErrors(const EnabledFn& enabled) const = 0;
    // What the check finds on the boxes as they are, in its order, without questions (it may fill a
    // box first, as the drawing-up date).
    QList<FormError> findings(const EnabledFn& enabled);
    // The same for the form as the window shows a person of a file being edited.
    QList<FormError> findings();
    // The text of a finding; a required box left empty has none of its own.
    static QString findingText(const FormError& error);
    // The box's name for people: the form table's name, else the field's own.
    QString fieldName(int tag) const;
    // Collects, records the result (passed only when nothing was found) and asks about each finding.
    CheckAnswer check(const EnabledFn& enabled);
    // Writes the boxes that changed since loading (and the check mark when it changed), only while
    // the stored row still holds what was loaded; read-only writes nothing; printing writes only
    // changes and never stores a drawing-up date the user did not give. On a database error tells
    // the user, keeps every text and the changed flag, and returns false. When another workstation
    // changed the person meanwhile, says who and offers to read the person again; takeReloaded()
    // then tells the window to show the stored texts.
    bool save(SaveKind kind);
    bool takeReloaded() { return std::exchange(m_reloaded, false); }
    // "Surname First (birth number)" of the loaded person.
    QString personName() const;
    // Stores the print time (errors are rolled back silently).
    void storePrintTime(const QDateTime& when);
    // The agency's messages for this person from the last protocol.
    QStringList agencyErrors() const;
    // The box name of the mandatory table, else the box's caption on the form.
    QString boxName(int tag) const;

    // The columns a save may write (the program's own column names only).
    QStringList savedColumns() const;

    // Shared formats: "d.M.yyyy" of a date column (empty for NULL), a birth number split 3-3-4.
    static QString dateText(const QVariant& value);
    static QString splitRodCis(const QString& rodcis);

protected:
    // `kinds`: 0 for one mandatory flag per box, else the number of kinds of action with a flag each.
    FormSheet(const FormLayout& layout, const QString& personTable, const QString& mandatoryTable, int kinds,
              db::Attachment& database);

    // The employer part from the organisation's values by column.
    void setEmployer(const QHash<QString, QString>& byColumn);
    void setFileId(int fileId) { m_fileId = fileId; }

    // A box of the record part: saved and enabled with it.
    virtual bool isRecordField(const FormField& f) const { return f.part() == 2 && f.isInput(); }
    // Whether the save writes this record box (default: every record box).
    virtual bool isSaved(const FormField& f) const { return isRecordField(f); }
    // The person part's text of a display box (default: the trimmed column).
    virtual QString personText(const FormField& f, const QVariantMap& row) const;
    virtual void fillRecord(const QVariantMap& row) = 0;
    // What the save binds for a record box.
    virtual QVariant boundValue(const FormField& f) const = 0;
    // Runs before the check collects its findings.
    virtual void beforeCheck() {}
    // The saved values as loaded, which a save compares with: a box that shows a stored value in a
    // normalised form takes the stored one here, so that the first save writes the normalisation.
    virtual void storedInHeld(QVariantMap& held, const QVariantMap& row) const
    {
        Q_UNUSED(held);
        Q_UNUSED(row);
    }
    // The findings every form shares, after its own: a birth number that fails its checksum, and an
    // employer's Czech IČO (no other country of the IČO given) with a wrong check digit.
    void appendIdentityErrors(QList<FormError>& errors) const;
    // The drawing-up date box: today's date when nothing is stored.
    void fillDrawingUpDate(const QVariant& stored);
    static QVariant columnValue(const QVariantMap& row, const QString& column);
    // Whether a code-list table holds the code in the column; each table is read once, and a failed
    // read knows every code (the check then asks the database again or lets it pass).
    bool isCodeInTable(const QString& table, const QString& column, const QString& code) const;

    db::Attachment& m_database;
    MandatoryTable m_mandatory;
    QHash<QString, QString> m_texts;
    FormSaveRules m_rules;
    bool m_readOnly = false;

private:
    // The person part, the birth number and the name from a row of the person table.
    void takePerson(const QVariantMap& row);
    // The saved columns as the boxes bind them, with the check mark.
    QVariantMap heldValues() const;
    void fill(const QVariantMap& row);
    bool personStillStored() const;

    const FormLayout& m_layout;
    RowSnapshot m_snapshot;
    bool m_reloaded = false;
    QString m_personName;
    QString m_personTable;
    QString m_mandatoryTable;
    int m_mandatoryKinds = 0;
    bool m_mandatoryLoaded = false;
    int m_personId = 0;
    int m_fileId = 0;
    bool m_recordLoaded = false;
    QString m_rodcis;
    QString m_icoCountry; // the organisation's country of its IČO, empty: none given
    QDateTime m_printed;
    const FormField* m_vyhot = nullptr;               // the drawing-up date box
    bool m_vyhotWasEmpty = false;                     // the stored drawing-up date was NULL
    QString m_vyhotDefault;                           // the date shown instead
    mutable QHash<QString, QSet<QString>> m_codeSets; // by table, for the live marks
};

// The program's message, and the server's own words when the database refused.
QString withDbError(const QString& message, const std::exception& e);

} // namespace orvina
