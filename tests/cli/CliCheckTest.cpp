// orvina-cli check: the form window's check for every person of a file beside the document builder's,
// the check marks it leaves, and marks that are never written over another workstation's change.
#include "CliFixture.h"

#include "db/DbConnect.h"
#include "db/Fb.h"
#include "forms/EldpForm.h"
#include "forms/ProdhlForm.h"
#include "forms/Texts.h"
#include "platform/ScriptedInteraction.h"
#include "records/PersonRows.h"
#include "records/RecordLookup.h"
#include "records/RowSnapshot.h"
#include "records/Soubor.h"
#include "submission/DocumentData.h"

#include <QJsonArray>

using namespace orvina;
using namespace orvina::clitest;
namespace docs = orvina::test::documents;

namespace {

// The organisation of the documents' tests with an IČ whose check digit is right.
const QVariantMap kValidFirma = docs::merged(docs::kFullFirma, docs::cols({{"ico", QStringLiteral("12345679")}}));

// The sheet of the documents' tests with codes its code lists hold and a birth number that passes its
// checksum: a sheet the forms' check passes.
QVariantMap validEldp()
{
    return docs::merged(docs::fullEldp(), docs::cols({{"rodcis", QStringLiteral("8010111230")},
                                                      {"x1kod", QStringLiteral("1++")},
                                                      {"x2kod", QStringLiteral("0++")},
                                                      {"x3kod", QStringLiteral("1+S")},
                                                      {"vyn1druh", QStringLiteral("23")},
                                                      {"vyn2druh", QStringLiteral("24")}}));
}

// A sickness registration row that passes the check, as the "complete registration" case shows;
// its cases reach the deregistration, low-income and code-list rules by changing only akce,
// prijem, cinnost or stav.
QVariantMap sicknessPerson()
{
    return docs::cols({{"rodcis", QStringLiteral("9103031234")},
                       {"prijmeni", QStringLiteral("Šimková")},
                       {"jmeno", QStringLiteral("Eva")},
                       {"datumnar", QDate(1991, 3, 3)},
                       {"ulice", QStringLiteral("Husova")},
                       {"cp", QStringLiteral("5")},
                       {"obec", QStringLiteral("Brno")},
                       {"psc", QStringLiteral("60200")},
                       {"akce", 1},
                       {"pohlavi", QStringLiteral("Z")},
                       {"stav", QStringLiteral("S")},
                       {"cinnost", QStringLiteral("1")},
                       {"prijem", QStringLiteral("25000.50")},
                       {"jobfrom", QDate(2026, 1, 1)},
                       {"datumvyhot", QDate(2026, 1, 2)}});
}

// One finding a case expects to be printed; the test sorts these by tag into the forms' list and
// the builder's list, the same way it sorts the printed rows.
struct Expected {
    int tag;         // 0: the document builder's finding
    QString message; // the finding's text (the builder's: a part of it)
};

// Each test starts with the organisation and pension file made through the command line. Rows are
// then written straight into the database through an attachment opened lazily, and that attachment
// is dropped again before each command-line run.
class CliCheck : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        // Leaves the pension file's id in m_vars under "file", which each test reads and which
        // "{file}" in the arguments stands for.
        runSteps(pensionFileSteps(setArgs(kValidFirma)));
    }

    db::Attachment& database()
    {
        // Opened on first use only, so after detach() no attachment is held until a helper asks
        // for the database again.
        if (!m_attachment) {
            m_attachment = std::make_unique<db::Attachment>();
            // Attaches to the data folder's Orvina.fdb as SA with the default password.
            m_attachment->attach(
                {m_dataFolder + QStringLiteral("/Orvina.fdb"), QStringLiteral("SA"), db::settings::kDbPasswordDefault});
        }
        return *m_attachment;
    }
    // The program runs alone on the embedded database.
    void detach() { m_attachment.reset(); }

    // A person row as an import or another program leaves it; returns its id.
    int insert(const QString& table, int fileId, const QVariantMap& columns)
    {
        // Each insert commits its own transaction, so the row is there for the form and for the
        // command-line process that runs afterwards.
        db::Transaction transaction(database(), db::TransactionKind::ReadWrite);
        // One step of the GR_ID generator per call, read from the single row of rdb$database,
        // gives the new row its id.
        db::Query generator(transaction, QStringLiteral("select gen_id(GR_ID, 1) from rdb$database"));
        generator.execute();
        generator.next();
        const int id = generator.value(0).toInt();
        // The column list starts with id and soubor, followed by the map's keys; params mirrors it
        // with a colon before each name.
        QStringList names{QStringLiteral("id"), QStringLiteral("soubor")}, params;
        for (auto it = columns.begin(); it != columns.end(); ++it)
            names << it.key();
        for (const QString& name : names)
            params << QLatin1Char(':') + name;
        // QVariantMap iterates by sorted key, so columns {rodcis, jmeno} in p_eldp give "insert
        // into p_eldp (id,soubor,jmeno,rodcis) values (:id,:soubor,:jmeno,:rodcis)".
        db::Query query(transaction, QStringLiteral("insert into %1 (%2) values (%3)")
                                         .arg(table, names.join(QLatin1Char(',')), params.join(QLatin1Char(','))));
        query.setParam(QStringLiteral("id"), id);
        query.setParam(QStringLiteral("soubor"), fileId);
        for (auto it = columns.begin(); it != columns.end(); ++it)
            query.setParam(it.key(), it.value());
        query.execute();
        transaction.commit();
        return id;
    }

    // One statement in its own committed read-write transaction; the tests use it for changes made
    // as another workstation would, between a read and a mark.
    void exec(const QString& sql)
    {
        db::Transaction transaction(database(), db::TransactionKind::ReadWrite);
        db::Query query(transaction, sql);
        query.execute();
        transaction.commit();
    }

    // Returns the row's check mark, or -1 when no row with that id exists, which the case of the
    // deleted person relies on.
    int modif(const QString& table, int id)
    {
        db::Transaction transaction(database(), db::TransactionKind::ReadOnly);
        db::Query query(transaction, QStringLiteral("select modif from %1 where id = %2").arg(table).arg(id));
        query.execute();
        return query.next() ? query.value(0).toInt() : -1;
    }

    // The findings of the form window's check ("Kontrola vyplnění") on a person: what its questions
    // name, each answered No so that every finding is asked.
    QStringList windowFindings(int fileId, int personId)
    {
        // Builds the window's form for the person's file: a file of typ 1 gets the pension sheet,
        // and any other typ gets the sickness registration.
        const auto file = records::FindSoubor(fileId, database());
        const auto firma = TFirma::FindFirma(file->firma, database());
        std::unique_ptr<FormSheet> form;
        if (file->typ == 1)
            form = std::make_unique<EldpForm>(database());
        else
            form = std::make_unique<ProdhlForm>(database());
        form->setFile(*file);
        form->setFirma(firma.get());
        form->loadMandatoryTable();
        // The scripted answers are queued only after load, one for each finding load produced, so
        // check finds exactly one No per question it asks.
        ScopedScriptedInteraction questions;
        EXPECT_TRUE(form->load(personId));
        const QList<FormError> found = form->findings();
        for (qsizetype i = 0; i < found.size(); ++i)
            questions.pushAnswer(Answer::No);
        // Only boxes of part 2 that take input are checked, and the window is still expected to
        // allow saving after every answer was No.
        const CheckAnswer answer = form->check([](const FormField& f) { return f.part() == 2 && f.isInput(); });
        EXPECT_TRUE(answer.save);
        // Each question of the window is one finding, and names its box and its text.
        const QList<MessageRequest> asked = questions.messages();
        // The window must ask exactly one question per finding.
        EXPECT_EQ(asked.size(), found.size());
        QStringList findings;
        for (qsizetype i = 0; i < found.size() && i < asked.size(); ++i) {
            QString text = FormSheet::findingText(found.at(i));
            EXPECT_TRUE(asked.at(i).text.contains(form->boxName(found.at(i).tag))) << asked.at(i).text.toStdString();
            if (!found.at(i).text.isEmpty()) {
                // A trailing full stop is cut before the search: "Položka musí být vyplněna." is
                // looked for as "Položka musí být vyplněna" inside the question's text.
                EXPECT_TRUE(asked.at(i).text.contains(
                    found.at(i).text.chopped(found.at(i).text.endsWith(QLatin1Char('.')) ? 1 : 0)))
                    << asked.at(i).text.toStdString();
            }
            // Formatted as "tag: text", e.g. "212: …", which is the form in which the command
            // line's rows are compared.
            findings << QStringLiteral("%1: %2").arg(found.at(i).tag).arg(text);
        }
        return findings;
    }

    // The findings orvina-cli check prints for the file, as JSON rows by person.
    QMap<int, QList<QJsonObject>> cliFindings(const QStringList& extra, int expectedCode)
    {
        // Drops the fixture's attachment before the command-line process opens the database.
        detach();
        // "{file}" takes the current m_vars value of "file", so callers switch files by changing
        // that entry; extra options go after the command's own.
        const Result result = run(args({"--json", "check", "--file", "{file}"}) + extra);
        EXPECT_EQ(result.code, expectedCode) << result.err.toStdString();
        QMap<int, QList<QJsonObject>> byPerson;
        // Rows are grouped under their "id" value; a row without it would land under 0, since
        // toInt() of a missing value is 0.
        for (const QJsonValue& row : QJsonDocument::fromJson(result.out.toUtf8()).array())
            byPerson[row[QStringLiteral("id")].toInt()].append(row.toObject());
        return byPerson;
    }

    // Null until database() is first called, and reset by detach().
    std::unique_ptr<db::Attachment> m_attachment;
};

