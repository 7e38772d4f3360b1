// Record operations on a real embedded database made from the template.
#include "common/DatabaseFixture.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"
#include "platform/ScriptedInteraction.h"
#include "records/Firma.h"
#include "records/FirmaTree.h"
#include "records/Podani.h"
#include "records/Soubor.h"
#include "records/Texts.h"
#include "records/Zamestnanec.h"

#include <gtest/gtest.h>

using namespace orvina;

namespace {

class RecordsDbTest : public test::DatabaseFixture {
protected:
    // Builds the file in memory and saves it with the note "poznámka" and the year 2026; Save
    // gives the new row its id, which the first test checks is positive.
    std::shared_ptr<TSoubor> saveFile(int firma, int agenda, const QString& name)
    {
        auto file = std::make_shared<TSoubor>();
        file->firma = firma;
        file->typ = agenda;
        file->SetNazev(name);
        file->SetRok(2026);
        file->Save(QStringLiteral("poznámka"), database());
        return file;
    }

    // Lives as long as each test, so the scripted interaction is in place for every call the test
    // makes.
    ScopedScriptedInteraction m_script;
};

} // namespace

// Save trims the name, cutting "  Mzdy 2026  " to "Mzdy 2026", and stores at most 50 characters of
// a longer one. Its note argument either keeps the stored note or replaces it.
TEST_F(RecordsDbTest, SaveKeepsOrReplacesTheNote)
{
    const int firma = addFirma(QStringLiteral("Acme"));
    auto file = saveFile(firma, 1, QStringLiteral("  Mzdy 2026  "));
    EXPECT_GT(file->id, 0);
    EXPECT_EQ(scalar(QStringLiteral("select nazev from soubory where id = %1").arg(file->id)).toString(),
              QStringLiteral("Mzdy 2026"));
    file->SetNazev(QString(60, QLatin1Char('x')));
    // kKeepNote leaves the stored note "poznámka" untouched while the 60-character name is cut to
    // 50.
    file->Save(TSoubor::kKeepNote, database());
    EXPECT_EQ(scalar(QStringLiteral("select poznamka from soubory where id = %1").arg(file->id)).toString(),
              QStringLiteral("poznámka"));
    EXPECT_EQ(scalar(QStringLiteral("select nazev from soubory where id = %1").arg(file->id)).toString().size(), 50);
    // An empty note replaces the stored one, unlike kKeepNote.
    file->Save(QString(), database());
    EXPECT_TRUE(
        scalar(QStringLiteral("select poznamka from soubory where id = %1").arg(file->id)).toString().isEmpty());
    // After the year-2026 pension file is saved, PrevYear returns 2026.
    EXPECT_EQ(TSoubor::PrevYear(), 2026); // a pension file remembers its year
}

TEST_F(RecordsDbTest, LockWithoutSendTimeSetsOnlyTheTimeInMemory)
{
    const int firma = addFirma(QStringLiteral("Acme"));
    auto file = saveFile(firma, 1, QStringLiteral("F"));
    file->SetStav(3);
    file->Save(TSoubor::kKeepNote, database());
    // Moves the state 3 file to state 4 and sets the send time in memory.
    file->MarkAccepted(database());
    EXPECT_EQ(file->stav(), 4);
    EXPECT_TRUE(file->odeslano.isValid());
    // State 4 with no stored response gives the "allegedly accepted" text.
    EXPECT_EQ(file->StateText(), QStringLiteral("odeslán a údajně převzat"));
    TSoubor reloaded;
    reloaded.id = file->id;
    // Refresh reads the row back by id alone. The stored state is 4 but the send time stays
    // invalid, so MarkAccepted did not write the time.
    reloaded.Refresh(database());
    EXPECT_EQ(reloaded.stav(), 4);
    EXPECT_FALSE(reloaded.odeslano.isValid());
}

