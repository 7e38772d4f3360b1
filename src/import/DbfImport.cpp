/*
 * Imports the records of a DBF table into one of two agenda tables for a given file, inside one
 * read-write transaction. TImport picks a Rows implementation by the file's type. Run checks the
 * required fields, then for each non-deleted record checks the version and lets the Rows object
 * bind the record's fields, read through RecordReader, into a RowInserter that writes rows in
 * batches. Any failure becomes an error text naming the record and field, and the transaction is
 * left uncommitted; a stop request also returns without committing.
 */
#include "import/DbfImport.h"

#include "core/Clock.h"
#include "db/Fb.h"
#include "db/RowInserter.h"
#include "import/Conversions.h"
#include "import/ImportErrors.h"
#include "import/Texts.h"
#include "records/Soubor.h"

#include <optional>
#include <vector>

namespace orvina {

namespace {

using conv::ConversionError;
namespace t = texts::import;

// "Datum narození" (sloupec datumnar): the caption the clerk knows and the column to look for.
QString fieldName(const QString& field)
{
    // The column name is matched without regard to case; an unknown column gets the message
    // without a caption.
    for (const auto& [column, caption] : t::kDbfFieldCaptions)
        if (field.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            return t::kDbfFieldNamed.arg(caption, field);
    return t::kDbfFieldUnnamed.arg(field);
}

// Rows per execution of the insert (bench/ImportBench with ORVINA_BENCH_BATCHES): processor time was
// alike from 1 to 32 rows; a batch takes one step of the id generator instead of one per row.
constexpr int kBatchRows = 16;

// Fields of one record by their index in the agenda's list, resolved once; remembers the field
// being converted for the messages.
class RecordReader {
public:
    // Each name is resolved once to a column index, and a negative index marks a field the table
    // lacks. Only a reference to the names is kept, so the vector must outlive the reader; the
    // callers pass static vectors.
    RecordReader(const DbfTable& table, const std::vector<const char*>& names) : m_table(table), m_names(names)
    {
        for (const char* name : names)
            m_index.push_back(table.fieldIndex(QLatin1String(name)));
    }

    // The fields the agenda needs (the optional ones are left out).
    void require(int count) const
    {
        // Only the first count names are checked, which is why fields() lists the required ones
        // first. PensionRows passes fPpvDo, which leaves ppv_do optional.
        for (int i = 0; i < count; ++i)
            if (m_index[size_t(i)] < 0)
                throw DbfError(t::kDbfMissingField.arg(fieldName(QLatin1String(m_names[size_t(i)]))));
    }
    void setRecord(int record) { m_record = record; }
    int record() const { return m_record; }
    QString field() const { return m_field ? QString::fromLatin1(m_field) : QString(); }

    QString text(int field)
    {
        // The name is recorded before reading, so a ConversionError raised later on this value is
        // reported with its field. A field past the required ones must be tested with has first,
        // since its index may be negative.
        m_field = m_names[size_t(field)];
        return m_table.text(m_record, m_index[size_t(field)]);
    }
    qint64 whole(int field) { return conv::wholeNumberOrZero(text(field)); }
    std::optional<double> decimal(int field) { return conv::decimalNumber(text(field)); }
    std::optional<QDate> date(int field)
    {
        const QString value = text(field);
        // The table's field type decides the format: a 'D' column is read as yyyyMMdd, and any
        // other column as d.M.yyyy text.
        return conv::date(value, m_table.fieldType(m_index[size_t(field)]) == 'D');
    }
    QDate requiredDate(int field)
    {
        const auto value = date(field);
        // An empty value raises with an empty value text, so the message shows only the reason.
        if (!value)
            throw ConversionError(QString(), t::kEmptyDate);
        return *value;
    }
    bool has(int field) const { return m_index[size_t(field)] >= 0; }

private:
    const DbfTable& m_table;
    const std::vector<const char*>& m_names;
    std::vector<int> m_index;
    int m_record = 0;
    const char* m_field = nullptr;
};

// Column setters of the import: an empty text is NULL.
void setTextOrNull(db::RowInserter& row, int column, const QString& text)
{
    if (text.isEmpty())
        row.setNull(column);
    else
        row.setText(column, text);
}

void setDate(db::RowInserter& row, int column, const std::optional<QDate>& date)
{
    if (date)
        row.setDate(column, *date);
    else
        row.setNull(column);
}

void setStreet(db::RowInserter& row, int streetColumn, int numberColumn, const QString& text)
{
    // Either half may come out empty and is then stored as NULL.
    const conv::StreetAndNumber split = conv::splitStreet(text);
    setTextOrNull(row, streetColumn, split.street);
    setTextOrNull(row, numberColumn, split.number);
}

} // namespace

// Describes one agenda: its accepted version range, its field names, and its target table and
// columns. bind fills one row from the current record; the column numbers used in bind are
// positions in columns().
class TImport::Rows {
public:
    virtual ~Rows() = default;
    virtual int minVersion() const = 0;
    virtual int maxVersion() const = 0;
    // The table's fields by name, the required ones first; field 0 is "version".
    virtual const std::vector<const char*>& fields() const = 0;
    virtual int requiredFields() const = 0;
    virtual QString table() const = 0;
    // The columns the row fills, in the order of the agenda's column constants.
    virtual QStringList columns() const = 0;
    // False when the record is skipped.
    virtual bool bind(RecordReader& record, db::RowInserter& row, const TSoubor& file) = 0;
};

namespace {

QStringList upper(std::initializer_list<const char*> names)
{
    QStringList result;
    for (const char* name : names)
        result << QString::fromLatin1(name).toUpper();
    return result;
}

class PensionRows : public TImport::Rows {
    // Fields of the table.
    enum {
        fVersion,
        fCisprac,
        fPpv,
        fPpvpor,
        fPrijmeni,
        fJmeno,
        fRodcis,
        fTitul,
        fObec,
        fPsc,
        fRodprijm,
        fMistonar,
        fDatumnar,
        fUlice,
        fVcinod,
        fX1kod,
        fX1od,
        fX1do,
        fX1dny,
        fX1vdoby,
        fX1vymzak,
        fPpvDo
    };
    // Columns of the row.
    enum {
        cSoubor,
        cTypeldp,
        cCisprac,
        cPpv,
        cPrijmeni,
        cJmeno,
        cTitul,
        cRodcis,
        cUlice,
        cCp,
        cObec,
        cPsc,
        cRodprijm,
        cMistonar,
        cDatumnar,
        cX1kod,
        cX1od,
        cX1do,
        cX1dny,
        cX1vdoby,
        cX1vymzak,
        cVcinod
    };

public:
    // A record whose version field lies outside 10 to 13 stops the whole import in Run.
    int minVersion() const override { return 10; }
    int maxVersion() const override { return 13; }
    const std::vector<const char*>& fields() const override
    {
        static const std::vector<const char*> names{"version",  "cisprac", "ppv",      "ppvpor", "prijmeni", "jmeno",
                                                    "rodcis",   "titul",   "obec",     "psc",    "rodprijm", "mistonar",
                                                    "datumnar", "ulice",   "vcinod",   "x1kod",  "x1od",     "x1do",
                                                    "x1dny",    "x1vdoby", "x1vymzak", "ppv_do"};
        return names;
    }
    // Every field before ppv_do is required; ppv_do is read only when present, by corrective.
    int requiredFields() const override { return fPpvDo; }
    QString table() const override { return QStringLiteral("P_ELDP"); }
    QStringList columns() const override
    {
        return upper({"soubor", "typeldp", "cisprac", "ppv",     "prijmeni", "jmeno",    "titul",    "rodcis",
                      "ulice",  "cp",      "obec",    "psc",     "rodprijm", "mistonar", "datumnar", "x1kod",
                      "x1od",   "x1do",    "x1dny",   "x1vdoby", "x1vymzak", "vcinod"});
    }
    bool bind(RecordReader& r, db::RowInserter& row, const TSoubor& file) override
    {
        const QString cisprac = r.text(fCisprac);
        // Records without a positive personal number are skipped silently rather than reported.
        if (conv::wholeNumberOrZero(cisprac) < 1)
            return false;
        row.setInteger(cSoubor, file.id);
        row.setText(cTypeldp, corrective(r, file) ? u"02" : u"01");
        row.setText(cCisprac, conv::personalNumber(cisprac));
        row.setText(cPpv, conv::employmentRelation(r.text(fPpv), r.text(fPpvpor)));
        // Each pair copies one text field into its column, with empty texts stored as NULL.
        static constexpr std::pair<int, int> texts[] = {
            {fPrijmeni, cPrijmeni}, {fJmeno, cJmeno},       {fRodcis, cRodcis}, {fTitul, cTitul}, {fObec, cObec},
            {fRodprijm, cRodprijm}, {fMistonar, cMistonar}, {fX1kod, cX1kod},   {fX1od, cX1od},   {fX1do, cX1do}};
        for (const auto& [field, column] : texts)
            setTextOrNull(row, column, r.text(field));
        postalCode(r, row);
        // The birth date is required: an empty one raises the empty-date error, which ends the
        // import.
        row.setDate(cDatumnar, r.requiredDate(fDatumnar));
        setStreet(row, cUlice, cCp, r.text(fUlice));
        setDate(row, cVcinod, r.date(fVcinod));
        static constexpr std::pair<int, int> numbers[] = {
            {fX1dny, cX1dny}, {fX1vdoby, cX1vdoby}, {fX1vymzak, cX1vymzak}};
        for (const auto& [field, column] : numbers)
            row.setInteger(column, r.whole(field));
        return true;
    }

private:
    // A relation that ended within the file's year makes the sheet a closing one ("02").
    static bool corrective(RecordReader& r, const TSoubor& file)
    {
        if (!r.has(fPpvDo))
            return false;
        try {
            const auto end = r.date(fPpvDo);
            // An end date of 31.12.1899 or earlier never counts. A value that is not a date makes
            // the sheet not corrective instead of failing the import.
            return end && *end > QDate(1899, 12, 31) && *end <= QDate(file.rok(), 12, 31);
        } catch (const ConversionError&) {
            return false;
        }
    }
    static void postalCode(RecordReader& r, db::RowInserter& row)
    {
        QString text = r.text(fPsc);
        // Inner blanks are removed and the text is rebuilt from the number. So "110 00" is stored
        // as "11000", and "01234" as "1234".
        text.remove(QLatin1Char(' '));
        if (text.isEmpty())
            return row.setNull(cPsc);
        const auto value = conv::wholeNumber(text);
        if (!value)
            throw ConversionError(text, t::kNotAWholeNumber);
        row.setText(cPsc, QString::number(*value));
    }
};

class SicknessRows : public TImport::Rows {
    enum {
        fVersion,
        fCisprac,
        fAkce,
        fPpv,
        fPpvpor,
        fPrijmeni,
        fJmeno,
        fRodcis,
        fTitul,
        fObec,
        fPsc,
        fUlice,
        fStat,
        fObcan,
        fRodprijm,
        fMistonar,
        fDatumnar,
        fDrivjm,
        fPohlavi,
        fStav,
        fDeti,
        fCrobec,
        fCrpsc,
        fCrulice,
        fCinnost,
        fCinstat,
        fPrijem,
        fUvhod,
        fUvdny,
        fJobfrom,
        fJobto,
        fDuchtyp,
        fDuchod,
        fCizonos,
        fCizobec,
        fCizpost,
        fCizulice,
        fCizcp,
        fCizstat,
        fCizpoj,
        fCount
    };
    enum {
        cSoubor,
        cAkce,
        cCisprac,
        cPpv,
        cPrijmeni,
        cJmeno,
        cTitul,
        cRodcis,
        cUlice,
        cCp,
        cObec,
        cPsc,
        cStat,
        cObcan,
        cDatumnar,
        cMistonar,
        cRodprijm,
        cDrivjm,
        cPohlavi,
        cStav,
        cDeti,
        cCrulice,
        cCrcp,
        cCrobec,
        cCrpsc,
        cCinnost,
        cCinstat,
        cPrijem,
        cUvhod,
        cUvdny,
        cJobfrom,
        cJobto,
        cDuchtyp,
        cDuchod,
        cCizonos,
        cCizulice,
        cCizcp,
        cCizobec,
        cCizpost,
        cCizstat,
        cCizpoj,
        cDatumvyhot,
        cModif
    };

public:
    // Only version 1 is accepted.
    int minVersion() const override { return 1; }
    int maxVersion() const override { return 1; }
    const std::vector<const char*>& fields() const override
    {
        static const std::vector<const char*> names{
            "version",  "cisprac", "akce",    "ppv",     "ppvpor",   "prijmeni", "jmeno",    "rodcis",
            "titul",    "obec",    "psc",     "ulice",   "stat",     "obcan",    "rodprijm", "mistonar",
            "datumnar", "drivjm",  "pohlavi", "stav",    "deti",     "crobec",   "crpsc",    "crulice",
            "cinnost",  "cinstat", "prijem",  "uvhod",   "uvdny",    "jobfrom",  "jobto",    "duchtyp",
            "duchod",   "cizonos", "cizobec", "cizpost", "cizulice", "cizcp",    "cizstat",  "cizpoj"};
        return names;
    }
    // Every field of the list is required.
    int requiredFields() const override { return fCount; }
    QString table() const override { return QStringLiteral("P_PRODHL"); }
    QStringList columns() const override
    {
        return upper({"soubor",   "akce",       "cisprac", "ppv",      "prijmeni", "jmeno",   "titul",    "rodcis",
                      "ulice",    "cp",         "obec",    "psc",      "stat",     "obcan",   "datumnar", "mistonar",
                      "rodprijm", "drivjm",     "pohlavi", "stav",     "deti",     "crulice", "crcp",     "crobec",
                      "crpsc",    "cinnost",    "cinstat", "prijem",   "uvhod",    "uvdny",   "jobfrom",  "jobto",
                      "duchtyp",  "duchod",     "cizonos", "cizulice", "cizcp",    "cizobec", "cizpost",  "cizstat",
                      "cizpoj",   "datumvyhot", "modif"});
    }
    bool bind(RecordReader& r, db::RowInserter& row, const TSoubor& file) override
    {
        const QString akce = r.text(fAkce);
        // A record is skipped unless its personal number is positive and akce is exactly one of
        // the characters 1, 2, 3 or 5.
        if (r.whole(fCisprac) <= 0 || akce.size() != 1 || !QStringLiteral("1235").contains(akce))
            return false;
        row.setInteger(cSoubor, file.id);
        // datumvyhot is set to the date of the import, taken from Clock, and modif to 0 further
        // below.
        row.setDate(cDatumvyhot, Clock::today());
        row.setInteger(cAkce, akce.toInt());
        row.setText(cCisprac, conv::personalNumber(r.text(fCisprac)));
        row.setText(cPpv, conv::employmentRelation(r.text(fPpv), r.text(fPpvpor)));
        // Unlike in the pension rows, psc is copied as text without a numeric check, while crpsc
        // is stored as a number.
        static constexpr std::pair<int, int> texts[] = {
            {fPrijmeni, cPrijmeni}, {fJmeno, cJmeno},       {fRodcis, cRodcis},   {fTitul, cTitul},
            {fObec, cObec},         {fPsc, cPsc},           {fStat, cStat},       {fObcan, cObcan},
            {fRodprijm, cRodprijm}, {fMistonar, cMistonar}, {fDrivjm, cDrivjm},   {fPohlavi, cPohlavi},
            {fStav, cStav},         {fCrobec, cCrobec},     {fCinnost, cCinnost}, {fCinstat, cCinstat},
            {fDuchtyp, cDuchtyp},   {fCizonos, cCizonos},   {fCizobec, cCizobec}, {fCizpost, cCizpost},
            {fCizulice, cCizulice}, {fCizcp, cCizcp},       {fCizstat, cCizstat}, {fCizpoj, cCizpoj}};
        for (const auto& [field, column] : texts)
            setTextOrNull(row, column, r.text(field));
        setStreet(row, cUlice, cCp, r.text(fUlice));
        // The second street pair fills crulice and crcp from the crulice field.
        setStreet(row, cCrulice, cCrcp, r.text(fCrulice));
        static constexpr std::pair<int, int> dates[] = {
            {fDatumnar, cDatumnar}, {fJobfrom, cJobfrom}, {fJobto, cJobto}, {fDuchod, cDuchod}};
        for (const auto& [field, column] : dates)
            setDate(row, column, r.date(field));
        row.setInteger(cDeti, r.whole(fDeti));
        row.setInteger(cCrpsc, r.whole(fCrpsc));
        static constexpr std::pair<int, int> decimals[] = {{fPrijem, cPrijem}, {fUvhod, cUvhod}, {fUvdny, cUvdny}};
        // A decimal that is empty or not a number is stored as NULL rather than 0.
        for (const auto& [field, column] : decimals) {
            const auto value = r.decimal(field);
            if (value)
                row.setDecimal(column, *value);
            else
                row.setNull(column);
        }
        row.setInteger(cModif, 0);
        return true;
    }
};

} // namespace

TImport::TImport(const TSoubor& file, const QString& path, const QString& codePage)
    : m_file(file), m_path(path), m_table(path, codePage)
{
    // Type 2 selects SicknessRows, and any other type selects PensionRows.
    if (file.typ == 2)
        m_rows = std::make_unique<SicknessRows>();
    else
        m_rows = std::make_unique<PensionRows>();
}

TImport::~TImport() = default;

ImportResult TImport::Run(db::Attachment& database, ImportProgress& progress)
{
    ImportResult result;
    result.total = total();
    progress.total = result.total;
    progress.done = 0;
    // The reader is created outside the try so the handlers below can report its current field and
    // record.
    RecordReader reader(m_table, m_rows->fields());
    try {
        // A missing required field raises DbfError and is reported as a structure error before any
        // transaction is opened.
        reader.require(m_rows->requiredFields());
        db::Transaction transaction(database, db::TransactionKind::ReadWrite);
        if (progress.beforeRows)
            progress.beforeRows(transaction);
        // Inserts are buffered kBatchRows at a time, and the remainder is written by flush after
        // the loop.
        db::RowInserter rows(transaction, m_rows->table(), m_rows->columns(), QStringLiteral("ID"),
                             QStringLiteral("GR_ID"), kBatchRows);
        try {
            for (int record = 0; record < m_table.recordCount(); ++record) {
                if (progress.stop) {
                    result.outcome = ImportResult::Outcome::Interrupted;
                    return result; // rolled back with the transaction
                }
                if (m_table.isDeleted(record))
                    continue;
                reader.setRecord(record);
                // Field 0 is the version in each Rows. Every record is checked, so one record out
                // of range fails the whole import.
                const qint64 version = reader.whole(0);
                if (version < m_rows->minVersion() || version > m_rows->maxVersion())
                    throw ImportFailure(
                        t::kDbfVersionError.arg(version).arg(m_rows->minVersion()).arg(m_rows->maxVersion()));
                try {
                    // A skipped record is not counted in imported or in progress.
                    if (!m_rows->bind(reader, rows, m_file))
                        continue;
                } catch (const db::FbError& error) { // a value that does not fit its column
                    throw db::RowError(error, record);
                }
                rows.addRow(record);
                progress.done = ++result.imported;
                if (progress.onImported)
                    progress.onImported(result.imported);
            }
            rows.flush();
        } catch (const db::RowError& error) {
            // tag() + 1 turns the zero-based record index into a record number counted from 1.
            throw ImportFailure(t::kRecordNotStored.arg(error.tag() + 1).arg(databaseErrorText(error)));
        }
        // A stop requested during the final flush is still honoured: nothing is committed.
        if (progress.stop) {
            result.outcome = ImportResult::Outcome::Interrupted;
            return result;
        }
        transaction.commit();
        result.outcome = ImportResult::Outcome::Imported;
    } catch (const ImportFailure& failure) {
        result.error = failure.text();
    } catch (const ConversionError& error) {
        // A ConversionError is reported with the field last read by the reader and its record
        // number counted from 1.
        result.error = t::kDbfFieldError.arg(
            fieldName(reader.field()), t::kRecordValue.arg(reader.record() + 1).arg(error.value(), error.reason()));
    } catch (const DbfError& error) {
        result.error = t::kDbfStructureError + error.text();
    } catch (const db::FbError& error) {
        result.error = databaseErrorText(error);
    }
    // When the result is not ok, the count is reset to 0, because the transaction was not
    // committed.
    if (!result.ok())
        result.imported = 0;
    return result;
}

bool TImport::LastRecordIsCollection(const QString& path)
{
    DbfTable table(path);
    // An empty table gives false.
    const int last = table.recordCount() - 1;
    if (last < 0)
        return false;
    // Both fields are required. The last record counts when its cisprac is 0 and its akce is
    // exactly "4".
    static const std::vector<const char*> names{"cisprac", "akce"};
    RecordReader reader(table, names);
    reader.require(2);
    reader.setRecord(last);
    return reader.whole(0) == 0 && reader.text(1) == QLatin1String("4");
}

} // namespace orvina