// One fault per person, each rule of the two forms once: the command line finds what the window's check
// finds on the same data, and the builder's findings beside them.
TEST_F(CliCheck, FindsWhatTheFormWindowFindsOneRulePerPerson)
{
    using namespace orvina::texts;
    const int pensionFile = m_vars.value(QStringLiteral("file")).toInt();
    // Two more files of the same organisation; each step keeps the new file's id in m_vars under
    // its last field, and the two lines below read those ids.
    runSteps({{"sickness file",
               args({"--json", "file", "add", "--org", "{org}", "--agenda", "2", "--year", "2026", "--name", "NEM"}),
               0,
               {},
               {},
               QStringLiteral("sickness")},
              {"current pension format",
               args({"--json", "file", "add", "--org", "{org}", "--agenda", "1", "--year", "2026", "--name", "E09",
                     "--format", "eldp09"}),
               0,
               {},
               {},
               QStringLiteral("eldp09")}});
    const int sicknessFile = m_vars.value(QStringLiteral("sickness")).toInt();
    const int eldp09File = m_vars.value(QStringLiteral("eldp09")).toInt();
    // The current format's base has all exclusion-period columns cleared, so only the fault of its
    // one case puts a period back.
    QVariantMap eldp09Base = validEldp();
    for (const char* column : {"vyn1druh", "vyn1od", "vyn1do", "vyn2druh", "vyn2od", "vyn2do"})
        eldp09Base.insert(QString::fromLatin1(column), QVariant());

    // Each case inserts one person whose row is base with the fault's columns laid over it;
    // expected lists its findings in the order they are printed.
    const struct Case {
        const char* name;
        const char* table;
        int file;
        QVariantMap base;
        QVariantMap fault;
        QList<Expected> expected;
    } cases[] = {
        {"complete sheet", "p_eldp", pensionFile, validEldp(), {}, {}},
        {"required box empty",
         "p_eldp",
         pensionFile,
         validEldp(),
         docs::cols({{"x1od", QVariant()}}),
         {{212, kCheckMustBeFilled}}},
        {"correction without its date",
         "p_eldp",
         pensionFile,
         validEldp(),
         docs::cols({{"typeldp", QStringLiteral("52")}, {"opravazedne", QVariant()}}),
         {{291, kEldpCorrectionRequired}}},
        {"type not in its code list",
         "p_eldp",
         pensionFile,
         validEldp(),
         docs::cols({{"typeldp", QStringLiteral("99")}}),
         {{290, kCheckNotInCodeList}}},
        {"activity code not in its code list",
         "p_eldp",
         pensionFile,
         validEldp(),
         docs::cols({{"x2kod", QStringLiteral("ZZZ")}}),
         {{221, kCheckNotInCodeList}}},
        {"kind of period not in its code list",
         "p_eldp",
         pensionFile,
         validEldp(),
         docs::cols({{"vyn1druh", QStringLiteral("ZZ")}}),
         {{241, kCheckNotInCodeList}}},
        {"more days than the year has",
         "p_eldp",
         pensionFile,
         validEldp(),
         docs::cols({{"x3dny", 366}}),
         {{234, kEldpTooManyDays}}},
        {"a date only the builder reads",
         "p_eldp",
         pensionFile,
         validEldp(),
         docs::cols({{"x1od", QStringLiteral("31.2.")}}),
         {{0, QStringLiteral("Chybné datum od (31.2.)")}}},
        {"excluded period in the current format",
         "p_eldp",
         eldp09File,
         eldp09Base,
         docs::cols({{"vyn1druh", QStringLiteral("23")},
                     {"vyn1od", QStringLiteral("1.2.")},
                     {"vyn1do", QStringLiteral("5.2.")}}),
         {{241, kEldpNoExclusionsEldp09}, {0, QStringLiteral("doby vyloučení")}}},
        {"complete registration", "p_prodhl", sicknessFile, sicknessPerson(), {}, {}},
        {"required box of the kind empty",
         "p_prodhl",
         sicknessFile,
         sicknessPerson(),
         docs::cols({{"pohlavi", QVariant()}}),
         {{220, kCheckMustBeFilled}}},
        {"deregistration needs its end",
         "p_prodhl",
         sicknessFile,
         sicknessPerson(),
         docs::cols({{"akce", 2}}),
         {{247, kCheckMustBeFilled}}},
        {"code not in its code list",
         "p_prodhl",
         sicknessFile,
         sicknessPerson(),
         docs::cols({{"stav", QStringLiteral("Q")}}),
         {{221, kCheckNotInCodeList}}},
        {"income below 400",
         "p_prodhl",
         sicknessFile,
         sicknessPerson(),
         docs::cols({{"prijem", QStringLiteral("399.99")}}),
         {{243, kProdhlIncomeTooLow}}},
        {"income below 400 where it does not count",
         "p_prodhl",
         sicknessFile,
         sicknessPerson(),
         docs::cols({{"prijem", QStringLiteral("399.99")}, {"cinnost", QStringLiteral("Z")}}),
         {}},
    };
    // Keyed by the inserted row id; QMap keeps ids in order, so the window and the command line
    // are compared person by person.
    QMap<int, const Case*> byId;
    for (const Case& c : cases)
        byId.insert(insert(QString::fromLatin1(c.table), c.file, docs::merged(c.base, c.fault)), &c);

    // The window's findings are gathered first, while the attachment is open; cliFindings detaches
    // it before each run.
    QMap<int, QStringList> window;
    for (auto it = byId.begin(); it != byId.end(); ++it) {
        SCOPED_TRACE(it.value()->name);
        window.insert(it.key(), windowFindings(it.value()->file, it.key()));
    }
    QMap<int, QList<QJsonObject>> cli;
    // One dry run per file; each of the three files holds at least one faulty person, so each run
    // must end with code 1.
    for (const int file : {pensionFile, sicknessFile, eldp09File}) {
        m_vars.insert(QStringLiteral("file"), QString::number(file));
        cli.insert(cliFindings({QStringLiteral("--dry-run")}, 1));
    }
    for (auto it = byId.begin(); it != byId.end(); ++it) {
        const Case& c = *it.value();
        SCOPED_TRACE(c.name);
        const QList<QJsonObject> printed = cli.value(it.key());
        QStringList fromForms;
        QStringList fromBuilder;
        // Rows of tag 0 are the builder's and keep only their message; the others become "tag:
        // message", as windowFindings wrote them.
        for (const QJsonObject& row : printed) {
            const int tag = row[QStringLiteral("tag")].toInt();
            if (tag == 0) {
                fromBuilder << row[QStringLiteral("message")].toString();
                continue;
            }
            fromForms << QStringLiteral("%1: %2").arg(tag).arg(row[QStringLiteral("message")].toString());
            // A user's name of the box, the column behind it and the person.
            EXPECT_FALSE(row[QStringLiteral("field")].toString().isEmpty());
            EXPECT_FALSE(row[QStringLiteral("column")].toString().isEmpty());
            EXPECT_EQ(row[QStringLiteral("name")].toString().isEmpty(), false);
        }
        // The command line must print the form findings of the window, in the same order.
        EXPECT_EQ(fromForms.join(QLatin1Char('|')).toStdString(),
                  window.value(it.key()).join(QLatin1Char('|')).toStdString());
        QStringList expectedForms;
        QStringList expectedBuilder;
        for (const Expected& e : c.expected) {
            if (e.tag == 0)
                expectedBuilder << e.message;
            else
                expectedForms << QStringLiteral("%1: %2").arg(e.tag).arg(e.message);
        }
        // The same list must also match the case's expectation; builder messages are only matched
        // as parts, e.g. "Chybné datum od (31.2.)" inside the full text.
        EXPECT_EQ(fromForms.join(QLatin1Char('|')).toStdString(), expectedForms.join(QLatin1Char('|')).toStdString());
        // An assertion, so the loop below never indexes past either list.
        ASSERT_EQ(fromBuilder.size(), expectedBuilder.size()) << fromBuilder.join(QLatin1Char('|')).toStdString();
        for (qsizetype i = 0; i < fromBuilder.size(); ++i)
            EXPECT_TRUE(fromBuilder.at(i).contains(expectedBuilder.at(i))) << fromBuilder.at(i).toStdString();
    }
    // Reported only: nobody was marked.
    for (auto it = byId.begin(); it != byId.end(); ++it)
        EXPECT_EQ(modif(QString::fromLatin1(it.value()->table), it.key()), 0) << it.value()->name;
}

