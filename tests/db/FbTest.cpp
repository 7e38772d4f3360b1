// The Firebird layer: named parameters, typed values, blobs, transactions, procedures and errors,
// on an embedded database made from the template.
#include "db/Fb.h"
#include "DbTestSupport.h"
#include "db/RowInserter.h"

#include <QDate>
#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <functional>

using namespace orvina;
using namespace orvina::db;

TEST(NamedParameters, ColonsOutsideParametersStay)
{
    struct Case {
        const char* sql;
        const char* expected;
        std::vector<const char*> names;
    };
    const Case cases[] = {
        {"select * from t where a = :a and b = :B or a = :a",
         "select * from t where a = ? and b = ? or a = ?",
         {"A", "B", "A"}},
        {"insert into t (s) values (':no'), ('it''s :no'), (:yes)",
         "insert into t (s) values (':no'), ('it''s :no'), (?)",
         {"YES"}},
        {"select \"x:y\" from t -- :no\nwhere id = :id /* :no\n :no */",
         "select \"x:y\" from t -- :no\nwhere id = ? /* :no\n :no */",
         {"ID"}},
        {"select cast('10:30' as time), :p_1$ from rdb$database",
         "select cast('10:30' as time), ? from rdb$database",
         {"P_1$"}},
        {"select 1 from t where a = : b", "select 1 from t where a = : b", {}},
    };
    for (const Case& c : cases) {
        const ParsedSql parsed = parseNamedParameters(QString::fromUtf8(c.sql));
        EXPECT_EQ(parsed.sql, QString::fromUtf8(c.expected)) << c.sql;
        QStringList names;
        for (const char* name : c.names)
            names << QString::fromLatin1(name);
        EXPECT_EQ(parsed.names, names) << c.sql;
    }
}

class FbTest : public test::EmbeddedDbTest {
protected:
    void SetUp() override
    {
        test::EmbeddedDbTest::SetUp();
        createAndOpen();
        test::exec(db(), QStringLiteral("create table t_values (id integer not null, name varchar(60), "
                                        "code char(5), amount numeric(15,2), d_day date, d_stamp timestamp, "
                                        "memo blob sub_type text, data blob sub_type binary, flag smallint)"));
    }
    Attachment& db() { return m_connection.database(); }
    int count(const QString& where = QStringLiteral("1 = 1"))
    {
        Transaction transaction(db(), TransactionKind::ReadOnly);
        Query query(transaction, QStringLiteral("select count(*) as n from t_values where ") + where);
        query.execute();
        EXPECT_TRUE(query.next());
        return query.value(QStringLiteral("n")).toInt();
    }
};