TEST_F(RecordsDbTest, EmptyFileReturnsToEditingUnlessItWasReallySent)
{
    const int firma = addFirma(QStringLiteral("Acme"));
    auto file = saveFile(firma, 1, QStringLiteral("F"));
    file->SetStav(3);
    file->Save(TSoubor::kKeepNote, database());
    // A submission row is added so the test can check that unlocking removes it.
    exec(QStringLiteral("insert into submissions (soubor, submission_cnt) values (%1, 1)").arg(file->id));
    // The count is set in memory, and UnlockIfEmpty acts on this value.
    file->personCount = 0;
    // An empty state 3 file without a correlation id returns to state 0, both in memory and in the
    // database, and loses its submission rows.
    EXPECT_TRUE(file->UnlockIfEmpty(database()));
    EXPECT_EQ(file->stav(), 0);
    EXPECT_FALSE(file->readOnly());
    EXPECT_EQ(scalar(QStringLiteral("select stav from soubory where id = %1").arg(file->id)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from submissions where soubor = %1").arg(file->id)).toInt(), 0);

    // A file with a correlation id was sent: it is not erased.
    file->SetStav(3);
    file->corrid = QStringLiteral("CORR-1");
    // Only the state and correlation id columns are written, putting the file back into state 3
    // with a correlation id.
    file->UpdateFields(TSoubor::FieldStav | TSoubor::FieldCorrid, database());
    // With a correlation id the file counts as really sent, so UnlockIfEmpty returns false and the
    // row keeps its correlation id.
    EXPECT_FALSE(file->UnlockIfEmpty(database()));
    EXPECT_EQ(scalar(QStringLiteral("select corrid from soubory where id = %1").arg(file->id)).toString(),
              QStringLiteral("CORR-1"));
}

TEST_F(RecordsDbTest, CopyAndMoveFilesAndPersons)
{
    const int acme = addFirma(QStringLiteral("Acme"));
    const int beta = addFirma(QStringLiteral("Beta"));
    auto file = saveFile(acme, 1, QStringLiteral("F"));
    addPerson(file->id, 1, QStringLiteral("Novák"));
    addPerson(file->id, 1, QStringLiteral("Svoboda"));
    file->SetStav(4);
    file->Save(TSoubor::kKeepNote, database());

    // true copies: the copy gets a new id, both persons, organisation Beta and state 0 in place of
    // the original's 4. The coalesce also lets a null state pass as 0.
    const int copyId = TSoubor::CopyOrMoveFile(file->id, beta, true, database());
    EXPECT_NE(copyId, file->id);
    EXPECT_EQ(TSoubor::CountPersons(copyId, 1, database()), 2);
    EXPECT_EQ(scalar(QStringLiteral("select firma from soubory where id = %1").arg(copyId)).toInt(), beta);
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(stav, 0) from soubory where id = %1").arg(copyId)).toInt(), 0);

    // false moves: the original row keeps its id and only its organisation changes to Beta.
    const int movedId = TSoubor::CopyOrMoveFile(file->id, beta, false, database());
    EXPECT_EQ(movedId, file->id);
    EXPECT_EQ(scalar(QStringLiteral("select firma from soubory where id = %1").arg(file->id)).toInt(), beta);

    auto target = saveFile(acme, 1, QStringLiteral("T"));
    const int novak =
        scalar(QStringLiteral("select id from p_eldp where soubor = %1 and prijmeni = 'Novák'").arg(copyId)).toInt();
    // A copy adds Novák to the target (count 1) and leaves the source at 2. The move that follows
    // takes him from the source (down to 1) and adds a second row to the target (up to 2).
    TZamestnanec::CopyOrMovePersons({novak}, *target, true, database());
    EXPECT_EQ(TSoubor::CountPersons(target->id, 1, database()), 1);
    EXPECT_EQ(TSoubor::CountPersons(copyId, 1, database()), 2);
    TZamestnanec::CopyOrMovePersons({novak}, *target, false, database());
    EXPECT_EQ(TSoubor::CountPersons(target->id, 1, database()), 2);
    EXPECT_EQ(TSoubor::CountPersons(copyId, 1, database()), 1);
    // An empty id list leaves both files as they are.
    TZamestnanec::CopyOrMovePersons({}, *target, true, database()); // nothing to do
    // Surname, then given name, then a trailing space.
    EXPECT_EQ(TZamestnanec::DisplayName(novak, 1, database()), QStringLiteral("Novák Jan "));
}

TEST_F(RecordsDbTest, DeletingAnOrganisationRemovesItsFilesPersonsAndRows)
{
    const int acme = addFirma(QStringLiteral("Acme"));
    auto pension = saveFile(acme, 1, QStringLiteral("D"));
    auto sickness = saveFile(acme, 2, QStringLiteral("N"));
    addPerson(pension->id, 1, QStringLiteral("Novák"));
    addPerson(sickness->id, 2, QStringLiteral("Dvořák"));
    exec(QStringLiteral("insert into submissions (soubor, submission_cnt) values (%1, 1)").arg(pension->id));
    // One call removes the organisation's files of both agendas, the persons in both person tables
    // and the submission rows, leaving all four tables empty.
    TFirma::Delete(acme, database());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from soubory")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from p_eldp")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from p_prodhl")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from submissions")).toInt(), 0);
}

