// The script runner reads the script form that Firebird's own tool reads, and runs the schema
// script to the same result as the template that the tool made.
#include "db/ScriptRunner.h"
#include "common/TestSupport.h"
#include "db/DbUpgrade.h"
#include "db/Fb.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvina;
using Kind = db::ScriptStatement::Kind;

namespace {
// An empty database of the program's page size and character set in the folder.
void createEmpty(db::Attachment& attachment, const QTemporaryDir& dir)
{
    // Loads the client library before the attachment is created, so every test that builds a
    // database goes through this call first.
    db::initClientLibrary();
    // The database file lies inside the temporary folder, so it goes away when the folder is
    // removed at the end of the test.
    const db::ConnectParams params{
        dir.path() + QStringLiteral("/empty.fdb"), QStringLiteral("SA"), {}, QStringLiteral("UTF8"), 3};
    // The page size 4096 and the WIN1250 default character set are the values the function's
    // comment calls the program's own.
    attachment.create(params, 4096, QStringLiteral("WIN1250"));
}
// A schema script as the source tree holds it (the upgrade's script source).
QString sourceScript(const QString& name)
{
    // Scripts are looked up by bare name under resources/sql of the source tree, with ".sql"
    // appended.
    QFile file(test::sourceDir() + QStringLiteral("/resources/sql/") + name + QStringLiteral(".sql"));
    // A missing or unreadable file yields an empty string rather than an error, so a wrong name
    // shows up as an empty script. The bytes are read as UTF-8.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Runs one statement in its own read-write transaction and commits it at once, so any transaction
// opened later sees the change.
void execute(db::Attachment& attachment, const QString& sql)
{
    db::Transaction transaction(attachment, db::TransactionKind::ReadWrite);
    db::Query query(transaction, sql);
    query.execute();
    transaction.commit();
}

} // namespace

// Covers the places where a semicolon must not end a statement, and checks that SET statements
// produce no entry of their own.
TEST(ScriptRunnerTest, ParsesTerminatorsCommentsAndLiterals)
{
    // Each line holds one trap: semicolons inside a block comment, a line comment and a quoted
    // literal with a doubled quote, a procedure body under the ^ terminator, and a last lowercase
    // statement with no terminator at all.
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
    // Five statements remain: CREATE TABLE, INSERT, CREATE PROCEDURE, COMMIT WORK and the final
    // update. SET AUTODDL and both SET TERM lines are consumed.
    ASSERT_EQ(statements.size(), 5);
    EXPECT_EQ(statements[0].kind, Kind::Definition);
    EXPECT_EQ(statements[0].line, 3);
    // The terminator is stripped, while the literal keeps its inner semicolon, colon and doubled
    // quote unchanged.
    EXPECT_EQ(statements[1].sql, QStringLiteral("INSERT INTO t VALUES ('x;y'':z')"));
    EXPECT_EQ(statements[1].kind, Kind::Data);
    EXPECT_TRUE(statements[2].sql.startsWith(QStringLiteral("CREATE PROCEDURE p")));
    // The ^ that closes the body is removed, so the text ends at END, and the semicolons inside
    // the body stay part of this one statement.
    EXPECT_TRUE(statements[2].sql.endsWith(QStringLiteral("END")));
    EXPECT_EQ(statements[2].line, 6);
    EXPECT_EQ(statements[3].kind, Kind::Commit);
    // A last statement without a terminator is still returned, and lowercase keywords are classed
    // like uppercase ones.
    EXPECT_EQ(statements[4].kind, Kind::Data);
}

// Builds the whole schema from the version 700 script and then checks both its data and the
// rollback of a failing script.
TEST(ScriptRunnerTest, RunsTheSchemaScriptOnAnEmptyDatabase)
{
    QTemporaryDir dir;
    db::Attachment attachment;
    createEmpty(attachment, dir);
    QFile file(test::sourceDir() + QStringLiteral("/resources/sql/SQL_UPGRADE_700.sql"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int lastExecuted = 0, total = 0;
    // The progress callback receives the count executed so far and the total, and the lambda keeps
    // only the last call's values.
    db::ScriptRunner(attachment).run(QString::fromUtf8(file.readAll()), [&](int executed, int count) {
        lastExecuted = executed;
        total = count;
    });
    EXPECT_GT(total, 100);
    // A last call equal to the total shows that progress reached the end and that no statement was
    // skipped.
    EXPECT_EQ(lastExecuted, total);

    db::Transaction transaction(attachment, db::TransactionKind::ReadOnly);
    // Returns -1 when no row comes back, so a missing row fails differently from a count of zero.
    auto count = [&](const QString& sql) {
        db::Query query(transaction, sql);
        query.execute();
        return query.next() ? query.value(0).toInt() : -1;
    };
    EXPECT_EQ(count(QStringLiteral("select max(ver) from ver")), 700);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ci_staty_iso")), 249);
    // rdb$system_flag = 0 leaves out Firebird's own procedures, so only the ones the script
    // created are counted.
    EXPECT_GT(count(QStringLiteral("select count(*) from rdb$procedures where rdb$system_flag = 0")), 14);
    EXPECT_EQ(count(QStringLiteral("select count(*) from posty where psc = '11000'")), 1);
    // Ends the read-only transaction before the runner starts its own work on the same attachment.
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
        // A count of zero shows that the first insert, which did succeed, was rolled back together
        // with the failed one.
        db::Transaction check(attachment, db::TransactionKind::ReadOnly);
        db::Query query(check, QStringLiteral("select count(*) from pvs_err"));
        query.execute();
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 0);
    }
    // Detaches while the temporary folder, declared earlier, still exists.
    attachment.detach();
}

// The query still holds an open result when the transaction commits and the attachment detaches
// underneath it.
TEST(ScriptRunnerTest, QueryOutlivingItsTransactionAndAttachmentIsLetGo)
{
    QTemporaryDir dir;
    db::Attachment attachment;
    createEmpty(attachment, dir);
    db::Transaction transaction(attachment, db::TransactionKind::ReadOnly);
    db::Query query(transaction, QStringLiteral("select rdb$relation_name from rdb$relations"));
    query.execute();
    // Fetching a row leaves the query with an open cursor that still refers to the transaction and
    // the attachment.
    ASSERT_TRUE(query.next());
    transaction.commit();
    attachment.detach();
    // The query's destructor runs here, after both are gone, and must not crash.
}

// Each case pairs a definition with the statements that undo it. An empty list means the runner
// cannot take that definition back.
TEST(ScriptRunnerTest, UndoOfDefinitions)
{
    // Modifiers such as UNIQUE DESCENDING are skipped, a generator is dropped as a SEQUENCE, and a
    // quoted name keeps its quotes even after a line break. For ALTER TABLE only the named
    // constraint and the added column get an undo, with the constraint dropped first, before the
    // column it uses. The unnamed check, the type change, an unnamed primary key, RECREATE, CREATE
    // OR ALTER and GRANT give nothing.
    const std::pair<const char*, QStringList> cases[] = {
        {"create table t_a (id integer)", {QStringLiteral("DROP TABLE t_a")}},
        {"CREATE UNIQUE DESCENDING INDEX ix_a ON t_a (id)", {QStringLiteral("DROP INDEX ix_a")}},
        {"create generator g_a", {QStringLiteral("DROP SEQUENCE g_a")}},
        {"create\n  procedure \"P a\" as begin end", {QStringLiteral("DROP PROCEDURE \"P a\"")}},
        {"create trigger tr_a for t_a before insert as begin end", {QStringLiteral("DROP TRIGGER tr_a")}},
        {"create view v_a as select 1 x from rdb$database", {QStringLiteral("DROP VIEW v_a")}},
        {"create domain d_a as integer", {QStringLiteral("DROP DOMAIN d_a")}},
        {"create exception e_a 'text'", {QStringLiteral("DROP EXCEPTION e_a")}},
        {"alter table t_a add b numeric(15, 2) default 0, add constraint fk_a foreign key (b) references t_b (id), "
         "add check (b > 0), alter c type integer",
         {QStringLiteral("ALTER TABLE t_a DROP CONSTRAINT fk_a"), QStringLiteral("ALTER TABLE t_a DROP b")}},
        {"alter table t_a add primary key (id)", {}},
        {"recreate table t_a (id integer)", {}},
        {"create or alter procedure p_a as begin end", {}},
        {"grant select on t_a to public", {}},
    };
    // Streaming the SQL into the expectation names the case that failed.
    for (const auto& [sql, undo] : cases)
        EXPECT_EQ(db::undoOfDefinition(QString::fromUtf8(sql)), undo) << sql;
}

// A step that fails after it committed definitions takes them back, so that starting again repeats
// the step and meets the same fault, or passes once the script is mended.
TEST(ScriptRunnerTest, FailedUpgradeStepRunsAgain)
{
    QTemporaryDir dir;
    db::Attachment attachment;
    createEmpty(attachment, dir);
    // A ver row of 615 makes the upgrade to 616 a single step read from SQL_UPGRADE_616.
    db::ScriptRunner(attachment)
        .run(QStringLiteral("create table ver (ver integer, oldver integer);\n"
                            "create table t_old (id integer not null);\n"
                            "insert into ver (ver) values (615);"));
    // Creates one object of each kind and adds a column and a constraint to an existing table. The
    // COMMIT in the middle means part of the work is already committed when the last statement
    // fails.
    const QString step = QStringLiteral("create domain d_code as varchar(5);\n"
                                        "create table t_new (id integer, code d_code);\n"
                                        "create index ix_new on t_new (id);\n"
                                        "create generator g_new;\n"
                                        "alter table t_old add note varchar(10), add constraint uq_old unique (id);\n"
                                        "set term ^ ;\n"
                                        "create procedure p_new returns (n integer) as begin n = 1; suspend; end^\n"
                                        "set term ; ^\n"
                                        "commit;\n"
                                        "create view v_new as select id from t_new;\n"
                                        "create exception e_new 'x';\n"
                                        "insert into t_new (id, code) values (1, 'a');\n"
                                        "set term ^ ;\n"
                                        "create trigger tr_new for t_new before insert as\n"
                                        "begin new.id = gen_id(g_new, 1); end^\n"
                                        "set term ; ^\n");
    // Both scripts share the step. Only the final statement differs: a missing table in one, and
    // in the other an insert that uses the new note column.
    const QString failing = step + QStringLiteral("insert into no_such_table values (1);\n");
    const QString mended = step + QStringLiteral("insert into t_old (id, note) values (1, 'x');\n");
    auto upgrade = [&](const QString& script) {
        // Any script name other than SQL_UPGRADE_616 gets an empty script from this source.
        db::TDbUpgrade(attachment, 616, [&](const QString& name) {
            return name == QStringLiteral("SQL_UPGRADE_616") ? script : QString();
        }).Upgrade();
    };
    // Each count runs in a fresh read-only transaction, so it sees exactly what was committed by
    // then.
    auto count = [&](const QString& sql) {
        db::Transaction transaction(attachment, db::TransactionKind::ReadOnly);
        db::Query query(transaction, sql);
        query.execute();
        return query.next() ? query.value(0).toInt() : -1;
    };
    // The sum is 2 for T_NEW and V_NEW plus 1 for each of the other eight objects, which is 10 in
    // all. Zero means nothing of the step remains.
    const QString leftovers = QStringLiteral(
        "select (select count(*) from rdb$relations where rdb$relation_name in ('T_NEW', 'V_NEW'))"
        " + (select count(*) from rdb$indices where rdb$index_name = 'IX_NEW')"
        " + (select count(*) from rdb$generators where rdb$generator_name = 'G_NEW')"
        " + (select count(*) from rdb$procedures where rdb$procedure_name = 'P_NEW')"
        " + (select count(*) from rdb$triggers where rdb$trigger_name = 'TR_NEW')"
        " + (select count(*) from rdb$exceptions where rdb$exception_name = 'E_NEW')"
        " + (select count(*) from rdb$fields where rdb$field_name = 'D_CODE')"
        " + (select count(*) from rdb$relation_fields where rdb$relation_name = 'T_OLD' and rdb$field_name = 'NOTE')"
        " + (select count(*) from rdb$relation_constraints where rdb$constraint_name = 'UQ_OLD')"
        " from rdb$database");

    QString firstMessage;
    // A second failing attempt proves that the step really repeats: it meets the same fault and
    // gives the same message as the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            upgrade(failing);
            FAIL() << "the step should fail";
        } catch (const db::ScriptError& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("NO_SUCH_TABLE"))) << error.message().toStdString();
            if (attempt == 0)
                firstMessage = error.message();
            EXPECT_EQ(error.message(), firstMessage);
        }
        // The version stays at 615, so the next start runs the same step again.
        EXPECT_EQ(db::TDbUpgrade::readDbVersion(attachment), 615);
        EXPECT_EQ(count(leftovers), 0);
        // No row reached t_old, which the failing script never inserts into anyway.
        EXPECT_EQ(count(QStringLiteral("select count(*) from t_old")), 0);
    }

    // Once the script is mended, the same step passes: the version moves to 616 and all ten
    // objects exist.
    upgrade(mended);
    EXPECT_EQ(db::TDbUpgrade::readDbVersion(attachment), 616);
    EXPECT_EQ(count(leftovers), 10);
    // The one row comes from the insert in the step.
    EXPECT_EQ(count(QStringLiteral("select count(*) from t_new")), 1);
    attachment.detach();
}