TEST_F(FbTest, TypedValuesNullAndBlobsRoundTrip)
{
    const QString czech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy");
    const QString longText = czech.repeated(2000); // a text blob of many segments
    QByteArray binary;
    for (int i = 0; i < 100000; ++i)
        binary.append(static_cast<char>(i % 256));
    const QDateTime stamp(QDate(2007, 8, 1), QTime(13, 45, 12, 340));
    {
        Transaction transaction(db(), TransactionKind::ReadWrite);
        Query insert(transaction,
                     QStringLiteral("insert into t_values (id, name, code, amount, d_day, d_stamp, memo, data, "
                                    "flag) values (:id, :name, :code, :amount, :d_day, :d_stamp, :memo, "
                                    ":data, :flag)"));
        insert.setParam(QStringLiteral("id"), 1);
        insert.setParam(QStringLiteral("name"), czech);
        insert.setParam(QStringLiteral("code"), QStringLiteral("ab"));
        insert.setParam(QStringLiteral("amount"), 1234.5);
        insert.setParam(QStringLiteral("d_day"), QDate(2007, 2, 28));
        insert.setParam(QStringLiteral("d_stamp"), stamp);
        insert.setParam(QStringLiteral("memo"), longText);
        insert.setParam(QStringLiteral("data"), binary);
        insert.setParam(QStringLiteral("flag"), true);
        insert.execute();
        insert.clearParams(); // unset parameters are NULL
        insert.setParam(QStringLiteral("id"), 2);
        insert.setParam(QStringLiteral("name"), QStringLiteral(""));
        insert.execute();
        transaction.commit();
    }
    Transaction transaction(db(), TransactionKind::ReadOnly);
    Query select(transaction, QStringLiteral("select v.*, octet_length(name) as bytes from t_values v order by id"));
    select.execute();
    ASSERT_TRUE(select.next());
    EXPECT_EQ(select.value(QStringLiteral("NAME")).toString(), czech);
    // One byte per letter: the column holds windows-1250, not UTF-8.
    EXPECT_EQ(select.value(QStringLiteral("bytes")).toInt(), czech.size());
    EXPECT_EQ(select.value(QStringLiteral("code")).toString(), QStringLiteral("ab"));
    EXPECT_DOUBLE_EQ(select.value(QStringLiteral("amount")).toDouble(), 1234.5);
    EXPECT_EQ(select.value(QStringLiteral("d_day")).toDate(), QDate(2007, 2, 28));
    EXPECT_EQ(select.value(QStringLiteral("d_stamp")).toDateTime(), stamp);
    EXPECT_EQ(select.value(QStringLiteral("memo")).toString(), longText);
    EXPECT_EQ(select.value(QStringLiteral("data")).toByteArray(), binary);
    EXPECT_EQ(select.value(QStringLiteral("flag")).toInt(), 1);
    ASSERT_TRUE(select.next());
    EXPECT_EQ(select.value(QStringLiteral("name")).toString(), QString());
    EXPECT_FALSE(select.value(QStringLiteral("name")).isNull()); // an empty text is no NULL
    for (const char* column : {"code", "amount", "d_day", "d_stamp", "memo", "data", "flag"})
        EXPECT_TRUE(select.value(QString::fromLatin1(column)).isNull()) << column;
    EXPECT_FALSE(select.next());
    EXPECT_THROW(select.value(QStringLiteral("name")), FbError);

    // A whole row by name: every column once, the last of equal names, on every row of the cursor.
    Query both(transaction, QStringLiteral("select id as b, 'x' as a, id * 10 as b, name from t_values order by id"));
    both.execute();
    for (const int id : {1, 2}) {
        ASSERT_TRUE(both.next());
        const QVariantMap row = both.row();
        EXPECT_EQ(row.keys(), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("NAME")}));
        EXPECT_EQ(row.value(QStringLiteral("B")).toInt(), id * 10);
        EXPECT_EQ(row.value(QStringLiteral("A")).toString(), QStringLiteral("x"));
    }

    // The same rows into one reused map: a map from elsewhere is rebuilt, a copy kept by a reader
    // keeps the row it was taken from.
    Query reused(transaction, QStringLiteral("select id as b, 'x' as a, id * 10 as b, name from t_values order by id"));
    reused.execute();
    QVariantMap row{{QStringLiteral("B"), 99}, {QStringLiteral("STALE"), 1}, {QStringLiteral("NAME"), 0}};
    QVariantMap kept;
    for (const int id : {1, 2}) {
        ASSERT_TRUE(reused.next());
        reused.fillRow(row);
        EXPECT_EQ(row.keys(), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("NAME")}));
        EXPECT_EQ(row.value(QStringLiteral("B")).toInt(), id * 10);
        EXPECT_EQ(row.value(QStringLiteral("NAME")).toString(), id == 1 ? czech : QString());
        if (id == 1)
            kept = row;
    }
    EXPECT_EQ(kept.value(QStringLiteral("B")).toInt(), 10);
    EXPECT_EQ(kept.value(QStringLiteral("NAME")).toString(), czech);
}

TEST_F(FbTest, CharacterOutsideWin1250IsRefusedNotReplaced)
{
    for (const QString& text : {QStringLiteral("Жук"), QStringLiteral("emoji 😀"), QStringLiteral("漢字")}) {
        Transaction transaction(db(), TransactionKind::ReadWrite);
        Query insert(transaction, QStringLiteral("insert into t_values (id, name) values (1, :name)"));
        insert.setParam(QStringLiteral("name"), text);
        try {
            insert.execute();
            transaction.commit();
            ADD_FAILURE() << "stored: " << text.toStdString();
        } catch (const FbError& error) {
            EXPECT_EQ(error.gdsCode(), 335544321) << error.message().toStdString(); // arithmetic/transliteration
            EXPECT_FALSE(error.message().isEmpty());
        }
    }
    EXPECT_EQ(count(), 0);
}

