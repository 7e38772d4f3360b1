// The script runner reads the script form that Firebird's own tool reads, and runs the schema
// script to the same result as the template that the tool made.
#include "db/ScriptRunner.h"
#include "common/TestSupport.h"
#include "db/Fb.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvina;
using Kind = db::ScriptStatement::Kind;

TEST(ScriptRunnerTest, ParsesTerminatorsCommentsAndLiterals)
{
    const QString script = QStringLiteral("/* header; with a semicolon */\n"
                                          "SET AUTODDL OFF;\n"
                                          "CREATE TABLE t (a VARCHAR(10)); -- trailing comment; here\n"
                                          "INSERT INTO t VALUES ('x;y'':z');\n"
                                          "SET TERM ^ ;\n"
                                          "CREATE PROCEDURE p (v INTEGER) RETURNS (w INTEGER) AS\n"
                                          "BEGIN\n  w = :v; /* ; */ SUSPEND;\nEND^\n"
                                          "SET TERM ; ^\n"
                                          "COMMIT WORK;\n"
                                          "update t set a = 'done';");
    const auto statements = db::parseScript(script);
    ASSERT_EQ(statements.size(), 5);
    EXPECT_EQ(statements[0].kind, Kind::Definition);
    EXPECT_EQ(statements[0].line, 3);
    EXPECT_EQ(statements[1].sql, QStringLiteral("INSERT INTO t VALUES ('x;y'':z')"));
    EXPECT_EQ(statements[1].kind, Kind::Data);
    EXPECT_TRUE(statements[2].sql.startsWith(QStringLiteral("CREATE PROCEDURE p")));
    EXPECT_TRUE(statements[2].sql.endsWith(QStringLiteral("END")));
    EXPECT_EQ(statements[2].line, 6);
    EXPECT_EQ(statements[3].kind, Kind::Commit);
    EXPECT_EQ(statements[4].kind, Kind::Data);
}

TEST(ScriptRunnerTest, RunsTheSchemaScriptOnAnEmptyDatabase)
{
    QTemporaryDir dir;
    db::initClientLibrary();
    db::ConnectParams params{
        dir.path() + QStringLiteral("/empty.fdb"), QStringLiteral("SA"), {}, QStringLiteral("UTF8"), 3};
    db::Attachment attachment;
    attachment.create(params, 4096, QStringLiteral("WIN1250"));
    QFile file(test::sourceDir() + QStringLiteral("/resources/sql/SQL_UPGRADE_700.sql"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int lastExecuted = 0, total = 0;
    db::ScriptRunner(attachment).run(QString::fromUtf8(file.readAll()), [&](int executed, int count) {
        lastExecuted = executed;
        total = count;
    });
    EXPECT_GT(total, 100);
    EXPECT_EQ(lastExecuted, total);

    db::Transaction transaction(attachment, db::TransactionKind::ReadOnly);
    auto count = [&](const QString& sql) {
        db::Query query(transaction, sql);
        query.execute();
        return query.next() ? query.value(0).toInt() : -1;
    };
    EXPECT_EQ(count(QStringLiteral("select max(ver) from ver")), 700);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ci_staty_iso")), 249);
    EXPECT_GT(count(QStringLiteral("select count(*) from rdb$procedures where rdb$system_flag = 0")), 14);
    EXPECT_EQ(count(QStringLiteral("select count(*) from posty where psc = '11000'")), 1);
    transaction.commit();

    // A failing statement rolls back what its part did and names its line.
    try {
        db::ScriptRunner(attachment)
            .run(QStringLiteral("insert into pvs_err (id, text) values (1, 'a');\n\n"
                                "insert into no_such_table values (1);"));
        FAIL() << "the script should fail";
    } catch (const db::ScriptError& error) {
        EXPECT_EQ(error.line(), 3);
    }
    {
        db::Transaction check(attachment, db::TransactionKind::ReadOnly);
        db::Query query(check, QStringLiteral("select count(*) from pvs_err"));
        query.execute();
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 0);
    }
    attachment.detach();
}

TEST(ScriptRunnerTest, QueryOutlivingItsTransactionAndAttachmentIsLetGo)
{
    QTemporaryDir dir;
    db::initClientLibrary();
    db::ConnectParams params{
        dir.path() + QStringLiteral("/outlive.fdb"), QStringLiteral("SA"), {}, QStringLiteral("UTF8"), 3};
    db::Attachment attachment;
    attachment.create(params, 4096, QStringLiteral("WIN1250"));
    db::Transaction transaction(attachment, db::TransactionKind::ReadOnly);
    db::Query query(transaction, QStringLiteral("select rdb$relation_name from rdb$relations"));
    query.execute();
    ASSERT_TRUE(query.next());
    transaction.commit();
    attachment.detach();
    // The query's destructor runs here, after both are gone, and must not crash.
}
