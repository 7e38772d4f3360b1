// The schema of a database made from the template: what the program's SQL relies on is there,
// the procedures behave, the code lists are complete.
#include "datamodule/DataModule.h"
#include "common/DatabaseFixture.h"
#include "common/TestSupport.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace orvina;

namespace {

class SchemaTest : public test::DatabaseFixture {
protected:
    // Runs sql in a read-only transaction and returns the first column of every row as trimmed
    // text. Trimming matters because Firebird system-table names are fixed-width and padded with
    // spaces.
    QStringList column(const QString& sql, const QVariantMap& params = {})
    {
        db::Transaction transaction(database(), db::TransactionKind::ReadOnly);
        db::Query query(transaction, sql);
        // Each map entry binds to the :placeholder of the same name.
        for (auto it = params.begin(); it != params.end(); ++it)
            query.setParam(it.key(), it.value());
        query.execute();
        QStringList values;
        while (query.next())
            values << query.value(0).toString().trimmed();
        return values;
    }

    // Runs sql in a read-write transaction and commits. It returns the first value of the first
    // row, or an invalid QVariant when there is no row or no column, so it serves both for
    // statements and for single-value selects.
    QVariant call(const QString& sql, const QVariantMap& params = {})
    {
        db::Transaction transaction(database(), db::TransactionKind::ReadWrite);
        db::Query query(transaction, sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            query.setParam(it.key(), it.value());
        query.execute();
        // The value is read before the commit.
        QVariant result = query.hasRow() && !query.columnNames().isEmpty() ? query.value(0) : QVariant();
        transaction.commit();
        return result;
    }
};

} // namespace

TEST_F(SchemaTest, TablesAndColumnsThatTheProgramUses)
{
    // Keys use the upper-case form in which Firebird stores unquoted identifiers.
    const QMap<QString, QStringList> tables = {
        {QStringLiteral("FIRMY"),
         {QStringLiteral("ID"), QStringLiteral("NAZEV"), QStringLiteral("NAZEVORG"), QStringLiteral("ULICE"),
          QStringLiteral("CISLO"), QStringLiteral("OBEC"), QStringLiteral("PSC"), QStringLiteral("ICO"),
          QStringLiteral("VS"), QStringLiteral("VS_JES"), QStringLiteral("CERTIFIKAT"), QStringLiteral("UZIV"),
          QStringLiteral("STAT"), QStringLiteral("STATICO"), QStringLiteral("OSSZ"), QStringLiteral("OKRES"),
          QStringLiteral("DEL"), QStringLiteral("POZNAMKA")}},
        {QStringLiteral("SOUBORY"),
         {QStringLiteral("ID"), QStringLiteral("FIRMA"), QStringLiteral("NAZEV"), QStringLiteral("TYP"),
          QStringLiteral("ROK"), QStringLiteral("SBER"), QStringLiteral("STAV"), QStringLiteral("CORRID"),
          QStringLiteral("ODESLANO"), QStringLiteral("DEL"), QStringLiteral("POZNAMKA")}},
        {QStringLiteral("SUBMISSIONS"),
         {QStringLiteral("SOUBOR"), QStringLiteral("SUBMISSION"), QStringLiteral("SUBMISSION_CNT"),
          QStringLiteral("SUBMISSION_ZIP"), QStringLiteral("RESPONSE"), QStringLiteral("RESPONSE_CODE"),
          QStringLiteral("RESPONSE_ZIP")}},
        {QStringLiteral("SUBMISSIONE"),
         {QStringLiteral("SOUBOR"), QStringLiteral("FEEDSTATUS"), QStringLiteral("SIMPLEINFO"),
          QStringLiteral("TEXTINFO"), QStringLiteral("TEXTDETAIL")}},
        {QStringLiteral("P_ERRORS"), {QStringLiteral("SOUBOR"), QStringLiteral("RODCIS"), QStringLiteral("ERRMSG")}},
        {QStringLiteral("PVS_ERR"), {QStringLiteral("ID"), QStringLiteral("TEXT")}},
        {QStringLiteral("UZIV"),
         {QStringLiteral("ID"), QStringLiteral("NAZEV"), QStringLiteral("LLOGIN"), QStringLiteral("PVS_CERT")}},
        {QStringLiteral("K_ELDP"), {QStringLiteral("TAG"), QStringLiteral("POV"), QStringLiteral("POPIS")}},
        {QStringLiteral("K_PRODHL"),
         {QStringLiteral("TAG"), QStringLiteral("POV_1"), QStringLiteral("POV_5"), QStringLiteral("POPIS")}},
        {QStringLiteral("POSTY"), {QStringLiteral("PSC"), QStringLiteral("POSTA")}},
        {QStringLiteral("CI_STATY_ISO"),
         {QStringLiteral("ID"), QStringLiteral("ALPHA2"), QStringLiteral("NAME_CZ"), QStringLiteral("NAME_EN")}},
        {QStringLiteral("VER"), {QStringLiteral("VER"), QStringLiteral("OLDVER")}},
    };
    // P_ELDP and P_PRODHL are checked against the same person columns.
    QStringList personColumns = {QStringLiteral("ID"),       QStringLiteral("SOUBOR"),   QStringLiteral("CISPRAC"),
                                 QStringLiteral("RODCIS"),   QStringLiteral("PPV"),      QStringLiteral("PRIJMENI"),
                                 QStringLiteral("JMENO"),    QStringLiteral("TITUL"),    QStringLiteral("ULICE"),
                                 QStringLiteral("CP"),       QStringLiteral("OBEC"),     QStringLiteral("PSC"),
                                 QStringLiteral("RODPRIJM"), QStringLiteral("MISTONAR"), QStringLiteral("DATUMNAR"),
                                 QStringLiteral("POZNAMKA"), QStringLiteral("MODIF"),    QStringLiteral("PRINTED")};
    // Only checks that each expected column exists, so extra columns pass. Each failure names the
    // table and the column.
    auto check = [&](const QString& table, const QStringList& expected) {
        const QStringList columns =
            column(QStringLiteral("select rdb$field_name from rdb$relation_fields where rdb$relation_name = :t"),
                   {{QStringLiteral("t"), table}});
        for (const QString& name : expected)
            EXPECT_TRUE(columns.contains(name)) << table.toStdString() << "." << name.toStdString();
    };
    for (auto it = tables.begin(); it != tables.end(); ++it)
        check(it.key(), it.value());
    check(QStringLiteral("P_ELDP"), personColumns);
    check(QStringLiteral("P_PRODHL"), personColumns);
    const QStringList layout = {QStringLiteral("TYP"),       QStringLiteral("TAG"),     QStringLiteral("CAPTION"),
                                QStringLiteral("WIDTH"),     QStringLiteral("VISIBLE"), QStringLiteral("PLACING"),
                                QStringLiteral("ALIGNMENT"), QStringLiteral("COLNAME")};
    check(QStringLiteral("COLUMNS1"), layout);
    check(QStringLiteral("COLUMNS1X"), layout);
    // Each of these code lists needs at least ID and POPIS.
    for (const char* list : {"CI_DRUHDUCH", "CI_OKRESY", "CI_POHLAVI", "CI_RODSTAV", "CI_VYDCINN", "CI_ELDP_TYP",
                             "CI_ELDP_KC1", "CI_ELDP_KC2", "CI_ELDP_KC3", "CI_ELDP_DD1", "CI_ELDP_DD2"})
        check(QString::fromLatin1(list), {QStringLiteral("ID"), QStringLiteral("POPIS")});
    // The composed codes are only a list of the valid combinations.
    check(QStringLiteral("CI_ELDP_KC"), {QStringLiteral("ID")});
    check(QStringLiteral("CI_ELDP_DD"), {QStringLiteral("ID")});

    // rdb$system_flag = 0 keeps only the generators the schema itself created.
    const QStringList generators =
        column(QStringLiteral("select rdb$generator_name from rdb$generators where rdb$system_flag = 0"));
    EXPECT_TRUE(generators.contains(QStringLiteral("GR_ID")));
    EXPECT_TRUE(generators.contains(QStringLiteral("GR_CFG")));
    const QStringList triggers = column(QStringLiteral("select rdb$trigger_name from rdb$triggers"));
    EXPECT_TRUE(triggers.contains(QStringLiteral("TR_COLUMNS1_BD")));
    EXPECT_TRUE(triggers.contains(QStringLiteral("TR_COLUMNS1_BU")));
}

TEST_F(SchemaTest, ProceduresWithTheirParametersInCallOrder)
{
    // A named parameter list must match exactly, in order. An empty list means only the number of
    // inputs is checked, against inputCounts.
    const QMap<QString, QStringList> procedures = {
        {QStringLiteral("SP_COPY_SOUBOR"), {QStringLiteral("FILEID"), QStringLiteral("FIRMID")}},
        {QStringLiteral("SP_MOVE_SOUBOR"), {QStringLiteral("FILEID"), QStringLiteral("FIRMID")}},
        {QStringLiteral("SP_COPY_P_ELDP"), {QStringLiteral("EMPLID"), QStringLiteral("FILEID")}},
        {QStringLiteral("SP_MOVE_P_ELDP"), {QStringLiteral("EMPLID"), QStringLiteral("FILEID")}},
        {QStringLiteral("SP_COPY_P_PRODHL"), {QStringLiteral("EMPLID"), QStringLiteral("FILEID")}},
        {QStringLiteral("SP_MOVE_P_PRODHL"), {QStringLiteral("EMPLID"), QStringLiteral("FILEID")}},
        {QStringLiteral("SP_SUBMISSION"),
         {QStringLiteral("SOUBOR"), QStringLiteral("CORRID"), QStringLiteral("SSTAV"), QStringLiteral("ODESL"),
          QStringLiteral("R_CODE"), QStringLiteral("R_ZIP"), QStringLiteral("R")}},
        {QStringLiteral("SP_INSERT_OR_UPDATE_SUBMISSIONS"), {}}, // four by position; "count" is reserved
        {QStringLiteral("SP_CFG_GETID_EX"), {}},
        {QStringLiteral("SP_CFG_READSTRING_EX"), {}},
        {QStringLiteral("SP_CFG_WRITESTRING_EX"), {}},
        {QStringLiteral("SP_CFG_GETTITLE"), {}},
        {QStringLiteral("SP_CFG_SETTITLE"), {}},
        {QStringLiteral("SP_CFG_DELETEVALUE"), {}},
        {QStringLiteral("SP_CFG_DELETENODE"), {}},
    };
    const QMap<QString, int> inputCounts = {{QStringLiteral("SP_INSERT_OR_UPDATE_SUBMISSIONS"), 4},
                                            {QStringLiteral("SP_CFG_GETID_EX"), 2},
                                            {QStringLiteral("SP_CFG_READSTRING_EX"), 1},
                                            {QStringLiteral("SP_CFG_WRITESTRING_EX"), 2},
                                            {QStringLiteral("SP_CFG_GETTITLE"), 1},
                                            {QStringLiteral("SP_CFG_SETTITLE"), 2},
                                            {QStringLiteral("SP_CFG_DELETEVALUE"), 1},
                                            {QStringLiteral("SP_CFG_DELETENODE"), 1}};
    for (auto it = procedures.begin(); it != procedures.end(); ++it) {
        // rdb$parameter_type 0 selects input parameters, which are ordered by their position in a
        // call.
        const QStringList inputs = column(
            QStringLiteral("select rdb$parameter_name from rdb$procedure_parameters where rdb$procedure_name = :p "
                           "and rdb$parameter_type = 0 order by rdb$parameter_number"),
            {{QStringLiteral("p"), it.key()}});
        if (it.value().isEmpty())
            EXPECT_EQ(inputs.size(), inputCounts.value(it.key())) << it.key().toStdString();
        else
            EXPECT_EQ(inputs, it.value()) << it.key().toStdString();
    }
}

TEST_F(SchemaTest, SubmissionProceduresStoreTheRow)
{
    // New ids come from GR_ID, each committed in its own transaction by call.
    const int firm = call(QStringLiteral("select gen_id(GR_ID, 1) from rdb$database")).toInt();
    call(QStringLiteral("insert into firmy (id, nazev) values (:id, 'A')"), {{QStringLiteral("id"), firm}});
    const int file = call(QStringLiteral("select gen_id(GR_ID, 1) from rdb$database")).toInt();
    call(QStringLiteral("insert into soubory (id, firma, nazev, typ, rok) values (:id, :f, 'S', 1, 2026)"),
         {{QStringLiteral("id"), file}, {QStringLiteral("f"), firm}});
    // The first call creates the submissions row for the file.
    call(QStringLiteral("execute procedure sp_insert_or_update_submissions (:a, :b, :c, :d)"),
         {{QStringLiteral("a"), file},
          {QStringLiteral("b"), 3},
          {QStringLiteral("c"), 1},
          {QStringLiteral("d"), QByteArray("xyz")}});
    // A second call for the same file updates that row instead of adding one, as the count of 1
    // and the submission_cnt of 5 show.
    call(QStringLiteral("execute procedure sp_insert_or_update_submissions (:a, :b, :c, :d)"),
         {{QStringLiteral("a"), file},
          {QStringLiteral("b"), 5},
          {QStringLiteral("c"), 1},
          {QStringLiteral("d"), QByteArray("abc")}});
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from submissions where soubor = :f"), {{QStringLiteral("f"), file}})
            .toInt(),
        1);
    EXPECT_EQ(scalar(QStringLiteral("select submission_cnt from submissions where soubor = :f"),
                     {{QStringLiteral("f"), file}})
                  .toInt(),
              5);