// Without a version to hold, the data of a failed step is gone with its definitions as well.
TEST(ScriptRunnerTest, FailedStepOfAnUnknownVersionLeavesNoData)
{
    QTemporaryDir dir;
    db::Attachment attachment;
    createEmpty(attachment, dir);
    // The ver table is created empty, so the database has no version for the upgrade to hold.
    db::ScriptRunner(attachment)
        .run(QStringLiteral("create table ver (ver integer, oldver integer);\n"
                            "create table t_old (id integer);"));
    // Data is written to an existing table and to a table the script makes, before the statement
    // on the missing table fails.
    const QString script = QStringLiteral("insert into t_old values (5);\n"
                                          "create table t_x (id integer);\n"
                                          "insert into t_x values (1);\n"
                                          "insert into no_such_table values (1);");
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            db::TDbUpgrade(attachment, 616, [&](const QString& name) {
                return name == QStringLiteral("SQL_UPGRADE_616") ? script : QString();
            }).Upgrade();
            FAIL() << "the step should fail";
        } catch (const db::ScriptError& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("NO_SUCH_TABLE"))) << error.message().toStdString();
        }
        db::Transaction transaction(attachment, db::TransactionKind::ReadOnly);
        // Adds the rows of t_old to the presence of T_X, so zero means both the inserted row and
        // the new table are gone.
        db::Query query(transaction,
                        QStringLiteral("select (select count(*) from t_old) + (select count(*) from rdb$relations "
                                       "where rdb$relation_name = 'T_X') from rdb$database"));
        query.execute();
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 0);
    }
    attachment.detach();
}