TEST_F(FbTest, TransactionRollsBackUnlessCommittedAndReadOnlyRefusesWrites)
{
    {
        Transaction transaction(db(), TransactionKind::ReadWrite);
        Query insert(transaction, QStringLiteral("insert into t_values (id) values (7)"));
        insert.execute();
    } // no commit
    EXPECT_EQ(count(), 0);

    Transaction readOnly(db(), TransactionKind::ReadOnly);
    Query insert(readOnly, QStringLiteral("insert into t_values (id) values (8)"));
    try {
        insert.execute();
        FAIL() << "a read-only transaction wrote";
    } catch (const FbError& error) {
        EXPECT_EQ(error.sqlCode(), -817);
        EXPECT_NE(error.gdsCode(), 0);
    }
}

TEST_F(FbTest, RepeatedParameterAndErrorsCarryCodes)
{
    test::exec(db(), QStringLiteral("insert into t_values (id, name) values (1, 'a:b')"));
    Transaction transaction(db(), TransactionKind::ReadOnly);
    Query query(transaction, QStringLiteral("select id from t_values where id = :x or id = :x + 1 and name = 'a:b'"));
    query.setParam(QStringLiteral("x"), 0);
    query.execute();
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(QStringLiteral("id")).toInt(), 1);
    EXPECT_THROW(query.setParam(QStringLiteral("nope"), 1), FbError);

    try {
        Query bad(transaction, QStringLiteral("select no_such_column from t_values"));
        FAIL();
    } catch (const FbError& error) {
        EXPECT_EQ(error.sqlCode(), -206);
        EXPECT_EQ(error.gdsCode(), 335544569);
        EXPECT_TRUE(error.message().contains(QStringLiteral("NO_SUCH_COLUMN"))) << error.message().toStdString();
    }
}

TEST_F(FbTest, StoredProcedureQueryAndGenerator)
{
    test::exec(db(), QStringLiteral("create procedure p_sum (a integer, b varchar(20)) returns (s integer, t "
                                    "varchar(40)) as begin s = a * 2; t = b || 'ý'; end"));
    auto proc = NewStoredProc(m_connection, false);
    proc->setProcName(QStringLiteral("p_sum"));
    proc->setParam(QStringLiteral("a"), 21);
    proc->setParam(QStringLiteral("B"), QStringLiteral("ř"));
    proc->execute();
    EXPECT_EQ(proc->value(QStringLiteral("s")).toInt(), 42);
    EXPECT_EQ(proc->value(QStringLiteral("t")).toString(), QStringLiteral("řý"));
    proc->commit();
    EXPECT_THROW(proc->setProcName(QStringLiteral("p_sum; drop table x")), FbError);

    const qint64 first = GenId(m_connection, QStringLiteral("GR_ID"));
    EXPECT_EQ(GenId(m_connection, QStringLiteral("GR_ID")), first + 1);
    EXPECT_THROW(GenId(m_connection, QStringLiteral("GR_ID, 100) from rdb$database --")), FbError);

    auto write = NewQuery(m_connection, false);
    write->setSql(QStringLiteral("insert into t_values (id) values (:id)"));
    write->setParam(QStringLiteral("id"), first);
    write->execute();
    write->commit();
    auto read = NewQuery(m_connection, true);
    read->setSql(QStringLiteral("select id from t_values"));
    read->execute();
    ASSERT_TRUE(read->next());
    EXPECT_EQ(read->value(QStringLiteral("id")).toLongLong(), first);
}