    // sp_submission writes the state and the correlation id into soubory and stores the response
    // in submissions.
    call(QStringLiteral("execute procedure sp_submission (:s, :c, :st, :o, :rc, :rz, :r)"),
         {{QStringLiteral("s"), file},
          {QStringLiteral("c"), QStringLiteral("CORR-7")},
          {QStringLiteral("st"), 4},
          {QStringLiteral("o"), QDateTime(QDate(2026, 12, 1), QTime(10, 0))},
          {QStringLiteral("rc"), 0},
          {QStringLiteral("rz"), 1},
          {QStringLiteral("r"), QByteArray("answer")}});
    EXPECT_EQ(scalar(QStringLiteral("select stav from soubory where id = :f"), {{QStringLiteral("f"), file}}).toInt(),
              4);
    EXPECT_EQ(
        scalar(QStringLiteral("select corrid from soubory where id = :f"), {{QStringLiteral("f"), file}}).toString(),
        QStringLiteral("CORR-7"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from submissions where soubor = :f and response is not null"),
                     {{QStringLiteral("f"), file}})
                  .toInt(),
              1);
}

TEST_F(SchemaTest, CzechNamesCompareInCapitals)
{
    call(QStringLiteral("insert into firmy (id, nazev) values (gen_id(GR_ID, 1), 'čáp')"));
    // Upper-casing keeps the accents, so ČÁP matches and plain CAP does not. A null del would drop
    // the row from the count, so the expected 1 also needs the new row to get a del value other
    // than 1.
    const int same = scalar(QStringLiteral("select count(*) from firmy where upper(nazev) = upper(:n) and (del <> 1)"),
                            {{QStringLiteral("n"), QStringLiteral("ČÁP")}})
                         .toInt();
    EXPECT_EQ(same, 1);
    const int other = scalar(QStringLiteral("select count(*) from firmy where upper(nazev) = upper(:n) and (del <> 1)"),
                             {{QStringLiteral("n"), QStringLiteral("CAP")}})
                          .toInt();
    EXPECT_EQ(other, 0);
}