TEST_F(RecordsDbTest, OrganisationListPerUserAndLookups)
{
    addFirma(QStringLiteral("Beta"), 2);
    const int acme = addFirma(QStringLiteral("Acme"), 1);
    // User 0 lists every user's organisations, sorted by name; user 1 sees only its own one.
    const auto all = TFirma::LoadList(0, database());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.first()->nazev, QStringLiteral("Acme")); // ordered by name
    EXPECT_EQ(TFirma::LoadList(1, database()).size(), 1);
    // FirmaById searches only the list set here, so an unknown id gives nullptr without a query.
    TFirma::SetLoadedList(all);
    EXPECT_EQ(TFirma::FirmaById(acme)->nazev, QStringLiteral("Acme"));
    EXPECT_EQ(TFirma::FirmaById(99999), nullptr);
    // FindFirma reads the database; stat was never set by addFirma, so the column default shows.
    EXPECT_EQ(TFirma::FindFirma(acme, database())->stat, QStringLiteral("CZ")); // the column's default
    EXPECT_EQ(TFirma::FindFirma(99999, database()), nullptr);
}

TEST_F(RecordsDbTest, StoredSubmissionRoundTripsCompressed)
{
    const int acme = addFirma(QStringLiteral("Acme"));
    auto file = saveFile(acme, 1, QStringLiteral("F"));
    TPodani podani(file->id);
    // A file with no stored submission loads with an empty submission.
    podani.Load(database());
    EXPECT_TRUE(podani.submission.isEmpty());
    // With responseZip set, SetResponseText stores compressed bytes, and GetResponseText gives
    // back the original text.
    podani.responseZip = true;
    podani.SetResponseText(QStringLiteral("<odpověď/>"));
    EXPECT_NE(podani.response, QByteArray("<odpověď/>"));
    EXPECT_EQ(podani.GetResponseText(), QStringLiteral("<odpověď/>"));
    // Bytes that don't decompress give an empty result instead of an exception.
    EXPECT_TRUE(TPodani::decompress(QByteArray("garbage")).isEmpty());
}