TEST(ScriptRunnerTest, DatabaseOfTheFirstSchemaIsUpgradedToTheCurrentPensionFormat)
{
    QTemporaryDir dir;
    db::Attachment attachment;
    createEmpty(attachment, dir);
    // Builds the version 700 schema from the script in the source tree and then fills it through
    // plain statements.
    db::ScriptRunner(attachment).run(sourceScript(QStringLiteral("SQL_UPGRADE_700")));
    // A file and a person of the first schema, as a user's database holds them (ids above the
    // generator's, which the copies draw from).
    auto exec = [&](const QString& sql) { execute(attachment, sql); };
    exec(QStringLiteral("insert into firmy (id, nazev, del) values (1001, 'F', 0)"));
    exec(QStringLiteral("insert into soubory (id, firma, nazev, typ, rok, del) values (1002, 1001, 'S', 1, 2026, 0)"));
    exec(QStringLiteral("insert into p_eldp (id, soubor, prijmeni) values (1003, 1002, 'Novák')"));

    // sourceScript serves as the script source, so each step reads its SQL_UPGRADE file from the
    // source tree.
    db::TDbUpgrade upgrade(attachment, 701, sourceScript);
    upgrade.Upgrade();
    EXPECT_EQ(db::TDbUpgrade::readDbVersion(attachment), 701);

    // The file keeps the original format; the new columns take values and travel with copies.
    exec(QStringLiteral("update p_eldp set stat = 'CZ', x1sre = 'N', x3sre = 'A' where id = 1003"));
    exec(QStringLiteral("update soubory set eldpformat = 1 where id = 1002"));
    db::Transaction transaction(attachment, db::TransactionKind::ReadWrite);
    // Copies file 1002 for firm 1001. The procedure's first output is read as the new file's id.
    db::Query copy(transaction, QStringLiteral("execute procedure sp_copy_soubor (1002, 1001)"));
    copy.execute();
    const int copied = copy.value(0).toInt();
    db::Query copiedRow(transaction, QStringLiteral("select s.eldpformat, p.stat, p.x1sre, p.x3sre from soubory s "
                                                    "join p_eldp p on p.soubor = s.id where s.id = :id"));
    copiedRow.setParam(QStringLiteral("id"), copied);
    copiedRow.execute();
    ASSERT_TRUE(copiedRow.next());
    // The copy keeps eldpformat 1 and the person's stat, x1sre and x3sre values.
    EXPECT_EQ(copiedRow.value(0).toInt(), 1);
    EXPECT_EQ(copiedRow.value(1).toString(), QStringLiteral("CZ"));
    EXPECT_EQ(copiedRow.value(2).toString(), QStringLiteral("N"));
    EXPECT_EQ(copiedRow.value(3).toString(), QStringLiteral("A"));
    // Copying the person into the same file 1002 gives two rows there with x3sre 'A'.
    db::Query person(transaction, QStringLiteral("execute procedure sp_copy_p_eldp (1003, 1002)"));
    person.execute();
    db::Query persons(transaction, QStringLiteral("select count(*) from p_eldp where soubor = 1002 and x3sre = 'A'"));
    persons.execute();
    ASSERT_TRUE(persons.next());
    EXPECT_EQ(persons.value(0).toInt(), 2);
    // Rolls back so that the copies made here are never committed.
    transaction.rollback();
    attachment.detach();
}

