#include "import/DbfImport.h"

#include "core/Clock.h"
#include "db/Fb.h"
#include "import/Conversions.h"
#include "import/ImportErrors.h"
#include "import/Texts.h"
#include "records/Soubor.h"

#include <QVariant>

namespace orvina {

namespace {

using conv::ConversionError;
namespace t = texts::import;

// Fields of one record by name; remembers the field being converted for the messages.
// "Datum narození" (sloupec datumnar): the caption the clerk knows and the column to look for.
QString fieldName(const QString& field)
{
    for (const auto& [column, caption] : t::kDbfFieldCaptions)
        if (field.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            return t::kDbfFieldNamed.arg(caption, field);
    return t::kDbfFieldUnnamed.arg(field);
}

class RecordReader {
public:
    explicit RecordReader(const DbfTable& table) : m_table(table) {}

    void require(const QStringList& names) const
    {
        for (const QString& name : names)
            if (!m_table.hasField(name))
                throw DbfError(t::kDbfMissingField.arg(fieldName(name)));
    }
    void setRecord(int record) { m_record = record; }
    int record() const { return m_record; }
    const QString& field() const { return m_field; }

    QString text(const QString& name)
    {
        m_field = name;
        return m_table.text(m_record, m_table.fieldIndex(name));
    }
    QVariant textOrNull(const QString& name)
    {
        const QString value = text(name);
        return value.isEmpty() ? QVariant() : QVariant(value);
    }
    qint64 whole(const QString& name) { return conv::wholeNumberOrZero(text(name)); }
    QVariant decimalOrNull(const QString& name)
    {
        const auto value = conv::decimalNumber(text(name));
        return value ? QVariant(*value) : QVariant();
    }
    QVariant dateOrNull(const QString& name)
    {
        const auto value = conv::date(text(name), m_table.fieldType(m_table.fieldIndex(name)) == 'D');
        return value ? QVariant(*value) : QVariant();
    }
    QDate requiredDate(const QString& name)
    {
        const QVariant value = dateOrNull(name);
        if (value.isNull())
            throw ConversionError(QString(), t::kEmptyDate);
        return value.toDate();
    }
    bool has(const QString& name) const { return m_table.hasField(name); }

private:
    const DbfTable& m_table;
    int m_record = 0;
    QString m_field;
};

QString S(const char* text)
{
    return QString::fromLatin1(text);
}

void bindStreet(db::Query& query, const QString& streetParam, const QString& numberParam, const QString& text)
{
    const conv::StreetAndNumber split = conv::splitStreet(text);
    query.setParam(streetParam, split.street.isEmpty() ? QVariant() : QVariant(split.street));
    query.setParam(numberParam, split.number.isEmpty() ? QVariant() : QVariant(split.number));
}

} // namespace

class TImport::Rows {
public:
    virtual ~Rows() = default;
    virtual int minVersion() const = 0;
    virtual int maxVersion() const = 0;
    virtual QStringList fields() const = 0;
    virtual QString insertSql() const = 0;
    // False when the record is skipped.
    virtual bool bind(RecordReader& record, db::Query& query, const TSoubor& file) = 0;
};

namespace {

class PensionRows : public TImport::Rows {
public:
    int minVersion() const override { return 10; }
    int maxVersion() const override { return 13; }
    QStringList fields() const override
    {
        return {S("version"), S("cisprac"), S("ppv"),  S("ppvpor"),   S("prijmeni"), S("jmeno"),    S("rodcis"),
                S("titul"),   S("obec"),    S("psc"),  S("rodprijm"), S("mistonar"), S("datumnar"), S("ulice"),
                S("vcinod"),  S("x1kod"),   S("x1od"), S("x1do"),     S("x1dny"),    S("x1vdoby"),  S("x1vymzak")};
    }
    QString insertSql() const override
    {
        return S("insert into p_eldp (ID, SOUBOR, TYPELDP, CISPRAC, PPV, PRIJMENI, JMENO, TITUL, RODCIS, ULICE, CP, "
                 "OBEC, PSC, RODPRIJM, MISTONAR, DATUMNAR, X1KOD, X1OD, X1DO, X1DNY, X1VDOBY, X1VYMZAK, VCINOD) "
                 "values (next value for GR_ID, :SOUBOR, :TYPELDP, :CISPRAC, :PPV, :PRIJMENI, :JMENO, :TITUL, "
                 ":RODCIS, :ULICE, :CP, :OBEC, :PSC, :RODPRIJM, :MISTONAR, :DATUMNAR, :X1KOD, :X1OD, :X1DO, :X1DNY, "
                 ":X1VDOBY, :X1VYMZAK, :VCINOD)");
    }
    bool bind(RecordReader& r, db::Query& q, const TSoubor& file) override
    {
        if (r.whole(S("cisprac")) < 1)
            return false;
        q.setParam(S("SOUBOR"), file.id);
        q.setParam(S("TYPELDP"), corrective(r, file) ? S("02") : S("01"));
        q.setParam(S("CISPRAC"), conv::personalNumber(r.text(S("cisprac"))));
        q.setParam(S("PPV"), conv::employmentRelation(r.text(S("ppv")), r.text(S("ppvpor"))));
        for (const char* name :
             {"PRIJMENI", "JMENO", "RODCIS", "TITUL", "OBEC", "RODPRIJM", "MISTONAR", "X1KOD", "X1OD", "X1DO"})
            q.setParam(S(name), r.textOrNull(S(name).toLower()));
        q.setParam(S("PSC"), postalCode(r));
        q.setParam(S("DATUMNAR"), r.requiredDate(S("datumnar")));
        bindStreet(q, S("ULICE"), S("CP"), r.text(S("ulice")));
        q.setParam(S("VCINOD"), r.dateOrNull(S("vcinod")));
        for (const char* name : {"X1DNY", "X1VDOBY", "X1VYMZAK"})
            q.setParam(S(name), r.whole(S(name).toLower()));
        return true;
    }

private:
    // A relation that ended within the file's year makes the sheet a closing one ("02").
    static bool corrective(RecordReader& r, const TSoubor& file)
    {
        if (!r.has(S("ppv_do")))
            return false;
        try {
            const QVariant end = r.dateOrNull(S("ppv_do"));
            return !end.isNull() && end.toDate() > QDate(1899, 12, 31) && end.toDate() <= QDate(file.rok(), 12, 31);
        } catch (const ConversionError&) {
            return false;
        }
    }
    static QVariant postalCode(RecordReader& r)
    {
        QString text = r.text(S("psc"));
        text.remove(QLatin1Char(' '));
        if (text.isEmpty())
            return {};
        const auto value = conv::wholeNumber(text);
        if (!value)
            throw ConversionError(text, t::kNotAWholeNumber);
        return *value;
    }
};

class SicknessRows : public TImport::Rows {
public:
    int minVersion() const override { return 1; }
    int maxVersion() const override { return 1; }
    QStringList fields() const override
    {
        return {S("version"),  S("cisprac"),  S("akce"),     S("ppv"),     S("ppvpor"),  S("prijmeni"), S("jmeno"),
                S("rodcis"),   S("titul"),    S("obec"),     S("psc"),     S("ulice"),   S("stat"),     S("obcan"),
                S("rodprijm"), S("mistonar"), S("datumnar"), S("drivjm"),  S("pohlavi"), S("stav"),     S("deti"),
                S("crobec"),   S("crpsc"),    S("crulice"),  S("cinnost"), S("cinstat"), S("prijem"),   S("uvhod"),
                S("uvdny"),    S("jobfrom"),  S("jobto"),    S("duchtyp"), S("duchod"),  S("cizonos"),  S("cizobec"),
                S("cizpost"),  S("cizulice"), S("cizcp"),    S("cizstat"), S("cizpoj")};
    }
    QString insertSql() const override
    {
        return S(
            "insert into p_prodhl (id, soubor, akce, cisprac, ppv, prijmeni, jmeno, titul, rodcis, ulice, cp, obec, "
            "psc, stat, obcan, datumnar, mistonar, rodprijm, drivjm, pohlavi, stav, deti, crulice, crcp, crobec, "
            "crpsc, cinnost, cinstat, prijem, uvhod, uvdny, jobfrom, jobto, duchtyp, duchod, cizonos, cizulice, "
            "cizcp, cizobec, cizpost, cizstat, cizpoj, datumvyhot, printed, modif) values (next value for GR_ID, "
            ":soubor, :akce, :cisprac, :ppv, :prijmeni, :jmeno, :titul, :rodcis, :ulice, :cp, :obec, :psc, :stat, "
            ":obcan, :datumnar, :mistonar, :rodprijm, :drivjm, :pohlavi, :stav, :deti, :crulice, :crcp, :crobec, "
            ":crpsc, :cinnost, :cinstat, :prijem, :uvhod, :uvdny, :jobfrom, :jobto, :duchtyp, :duchod, :cizonos, "
            ":cizulice, :cizcp, :cizobec, :cizpost, :cizstat, :cizpoj, :datumvyhot, :printed, :modif)");
    }
    bool bind(RecordReader& r, db::Query& q, const TSoubor& file) override
    {
        const QString akce = r.text(S("akce"));
        if (r.whole(S("cisprac")) <= 0 || akce.size() != 1 || !QStringLiteral("1235").contains(akce))
            return false;
        q.setParam(S("soubor"), file.id);
        q.setParam(S("datumvyhot"), Clock::today());
        q.setParam(S("akce"), akce.toInt());
        q.setParam(S("cisprac"), conv::personalNumber(r.text(S("cisprac"))));
        q.setParam(S("ppv"), conv::employmentRelation(r.text(S("ppv")), r.text(S("ppvpor"))));
        for (const char* name :
             {"prijmeni", "jmeno",    "rodcis",  "titul",   "obec",     "psc",    "stat",    "obcan",
              "rodprijm", "mistonar", "drivjm",  "pohlavi", "stav",     "crobec", "cinnost", "cinstat",
              "duchtyp",  "cizonos",  "cizobec", "cizpost", "cizulice", "cizcp",  "cizstat", "cizpoj"})
            q.setParam(S(name), r.textOrNull(S(name)));
        bindStreet(q, S("ulice"), S("cp"), r.text(S("ulice")));
        bindStreet(q, S("crulice"), S("crcp"), r.text(S("crulice")));
        for (const char* name : {"datumnar", "jobfrom", "jobto", "duchod"})
            q.setParam(S(name), r.dateOrNull(S(name)));
        q.setParam(S("deti"), r.whole(S("deti")));
        q.setParam(S("crpsc"), r.whole(S("crpsc")));
        for (const char* name : {"prijem", "uvhod", "uvdny"})
            q.setParam(S(name), r.decimalOrNull(S(name)));
        q.setParam(S("modif"), 0);
        return true;
    }
};

} // namespace

TImport::TImport(const TSoubor& file, const QString& path) : m_file(file), m_path(path), m_table(path)
{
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
    RecordReader reader(m_table);
    try {
        reader.require(m_rows->fields());
        db::Transaction transaction(database, db::TransactionKind::ReadWrite);
        if (progress.beforeRows)
            progress.beforeRows(transaction);
        db::Query query(transaction, m_rows->insertSql());
        for (int record = 0; record < m_table.recordCount(); ++record) {
            if (progress.stop) {
                result.outcome = ImportResult::Outcome::Interrupted;
                return result; // rolled back with the transaction
            }
            if (m_table.isDeleted(record))
                continue;
            reader.setRecord(record);
            const qint64 version = reader.whole(QStringLiteral("version"));
            if (version < m_rows->minVersion() || version > m_rows->maxVersion())
                throw ImportFailure(
                    t::kDbfVersionError.arg(version).arg(m_rows->minVersion()).arg(m_rows->maxVersion()));
            query.clearParams();
            if (!m_rows->bind(reader, query, m_file))
                continue;
            try {
                query.execute();
            } catch (const db::FbError& error) {
                throw ImportFailure(t::kRecordNotStored.arg(record + 1).arg(databaseErrorText(error)));
            }
            progress.done = ++result.imported;
            if (progress.onImported)
                progress.onImported(result.imported);
        }
        if (progress.stop) {
            result.outcome = ImportResult::Outcome::Interrupted;
            return result;
        }
        transaction.commit();
        result.outcome = ImportResult::Outcome::Imported;
    } catch (const ImportFailure& failure) {
        result.error = failure.text();
    } catch (const ConversionError& error) {
        result.error = t::kDbfFieldError.arg(
            fieldName(reader.field()), t::kRecordValue.arg(reader.record() + 1).arg(error.value(), error.reason()));
    } catch (const DbfError& error) {
        result.error = t::kDbfStructureError + error.text();
    } catch (const db::FbError& error) {
        result.error = databaseErrorText(error);
    }
    if (!result.ok())
        result.imported = 0;
    return result;
}

bool TImport::LastRecordIsCollection(const QString& path)
{
    DbfTable table(path);
    const int last = table.recordCount() - 1;
    if (last < 0)
        return false;
    RecordReader reader(table);
    reader.require({QStringLiteral("cisprac"), QStringLiteral("akce")});
    reader.setRecord(last);
    return reader.whole(QStringLiteral("cisprac")) == 0 && reader.text(QStringLiteral("akce")) == QLatin1String("4");
}

} // namespace orvina