// The marks a check leaves: a pass is marked 1 (the agency's mark 2 too); a failure takes back a pass
// and keeps the agency's mark; --person checks one; --dry-run marks nobody; the exit code says whether
// anything was found; and the text lines name the person, the box and the finding.
TEST_F(CliCheck, MarksAsTheWindowsCheckDoes)
{
    const int file = m_vars.value(QStringLiteral("file")).toInt();
    // Clearing x1kod makes an otherwise valid sheet fail with a "must be filled" finding for the
    // code of the first row.
    const QVariantMap bad = docs::cols({{"x1kod", QVariant()}});
    const struct {
        const char* name;
        QVariantMap fault;
        int stored;
        int after;
    } cases[] = {
        {"unchecked pass", {}, 0, 1},     {"agency's mark, now passing", {}, 2, 1},
        {"stale pass", bad, 1, 0},        {"agency's mark, still failing", bad, 2, 2},
        {"unchecked failure", bad, 0, 0},
    };
    // Ids are kept in case order, so ids.at(i) belongs to cases[i] in the loops below.
    QList<int> ids;
    for (const auto& c : cases)
        ids << insert(QStringLiteral("p_eldp"), file,
                      docs::merged(validEldp(), docs::merged(c.fault, docs::cols({{"modif", c.stored}}))));

    // One person: only it is reported and marked.
    m_vars.insert(QStringLiteral("passing"), QString::number(ids.at(0)));
    // ids.at(4) is the unchecked failure: stored 0, and it stays 0 after a check.
    m_vars.insert(QStringLiteral("failing"), QString::number(ids.at(4)));
    const QString failingLine =
        QStringLiteral("%1\tDvořáková Marie\tKód (1. řádek)\tPoložka musí být vyplněna.").arg(ids.at(4));
    detach();
    runSteps({
        {"one passing person", args({"check", "--file", "{file}", "--person", "{passing}"}), 0,
         QStringLiteral("1 person(s) marked as checked.")},
        {"one failing person, as text", args({"check", "--file", "{file}", "--person", "{failing}"}), 1, failingLine,
         QStringLiteral("1 finding(s).")},
        {"a person of another file",
         args({"check", "--file", "{file}", "--person", "1"}),
         1,
         {},
         QStringLiteral("is not in file")},
    });
    // With --person only the chosen person was touched: the passing one is now 1, and the agency's
    // mark of ids.at(1) is still 2.
    EXPECT_EQ(modif(QStringLiteral("p_eldp"), ids.at(0)), 1);
    EXPECT_EQ(modif(QStringLiteral("p_eldp"), ids.at(1)), 2);
    // Puts the first person back to 0 so the dry run and the full check start from each case's
    // stored mark.
    exec(QStringLiteral("update p_eldp set modif = 0 where id = %1").arg(ids.at(0)));

    detach();
    // Three of the five cases carry the fault, hence three findings; a dry run must leave every
    // mark as stored.
    runSteps({{"dry run", args({"check", "--file", "{file}", "--dry-run"}), 1, {}, QStringLiteral("3 finding(s).")}});
    for (qsizetype i = 0; i < ids.size(); ++i)
        EXPECT_EQ(modif(QStringLiteral("p_eldp"), ids.at(i)), cases[i].stored) << cases[i].name;

    detach();
    // A real check moves each case to its after value: passes become 1 even from 2, a stale 1
    // falls to 0, and a failing 2 stays.
    runSteps({{"check", args({"check", "--file", "{file}"}), 1, {}, QStringLiteral("3 finding(s).")}});
    for (qsizetype i = 0; i < ids.size(); ++i)
        EXPECT_EQ(modif(QStringLiteral("p_eldp"), ids.at(i)), cases[i].after) << cases[i].name;

    // Mended, the file passes as a whole.
    exec(QStringLiteral("update p_eldp set x1kod = '1++' where soubor = %1").arg(file));
    detach();
    runSteps({{"clean", args({"check", "--file", "{file}"}), 0, QStringLiteral("No findings.")}});
    for (const int id : ids)
        EXPECT_EQ(modif(QStringLiteral("p_eldp"), id), 1);
}