// A text longer than a text parameter can carry is refused, not cut to what its length wraps to,
// and the statement stays usable after each failure.
TEST_F(FbTest, TooLongTextIsRefusedAndTheStatementStaysUsable)
{
    Transaction transaction(db(), TransactionKind::ReadWrite);
    Query insert(transaction, QStringLiteral("insert into t_values (id, name) values (:id, :name)"));
    int stored = 0;
    for (const qsizetype size : {qsizetype(61), qsizetype(32766), qsizetype(65536 + 10), qsizetype(70000)}) {
        insert.setParam(QStringLiteral("id"), 1);
        insert.setParam(QStringLiteral("name"), QString(size, QLatin1Char('x')));
        EXPECT_THROW(insert.execute(), FbError) << size;
        insert.setParam(QStringLiteral("id"), 2);
        insert.setParam(QStringLiteral("name"), QStringLiteral("ok"));
        insert.execute();
        EXPECT_EQ(insert.rowsAffected(), 1u);
        ++stored;
    }
    transaction.commit();
    EXPECT_EQ(count(QStringLiteral("id = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("id = 2 and name = 'ok'")), stored);
}

// Every failing path lets its statement, cursor and transaction go: the attachment holds no more
// of them after many rounds than before.
TEST_F(FbTest, FailingPathsLeaveNothingBehind)
{
    test::exec(db(), QStringLiteral("insert into t_values (id, memo) values (1, 'memo')"));
    test::exec(db(), QStringLiteral("insert into t_values (id, memo) values (2, 'memo')"));
    auto held = [&] {
        Transaction transaction(db(), TransactionKind::ReadOnly);
        Query query(transaction, QStringLiteral("select (select count(*) from mon$statements s where "
                                                "s.mon$attachment_id = current_connection), "
                                                "(select count(*) from mon$transactions t where "
                                                "t.mon$attachment_id = current_connection) from rdb$database"));
        query.execute();
        EXPECT_TRUE(query.next());
        return std::pair(query.value(0).toInt(), query.value(1).toInt());
    };
    const std::function<void()> failing[] = {
        [&] { // prepare fails
            Transaction transaction(db(), TransactionKind::ReadOnly);
            Query query(transaction, QStringLiteral("select nothing from t_values"));
        },
        [&] { // execute fails
            Transaction transaction(db(), TransactionKind::ReadWrite);
            Query query(transaction, QStringLiteral("insert into t_values (id) values (null)"));
            query.execute();
        },
        [&] { // a placeholder that no name stands for
            Transaction transaction(db(), TransactionKind::ReadOnly);
            Query query(transaction, QStringLiteral("select id from t_values where id = ?"));
            query.execute();
        },
        [&] { // the caller fails between reading rows, with a cursor and a blob open
            Transaction transaction(db(), TransactionKind::ReadOnly);
            Query query(transaction, QStringLiteral("select id, memo from t_values order by id"));
            query.execute();
            query.next();
            throw FbError(0, 0, QStringLiteral("caller"));
        },
        [&] { // the transaction ends under an open cursor, and again under the rows
            Transaction transaction(db(), TransactionKind::ReadOnly);
            Query query(transaction, QStringLiteral("select memo from t_values"));
            query.execute();
            transaction.commit();
            query.next();
        },
    };
    const auto before = held();
    for (int round = 0; round < 20; ++round) {
        for (const auto& path : failing)
            EXPECT_THROW(path(), FbError);
    }
    EXPECT_EQ(held(), before);
}

// Rows inserted a batch per execution come back as they were given, ids from the generator, for a
// single row per execution and for batches with a short last one.
TEST_F(FbTest, RowInserterStoresTypedValuesInBatches)
{
    test::exec(db(), QStringLiteral("create sequence g_rows"));
    for (const int batch : {1, 4}) {
        SCOPED_TRACE(batch);
        test::exec(db(), QStringLiteral("delete from t_values"));
        Transaction transaction(db(), TransactionKind::ReadWrite);
        RowInserter rows(transaction, QStringLiteral("t_values"),
                         {QStringLiteral("name"), QStringLiteral("code"), QStringLiteral("amount"),
                          QStringLiteral("d_day"), QStringLiteral("flag")},
                         QStringLiteral("id"), QStringLiteral("g_rows"), batch);
        EXPECT_EQ(rows.batchRows(), batch);
        const int name = rows.column(QStringLiteral("NAME"));
        for (int i = 1; i <= 10; ++i) {
            rows.setText(name, QStringLiteral("Šťastný %1").arg(i));
            if (i % 2)
                rows.setText(rows.column(QStringLiteral("code")), u"ab");
            rows.setDecimal(rows.column(QStringLiteral("amount")), 12.34 * i);
            rows.setDate(rows.column(QStringLiteral("d_day")), QDate(2026, 1, i));
            rows.setInteger(rows.column(QStringLiteral("flag")), i);
            rows.addRow(i);
        }
        rows.flush();
        transaction.commit();
        Transaction read(db(), TransactionKind::ReadOnly);
        Query query(read, QStringLiteral("select count(distinct id) as ids, max(name) as last_name, "
                                         "sum(amount) as total, max(d_day) as last_day, sum(flag) as flags, "
                                         "count(code) as codes, max(code) as code from t_values"));
        query.execute();
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(QStringLiteral("ids")).toInt(), 10);
        EXPECT_EQ(query.value(QStringLiteral("last_name")).toString(), QStringLiteral("Šťastný 9"));
        EXPECT_DOUBLE_EQ(query.value(QStringLiteral("total")).toDouble(), 678.70);
        EXPECT_EQ(query.value(QStringLiteral("last_day")).toDate(), QDate(2026, 1, 10));
        EXPECT_EQ(query.value(QStringLiteral("flags")).toInt(), 55);
        EXPECT_EQ(query.value(QStringLiteral("codes")).toInt(), 5); // the others stayed NULL
        EXPECT_EQ(query.value(QStringLiteral("code")).toString(), QStringLiteral("ab"));
    }
    // Columns that every row leaves NULL are NULL, not their default, in blocks and in the short last one.
    test::exec(db(), QStringLiteral("alter table t_values add pinned smallint default 7"));
    test::exec(db(), QStringLiteral("delete from t_values"));
    {
        Transaction transaction(db(), TransactionKind::ReadWrite);
        for (const bool nulls : {true, false}) {
            RowInserter rows(transaction, QStringLiteral("t_values"), {QStringLiteral("id")}, {}, {}, 4,
                             nulls ? QStringList{QStringLiteral("pinned"), QStringLiteral("name")} : QStringList{});
            for (int i = 1; i <= 5; ++i) {
                rows.setInteger(0, nulls ? i : 10 + i);
                rows.addRow(i);
            }
            rows.flush();
        }
        Query query(transaction, QStringLiteral("select sum(iif(pinned is null and id < 10, 1, 0)), "
                                                "sum(iif(pinned = 7 and id > 10, 1, 0)) from t_values"));
        query.execute();
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 5);
        EXPECT_EQ(query.value(1).toInt(), 5);
    }
    Transaction other(db(), TransactionKind::ReadWrite);
    EXPECT_THROW(RowInserter(other, QStringLiteral("t_values"), {QStringLiteral("no_such_column")}, {}, {}, 4),
                 FbError);
}

// A batch the database refuses is undone whole and run again row by row: the error names the row,
// and the rows before it are there once. Values that cannot fit are refused before the database sees
// them, naming the column.
TEST_F(FbTest, RowInserterNamesTheRefusedRow)
{
    Transaction transaction(db(), TransactionKind::ReadWrite);
    RowInserter rows(transaction, QStringLiteral("t_values"),
                     {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("flag")}, {}, {}, 4);
    try {
        for (int i = 1; i <= 10; ++i) {
            rows.setInteger(0, i);
            rows.setText(1, i == 6 ? QStringLiteral("Жук") : QStringLiteral("Novák"));
            rows.addRow(100 + i);
        }
        ADD_FAILURE() << "the refused row was stored";
    } catch (const RowError& error) {
        EXPECT_EQ(error.tag(), 106);
        EXPECT_EQ(error.gdsCode(), 335544321) << error.message().toStdString();
    }
    Query ids(transaction, QStringLiteral("select count(*), count(distinct id), max(id) from t_values"));
    ids.execute();
    ASSERT_TRUE(ids.next());
    EXPECT_EQ(ids.value(0).toInt(), 5);
    EXPECT_EQ(ids.value(1).toInt(), 5);
    EXPECT_EQ(ids.value(2).toInt(), 5);
    ids.close();

    const struct {
        const char* what;
        std::function<void()> set;
        const char* named;
    } refused[] = {
        {"a text longer than its column", [&] { rows.setText(1, QString(61, QLatin1Char('x'))); }, "NAME: 61"},
        {"a number beyond its column", [&] { rows.setInteger(2, 70000); }, "FLAG: 70000"},
    };
    for (const auto& r : refused) {
        try {
            r.set();
            ADD_FAILURE() << r.what;
        } catch (const FbError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromLatin1(r.named))) << error.message().toStdString();
        }
    }
    // Trailing blanks beyond the column are dropped, as the engine drops them.
    EXPECT_NO_THROW(rows.setText(1, QString(60, QLatin1Char('x')) + QStringLiteral("   ")));
}

