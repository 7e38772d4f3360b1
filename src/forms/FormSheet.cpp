/*
 * Keeps the text of every box in m_texts, keyed by field name and grouped by each field's part: 1
 * is the person, 2 the record and 3 the employer. A load clears the person and record parts and
 * reads the person row. The concrete form then fills its record boxes, and a snapshot pairs the
 * values the boxes bind with the stored ones. A later save can therefore write only changed
 * columns, and only while the row still matches. The check takes its findings from the concrete
 * form and asks the user about them. Saves, the print time and the agency messages each run in
 * their own transaction, and read failures are either reported through interaction().error or
 * dropped where the result is only a note.
 */
#include "forms/FormSheet.h"

#include "core/Clock.h"
#include "core/DateTimeFormat.h"
#include "core/Text.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "db/Texts.h"
#include "forms/EditorLogic.h"
#include "forms/Texts.h"
#include "platform/Interaction.h"
#include "records/Agenda.h"

namespace orvina {

namespace {

// A row that is gone (deleted at another workstation) is reported like any failed read.
class RowMissing : public std::runtime_error {
public:
    // Thrown when a read by id finds no row, so that load and reloadPerson report it through the
    // same catch as a database error; it is no FbError, so no server codes are added to the
    // message.
    RowMissing() : std::runtime_error("row missing") {}
};

} // namespace

// A held record takes precedence over the FbError details; any other exception returns the message
// unchanged, with nothing appended.
QString withDbError(const QString& message, const std::exception& e)
{
    if (db::isRecordHeld(e))
        return message + QStringLiteral("\r\r") + db::texts::kRecordHeld;
    if (const auto* fb = dynamic_cast<const db::FbError*>(&e))
        return message + QStringLiteral("\r\r[SQLCode=%1, GDSCode=%2]\r%3")
                             .arg(fb->sqlCode())
                             .arg(fb->gdsCode())
                             .arg(fb->message());
    return message;
}

FormSheet::FormSheet(const FormLayout& layout, const QString& personTable, const QString& mandatoryTable, int kinds,
                     db::Attachment& database)
    : m_database(database), m_layout(layout), m_personTable(personTable), m_mandatoryTable(mandatoryTable),
      m_mandatoryKinds(kinds)
{
    // Keeps a pointer into the layout's fields, so the layout must outlive the sheet; with no
    // datumvyhot field m_vyhot stays null and every drawing-up date step is skipped.
    for (const FormField& f : m_layout.fields)
        if (f.column == QLatin1String("datumvyhot"))
            m_vyhot = &f;
}

QString FormSheet::dateText(const QVariant& value)
{
    const QDate date = value.toDate();
    // A null value or one that converts to no valid date gives an empty text; day and month have
    // no leading zeros.
    return value.isNull() || !date.isValid() ? QString() : date.toString(QStringLiteral("d.M.yyyy"));
}

// "1234567890" -> "123 456 7890", padded with blanks to ten characters first.
QString FormSheet::splitRodCis(const QString& rodcis)
{
    // leftJustified never truncates, so "12345" becomes "123 45" followed by six blanks, while an
    // eleven-character "12345678901" gives "123 456 78901".
    const QString padded = rodcis.leftJustified(10, QLatin1Char(' '));
    return padded.left(3) + QLatin1Char(' ') + padded.mid(3, 3) + QLatin1Char(' ') + padded.mid(6);
}

QVariant FormSheet::columnValue(const QVariantMap& row, const QString& column)
{
    // The key is upper-cased, so callers pass lower-case column names; an absent column gives an
    // invalid QVariant.
    return row.value(column.toUpper());
}

bool FormSheet::isCodeInTable(const QString& table, const QString& column, const QString& code) const
{
    // The cache is keyed by table name only.
    auto found = m_codeSets.find(table);
    if (found == m_codeSets.end()) {
        QSet<QString> codes;
        try {
            // The table and column names are the program's own.
            db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
            db::Query query(transaction, QStringLiteral("select %1 from %2").arg(column, table));
            query.execute();
            while (query.next())
                codes.insert(query.value(0).toString());
            transaction.commit();
        } catch (const std::exception&) {
            // A failed read is not cached, so the next call tries the database again.
            return true;
        }
        found = m_codeSets.insert(table, codes);
    }
    // The comparison is exact, with no trimming or case folding.
    return found->contains(code);
}

void FormSheet::setEmployer(const QHash<QString, QString>& byColumn)
{
    m_icoCountry = byColumn.value(QStringLiteral("statico")).trimmed();
    // Every employer box is emptied first, so a column missing from byColumn leaves its box blank
    // instead of keeping the previous organisation's text.
    for (const FormField& f : m_layout.fields)
        if (f.part() == 3)
            m_texts.remove(f.name);
    for (const FormField& f : m_layout.fields)
        if (f.part() == 3 && byColumn.contains(f.column))
            m_texts.insert(f.name, byColumn.value(f.column));
}

void FormSheet::loadMandatoryTable()
{
    if (m_mandatoryLoaded)
        return;
    m_mandatory.load(m_mandatoryTable, m_mandatoryKinds, m_database);
    // The flag is set only after load returns, so a load that throws is attempted again on the
    // next call.
    m_mandatoryLoaded = true;
}

void FormSheet::clearRecord()
{
    // The employer part survives, because it comes from the organisation and not from the person
    // row.
    for (const FormField& f : m_layout.fields)
        if (f.part() != 3)
            m_texts.remove(f.name);
    m_personId = 0;
    m_recordLoaded = false;
    m_rodcis.clear();
    m_printed = {};
    m_vyhotWasEmpty = false;
    m_rules.loaded(0);
}

bool FormSheet::load(int personId)
{
    clearRecord();
    // Id 0 leaves an empty form with m_recordLoaded false, so save and storePrintTime then do
    // nothing.
    if (personId == 0)
        return true;
    try {
        db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
        // The table name is the program's own.
        db::Query query(transaction, QStringLiteral("select * from %1 where id = :id").arg(m_personTable));
        query.setParam(QStringLiteral("id"), personId);
        query.execute();
        if (!query.next())
            throw RowMissing();
        const QVariantMap row = query.row();
        // The transaction is committed before fill runs, so the concrete form's filling never
        // happens inside an open read.
        transaction.commit();
        fill(row);
        return true;
    } catch (const std::exception& e) {
        // fill may throw partway through, so the sheet is cleared again rather than left
        // half-filled.
        clearRecord();
        interaction().error(withDbError(texts::kEldpLoadFailed, e));
        return false;
    }
}

void FormSheet::loadRow(const QVariantMap& row)
{
    clearRecord();
    // No database access and no catch here, so any exception from fill reaches the caller.
    fill(row);
}

void FormSheet::fill(const QVariantMap& row)
{
    m_personId = columnValue(row, QStringLiteral("id")).toInt();
    // The order matters: the person part first, then the concrete form's record boxes (which may
    // call fillDrawingUpDate), and only then the held values, so that they reflect what the boxes
    // show.
    takePerson(row);
    fillRecord(row);
    const QDateTime printed = columnValue(row, QStringLiteral("printed")).toDateTime();
    // A print time in or before the year 1900 counts as never printed.
    m_printed = printed.isValid() && printed.date().year() > 1900 ? printed : QDateTime();
    m_rules.loaded(columnValue(row, QStringLiteral("modif")).toInt());
    QVariantMap held = heldValues();
    // The drawing-up date shown for a NULL one is not stored: the user's save stores it.
    if (m_vyhot && m_vyhotWasEmpty)
        held.insert(m_vyhot->column, QVariant());
    storedInHeld(held, row);
    // The snapshot compares the held values against the stored values of the same columns that
    // savedColumns lists, modif included.
    m_snapshot.take(held, RowSnapshot::storedOf(row, savedColumns()));
    m_recordLoaded = true;
}

bool FormSheet::reloadPerson()
{
    // Without a loaded person there is nothing to read, so it returns false without a message.
    if (m_personId == 0)
        return false;
    try {
        db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
        // The table name is the program's own.
        db::Query query(
            transaction,
            QStringLiteral("select prijmeni, jmeno, rodcis, titul, obec, psc, rodprijm, mistonar, datumnar, "
                           "ulice, cp from %1 where id = :id")
                .arg(m_personTable));
        query.setParam(QStringLiteral("id"), m_personId);
        query.execute();
        if (!query.next())
            throw RowMissing();
        const QVariantMap row = query.row();
        transaction.commit();
        // Only the person part changes; the record texts and the snapshot stay as they were.
        takePerson(row);
        return true;
    } catch (const std::exception& e) {
        interaction().error(withDbError(texts::kEldpLoadFailed, e));
        return false;
    }
}

void FormSheet::takePerson(const QVariantMap& row)
{
    // Set before the loop because personText formats the birth-number box from m_rodcis.
    m_rodcis = kvTrim(columnValue(row, QStringLiteral("rodcis")).toString());
    for (const FormField& f : m_layout.fields)
        if (f.part() == 1)
            m_texts.insert(f.name, personText(f, row));
    // The outer trim drops the joining blank when either the surname or the first name is empty.
    m_personName = kvTrim(kvTrim(columnValue(row, QStringLiteral("prijmeni")).toString()) + QLatin1Char(' ') +
                          kvTrim(columnValue(row, QStringLiteral("jmeno")).toString()));
}

int FormSheet::agenda() const
{
    // Any person table other than the sickness one counts as Pension.
    return m_personTable.trimmed() == Agenda::personTable(Agenda::Sickness).trimmed() ? Agenda::Sickness
                                                                                      : Agenda::Pension;
}

QString FormSheet::personText(const FormField& f, const QVariantMap& row) const
{
    if (f.column == QLatin1String("rodcis"))
        return splitRodCis(m_rodcis);
    if (f.column == QLatin1String("datumnar"))
        return dateText(columnValue(row, f.column));
    return kvTrim(columnValue(row, f.column).toString());
}

void FormSheet::fillDrawingUpDate(const QVariant& stored)
{
    if (!m_vyhot)
        return;
    m_vyhotWasEmpty = stored.isNull();
    // Kept so that save can tell whether the user left the offered date unchanged.
    m_vyhotDefault = Clock::today().toString(QStringLiteral("d.M.yyyy"));
    m_texts.insert(m_vyhot->name, m_vyhotWasEmpty ? m_vyhotDefault : dateText(stored));
}

QString FormSheet::printedText() const
{
    return m_printed.isValid() ? formatDate(QStringLiteral("d.m.yyyy"), m_printed.date()) : QString();
}

QList<FormError> FormSheet::findings(const EnabledFn& enabled)
{
    // beforeCheck may fill boxes (the drawing-up date, for one) before the findings are collected.
    beforeCheck();
    return collectErrors(enabled);
}

QList<FormError> FormSheet::findings()
{
    // An editable form of the window: its record boxes are enabled (the window hides only boxes the
    // check never looks at).
    return findings([this](const FormField& f) { return isRecordField(f); });
}

QString FormSheet::findingText(const FormError& error)
{
    // A finding with empty text stands for a required box left empty.
    return error.text.isEmpty() ? texts::kCheckMustBeFilled : error.text;
}

QString FormSheet::fieldName(int tag) const
{
    // boxName already falls back to captions, and it yields kCheckUnknownBox when it finds none;
    // then the first field with the tag gives its name, and with no field at all, tag 42 is shown
    // as "42".
    const QString name = boxName(tag);
    if (!name.isEmpty() && name != texts::kCheckUnknownBox)
        return name;
    const QList<const FormField*> fields = m_layout.byTag(tag);
    return fields.isEmpty() ? QString::number(tag) : fields.first()->name;
}

CheckAnswer FormSheet::check(const EnabledFn& enabled)
{
    const QList<FormError> errors = findings(enabled);
    // Records a pass only when nothing was found; the questions name boxes through boxName, not
    // fieldName.
    m_rules.checked(errors.isEmpty());
    return askAboutErrors(errors, [this](int tag) { return boxName(tag); });
}

QString FormSheet::boxName(int tag) const
{
    // The mandatory table's name wins; the first non-empty caption among the fields with this tag
    // is only the fallback.
    const QString name = m_mandatory.boxName(tag, m_database);
    if (name != texts::kCheckUnknownBox)
        return name;
    for (const FormField* f : m_layout.byTag(tag))
        if (!f->caption.isEmpty())
            return f->caption;
    return name;
}

void FormSheet::appendIdentityErrors(QList<FormError>& errors) const
{
    for (const FormField& f : m_layout.fields) {
        if (f.part() == 1 && f.column == QLatin1String("rodcis") && !BirthNumberOk(text(f.name)))
            errors.append({f.tag, texts::kCheckBirthNumber});
        // An IČO with no country given is treated as Czech; any other country skips the check
        // digit.
        const bool czech =
            m_icoCountry.isEmpty() || m_icoCountry.compare(QLatin1String("CZ"), Qt::CaseInsensitive) == 0;
        if (f.part() == 3 && f.column == QLatin1String("ico") && czech && !IcoCheckDigitOk(text(f.name)))
            errors.append({f.tag, texts::kCheckIcoDigit});
    }
}

QStringList FormSheet::savedColumns() const
{
    QStringList columns;
    for (const FormField& f : m_layout.fields)
        if (isSaved(f))
            columns.append(f.column);
    // modif is always written last, matching the extra entry that heldValues adds.
    columns.append(QStringLiteral("modif"));
    return columns;
}

QVariantMap FormSheet::heldValues() const
{
    QVariantMap held;
    for (const FormField& f : m_layout.fields)
        if (isSaved(f))
            held.insert(f.column, boundValue(f));
    // The keys match savedColumns, so the snapshot finds a stored value for every held one.
    held.insert(QStringLiteral("modif"), m_rules.modifToStore());
    return held;
}

bool FormSheet::personStillStored() const
{
    try {
        return RowSnapshot::exists(m_database, m_personTable, m_personId);
    } catch (const std::exception&) {
        // A failed read counts as the person being gone.
        return false;
    }
}

QString FormSheet::personName() const
{
    return m_rodcis.isEmpty() ? m_personName : QStringLiteral("%1 (%2)").arg(m_personName, m_rodcis);
}

bool FormSheet::save(SaveKind kind)
{
    // With nothing loaded or in read-only mode there is nothing to write, and this counts as
    // success.
    if (m_readOnly || !m_recordLoaded)
        return true;
    // printSaves decides whether printing writes at all; when it does not, the print goes ahead
    // unsaved.
    if (kind == SaveKind::Print && !m_rules.printSaves())
        return true;
    QVariantMap held = heldValues();
    // Printing leaves a drawing-up date that was never stored empty; the user's save stores it.
    if (kind == SaveKind::Print && m_vyhot && m_vyhotWasEmpty && text(m_vyhot->name) == m_vyhotDefault)
        held.insert(m_vyhot->column, QVariant());
    try {
        db::Transaction transaction(m_database, db::TransactionKind::ReadWrite);
        // Returns the columns actually written; the snapshot is moved on only after the commit, so
        // a failed commit leaves it comparing against the old values.
        const QStringList written = m_snapshot.write(transaction, m_personTable, m_personId, held);
        transaction.commit();
        m_snapshot.accept(held, written);
        m_rules.saved();
        // Only the user's own save ends the never-stored state; after a print save the offered
        // date still counts as unstored.
        if (kind == SaveKind::User && m_vyhot && written.contains(m_vyhot->column))
            m_vyhotWasEmpty = false;
        return true;
    } catch (const ConcurrentChangeError& e) {
        // Nothing was written: the agency's mark and the other workstation's values stay. A person
        // deleted meanwhile has nothing to read again.
        if (!personStillStored())
            interaction().error(texts::kEldpSaveFailed + QStringLiteral("\r\r") + QString::fromUtf8(e.what()));
        else if (AskReloadAfterConflict(personName()))
            m_reloaded = load(m_personId);
        return false;
    } catch (const std::exception& e) {
        interaction().error(withDbError(texts::kEldpSaveFailed, e));
        return false;
    }
}

void FormSheet::storePrintTime(const QDateTime& when)
{
    if (!m_recordLoaded)
        return;
    try {
        db::Transaction transaction(m_database, db::TransactionKind::ReadWrite);
        db::Query query(transaction, QStringLiteral("update %1 set printed = :p where id = :id").arg(m_personTable));
        query.setParam(QStringLiteral("p"), when);
        query.setParam(QStringLiteral("id"), m_personId);
        query.execute();
        transaction.commit();
        // The time shown changes only once the update has committed.
        m_printed = when;
    } catch (const std::exception&) {
        // The print itself succeeded; the time is only a note.
    }
}

QStringList FormSheet::agencyErrors() const
{
    QStringList messages;
    if (!m_recordLoaded)
        return messages;
    try {
        db::Transaction transaction(m_database, db::TransactionKind::ReadOnly);
        db::Query query(transaction,
                        QStringLiteral("select errmsg from p_errors where (soubor = :s) and (rodcis = :rc)"));
        query.setParam(QStringLiteral("s"), m_fileId);
        // The birth number is cut or padded with blanks to exactly ten characters, so "12345" is
        // sent with five trailing blanks.
        query.setParam(QStringLiteral("rc"), m_rodcis.left(10).leftJustified(10, QLatin1Char(' ')));
        query.execute();
        while (query.next())
            messages.append(query.value(0).toString());
        transaction.commit();
    } catch (const std::exception&) {
        // No list is shown; the form itself still works.
    }
    return messages;
}

} // namespace orvina