// The mark is written in the writing transaction only while the row holds what was checked and the
// file is still being edited: a change by another workstation, or a file sent meanwhile, keeps it.
TEST_F(CliCheck, AMarkNeverCoversAChangeMadeAfterTheCheckRead)
{
    const int file = m_vars.value(QStringLiteral("file")).toInt();
    const int id = insert(QStringLiteral("p_eldp"), file, validEldp());
    // Reads the row as it is now in the database, as the check does before marking.
    const auto read = [&] { return persons::Find(id, database()).value(); };
    const struct {
        const char* name;
        QString meanwhile;
        bool readOnly; // ReadOnlyFileError instead of ConcurrentChangeError
    } cases[] = {
        {"a period changed", QStringLiteral("update p_eldp set x1dny = 7 where id = %1").arg(id), false},
        {"the name changed", QStringLiteral("update p_eldp set jmeno = 'Jana' where id = %1").arg(id), false},
        {"a note added", QStringLiteral("update p_eldp set poznamka = 'pozor' where id = %1").arg(id), false},
        {"the file saved meanwhile", QStringLiteral("update soubory set stav = 1 where id = %1").arg(file), true},
        {"the person deleted", QString(), false},
    };
    // read() is called anew in every round, so the change made by the previous case is already
    // part of what this case holds as checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PersonRow checked = read();
        // An empty statement stands for deleting the person instead of changing it.
        if (c.meanwhile.isEmpty()) {
            exec(QStringLiteral("delete from p_eldp where id = %1").arg(id));
        } else {
            exec(c.meanwhile);
        }
        if (c.readOnly) {
            EXPECT_THROW(persons::MarkChecked(checked, 1, database()), ReadOnlyFileError);
        } else {
            EXPECT_THROW(persons::MarkChecked(checked, 1, database()), ConcurrentChangeError);
        }
        if (c.meanwhile.isEmpty()) {
            EXPECT_EQ(modif(QStringLiteral("p_eldp"), id), -1); // nothing came back
            continue;
        }
        // Whatever error was thrown, the mark stays 0.
        EXPECT_EQ(modif(QStringLiteral("p_eldp"), id), 0);
        // Puts the file back into editing, so only the case that saved it meets a read-only file;
        // for the other cases this update changes nothing.
        exec(QStringLiteral("update soubory set stav = 0 where id = %1").arg(file));
    }
}

