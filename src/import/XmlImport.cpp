#include "import/XmlImport.h"

#include "db/Fb.h"
#include "db/RowInserter.h"
#include "import/Conversions.h"
#include "import/Handover.h"
#include "import/ImportErrors.h"
#include "import/ReldpReader.h"
#include "import/RowValues.h"
#include "import/Texts.h"
#include "records/Soubor.h"

#include <QFileInfo>
#include <QHash>
#include <array>
#include <thread>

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

QStringList insertColumns()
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
    return columns;
}

QString buildInsertSql()
{
    const QStringList columns = insertColumns();
    QStringList params;
    for (const QString& column : columns)
        params << QLatin1Char(':') + column;
    return QStringLiteral("insert into p_eldp (ID, %1) values (next value for GR_ID, %2)")
        .arg(columns.join(S(", ")), params.join(S(", ")));
}

// Rows per execution of the insert (bench/ImportBench with ORVINA_BENCH_BATCHES): processor time was
// alike from 1 to 32 rows; a batch takes one step of the id generator instead of one per row, and
// with forced writes every step writes its page to the disk at once.
constexpr int kBatchRows = 8;

// A stored text: trimmed (the normalisation's blanks are not data), NULL when empty or missing.
void text(RowValues& row, int column, xmlNodePtr node, const char* name)
{
    const QString value = attribute(node, name).trimmed();
    if (value.isEmpty())
        row.setNull(column);
    else
        row.setText(column, value);
}

// The current format writes every attribute, an empty one where the sheet has no value: that is
// the same as a missing one.
bool filled(xmlNodePtr node, const char* name)
{
    return hasAttribute(node, name) && !attribute(node, name).trimmed().isEmpty();
}

void number(RowValues& row, int column, xmlNodePtr node, const char* name)
{
    if (filled(node, name))
        row.setInteger(column, conv::wholeNumberOrZero(attribute(node, name)));
    else
        row.setNull(column);
}

void date(RowValues& row, int column, xmlNodePtr node, const char* name)
{
    if (filled(node, name))
        row.setDate(column, conv::isoDate(attribute(node, name)));
    else
        row.setNull(column);
}

