#include "import/XmlImport.h"

#include "db/Fb.h"
#include "import/Conversions.h"
#include "import/ImportErrors.h"
#include "import/ReldpReader.h"
#include "import/Texts.h"
#include "records/Soubor.h"

#include <QFileInfo>
#include <QVariant>
#include <array>

namespace orvina {

namespace t = texts::import;

namespace {

QString S(const char* text)
{
    return QString::fromLatin1(text);
}

// What the form holds: three period lines and two excluded periods.
constexpr int kLines = 3;
constexpr int kExcluded = 2;
// cisprac is five characters wide; later persons of a very large import keep it empty.
constexpr int kMaxPersonalNumber = 99999;

QString buildInsertSql()
{
    QStringList columns{S("SOUBOR"), S("TYPELDP"),  S("OPRAVAZEDNE"), S("PRIJMENI"), S("JMENO"),  S("CISPRAC"),
                        S("TITUL"),  S("RODCIS"),   S("ULICE"),       S("CP"),       S("OBEC"),   S("PSC"),
                        S("STAT"),   S("RODPRIJM"), S("MISTONAR"),    S("DATUMNAR"), S("VCINOD"), S("DATUMVYHOT")};
    for (int line = 1; line <= kLines; ++line) {
        for (const char* suffix : {"KOD", "SRE", "OD", "DO", "DNY", "VDOBY", "VYMZAK", "DOBYOD"})
            columns << QStringLiteral("X%1%2").arg(line).arg(S(suffix));
        for (int month = 1; month <= 13; ++month)
            columns << QStringLiteral("X%1M%2").arg(line).arg(month, 2, 10, QLatin1Char('0'));
    }
    for (int period = 1; period <= kExcluded; ++period)
        for (const char* suffix : {"DRUH", "OD", "DO"})
            columns << QStringLiteral("VYN%1%2").arg(period).arg(S(suffix));
    QStringList params;
    for (const QString& column : columns)
        params << QLatin1Char(':') + column;
    return QStringLiteral("insert into p_eldp (ID, %1) values (next value for GR_ID, %2)")
        .arg(columns.join(S(", ")), params.join(S(", ")));
}

// A stored text: trimmed (the normalisation's blanks are not data), NULL when empty or missing.
QVariant text(xmlNodePtr node, const char* name)
{
    const QString value = attribute(node, name).trimmed();
    return value.isEmpty() ? QVariant() : QVariant(value);
}

// The current format writes every attribute, an empty one where the sheet has no value: that is
// the same as a missing one.
bool filled(xmlNodePtr node, const char* name)
{
    return hasAttribute(node, name) && !attribute(node, name).trimmed().isEmpty();
}

QVariant number(xmlNodePtr node, const char* name)
{
    return filled(node, name) ? QVariant(conv::wholeNumberOrZero(attribute(node, name))) : QVariant();
}

QVariant date(xmlNodePtr node, const char* name)
{
    return filled(node, name) ? QVariant(conv::isoDate(attribute(node, name))) : QVariant();
}

QVariant dayMonth(xmlNodePtr node, const char* name)
{
    return filled(node, name) ? QVariant(conv::dayMonth(conv::isoDate(attribute(node, name)))) : QVariant();
}

QList<xmlNodePtr> children(xmlNodePtr node, const char* name)
{
    QList<xmlNodePtr> result;
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && qstrcmp(reinterpret_cast<const char*>(c->name), name) == 0)
            result << c;
    return result;
}

QString personName(xmlNodePtr reldp)
{
    xmlNodePtr client = child(reldp, "client");
    return (attribute(child(client, "name"), "sur").trimmed() + QLatin1Char(' ') +
            attribute(child(client, "name"), "fir").trimmed())
        .trimmed();
}

QString birthNumber(xmlNodePtr reldp)
{
    return attribute(child(reldp, "client"), "bno");
}

// The current format writes the type as a number ("1" for "01").
QString sheetType(xmlNodePtr reldp)
{
    const QString typ = attribute(reldp, "typ").trimmed();
    if (typ.size() == 1 && typ[0].isDigit())
        return QLatin1Char('0') + typ;
    return typ.isEmpty() ? S("01") : typ;
}

// Fails with a message naming the person when the form cannot hold the person's data.
void checkPerson(xmlNodePtr reldp, const QSet<QString>& knownTypes)
{
    xmlNodePtr items = child(reldp, "items");
    const auto lines = children(items, "t1").size();
    const auto excluded = children(items, "t2").size();
    if (lines > kLines || excluded > kExcluded)
        throw ImportFailure(t::kXmlTooManyLines.arg(personName(reldp), birthNumber(reldp)).arg(lines).arg(excluded));
    if (!knownTypes.contains(sheetType(reldp)))
        throw ImportFailure(t::kXmlUnknownType.arg(personName(reldp), birthNumber(reldp), sheetType(reldp)));
}

// Parameter and attribute names, made once.
struct LineNames {
    QString kod, sre, od, do_, dny, vymzak, vdoby, dobyod;
    std::array<QString, 13> months;
};
const std::array<LineNames, kLines>& lineNames()
{
    static const auto names = [] {
        std::array<LineNames, kLines> result;
        for (int i = 0; i < kLines; ++i) {
            const QString x = QStringLiteral("X%1").arg(i + 1);
            result[i] = {x + S("KOD"),    x + S("SRE"),   x + S("OD"),     x + S("DO"), x + S("DNY"),
                         x + S("VYMZAK"), x + S("VDOBY"), x + S("DOBYOD"), {}};
            for (int month = 0; month < 13; ++month)
                result[i].months[month] = x + QStringLiteral("M%1").arg(month + 1, 2, 10, QLatin1Char('0'));
        }
        return result;
    }();
    return names;
}
constexpr const char* kMonthAttributes[13] = {"m1", "m2", "m3",  "m4",  "m5",  "m6", "m7",
                                              "m8", "m9", "m10", "m11", "m12", "m13"};

void bindPerson(db::Query& q, xmlNodePtr reldp, PensionFormat format, int soubor, int personNumber)
{
    const bool current = format == PensionFormat::Eldp09;
    q.clearParams();
    q.setParam(S("SOUBOR"), soubor);
    q.setParam(S("TYPELDP"), sheetType(reldp));
    q.setParam(S("OPRAVAZEDNE"), date(reldp, "dre"));
    q.setParam(S("CISPRAC"), personNumber <= kMaxPersonalNumber ? QVariant(QString::number(personNumber)) : QVariant());
    xmlNodePtr client = child(reldp, "client");
    q.setParam(S("RODCIS"), text(client, "bno"));
    xmlNodePtr name = child(client, "name");
    q.setParam(S("PRIJMENI"), text(name, "sur"));
    q.setParam(S("JMENO"), text(name, "fir"));
    q.setParam(S("TITUL"), text(name, "tit"));
    xmlNodePtr adr = child(client, "adr");
    q.setParam(S("OBEC"), text(adr, "cit"));
    q.setParam(S("PSC"),
               hasAttribute(adr, "pnu") ? QVariant(conv::wholeNumberOrZero(attribute(adr, "pnu"))) : QVariant());
    q.setParam(S("CP"), text(adr, "num"));
    q.setParam(S("STAT"), text(adr, "cnt"));
    q.setParam(S("ULICE"), text(adr, "str"));
    xmlNodePtr birth = child(client, "birth");
    q.setParam(S("DATUMNAR"), date(birth, "dat"));
    q.setParam(S("RODPRIJM"), text(birth, "nam"));
    q.setParam(S("MISTONAR"), text(birth, "cit"));
    q.setParam(S("VCINOD"), date(child(reldp, "comp"), "fro"));
    // The original format's completion date is the sending program's business; the current one
    // keeps the sheet's own.
    q.setParam(S("DATUMVYHOT"), current ? date(child(reldp, "comp"), "cre") : QVariant());

    xmlNodePtr items = child(reldp, "items");
    const QList<xmlNodePtr> lines = children(items, "t1");
    for (int i = 0; i < lines.size(); ++i) {
        const LineNames& n = lineNames()[i];
        xmlNodePtr line = lines[i];
        q.setParam(n.kod, text(line, "cod"));
        q.setParam(n.sre, text(line, "sre"));
        q.setParam(n.od, dayMonth(line, "fro"));
        q.setParam(n.do_, dayMonth(line, "to"));
        q.setParam(n.dny, number(line, "din"));
        q.setParam(n.vymzak, number(line, "inc"));
        q.setParam(n.vdoby, number(line, "dex"));
        q.setParam(n.dobyod, number(line, "dar"));
        // The original marks a month by the attribute being there, the current one by "X" or "x".
        for (int month = 0; month < 13; ++month)
            q.setParam(n.months[month],
                       (current ? filled(line, kMonthAttributes[month]) : hasAttribute(line, kMonthAttributes[month]))
                           ? 1
                           : 0);
    }
    const QList<xmlNodePtr> periods = children(items, "t2");
    for (int i = 0; i < periods.size(); ++i) {
        const QString v = QStringLiteral("VYN%1").arg(i + 1);
        q.setParam(v + S("DRUH"), text(periods[i], "cod"));
        q.setParam(v + S("OD"), dayMonth(periods[i], "fro"));
        q.setParam(v + S("DO"), dayMonth(periods[i], "to"));
    }
}

QSet<QString> knownSheetTypes(db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadOnly);
    db::Query query(transaction, QStringLiteral("select id from ci_eldp_typ"));
    query.execute();
    QSet<QString> result;
    while (query.next())
        result.insert(query.value(0).toString().trimmed());
    return result;
}

