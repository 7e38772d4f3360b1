// Throughput and peak memory of the two imports against a floor measured in the same run: the same
// rows inserted by prepared statements in one transaction through our database layer, with the
// values already at hand. 100,000 records of a pension DBF table and 100,000 persons of an XML
// document by default (first argument: another count). With ORVINA_BENCH_BATCHES set, the batch sizes
// of the insert are timed as well.
#include "BenchDatabase.h"
#include "db/RowInserter.h"
#include "import/DbfImport.h"
#include "import/XmlImport.h"
#include "records/Soubor.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <ctime>
#include <functional>

using namespace orvina;

namespace {

// Reads the literal as UTF-8, which the file's accented Czech values need to keep their letters.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Peak resident memory since the last reset, in MB (Linux).
void resetPeak()
{
    // Writing 5 to this Linux file resets the process's peak resident size, so the next peakMb
    // reading covers only what ran after the call. When the file cannot be opened, nothing is
    // reset.
    QFile file(S("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

// VmHWM is given in kB, so a line "VmHWM:   204800 kB" yields 204800 / 1024 = 200 MB. When /proc
// cannot be read or no VmHWM line exists, the result is 0.
double peakMb()
{
    QFile file(S("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Wall and processor seconds of one run: the engine's own threads count in the processor time, so
// the second figure shows the work done whatever else the machine is busy with.
struct Span {
    double wall = 0;
    // Counts every thread of the process, so it can exceed wall time. Two busy threads for 2 s of
    // wall time read about 4 s.
    double cpu = 0;
};

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs the work once and returns both clocks' differences. The wall timer starts before the first
// processor reading, so it brackets it.
template <typename F> Span measure(F&& work)
{
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpuSeconds();
    work();
    return {timer.nsecsElapsed() / 1e9, cpuSeconds() - cpu};
}

// One generated person; the DBF table, the XML document and the floors all come from it.
struct Person {
    // Ranges over 1..99999 through i % 99999 + 1. At i = 99999 it wraps back to 1, so numbers
    // repeat in larger runs.
    int number;
    QString surname, firstName, birthNumber, town, street, house;
    int psc;
    QDate birth, activity;
    int days, base;
};

// Depends only on i, so the writers and the floors regenerate the same person from the same index
// instead of keeping a list. For example, i = 20000 gives Nováková20000, birth number 7501030000,
// birth 1960-01-01 plus 5000 days, house 201 and base 250000.
Person person(int i)
{
    return {i % 99999 + 1,
            S("Nováková%1").arg(i),
            S("Jiřina"),
            QString::number(7501010000LL + i),
            S("Žďár nad Sázavou"),
            S("Dlouhá"),
            QString::number(i % 900 + 1),
            59101,
            QDate(1960, 1, 1).addDays(i % 15000),
            QDate(2015, 4, 1),
            365,
            250000 + i % 1000};
}

// A dBASE III table in CP852 with the pension fields.
void writeDbf(const QString& path, int count)
{
    struct Field {
        const char* name;
        char type;
        int length;
    };
    // The order here is the record layout. The values array below must keep the same 21 entries in
    // the same order.
    const Field fields[] = {{"VERSION", 'N', 3},   {"CISPRAC", 'N', 5}, {"PPV", 'N', 3},       {"PPVPOR", 'N', 2},
                            {"PRIJMENI", 'C', 35}, {"JMENO", 'C', 25},  {"RODCIS", 'C', 10},   {"TITUL", 'C', 15},
                            {"OBEC", 'C', 30},     {"PSC", 'C', 6},     {"RODPRIJM", 'C', 35}, {"MISTONAR", 'C', 30},
                            {"DATUMNAR", 'D', 8},  {"ULICE", 'C', 40},  {"VCINOD", 'C', 10},   {"X1KOD", 'C', 3},
                            {"X1OD", 'C', 6},      {"X1DO", 'C', 6},    {"X1DNY", 'N', 3},     {"X1VDOBY", 'N', 3},
                            {"X1VYMZAK", 'N', 12}};
    // Starts at 1 for the deletion-flag byte that opens each dBASE record. The field lengths add
    // up to 290, so each record is 291 bytes.
    int recordLength = 1;
    for (const Field& f : fields)
        recordLength += f.length;
    const int fieldCount = int(std::size(fields));
    // The 32-byte file header. The record count sits at offset 4, the header length at 8 and the
    // record length at 10, all little-endian.
    QByteArray header(32, '\0');
    header[0] = 0x03;
    header[1] = 126;
    header[2] = 12;
    header[3] = 12;
    qToLittleEndian<quint32>(quint32(count), header.data() + 4);
    // 32 header bytes plus 32 per field descriptor plus the terminator byte: 32 + 32 * 21 + 1 =
    // 705.
    qToLittleEndian<quint16>(quint16(32 + 32 * fieldCount + 1), header.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), header.data() + 10);
    header[29] = char(0x64);
    for (const Field& f : fields) {
        // Each 32-byte descriptor holds the zero-padded name from offset 0, the type at 11 and the
        // length at 16.
        QByteArray descriptor(32, '\0');
        descriptor.replace(0, int(qstrlen(f.name)), f.name);
        descriptor[11] = f.type;
        descriptor[16] = char(f.length);
        header += descriptor;
    }
    header += '\r';
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(header);
    // CP852 is a single-byte encoding, so encoded lengths equal character counts and the padding
    // below fills each field exactly.
    QStringEncoder cp852("IBM852");
    for (int i = 0; i < count; ++i) {
        const Person p = person(i);
        const QString values[] = {S("10"),
                                  QString::number(p.number),
                                  S("1"),
                                  S("1"),
                                  p.surname,
                                  p.firstName,
                                  p.birthNumber,
                                  QString(),
                                  p.town,
                                  S("591 01"),
                                  QString(),
                                  S("Brno"),
                                  p.birth.toString(S("yyyyMMdd")),
                                  p.street + QLatin1Char(' ') + p.house,
                                  p.activity.toString(S("d.M.yyyy")),
                                  S("1"),
                                  S("01.01."),
                                  S("31.12."),
                                  QString::number(p.days),
                                  S("0"),
                                  QString::number(p.base) + S(".00")};
        // A space as the deletion flag marks the record as live.
        QByteArray record(" ");
        for (int f = 0; f < fieldCount; ++f) {
            QByteArray value = cp852.encode(values[f]);
            // Numbers are right-aligned and text and dates left-aligned, each padded with spaces
            // to the field width. For example, CISPRAC 42 in a field of 5 becomes "   42".
            value = fields[f].type == 'N' ? value.rightJustified(fields[f].length, ' ')
                                          : value.leftJustified(fields[f].length, ' ');
            record += value;
        }
        file.write(record);
    }
    // 0x1A marks the end of the data after the last record.
    file.write("\x1a");
}

// The first arg fills every %1 with the year. The multi-argument arg then fills %2 to %7 in one
// pass, and the later calls take %8 to %13 in turn. With year 2026 and base 250000, the first
// period runs 2026-01-01 to 2026-06-30, sinc is 500000, inc is 250000 and cre is 2027-01-31.
QString personXml(const Person& p, int year)
{
    return S("<reldp yer=\"%1\" typ=\"01\"><client bno=\"%2\"><name sur=\"%3\" fir=\"%4\"/><adr cit=\"%5\" "
             "str=\"%6\" num=\"%7\" pnu=\"%8\" pos=\"Žďár\"/><birth dat=\"%9\" nam=\"\" cit=\"Brno\"/></client>"
             "<items coun=\"3\" sinc=\"%10\"><t1 row=\"1\" cod=\"1\" fro=\"%1-01-01\" to=\"%1-06-30\" din=\"181\" "
             "m1=\"X\" "
             "m2=\"X\" m3=\"X\" m4=\"X\" m5=\"X\" m6=\"X\" inc=\"%11\"/><t1 row=\"2\" cod=\"P\" fro=\"%1-07-01\" "
             "to=\"%1-12-31\" din=\"184\" m7=\"X\" m8=\"X\" m9=\"X\" m10=\"X\" m11=\"X\" m12=\"X\" inc=\"%11\" "
             "dex=\"3\"/>"
             "<t2 row=\"1\" cod=\"N\" fro=\"%1-02-10\" to=\"%1-02-20\"/></items><comp nam=\"Kovo\" id=\"12345678\" "
             "vs=\"1234567890\" cre=\"%12-01-31\" fro=\"%13\"><adr cit=\"Hradec Králové\" num=\"1\" pnu=\"50002\"/>"
             "</comp></reldp>\n")
        .arg(year)
        .arg(p.birthNumber, p.surname, p.firstName, p.town, p.street, p.house)
        .arg(p.psc)
        .arg(p.birth.toString(Qt::ISODate))
        .arg(2 * p.base)
        .arg(p.base)
        .arg(year + 1)
        .arg(p.activity.toString(Qt::ISODate));
}

// Writes person by person, so only one element's text is held at a time. The root carries the ico
// and vs that main passes to TXmlImport.
void writeXml(const QString& path, int count, int year)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(
        "<RELDP vs=\"1234567890\" id=\"12345678\" nam=\"Kovo\" cit=\"Hradec Králové\" num=\"1\" pnu=\"50002\">\n");
    for (int i = 0; i < count; ++i)
        file.write(personXml(person(i), year).toUtf8());
    file.write("</RELDP>\n");
}

// The same rows through prepared statements, values at hand.
Span floorSeconds(db::Attachment& database, int count, const QString& sql,
                  const std::function<void(db::Query&, const Person&)>& bind)
{
    // The transaction start, statement prepare and commit all lie inside the measured span, so the
    // floor carries the same fixed costs as an import.
    return measure([&] {
        db::Transaction transaction(database, db::TransactionKind::ReadWrite);
        db::Query query(transaction, sql);
        for (int i = 0; i < count; ++i) {
            query.clearParams();
            bind(query, person(i));
            query.execute();
        }
        transaction.commit();
    });
}

// Binds the columns that the DBF and XML floors share. file is the id of the TSoubor the rows
// belong to.
void bindCommon(db::Query& q, const Person& p, int file)
{
    q.setParam(S("SOUBOR"), file);
    q.setParam(S("TYPELDP"), S("01"));
    q.setParam(S("PRIJMENI"), p.surname);
    q.setParam(S("JMENO"), p.firstName);
    q.setParam(S("RODCIS"), p.birthNumber);
    q.setParam(S("ULICE"), p.street);
    q.setParam(S("CP"), p.house);
    q.setParam(S("OBEC"), p.town);
    q.setParam(S("PSC"), p.psc);
    q.setParam(S("MISTONAR"), S("Brno"));
    q.setParam(S("DATUMNAR"), p.birth);
    q.setParam(S("VCINOD"), p.activity);
}

// Each measured run gets its own saved file record, so the rows of floors, imports and batch
// trials stay apart under different SOUBOR values.
TSoubor newFile(db::Attachment& database, int firma, const char* name)
{
    TSoubor file;
    file.firma = firma;
    file.typ = 1;
    file.SetNazev(S(name));
    file.SetRok(2026);
    file.Save(QString(), database);
    return file;
}

// Rows of the DBF import's shape through the batch insert, values at hand: what each batch size
// costs. The import uses the size that wins here.
void batchSizes(db::Attachment& database, int firma, int count)
{
    // Each size writes count rows into a new file of its own. The printed rate is count / seconds,
    // so 20000 rows in 0.5 s reads 40000 rows/s.
    for (const int batch : {1, 4, 8, 16, 32}) {
        const TSoubor file = newFile(database, firma, "batch");
        const Span span = measure([&] {
            db::Transaction transaction(database, db::TransactionKind::ReadWrite);
            // The set calls below address columns by position in this list, from 0 for SOUBOR to 9
            // for X1VYMZAK. The last argument is the batch size under trial.
            db::RowInserter rows(transaction, S("P_ELDP"),
                                 {S("SOUBOR"), S("TYPELDP"), S("CISPRAC"), S("PRIJMENI"), S("JMENO"), S("RODCIS"),
                                  S("OBEC"), S("DATUMNAR"), S("X1DNY"), S("X1VYMZAK")},
                                 S("ID"), S("GR_ID"), batch);
            for (int i = 0; i < count; ++i) {
                const Person p = person(i);
                rows.setInteger(0, file.id);
                rows.setText(1, u"01");
                rows.setText(2, QString::number(p.number));
                rows.setText(3, p.surname);
                rows.setText(4, p.firstName);
                rows.setText(5, p.birthNumber);
                rows.setText(6, p.town);
                rows.setDate(7, p.birth);
                rows.setInteger(8, p.days);
                rows.setInteger(9, p.base);
                rows.addRow(i);
            }
            // Called before the commit and inside the measured span, so its cost counts with the
            // rest.
            rows.flush();
            transaction.commit();
        });
        std::printf("batch of %2d rows: %d rows in %.2f s (%.0f rows/s), processor %.2f s (%.0f rows/s)\n", batch,
                    count, span.wall, count / span.wall, span.cpu, count / span.cpu);
    }
}

// The ratio is floor time over import time. A floor of 2 s against an import of 4 s gives 0.50,
// and 1 means the import matches its floor.
void report(const char* what, int count, Span floor, Span import, double peak)
{
    std::printf("%s: %d rows; floor %.2f s (%.0f rows/s), import %.2f s (%.0f rows/s); ratio %.2f; processor: "
                "floor %.2f s, import %.2f s, ratio %.2f; peak memory of the import %.0f MB\n",
                what, count, floor.wall, count / floor.wall, import.wall, count / import.wall, floor.wall / import.wall,
                floor.cpu, import.cpu, floor.cpu / import.cpu, peak);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // Must run before QCoreApplication is built, so the application's settings and data paths
    // resolve under the temporary home.
    bench::useHome(home);
    QCoreApplication app(argc, argv);
    // The first argument replaces the default of 100000. atoi turns text that is not a number into
    // 0.
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::unique_ptr<TDM> dm = bench::openDatabase();
    if (!dm)
        return 1;
    db::Attachment& database = dm->connection().database();
    const int firma = 1;
    {
        // Firm 1 must exist before any file record names it as firma.
        db::Transaction transaction(database, db::TransactionKind::ReadWrite);
        db::Query query(transaction, S("insert into firmy (id, nazev, ico, vs, del) values (1, 'Kovo', '12345678', "
                                       "'1234567890', 0)"));
        query.execute();
        transaction.commit();
    }
    const QString dbfPath = home.filePath(S("RELDP.DBF"));
    const QString xmlPath = home.filePath(S("ELD00001.xml"));
    // Both source files are written before any timing, so generating them never counts against the
    // imports.
    writeDbf(dbfPath, count);
    writeXml(xmlPath, count, 2026);

    // DBF
    const TSoubor dbfFloorFile = newFile(database, firma, "dbf floor");
    const Span dbfFloor = floorSeconds(
        database, count,
        S("insert into p_eldp (ID, SOUBOR, TYPELDP, CISPRAC, PPV, PRIJMENI, JMENO, TITUL, RODCIS, ULICE, CP, "
          "OBEC, PSC, RODPRIJM, MISTONAR, DATUMNAR, X1KOD, X1OD, X1DO, X1DNY, X1VDOBY, X1VYMZAK, VCINOD) values (next "
          "value for "
          "GR_ID, :SOUBOR, :TYPELDP, :CISPRAC, :PPV, :PRIJMENI, :JMENO, :TITUL, :RODCIS, :ULICE, :CP, :OBEC, :PSC, "
          ":RODPRIJM, :MISTONAR, :DATUMNAR, :X1KOD, :X1OD, :X1DO, :X1DNY, :X1VDOBY, :X1VYMZAK, :VCINOD)"),
        [&](db::Query& q, const Person& p) {
            bindCommon(q, p, dbfFloorFile.id);
            // Binds five zero-padded digits, for example "00042" for number 42, where the DBF
            // field holds the same number space-padded.
            q.setParam(S("CISPRAC"), QStringLiteral("%1").arg(p.number, 5, 10, QLatin1Char('0')));
            q.setParam(S("PPV"), S("001/01"));
            q.setParam(S("X1KOD"), S("1"));
            q.setParam(S("X1OD"), S("01.01."));
            q.setParam(S("X1DO"), S("31.12."));
            q.setParam(S("X1DNY"), p.days);
            q.setParam(S("X1VDOBY"), 0);
            q.setParam(S("X1VYMZAK"), p.base);
        });
    const TSoubor dbfFile = newFile(database, firma, "dbf");
    // Reset just before the import, so the reported peak belongs to the import rather than to the
    // writers or the floor.
    resetPeak();
    ImportProgress dbfProgress;
    ImportResult dbfResult;
    const Span dbfImport = measure([&] { dbfResult = TImport(dbfFile, dbfPath).Run(database, dbfProgress); });
    const double dbfPeak = peakMb();
    // A failed run or a row count short of count stops the benchmark, so ratios are printed only
    // for complete imports.
    if (!dbfResult.ok() || dbfResult.imported != count) {
        std::fprintf(stderr, "DBF import failed: %s\n", qPrintable(dbfResult.error));
        return 1;
    }

    // XML
    // Two floors: the columns the rows fill, and the program's own statement that names every column a
    // document can fill (the others NULL).
    const auto bindXml = [](db::Query& q, const Person& p, int file, bool everyMonth) {
        bindCommon(q, p, file);
        q.setParam(S("CISPRAC"), QString::number(p.number));
        q.setParam(S("X1KOD"), S("1"));
        q.setParam(S("X1OD"), S("01.01."));
        q.setParam(S("X1DO"), S("30.06."));
        q.setParam(S("X1DNY"), 181);
        q.setParam(S("X1VYMZAK"), p.base);
        q.setParam(S("X2KOD"), S("P"));
        q.setParam(S("X2OD"), S("01.07."));
        q.setParam(S("X2DO"), S("31.12."));
        q.setParam(S("X2DNY"), 184);
        q.setParam(S("X2VYMZAK"), p.base);
        q.setParam(S("X2VDOBY"), 3);
        q.setParam(S("VYN1DRUH"), S("N"));
        q.setParam(S("VYN1OD"), S("10.02."));
        q.setParam(S("VYN1DO"), S("20.02."));
        // Runs only for the statement with every column, filling X1M01..X1M13 and X2M01..X2M13. m
        // = 3 sets X1M03 = 1 and X2M03 = 0, m = 9 the reverse, and m = 13 sets 0 in both.
        for (int m = 1; everyMonth && m <= 13; ++m) {
            q.setParam(QStringLiteral("X1M%1").arg(m, 2, 10, QLatin1Char('0')), m <= 6 ? 1 : 0);
            q.setParam(QStringLiteral("X2M%1").arg(m, 2, 10, QLatin1Char('0')), m >= 7 && m <= 12 ? 1 : 0);
        }
    };
    const TSoubor xmlFloorFile = newFile(database, firma, "xml floor");
    // Binds with everyMonth false, because this statement writes the month flags as literal 1s.
    const Span xmlFloor = floorSeconds(
        database, count,
        S("insert into p_eldp (ID, SOUBOR, TYPELDP, PRIJMENI, JMENO, CISPRAC, RODCIS, ULICE, CP, OBEC, PSC, MISTONAR, "
          "DATUMNAR, VCINOD, X1KOD, X1OD, X1DO, X1DNY, X1VYMZAK, X1M01, X1M02, X1M03, X1M04, X1M05, X1M06, "
          "X2KOD, X2OD, X2DO, X2DNY, X2VYMZAK, X2VDOBY, X2M07, X2M08, X2M09, X2M10, X2M11, X2M12, VYN1DRUH, VYN1OD, "
          "VYN1DO) values "
          "(next value for GR_ID, :SOUBOR, :TYPELDP, :PRIJMENI, :JMENO, :CISPRAC, :RODCIS, :ULICE, :CP, :OBEC, :PSC, "
          ":MISTONAR, :DATUMNAR, :VCINOD, :X1KOD, :X1OD, :X1DO, :X1DNY, :X1VYMZAK, 1, 1, 1, 1, 1, 1, :X2KOD, :X2OD, "
          ":X2DO, :X2DNY, :X2VYMZAK, :X2VDOBY, 1, 1, 1, 1, 1, 1, :VYN1DRUH, :VYN1OD, :VYN1DO)"),
        [&](db::Query& q, const Person& p) { bindXml(q, p, xmlFloorFile.id, false); });
    const TSoubor wideFloorFile = newFile(database, firma, "xml floor, every column");
    // Uses the import's own insert statement, so the cost of naming every column can be told apart
    // from the import's other work.
    const Span wideFloor = floorSeconds(database, count, TXmlImport::InsertSql(),
                                        [&](db::Query& q, const Person& p) { bindXml(q, p, wideFloorFile.id, true); });
    const TSoubor xmlFile = newFile(database, firma, "xml");
    resetPeak();
    ImportProgress xmlProgress;
    ImportResult xmlResult;
    const Span xmlImport = measure(
        [&] { xmlResult = TXmlImport(xmlFile, {xmlPath}, S("12345678"), S("1234567890")).Run(database, xmlProgress); });
    const double xmlPeak = peakMb();
    if (!xmlResult.ok() || xmlResult.imported != count) {
        std::fprintf(stderr, "XML import failed: %s\n", qPrintable(xmlResult.error));
        return 1;
    }

    report("DBF", count, dbfFloor, dbfImport, dbfPeak);
    report("XML", count, xmlFloor, xmlImport, xmlPeak);
    std::printf("XML: floor with the program's own statement %.2f s; ratio against it %.2f\n", wideFloor.wall,
                wideFloor.wall / xmlImport.wall);
    std::printf("peak memory: DBF %.0f MB, XML %.0f MB (goal: under 100 MB)\n", dbfPeak, xmlPeak);
    if (qEnvironmentVariableIsSet("ORVINA_BENCH_BATCHES"))
        batchSizes(database, firma, std::min(count, 20000));
    // Prints the lower of the two wall ratios, so the import that falls further behind its floor
    // decides the single figure.
    std::printf("ratio=%.2f\n", std::min(dbfFloor.wall / dbfImport.wall, xmlFloor.wall / xmlImport.wall));
    dm->connection().Close();
    return 0;
}
