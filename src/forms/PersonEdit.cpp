/*
 * Moves one person between a row of the agenda's person table and the editor's PersonForm. Load
 * reads the identity columns and snapshots the values the form binds together with the stored
 * ones. Save rebuilds the bound values and passes them, with an insert statement and an optional
 * note, to RowSnapshot::save, which inserts a new row or writes the changed columns. The
 * personedit helpers normalise the postal code and the birth number the same way for showing and
 * for storing, so an untouched loaded value compares equal on save. m_loaded keeps the last loaded
 * or saved fields for read-only saves and for displayName.
 */
#include "forms/PersonEdit.h"

#include "core/Text.h"
#include "db/Fb.h"
#include "forms/Texts.h"
#include "records/Agenda.h"
#include "records/PersonRows.h"
#include "records/Zamestnanec.h"

namespace orvina {

namespace {
// The same thirteen columns that heldValues returns, so each bound value has its stored
// counterpart in the snapshot.
const QStringList kColumns{QStringLiteral("cisprac"),  QStringLiteral("rodcis"),   QStringLiteral("ppv"),
                           QStringLiteral("prijmeni"), QStringLiteral("jmeno"),    QStringLiteral("titul"),
                           QStringLiteral("ulice"),    QStringLiteral("obec"),     QStringLiteral("psc"),
                           QStringLiteral("cp"),       QStringLiteral("rodprijm"), QStringLiteral("mistonar"),
                           QStringLiteral("datumnar")};

} // namespace

namespace personedit {

QString ShownPsc(int agenda, const QString& stored)
{
    // Outside agenda 1 the stored text is shown unchanged.
    if (agenda != 1)
        return stored;
    return TZamestnanec::FormatPsc(firmaedit::PscDigits(stored).left(9).toInt());
}

QVariant StoredPsc(int agenda, const QString& typed)
{
    // Agenda 1 stores exactly what it shows, so a loaded code stays equal to its snapshot; empty
    // text becomes NULL.
    const QString text = agenda == 1 ? ShownPsc(1, typed) : kvTrim(typed);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QString StoredRodcis(const QString& typed)
{
    // Blanks are removed as well, so "855 315 1002" and "855315/1002" both give "8553151002".
    return kvTrim(typed).remove(QLatin1Char('/')).remove(QLatin1Char(' '));
}

bool PicksState(int agenda, const QString& typed)
{
    // The length is counted untrimmed, so a blank counts as a character.
    return agenda == 1 && typed.size() == 3;
}

QString LoadNote(int agenda, int personId, db::Attachment& database)
{
    return firmaedit::LoadNote(Agenda::personTable(agenda).trimmed(), personId, database);
}

} // namespace personedit

PersonRecord::PersonRecord(int agenda, int fileId, int personId) : m_agenda(agenda), m_fileId(fileId), m_id(personId)
{
}

PersonForm PersonRecord::Load(db::Attachment& database)
{
    PersonForm form;
    // With id 0 no row is read and no snapshot is taken; the form stays empty.
    if (m_id != 0) {
        db::Transaction transaction(database, db::TransactionKind::ReadOnly);
        db::Query query(transaction, QStringLiteral("select id, cisprac, rodcis, ppv, prijmeni, jmeno, titul, "
                                                    "ulice, obec, psc, rodprijm, mistonar, datumnar, cp from") +
                                         Agenda::personTable(m_agenda) + QStringLiteral("where id = :id"));
        query.setParam(QStringLiteral("id"), m_id);
        query.execute();
        if (query.next()) {
            const QVariantMap row = query.row();
            // The row's keys are upper-case, hence the capital column names.
            auto text = [&row](const char* column) { return row.value(QString::fromLatin1(column)).toString(); };
            form.cisprac = text("CISPRAC");
            form.rodcis = text("RODCIS");
            form.ppv = text("PPV");
            form.prijmeni = text("PRIJMENI");
            form.jmeno = text("JMENO");
            form.titul = text("TITUL");
            form.ulice = text("ULICE");
            form.obec = text("OBEC");
            form.psc = personedit::ShownPsc(m_agenda, text("PSC"));
            form.rodprijm = text("RODPRIJM");
            form.mistonar = text("MISTONAR");
            form.datumnar = row.value(QStringLiteral("DATUMNAR")).toDate();
            form.cp = text("CP");
            m_snapshot.take(heldValues(form), RowSnapshot::storedOf(row, kColumns));
        } else {
            // A row that is not found turns this into a new person, so a later Save inserts.
            m_id = 0;
        }
    }
    m_loaded = form;
    return form;
}

QVariantMap PersonRecord::heldValues(const PersonForm& form) const
{
    const QString cisprac = kvTrim(form.cisprac);
    // An empty personal number is stored as NULL; the other texts keep an empty string.
    return {
        {QStringLiteral("cisprac"), cisprac.isEmpty() ? QVariant() : QVariant(cisprac)},
        {QStringLiteral("rodcis"), personedit::StoredRodcis(form.rodcis)},
        {QStringLiteral("ppv"), kvTrim(form.ppv)},
        {QStringLiteral("prijmeni"), kvTrim(form.prijmeni)},
        {QStringLiteral("jmeno"), kvTrim(form.jmeno)},
        {QStringLiteral("titul"), kvTrim(form.titul)},
        {QStringLiteral("ulice"), kvTrim(form.ulice)},
        {QStringLiteral("obec"), kvTrim(form.obec)},
        {QStringLiteral("psc"), personedit::StoredPsc(m_agenda, form.psc)},
        {QStringLiteral("cp"), kvTrim(form.cp)},
        {QStringLiteral("rodprijm"), kvTrim(form.rodprijm)},
        {QStringLiteral("mistonar"), kvTrim(form.mistonar)},
        {QStringLiteral("datumnar"), form.datumnar.isValid() ? QVariant(form.datumnar) : QVariant()},
    };
}

std::optional<FieldError> PersonRecord::Save(const PersonForm& form, bool readOnly, db::Attachment& database)
{
    // The required-field checks are skipped in read-only mode, since the typed fields are not used
    // then.
    if (!readOnly && kvTrim(form.prijmeni).isEmpty())
        return FieldError{PersonForm::Prijmeni, texts::kFieldRequired.arg(texts::kZamRequiredPrijmeni),
                          texts::kZamCaption};
    // A birth date that cannot be read is never saved as an empty one.
    if (!readOnly && form.datumnarUnreadable)
        return FieldError{PersonForm::Datumnar, texts::kZamDateInvalid, texts::kZamCaption};
    // In read-only mode the last loaded fields are bound, so only the note can differ from the
    // snapshot.
    QVariantMap held = heldValues(readOnly ? m_loaded : form);
    const QString table = Agenda::personTable(m_agenda).trimmed();
    const QString insert = QStringLiteral("insert into %1 (id, soubor, cisprac, rodcis, ppv,"
                                          " prijmeni, jmeno, titul, ulice, obec, psc, cp,"
                                          " rodprijm, mistonar, datumnar)"
                                          "  values (:id, :soubor, :cisprac, :rodcis, :ppv,"
                                          " :prijmeni, :jmeno, :titul, :ulice, :obec, :psc, :cp,"
                                          " :rodprijm, :mistonar, :datumnar)")
                               .arg(table);
    if (m_id == 0)
        held.insert(QStringLiteral("soubor"), m_fileId);
    std::optional<QString> note = form.poznamka;
    if (m_id == 0 && note && kvTrim(*note).isEmpty())
        note.reset();
    const int fileId = m_fileId;
    const auto fileEditable = [fileId](db::Transaction& transaction) {
        persons::RequireEditableFile(transaction, fileId);
    };
    // The editable-file guard runs only for an insert; the returned id replaces m_id, so the
    // record is no longer new.
    m_id = m_snapshot.save(database, table, m_id, insert, held, note,
                           m_id == 0 ? RowSnapshot::Guard(fileEditable) : RowSnapshot::Guard());
    if (!readOnly)
        m_loaded = form;
    return std::nullopt;
}

QString PersonRecord::LoadNote(db::Attachment& database)
{
    if (m_id == 0)
        return {};
    try {
        return m_snapshot.loadNote(database, Agenda::personTable(m_agenda).trimmed(), m_id);
    } catch (const std::exception&) {
        return texts::kNoteError;
    }
}

bool PersonRecord::stillStored(db::Attachment& database) const
{
    try {
        // A new person (id 0) is never counted as stored, and a failed read is treated the same
        // way.
        return m_id != 0 && RowSnapshot::exists(database, Agenda::personTable(m_agenda).trimmed(), m_id);
    } catch (const std::exception&) {
        return false;
    }
}

QString PersonRecord::displayName() const
{
    // Built from the loaded fields, not from what is being typed.
    const QString name = kvTrim(kvTrim(m_loaded.prijmeni) + QLatin1Char(' ') + kvTrim(m_loaded.jmeno));
    const QString rodcis = kvTrim(m_loaded.rodcis);
    return rodcis.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, rodcis);
}

} // namespace orvina