TEST_F(RecordsDbTest, TreeShowsEachUsersOrganisationsWithTheirFilesCountsAndStates)
{
    // Two users' organisations, a deleted one and one without files; files of both agendas in every
    // state, persons in both person tables, a deleted file, and a stored response only on some.
    const int acme = addFirma(QStringLiteral("Acme"), 1);
    const int beta = addFirma(QStringLiteral("Beta"), 2);
    addFirma(QStringLiteral("Alfa"), 1);
    // Made with a last argument of 1, this organisation and its file Y appear in no tree below.
    const int gone = addFirma(QStringLiteral("Zrušená"), 1, 1);
    // Adds a file in the given state with the given number of persons in that agenda's person
    // table and returns the file id.
    const auto withPersons = [this](int firma, int agenda, const QString& name, int state, int persons) {
        const int id = addFile(firma, agenda, name, state);
        for (int p = 0; p < persons; ++p)
            addPerson(id, agenda, QStringLiteral("Novák %1").arg(p));
        return id;
    };
    withPersons(acme, 1, QStringLiteral("C editace"), 0, 2);
    const int answered = withPersons(acme, 1, QStringLiteral("A přijato"), 4, 1);
    const int noAnswer = withPersons(acme, 1, QStringLiteral("B přijato bez odpovědi"), 4, 0);
    withPersons(acme, 1, QStringLiteral("D možná doručeno"), 2, 3);
    // File E is flagged deleted further down, so it is missing from every tree, and Acme lists 4
    // files, not 5.
    const int deleted = withPersons(acme, 1, QStringLiteral("E smazaný"), 0, 1);
    withPersons(acme, 2, QStringLiteral("N nemocenská"), 1, 2);
    const int rejected = withPersons(beta, 1, QStringLiteral("X zamítnuto"), 5, 1);
    withPersons(gone, 1, QStringLiteral("Y zrušené organizace"), 0, 1);
    exec(QStringLiteral("update soubory set del = 1 where id = %1").arg(deleted));
    const QByteArray answer("<odpověď kód=\"0\"/>");
    // A has response code 7 and a stored response, B has code 9 and no response, X has code 3 and
    // a response.
    exec(QStringLiteral(
             "insert into submissions (soubor, submission_cnt, response_code, response) values (:f, 1, 7, :r)"),
         {{QStringLiteral("f"), answered}, {QStringLiteral("r"), answer}});
    exec(QStringLiteral("insert into submissions (soubor, submission_cnt, response_code) values (%1, 1, 9)")
             .arg(noAnswer));
    exec(QStringLiteral(
             "insert into submissions (soubor, submission_cnt, response_code, response) values (:f, 1, 3, :r)"),
         {{QStringLiteral("f"), rejected}, {QStringLiteral("r"), QByteArray("<chyba/>")}});

    // An organisation, then its files as "name persons state response-code stored-response".
    const struct {
        // 0 shows every user's organisations; a user with none (3) gets an empty tree.
        int user;
        int agenda;
        // Set, the tree leaves out state 4 files (A and B) but keeps the rejected state 5 file X
        // and the state 0 and 2 files.
        bool hideAccepted;
        QStringList tree;
    } cases[] = {
        {0,
         1,
         false,
         {QStringLiteral("Acme"), QStringLiteral("  A přijato 1 4 7 r"),
          QStringLiteral("  B přijato bez odpovědi 0 4 9 -"), QStringLiteral("  C editace 2 0 0 -"),
          QStringLiteral("  D možná doručeno 3 2 0 -"), QStringLiteral("Alfa"), QStringLiteral("Beta"),
          QStringLiteral("  X zamítnuto 1 5 3 r")}},
        {1,
         1,
         false,
         {QStringLiteral("Acme"), QStringLiteral("  A přijato 1 4 7 r"),
          QStringLiteral("  B přijato bez odpovědi 0 4 9 -"), QStringLiteral("  C editace 2 0 0 -"),
          QStringLiteral("  D možná doručeno 3 2 0 -"), QStringLiteral("Alfa")}},
        {1,
         1,
         true,
         {QStringLiteral("Acme"), QStringLiteral("  C editace 2 0 0 -"), QStringLiteral("  D možná doručeno 3 2 0 -"),
          QStringLiteral("Alfa")}},
        {2, 1, true, {QStringLiteral("Beta"), QStringLiteral("  X zamítnuto 1 5 3 r")}},
        {0,
         2,
         false,
         {QStringLiteral("Acme"), QStringLiteral("  N nemocenská 2 1 0 -"), QStringLiteral("Alfa"),
          QStringLiteral("Beta")}},
        {3, 1, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("user %1, agenda %2, hide accepted %3")
                         .arg(c.user)
                         .arg(c.agenda)
                         .arg(c.hideAccepted)
                         .toStdString());
        QStringList shown;
        // Organisations come sorted by name, each with its files sorted by name, and an
        // organisation without files of the agenda (Alfa, and Beta in agenda 2) still shows.
        for (const FirmaFiles& node : LoadFirmaTree(c.user, c.agenda, c.hideAccepted, database())) {
            shown << node.firma->nazev;
            for (const auto& file : node.files) {
                EXPECT_EQ(file->firma, node.firma->id);
                // The count read with the list is the one the file's own count gives.
                EXPECT_EQ(file->personCount, TSoubor::CountPersons(file->id, file->typ, database()));
                shown << QStringLiteral("  %1 %2 %3 %4 %5")
                             .arg(file->nazev())
                             .arg(file->personCount)
                             .arg(file->stav())
                             .arg(file->responseCode)
                             .arg(file->hasResponse ? QStringLiteral("r") : QStringLiteral("-"));
            }
        }
        // In the agenda 2 case, Acme shows only N (2 persons, state 1), since the agenda 1 files
        // belong to the other table.
        EXPECT_EQ(shown, c.tree);
    }

    // One organisation's list and a file read again tell the same; the response itself, which the
    // lists leave in the database, is there for the windows that show it.
    const auto acmeFiles = TSoubor::LoadList(acme, 1, false, database());
    // Acme's agenda 1 files are A, B, C and D; the deleted E is left out, and A comes first by
    // name.
    ASSERT_EQ(acmeFiles.size(), 4);
    EXPECT_EQ(acmeFiles.first()->id, answered);
    EXPECT_EQ(acmeFiles.first()->personCount, 1);
    EXPECT_TRUE(acmeFiles.first()->hasResponse);
    // The state texts the tree shows hang on the stored response.
    EXPECT_EQ(acmeFiles[0]->StateText(), texts::kStateAccepted);
    EXPECT_EQ(acmeFiles[1]->StateText(), texts::kStateAllegedlyAccepted);
    EXPECT_EQ(acmeFiles[3]->StateText(), texts::kStatePossiblyDelivered);
    TSoubor reread;
    reread.id = noAnswer;
    // A single reread gives the same state, code and missing response as the list did.
    reread.Refresh(database());
    EXPECT_EQ(reread.stav(), 4);
    EXPECT_FALSE(reread.hasResponse);
    EXPECT_EQ(reread.responseCode, 9);
    // TPodani loads the response bytes and code that the file lists only flag.
    TPodani podani(answered);
    podani.Load(database());
    EXPECT_EQ(podani.response, answer);
    EXPECT_EQ(podani.responseCode, 7);
}