// A file that left editing is checked as any other, and nobody in it is marked.
TEST_F(CliCheck, AFileThatLeftEditingIsCheckedButNotMarked)
{
    const int file = m_vars.value(QStringLiteral("file")).toInt();
    const int id = insert(QStringLiteral("p_eldp"), file, validEldp());
    // stav 1 takes the file out of editing before the check.
    exec(QStringLiteral("update soubory set stav = 1 where id = %1").arg(file));
    detach();
    // Exit 0, because the valid sheet has no findings; the output must say it was checked but not
    // marked.
    runSteps({{"saved file", args({"check", "--file", "{file}"}), 0, QStringLiteral("checked but not marked")}});
    EXPECT_EQ(modif(QStringLiteral("p_eldp"), id), 0);
}

// What was checked is what is marked: a print time set meanwhile is no change, and the mark goes in.
TEST_F(CliCheck, APrintTimeIsNoChangeOfWhatWasChecked)
{
    const int file = m_vars.value(QStringLiteral("file")).toInt();
    const int id = insert(QStringLiteral("p_eldp"), file, validEldp());
    // Snapshot taken before the print time is set, so MarkChecked works from a row that differs
    // from the stored one only in printed.
    const PersonRow checked = persons::Find(id, database()).value();
    exec(QStringLiteral("update p_eldp set printed = current_timestamp where id = %1").arg(id));
    persons::MarkChecked(checked, 1, database());
    // The mark goes in: printed is not among the columns compared against what was checked.
    EXPECT_EQ(modif(QStringLiteral("p_eldp"), id), 1);
}

} // namespace