TEST_F(SchemaTest, CodeListsAreComplete)
{
    // The ISO country list must have 249 rows.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ci_staty_iso")).toInt(), 249);
    QFile posts(test::sourceDir() + QStringLiteral("/scripts/codelists/data/posty.csv"));
    ASSERT_TRUE(posts.open(QIODevice::ReadOnly));
    // For example, a header and three rows trim to four lines joined by three newlines, so the
    // newline count equals the number of data rows.
    const int postLines = int(posts.readAll().trimmed().count('\n')); // without the header
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from posty")).toInt(), postLines);
    EXPECT_EQ(scalar(QStringLiteral("select name_cz from ci_staty_iso where alpha2 = 'CZ'")).toString(),
              QStringLiteral("Česko"));
    EXPECT_EQ(scalar(QStringLiteral("select posta from posty where psc = '11000'")).toString(),
              QStringLiteral("Praha 1"));
    // The agency's own lists, row for row as its data files give them.
    const struct {
        const char* table;
        const char* file;
        int rows;
    } agencyLists[] = {{"ci_okresy", "ossz-districts.csv", 89}, {"ci_eldp_typ", "eldp-types.csv", 9}};
    for (const auto& list : agencyLists) {
        const QString table = QString::fromLatin1(list.table);
        QFile file(test::sourceDir() + QStringLiteral("/scripts/codelists/data/") + QString::fromLatin1(list.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << list.file;
        QStringList lines = QString::fromUtf8(file.readAll()).trimmed().split(QLatin1Char('\n'));
        // The remaining lines hold only the data rows, so their count is compared with the row
        // count in the table.
        lines.removeFirst(); // the header
        EXPECT_EQ(lines.size(), list.rows) << list.file;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), list.rows) << list.table;
        for (const QString& line : lines) {
            // value() returns an empty string for a missing field, so a line without a ';'
            // compares POPIS with empty text instead of reading out of range.
            const QStringList fields = line.trimmed().split(QLatin1Char(';'));
            EXPECT_EQ(scalar(QStringLiteral("select popis from %1 where id = :id").arg(table),
                             {{QStringLiteral("id"), fields.value(0)}})
                          .toString(),
                      fields.value(1))
                << list.table << " " << fields.value(0).toStdString();
        }
    }
    // Only checks that some tags in this range exist.
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct tag) from k_eldp where tag between 210 and 293")).toInt() >
                  0,
              true);
    // Both layout tables must have rows for their type.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from columns1 where typ = 1")).toInt() > 0, true);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from columns1x where typ = 2")).toInt() > 0, true);
}