void dayMonth(RowValues& row, int column, xmlNodePtr node, const char* name)
{
    if (filled(node, name))
        row.setText(column, conv::dayMonth(conv::isoDate(attribute(node, name))));
    else
        row.setNull(column);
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

// Column indices in the full column list (insertColumns()), resolved once.
struct Columns {
    Columns()
    {
        const QStringList all = insertColumns();
        const auto c = [&](const QString& name) { return int(all.indexOf(name)); };
        soubor = c(S("SOUBOR"));
        typeldp = c(S("TYPELDP"));
        opravazedne = c(S("OPRAVAZEDNE"));
        cisprac = c(S("CISPRAC"));
        rodcis = c(S("RODCIS"));
        prijmeni = c(S("PRIJMENI"));
        jmeno = c(S("JMENO"));
        titul = c(S("TITUL"));
        obec = c(S("OBEC"));
        psc = c(S("PSC"));
        cp = c(S("CP"));
        stat = c(S("STAT"));
        ulice = c(S("ULICE"));
        datumnar = c(S("DATUMNAR"));
        rodprijm = c(S("RODPRIJM"));
        mistonar = c(S("MISTONAR"));
        vcinod = c(S("VCINOD"));
        datumvyhot = c(S("DATUMVYHOT"));
        for (int i = 0; i < kLines; ++i) {
            const QString x = QStringLiteral("X%1").arg(i + 1);
            lines[i] = {c(x + S("KOD")),   c(x + S("SRE")),    c(x + S("OD")),
                        c(x + S("DO")),    c(x + S("DNY")),    c(x + S("VYMZAK")),
                        c(x + S("VDOBY")), c(x + S("DOBYOD")), {}};
            for (int month = 0; month < 13; ++month)
                lines[i].months[month] = c(x + QStringLiteral("M%1").arg(month + 1, 2, 10, QLatin1Char('0')));
        }
        for (int i = 0; i < kExcluded; ++i) {
            const QString v = QStringLiteral("VYN%1").arg(i + 1);
            excluded[i] = {c(v + S("DRUH")), c(v + S("OD")), c(v + S("DO"))};
        }
    }
    int soubor, typeldp, opravazedne, cisprac, rodcis, prijmeni, jmeno, titul, obec, psc, cp, stat, ulice, datumnar,
        rodprijm, mistonar, vcinod, datumvyhot;
    struct Line {
        int kod, sre, od, do_, dny, vymzak, vdoby, dobyod;
        std::array<int, 13> months;
    };
    std::array<Line, kLines> lines;
    struct Excluded {
        int druh, od, do_;
    };
    std::array<Excluded, kExcluded> excluded;
};
constexpr const char* kMonthAttributes[13] = {"m1", "m2", "m3",  "m4",  "m5",  "m6", "m7",
                                              "m8", "m9", "m10", "m11", "m12", "m13"};

// The person's period lines and excluded periods, each within what the form holds.
struct Shape {
    int lines = 0;
    int excluded = 0;
};

// The row of a person that checkPerson() passed; the lines are counted again here, so a sheet is
// never read by an earlier count. Returns the numbers of lines and excluded periods bound.
Shape bindPerson(RowValues& row, const Columns& c, xmlNodePtr reldp, PensionFormat format, int soubor, int personNumber)
{
    const bool current = format == PensionFormat::Eldp09;
    row.setInteger(c.soubor, soubor);
    row.setText(c.typeldp, sheetType(reldp));
    date(row, c.opravazedne, reldp, "dre");
    if (personNumber <= kMaxPersonalNumber)
        row.setText(c.cisprac, QString::number(personNumber));
    xmlNodePtr client = child(reldp, "client");
    text(row, c.rodcis, client, "bno");
    xmlNodePtr name = child(client, "name");
    text(row, c.prijmeni, name, "sur");
    text(row, c.jmeno, name, "fir");
    text(row, c.titul, name, "tit");
    xmlNodePtr adr = child(client, "adr");
    text(row, c.obec, adr, "cit");
    if (hasAttribute(adr, "pnu"))
        row.setText(c.psc, QString::number(conv::wholeNumberOrZero(attribute(adr, "pnu"))));
    text(row, c.cp, adr, "num");
    text(row, c.stat, adr, "cnt");
    text(row, c.ulice, adr, "str");
    xmlNodePtr birth = child(client, "birth");
    date(row, c.datumnar, birth, "dat");
    text(row, c.rodprijm, birth, "nam");
    text(row, c.mistonar, birth, "cit");
    date(row, c.vcinod, child(reldp, "comp"), "fro");
    // The original format's completion date is the sending program's business; the current one
    // keeps the sheet's own.
    if (current)
        date(row, c.datumvyhot, child(reldp, "comp"), "cre");

    xmlNodePtr items = child(reldp, "items");
    const QList<xmlNodePtr> lines = children(items, "t1");
    for (int i = 0; i < std::min<qsizetype>(lines.size(), kLines); ++i) {
        const Columns::Line& n = c.lines[size_t(i)];
        xmlNodePtr line = lines[i];
        text(row, n.kod, line, "cod");
        text(row, n.sre, line, "sre");
        dayMonth(row, n.od, line, "fro");
        dayMonth(row, n.do_, line, "to");
        number(row, n.dny, line, "din");
        number(row, n.vymzak, line, "inc");
        number(row, n.vdoby, line, "dex");
        number(row, n.dobyod, line, "dar");
        // The original marks a month by the attribute being there, the current one by "X" or "x".
        for (int month = 0; month < 13; ++month)
            row.setInteger(n.months[size_t(month)], (current ? filled(line, kMonthAttributes[month])
                                                             : hasAttribute(line, kMonthAttributes[month]))
                                                        ? 1
                                                        : 0);
    }
    const QList<xmlNodePtr> periods = children(items, "t2");
    for (int i = 0; i < std::min<qsizetype>(periods.size(), kExcluded); ++i) {
        const Columns::Excluded& v = c.excluded[size_t(i)];
        text(row, v.druh, periods[i], "cod");
        dayMonth(row, v.od, periods[i], "fro");
        dayMonth(row, v.do_, periods[i], "to");
    }
    return {int(std::min<qsizetype>(lines.size(), kLines)), int(std::min<qsizetype>(periods.size(), kExcluded))};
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

// A person read and checked, with what names it in a message.
struct ReadPerson {
    RowValues values;
    Shape shape;
    int number = 0;
    QString name;
    QString birthNumber;
};

// Reading and checking a document costs about as much as storing its rows: the documents are read on
// a thread of their own while the rows are stored, with a few hundred persons at most between them.
// They go over in groups, so that the two threads meet once per group rather than once per person.
using Persons = std::vector<ReadPerson>;
constexpr std::size_t kPersonsPerGroup = 32;
constexpr std::size_t kGroupsAhead = 8;

class PersonSender {
public:
    explicit PersonSender(Handover<Persons>& handover) : m_handover(handover) {}
    // False when the storing side gave up.
    bool add(ReadPerson&& person)
    {
        m_group.push_back(std::move(person));
        return m_group.size() < kPersonsPerGroup || send();
    }
    bool send()
    {
        if (m_group.empty())
            return true;
        Persons group;
        group.swap(m_group);
        return m_handover.put(std::move(group));
    }

private:
    Handover<Persons>& m_handover;
    Persons m_group;
};

// What the reading thread reads with; it changes nothing of it.
struct ReadContext {
    const ReldpSchemas& schemas;
    const QSet<QString>& knownTypes;
    const Columns columns;
    const TSoubor& file;
    const QStringList& paths;
    const QString& ico;
    const QString& vs;
};

// The persons of the file's year from every document, in order, each checked; the count of them and
// the documents without any are the caller's to read once this returned.
void readPersons(const ReadContext& context, PersonSender& persons, ImportProgress& progress,
                 QStringList& withoutPersons, int& count)
{
    const int year = context.file.rok();
    for (const QString& path : context.paths) {
        if (progress.stop)
            return;
        const int countBefore = count;
        progress.setCurrentFile(path);
        // Sheets of the current format carry the organisation each; the original's root does.
        const PensionFormat format = ReldpReader::Format(path);
        if (format != context.file.format)
            throw ImportFailure(t::kXmlMixedFormats.arg(QFileInfo(path).fileName(), PensionFormatName(format),
                                                        PensionFormatName(context.file.format)));
        ReldpReader reader(path, &context.schemas);
        const auto onRoot = [&](const ReldpReader::Root& root) {
            if (root.id.trimmed() != context.ico || root.vs.trimmed() != context.vs)
                throw ImportFailure(t::kXmlWrongOrganisation);
        };
        bool taken = true;
        reader.read(
            [&](xmlNodePtr reldp) {
                if (format == PensionFormat::Eldp09) {
                    xmlNodePtr comp = child(reldp, "comp");
                    if (!sameOrganisation(context.ico, context.vs, attribute(comp, "id"), attribute(comp, "vs")))
                        throw ImportFailure(t::kXmlWrongOrganisation);
                }
                if (!ofYear(reldp, year))
                    return !progress.stop;
                checkPerson(reldp, context.knownTypes);
                progress.total = ++count;
                ReadPerson person;
                person.number = count;
                person.name = personName(reldp);
                person.birthNumber = birthNumber(reldp);
                person.shape =
                    bindPerson(person.values, context.columns, reldp, context.file.format, context.file.id, count);
                taken = persons.add(std::move(person));
                return taken && !progress.stop;
            },
            format == PensionFormat::Reldp ? ReldpReader::RootHandler(onRoot) : ReldpReader::RootHandler());
        if (!taken || progress.stop)
            return;
        if (count == countBefore)
            withoutPersons << t::kXmlNoPersonsOfYear.arg(QFileInfo(path).fileName()).arg(year);
    }
}

// Stores the persons read, in one transaction. The persons with the same numbers of period lines and
// excluded periods go through one statement that names their columns only and writes the lines they
// do not use as NULL: a row has some 75 values, most of a short sheet's NULL, and a NULL written into
// the statement costs the engine a fraction of one passed with the row. The ids are taken from the
// generator in blocks, in the order of the documents, so that the file keeps (and sends) its persons
// in that order whichever statement stores them.
class PersonWriter {
public:
    explicit PersonWriter(db::Transaction& transaction)
        : m_transaction(transaction),
          m_ids(transaction, QStringLiteral("select gen_id(GR_ID, %1) from rdb$database").arg(kIdBlock))
    {
    }

    // Fails with a message naming the first person of the documents that the database refuses.
    void add(const ReadPerson& person)
    {
        Statement& statement = statementFor(person.shape);
        try {
            statement.rows->setInteger(0, nextId());
            person.values.writeTo(*statement.rows, statement.columnOf);
            statement.pending.insert(person.number, {person.name, person.birthNumber});
            statement.rows->addRow(person.number);
            if (statement.pending.size() == statement.rows->batchRows())
                statement.pending.clear(); // stored
        } catch (const db::RowError& error) {
            throw firstRefused({int(error.tag()), statement.pending.value(int(error.tag())), error});
        } catch (const db::FbError& error) { // a value that does not fit its column
            throw firstRefused({person.number, {person.name, person.birthNumber}, error});
        }
    }

    // The rows not yet sent.
    void flush()
    {
        for (Statement& statement : m_statements) {
            if (!statement.rows)
                continue;
            try {
                statement.rows->flush();
            } catch (const db::RowError& error) {
                throw firstRefused({int(error.tag()), statement.pending.value(int(error.tag())), error});
            }
        }
    }

private:
    // Persons' ids per step of the generator.
    static constexpr int kIdBlock = 64;

    struct Statement {
        std::unique_ptr<db::RowInserter> rows;
        std::vector<int> columnOf; // the full column list's index -> the statement's
        // The persons of the batch not yet sent, by their number, for the message of a refused one.
        QHash<int, std::pair<QString, QString>> pending;
    };

    struct Refusal {
        int number;
        std::pair<QString, QString> person; // name, birth number
        db::FbError error;
    };

    // The rows of the other statements not yet sent may hold a person earlier in the documents that
    // the database refuses too: that one is told. Nothing is kept anyway.
    ImportFailure firstRefused(Refusal first)
    {
        for (Statement& statement : m_statements) {
            if (!statement.rows || statement.pending.isEmpty())
                continue;
            try {
                statement.rows->flush();
            } catch (const db::RowError& error) {
                if (int(error.tag()) < first.number)
                    first = {int(error.tag()), statement.pending.value(int(error.tag())), error};
            } catch (const db::FbError&) {
                // the refusal at hand is told
            }
            statement.pending.clear();
        }
        return ImportFailure(
            t::kXmlPersonNotStored.arg(first.person.first, first.person.second, databaseErrorText(first.error)));
    }

    Statement& statementFor(Shape shape)
    {
        Statement& statement = m_statements[size_t(shape.lines * (kExcluded + 1) + shape.excluded)];
        if (statement.rows)
            return statement;
        // A line's columns start with "X" and its number, an excluded period's with "VYN" and its number.
        const auto unused = [&](const QString& column) {
            if (column.startsWith(QLatin1String("VYN")))
                return column.mid(3, 1).toInt() > shape.excluded;
            if (column.size() > 1 && column.at(0) == QLatin1Char('X') && column.at(1).isDigit())
                return column.mid(1, 1).toInt() > shape.lines;
            return false;
        };
        QStringList columns{QStringLiteral("ID")};
        QStringList nulls;
        for (const QString& column : insertColumns()) {
            statement.columnOf.push_back(unused(column) ? -1 : int(columns.size()));
            (unused(column) ? nulls : columns) << column;
        }
        statement.rows = std::make_unique<db::RowInserter>(m_transaction, QStringLiteral("P_ELDP"), columns, QString(),
                                                           QString(), kBatchRows, nulls);
        return statement;
    }

    qint64 nextId()
    {
        if (m_nextId > m_lastId) {
            m_ids.execute();
            if (!m_ids.next())
                throw db::FbError(0, 0, QStringLiteral("The id generator gave no value."));
            m_lastId = m_ids.value(0).toLongLong();
            m_ids.close();
            m_nextId = m_lastId - kIdBlock + 1;
        }
        return m_nextId++;
    }

    db::Transaction& m_transaction;
    db::Query m_ids;
    qint64 m_nextId = 1;
    qint64 m_lastId = 0;
    std::array<Statement, (kLines + 1) * (kExcluded + 1)> m_statements;
};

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
        // One pass: each person is checked against the schemas and the form, then inserted. A file
        // that fails anywhere rolls back what was inserted, so nothing of the import is kept.
        const ReldpSchemas schemas;
        const QSet<QString> knownTypes = knownSheetTypes(database);
        progress.phase = 2;
        progress.done = 0;
        progress.total = 0;
        db::Transaction transaction(database, db::TransactionKind::ReadWrite);
        if (progress.beforeRows)
            progress.beforeRows(transaction);
        const ReadContext context{schemas, knownTypes, Columns(), m_file, m_paths, m_ico, m_vs};

        Handover<Persons> persons(kGroupsAhead);
        int count = 0;
        QStringList withoutPersons;
        // The reader ends before anything here ends, whatever ends it: a refused row abandons the
        // persons still coming. What was read before the reading failed is stored first, so that a
        // person the database refuses earlier in the documents is what is told.
        struct Reader {
            Handover<Persons>& persons;
            std::thread thread;
            ~Reader()
            {
                persons.abandon();
                thread.join();
            }
        } reader{persons, std::thread([&] {
                     PersonSender sender(persons);
                     try {
                         readPersons(context, sender, progress, withoutPersons, count);
                         sender.send();
                         persons.finish();
                     } catch (...) {
                         sender.send();
                         persons.finish(std::current_exception());
                     }
                 })};

        PersonWriter writer(transaction);
        while (std::optional<Persons> group = persons.take()) {
            for (const ReadPerson& person : *group) {
                writer.add(person);
                progress.done = ++result.imported;
                if (progress.onImported)
                    progress.onImported(result.imported);
            }
        }
        if (progress.stop) {
            result.outcome = ImportResult::Outcome::Interrupted;
            result.imported = 0;
            return result;
        }
        // Nothing of the year anywhere: nothing is written, not even the new file the import was to fill,
        // and that is said once. Otherwise the files without persons of the year are told and the
        // others go on.
        if (count == 0)
            throw ImportFailure(m_paths.size() == 1 ? withoutPersons.first() : t::kXmlNoPersonsOfYearInAny.arg(year));
        withoutPersons.removeDuplicates(); // a file chosen twice is told once
        if (m_warning)
            for (const QString& warning : std::as_const(withoutPersons))
                m_warning(warning, t::kXmlWarningCaption);
        writer.flush();
        result.total = count;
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