// A stop request (the command line's answer to a signal) lets no new work start, and the work
// that had begun can still be rolled back and the database left: nothing half done is stored.
TEST_F(FbTest, AStopRequestEndsTheWorkAtItsNextCallAndLetsItRollBack)
{
    struct Restore {
        ~Restore() { clearStopRequest(); }
    } restore;
    test::exec(db(), QStringLiteral("insert into t_values (id) values (1)"));
    test::exec(db(), QStringLiteral("insert into t_values (id) values (2)"));
    const auto expectStopped = [](const std::function<void()>& call) {
        try {
            call();
            ADD_FAILURE() << "the call ran after the stop request";
        } catch (const FbError& error) {
            EXPECT_EQ(error.gdsCode(), kGdsCancelled) << error.message().toStdString();
        }
    };
    {
        Transaction writing(db(), TransactionKind::ReadWrite);
        Query insert(writing, QStringLiteral("insert into t_values (id) values (:id)"));
        insert.setParam(QStringLiteral("id"), 3);
        insert.execute();
        Transaction reading(db(), TransactionKind::ReadOnly);
        Query select(reading, QStringLiteral("select id from t_values order by id"));
        select.execute();
        ASSERT_TRUE(select.next());

        requestStop();
        EXPECT_TRUE(stopRequested());
        expectStopped([&] { select.next(); }); // a fetch of an open cursor
        expectStopped([&] {                    // the next statement
            insert.setParam(QStringLiteral("id"), 4);
            insert.execute();
        });
        expectStopped([&] { Transaction(db(), TransactionKind::ReadOnly).start(); }); // a new transaction
        expectStopped([&] {                                                           // a new attachment
            Attachment other;
            other.attach(m_connection.CloneConnection());
        });
        // Leaving the scope rolls both transactions back, as a verb's error path does.
    }
    m_connection.Close();
    EXPECT_FALSE(db().isAttached());
    clearStopRequest();
    m_connection.Open();
    EXPECT_EQ(count(), 2); // the row written before the stop, in the work it stopped, is not there
}

// SIGTERM or SIGINT reaches the engine's own handler (it sits in front of the program's once the
// engine has started). A program that closes itself on those signals keeps a working engine while
// it does; left alone, the engine would shut itself down on a thread of its own underneath it.
TEST_F(FbTest, ATerminationSignalLeavesTheEngineRunningForTheProgramToClose)
{
    leaveSignalShutdownToTheProgram();
    const int refusedBefore = signalShutdownsRefused();
    // Nobody else handles the signal in this test: were the engine's handler not in front, the
    // process would end here.
    ASSERT_EQ(::raise(SIGTERM), 0);
    QElapsedTimer waited;
    waited.start();
    while (signalShutdownsRefused() == refusedBefore && waited.elapsed() < 20000)
        QThread::msleep(10);
    EXPECT_GT(signalShutdownsRefused(), refusedBefore);
    EXPECT_EQ(count(), 0);
    test::exec(db(), QStringLiteral("insert into t_values (id) values (1)"));
    EXPECT_EQ(count(), 1);
}