bool ofYear(xmlNodePtr reldp, int year)
{
    return attribute(reldp, "yer").trimmed().toInt() == year;
}

// Identification and variable symbols compared as numbers: the current format writes the variable
// symbol as one, without leading zeros, and 0 for none.
QString digitsKey(const QString& text)
{
    QString key = text.trimmed();
    while (key.size() > 1 && key.startsWith(QLatin1Char('0')))
        key.remove(0, 1);
    return key.isEmpty() ? QStringLiteral("0") : key;
}

bool sameOrganisation(const QString& ico, const QString& vs, const QString& docIco, const QString& docVs)
{
    return digitsKey(ico) == digitsKey(docIco) && digitsKey(vs) == digitsKey(docVs);
}

} // namespace

QString TXmlImport::InsertSql()
{
    return buildInsertSql();
}

PensionFormat TXmlImport::FileFormatFor(const QStringList& paths)
{
    try {
        return paths.isEmpty() ? PensionFormat::Reldp : ReldpReader::Format(paths.first());
    } catch (const ImportFailure&) {
        return PensionFormat::Reldp;
    }
}

TXmlImport::TXmlImport(const TSoubor& file, const QStringList& paths, const QString& ico, const QString& vs)
    : m_file(file), m_paths(paths), m_ico(ico.trimmed()), m_vs(vs.trimmed())
{
}