TEST(ScriptRunnerTest, UpgradeWidensTheDefaultListColumnsAndKeepsTheUsersOwnWidths)
{
    QTemporaryDir dir;
    db::Attachment attachment;
    createEmpty(attachment, dir);
    db::ScriptRunner(attachment).run(sourceScript(QStringLiteral("SQL_UPGRADE_700")));
    // Moves the database to 701 first, so that the user's edits below land on the layout from
    // which 702 starts.
    db::TDbUpgrade(attachment, 701, sourceScript).Upgrade();
    // The user widened the pension list's number column and narrowed the birth number of the
    // registrations list; the other rows keep the old defaults.
    execute(attachment, QStringLiteral("update columns1 set width = 70 where typ = 1 and tag = 1"));
    execute(attachment, QStringLiteral("update columns1 set width = 75 where typ = 2 and tag = 11"));

    db::TDbUpgrade upgrade(attachment, 702, sourceScript);
    upgrade.Upgrade();
    EXPECT_EQ(db::TDbUpgrade::readDbVersion(attachment), 702);

    // Width 64 for tag 1 and 112 for tag 11 wherever the user left the row alone, in both tables.
    // The user's own 70 and 75 stay. The last three rows check other columns at their listed
    // widths.
    const struct {
        const char* table;
        int typ;
        int tag;
        int width;
    } cases[] = {
        {"columns1", 1, 1, 70},  {"columns1", 1, 11, 112},  {"columns1", 2, 1, 64},   {"columns1", 2, 11, 75},
        {"columns1X", 1, 1, 64}, {"columns1X", 1, 11, 112}, {"columns1X", 2, 1, 64},  {"columns1X", 2, 11, 112},
        {"columns1", 1, 2, 150}, {"columns1", 2, 19, 70},   {"columns1X", 1, 12, 90},
    };
    db::Transaction transaction(attachment, db::TransactionKind::ReadOnly);
    for (const auto& c : cases) {
        // Labels each failure with its table and its typ/tag pair.
        SCOPED_TRACE(QStringLiteral("%1 %2/%3").arg(QLatin1String(c.table)).arg(c.typ).arg(c.tag).toStdString());
        db::Query query(
            transaction,
            QStringLiteral("select width from %1 where typ = :typ and tag = :tag").arg(QLatin1String(c.table)));
        query.setParam(QStringLiteral("typ"), c.typ);
        query.setParam(QStringLiteral("tag"), c.tag);
        query.execute();
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), c.width);
    }
    transaction.commit();
    attachment.detach();
}
