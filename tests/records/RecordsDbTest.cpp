// Record operations on a real embedded database made from the template.
#include "datamodule/DataModule.h"
#include "common/DatabaseFixture.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"
#include "platform/ScriptedInteraction.h"
#include "records/Firma.h"
#include "records/Podani.h"
#include "records/Soubor.h"
#include "records/Zamestnanec.h"

#include <gtest/gtest.h>

using namespace orvina;

namespace {

class RecordsDbTest : public test::DatabaseFixture {
protected:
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

    ScopedScriptedInteraction m_script;
};

} // namespace

TEST_F(RecordsDbTest, SaveKeepsOrReplacesTheNote)
{
    const int firma = addFirma(QStringLiteral("Acme"));
    auto file = saveFile(firma, 1, QStringLiteral("  Mzdy 2026  "));
    EXPECT_GT(file->id, 0);
    EXPECT_EQ(scalar(QStringLiteral("select nazev from soubory where id = %1").arg(file->id)).toString(),
              QStringLiteral("Mzdy 2026"));
    file->SetNazev(QString(60, QLatin1Char('x')));
    file->Save(TSoubor::kKeepNote, database());
    EXPECT_EQ(scalar(QStringLiteral("select poznamka from soubory where id = %1").arg(file->id)).toString(),
              QStringLiteral("poznámka"));
    EXPECT_EQ(scalar(QStringLiteral("select nazev from soubory where id = %1").arg(file->id)).toString().size(), 50);
    file->Save(QString(), database());
    EXPECT_TRUE(
        scalar(QStringLiteral("select poznamka from soubory where id = %1").arg(file->id)).toString().isEmpty());
    EXPECT_EQ(TSoubor::PrevYear(), 2026); // a pension file remembers its year
}

TEST_F(RecordsDbTest, LockWithoutSendTimeSetsOnlyTheTimeInMemory)
{
    const int firma = addFirma(QStringLiteral("Acme"));
    auto file = saveFile(firma, 1, QStringLiteral("F"));
    file->SetStav(3);
    file->Save(TSoubor::kKeepNote, database());
    file->MarkAccepted(database());
    EXPECT_EQ(file->stav(), 4);
    EXPECT_TRUE(file->odeslano.isValid());
    EXPECT_EQ(file->StateText(), QStringLiteral("odeslán a údajně převzat"));
    TSoubor reloaded;
    reloaded.id = file->id;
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
    exec(QStringLiteral("insert into submissions (soubor, submission_cnt) values (%1, 1)").arg(file->id));
    file->personCount = 0;
    EXPECT_TRUE(file->UnlockIfEmpty(database()));
    EXPECT_EQ(file->stav(), 0);
    EXPECT_FALSE(file->readOnly());
    EXPECT_EQ(scalar(QStringLiteral("select stav from soubory where id = %1").arg(file->id)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from submissions where soubor = %1").arg(file->id)).toInt(), 0);

    // A file with a correlation id was sent: it is not erased.
    file->SetStav(3);
    file->corrid = QStringLiteral("CORR-1");
    file->UpdateFields(TSoubor::FieldStav | TSoubor::FieldCorrid, database());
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

    const int copyId = TSoubor::CopyOrMoveFile(file->id, beta, true, database());
    EXPECT_NE(copyId, file->id);
    EXPECT_EQ(TSoubor::CountPersons(copyId, 1, database()), 2);
    EXPECT_EQ(scalar(QStringLiteral("select firma from soubory where id = %1").arg(copyId)).toInt(), beta);
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(stav, 0) from soubory where id = %1").arg(copyId)).toInt(), 0);

    const int movedId = TSoubor::CopyOrMoveFile(file->id, beta, false, database());
    EXPECT_EQ(movedId, file->id);
    EXPECT_EQ(scalar(QStringLiteral("select firma from soubory where id = %1").arg(file->id)).toInt(), beta);

    auto target = saveFile(acme, 1, QStringLiteral("T"));
    const int novak =
        scalar(QStringLiteral("select id from p_eldp where soubor = %1 and prijmeni = 'Novák'").arg(copyId)).toInt();
    TZamestnanec::CopyOrMovePersons({novak}, *target, true, database());
    EXPECT_EQ(TSoubor::CountPersons(target->id, 1, database()), 1);
    EXPECT_EQ(TSoubor::CountPersons(copyId, 1, database()), 2);
    TZamestnanec::CopyOrMovePersons({novak}, *target, false, database());
    EXPECT_EQ(TSoubor::CountPersons(target->id, 1, database()), 2);
    EXPECT_EQ(TSoubor::CountPersons(copyId, 1, database()), 1);
    TZamestnanec::CopyOrMovePersons({}, *target, true, database()); // nothing to do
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
    const auto all = TFirma::LoadList(0, database());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.first()->nazev, QStringLiteral("Acme")); // ordered by name
    EXPECT_EQ(TFirma::LoadList(1, database()).size(), 1);
    TFirma::SetLoadedList(all);
    EXPECT_EQ(TFirma::FirmaById(acme)->nazev, QStringLiteral("Acme"));
    EXPECT_EQ(TFirma::FirmaById(99999), nullptr);
    EXPECT_EQ(TFirma::FindFirma(acme, database())->stat, QStringLiteral("CZ")); // the column's default
    EXPECT_EQ(TFirma::FindFirma(99999, database()), nullptr);
}

TEST_F(RecordsDbTest, StoredSubmissionRoundTripsCompressed)
{
    const int acme = addFirma(QStringLiteral("Acme"));
    auto file = saveFile(acme, 1, QStringLiteral("F"));
    TPodani podani(file->id);
    podani.Load(database());
    EXPECT_TRUE(podani.submission.isEmpty());
    podani.responseZip = true;
    podani.SetResponseText(QStringLiteral("<odpověď/>"));
    EXPECT_NE(podani.response, QByteArray("<odpověď/>"));
    EXPECT_EQ(podani.GetResponseText(), QStringLiteral("<odpověď/>"));
    EXPECT_TRUE(TPodani::decompress(QByteArray("garbage")).isEmpty());
}