ImportResult TXmlImport::Run(db::Attachment& database, ImportProgress& progress)
{
    ImportResult result;
    const int year = m_file.rok();
    try {
        // Phase 1: every file is read whole and checked before anything is stored.
        progress.phase = 1;
        const ReldpSchemas schemas;
        const QSet<QString> knownTypes = knownSheetTypes(database);
        int count = 0;
        QStringList withoutPersons;
        for (const QString& path : m_paths) {
            if (progress.stop) {
                result.outcome = ImportResult::Outcome::Interrupted;
                return result;
            }
            progress.setCurrentFile(path);
            // Sheets of the current format carry the organisation each; the original's root does.
            const PensionFormat format = ReldpReader::Format(path);
            if (format != m_file.format)
                throw ImportFailure(t::kXmlMixedFormats.arg(QFileInfo(path).fileName(), PensionFormatName(format),
                                                            PensionFormatName(m_file.format)));
            bool otherOrganisation = false;
            ReldpReader reader(path, &schemas);
            const ReldpReader::Root root = reader.read([&](xmlNodePtr reldp) {
                if (format == PensionFormat::Eldp09) {
                    xmlNodePtr comp = child(reldp, "comp");
                    otherOrganisation = otherOrganisation ||
                                        !sameOrganisation(m_ico, m_vs, attribute(comp, "id"), attribute(comp, "vs"));
                }
                if (ofYear(reldp, year)) {
                    checkPerson(reldp, knownTypes);
                    ++count;
                }
                return !progress.stop;
            });
            if (progress.stop)
                continue;
            if (format == PensionFormat::Reldp && (root.id.trimmed() != m_ico || root.vs.trimmed() != m_vs))
                otherOrganisation = true;
            if (otherOrganisation)
                throw ImportFailure(t::kXmlWrongOrganisation);
            if (count == 0)
                withoutPersons << t::kXmlNoPersonsOfYear.arg(QFileInfo(path).fileName()).arg(year);
        }
        result.total = count;
        progress.total = count;
        if (progress.stop) {
            result.outcome = ImportResult::Outcome::Interrupted;
            return result;
        }
        // Nothing of the year anywhere: nothing is written, not even the new file the import was to fill,
        // and that is said once. Otherwise the files without persons of the year are told and the
        // others go on.
        if (count == 0)
            throw ImportFailure(m_paths.size() == 1 ? withoutPersons.first() : t::kXmlNoPersonsOfYearInAny.arg(year));
        if (m_warning)
            for (const QString& warning : std::as_const(withoutPersons))
                m_warning(warning, t::kXmlWarningCaption);

        // Phase 2: the persons of the year, in one transaction.
        progress.phase = 2;
        progress.done = 0;
        db::Transaction transaction(database, db::TransactionKind::ReadWrite);
        if (progress.beforeRows)
            progress.beforeRows(transaction);
        db::Query query(transaction, InsertSql());
        for (const QString& path : m_paths) {
            ReldpReader reader(path, nullptr);
            reader.read([&](xmlNodePtr reldp) {
                if (!ofYear(reldp, year))
                    return !progress.stop;
                bindPerson(query, reldp, m_file.format, m_file.id, result.imported + 1);
                try {
                    query.execute();
                } catch (const db::FbError& error) {
                    throw ImportFailure(
                        t::kXmlPersonNotStored.arg(personName(reldp), birthNumber(reldp), databaseErrorText(error)));
                }
                progress.done = ++result.imported;
                if (progress.onImported)
                    progress.onImported(result.imported);
                return !progress.stop;
            });
            if (progress.stop)
                break;
        }
        if (progress.stop) {
            result.outcome = ImportResult::Outcome::Interrupted;
            result.imported = 0;
            return result;
        }
        transaction.commit();
        result.outcome = ImportResult::Outcome::Imported;
    } catch (const ImportFailure& failure) {
        result.error = failure.text();
    } catch (const conv::ConversionError& error) {
        result.error = error.value() + QLatin1Char(' ') + error.reason();
    } catch (const db::FbError& error) {
        result.error = databaseErrorText(error);
    }
    if (!result.ok())
        result.imported = 0;
    return result;
}

} // namespace orvina
