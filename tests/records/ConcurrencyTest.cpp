// Two workstations on one database: a second attachment to the same embedded file, and the same
// on the test server on 127.0.0.1 (skipped when the server cannot be reached).
#include "common/DatabaseFixture.h"
#include "db/DbTestSupport.h"
#include "db/Texts.h"
#include "platform/ErrorReport.h"
#include "records/Firma.h"
#include "records/PersonRows.h"
#include "records/Soubor.h"
#include "records/Texts.h"
#include "records/User.h"
#include "records/Zamestnanec.h"

#include <QCoreApplication>
#include <chrono>
#include <thread>

using namespace orvina;

namespace {

enum class Mode { Embedded, Server };

const QString kServer = QStringLiteral("127.0.0.1");

class TwoWorkstations : public test::DatabaseFixture, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override
    {
        if (GetParam() == Mode::Server) {
            const QString admin = test::testAdminPassword();
            test::setSetting(db::settings::kAdminPassword, admin);
            try {
                db::Service service({kServer, QStringLiteral("SYSDBA"), admin});
                if (!service.userExists(QStringLiteral("SA")))
                    service.addUser(QStringLiteral("SA"), db::TDbConnection().Password());
            } catch (const db::FbError& error) {
                GTEST_SKIP() << "no test server on 127.0.0.1: " << error.message().toStdString();
            }
            m_serverPath = QStringLiteral("/var/lib/firebird/3.0/data/orvina-records-%1-%2.fdb")
                               .arg(QCoreApplication::applicationPid())
                               .arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                        .replace(QLatin1Char('/'), QLatin1Char('-')));
            test::setSetting(db::settings::kConnection, kServer + QLatin1Char(':') + m_serverPath);
        }
        DatabaseFixture::SetUp();
        m_other.attach(dm().connection().CloneConnection());
        m_acme = addFirma(QStringLiteral("Acme"));
        m_beta = addFirma(QStringLiteral("Beta"));
        m_file = addFile(m_acme, 1, QStringLiteral("Mzdy"), 0);
    }

    void TearDown() override
    {
        m_other.close();
        DatabaseFixture::TearDown();
        if (m_serverPath.isEmpty())
            return;
        try {
            db::Attachment attachment;
            attachment.attach({kServer + QLatin1Char(':') + m_serverPath, QStringLiteral("SYSDBA"),
                               test::testAdminPassword(), QStringLiteral("UTF8"), 3});
            attachment.drop();
        } catch (const db::FbError&) {
        }
        test::setSetting(db::settings::kConnection, {});
        test::setSetting(db::settings::kAdminPassword, {});
    }

    // The file as one workstation loads it from its tree.
    std::shared_ptr<TSoubor> loadFile(db::Attachment& database, int firma)
    {
        for (const auto& file : TSoubor::LoadList(firma, 1, false, database))
            if (file->id == m_file)
                return file;
        return nullptr;
    }
    std::shared_ptr<TFirma> loadFirma(db::Attachment& database, int id)
    {
        for (const auto& firma : TFirma::LoadList(0, database))
            if (firma->id == id)
                return firma;
        return nullptr;
    }
    QVariant column(const QString& table, const QString& name, int id)
    {
        return scalar(QStringLiteral("select %1 from %2 where id = %3").arg(name, table).arg(id));
    }
    // The other workstation unlocks the file.
    void theirsUnlock()
    {
        auto theirs = loadFile(m_other, m_acme);
        ASSERT_TRUE(theirs);
        theirs->ResetSendState(m_other);
    }
    // Every update of the file's row fails in the database.
    void refuseFileUpdates()
    {
        exec(QStringLiteral("create exception e_refused 'refused'"));
        exec(QStringLiteral("create trigger t_refuse for soubory before update as begin exception e_refused; end"));
    }

    db::Attachment m_other; // the second workstation
    QString m_serverPath;
    int m_acme = 0, m_beta = 0, m_file = 0;
};

} // namespace

TEST_P(TwoWorkstations, RenameKeepsTheMoveAndTheSendingOfTheOtherWorkstation)
{
    auto mine = loadFile(database(), m_acme);
    ASSERT_TRUE(mine);

    // The other workstation moves the file and sends it.
    TSoubor::CopyOrMoveFile(m_file, m_beta, false, m_other);
    auto theirs = loadFile(m_other, m_beta);
    ASSERT_TRUE(theirs);
    theirs->SetStav(3);
    theirs->corrid = QStringLiteral("K-2");
    ASSERT_TRUE(theirs->UpdateFields(TSoubor::FieldStav | TSoubor::FieldCorrid, m_other));

    mine->SetNazev(QStringLiteral("Mzdy 2026"));
    mine->Save(TSoubor::kKeepNote, database());
    EXPECT_EQ(column(QStringLiteral("soubory"), QStringLiteral("nazev"), m_file).toString(),
              QStringLiteral("Mzdy 2026"));
    EXPECT_EQ(column(QStringLiteral("soubory"), QStringLiteral("firma"), m_file).toInt(), m_beta);
    EXPECT_EQ(column(QStringLiteral("soubory"), QStringLiteral("stav"), m_file).toInt(), 3);
    EXPECT_EQ(column(QStringLiteral("soubory"), QStringLiteral("corrid"), m_file).toString(), QStringLiteral("K-2"));

    // The same column changed on both: the second save is refused and writes nothing.
    theirs->Refresh(m_other);
    theirs->SetRok(2030);
    theirs->Save(TSoubor::kKeepNote, m_other);
    mine->SetRok(2031);
    EXPECT_THROW(mine->Save(TSoubor::kKeepNote, database()), ConcurrentChangeError);
    EXPECT_EQ(column(QStringLiteral("soubory"), QStringLiteral("rok"), m_file).toInt(), 2030);
    EXPECT_FALSE(mine->UpdateFields(TSoubor::FieldRok, database()));
    EXPECT_EQ(column(QStringLiteral("soubory"), QStringLiteral("rok"), m_file).toInt(), 2030);
}

TEST_P(TwoWorkstations, SavingWhatTheOtherWorkstationDeletedFails)
{
    auto file = loadFile(database(), m_acme);
    auto firma = loadFirma(database(), m_acme);
    ASSERT_TRUE(file && firma);
    TSoubor::DeleteFile(m_file, m_other);
    TFirma::Delete(m_acme, m_other);

    // Unchanged, with a note, or changed: never reported as saved.
    EXPECT_THROW(file->Save(TSoubor::kKeepNote, database()), ConcurrentChangeError);
    EXPECT_THROW(file->Save(QStringLiteral("poznámka"), database()), ConcurrentChangeError);
    file->SetNazev(QStringLiteral("Jiný"));
    EXPECT_THROW(file->Save(TSoubor::kKeepNote, database()), ConcurrentChangeError);
    EXPECT_FALSE(file->UpdateFields(TSoubor::FieldNazev, database()));
    EXPECT_THROW(firma->Save(std::nullopt, database()), ConcurrentChangeError);
    firma->ulice = QStringLiteral("Dlouhá");
    EXPECT_THROW(firma->Save(QStringLiteral("poznámka"), database()), ConcurrentChangeError);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from firmy where id = %1").arg(m_acme)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from soubory where id = %1").arg(m_file)).toInt(), 0);

    // A user removed by the other workstation does not come back with the next save.
    TUser user = users::AddUser(database());
    TUser loaded;
    loaded.Load(user.id, database());
    users::RemoveUser(m_other, dm().cfg(), user.id);
    loaded.SetPvsEmail(QStringLiteral("a@b.cz"));
    EXPECT_THROW(loaded.Save(database()), ConcurrentChangeError);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from uziv where id = %1").arg(user.id)).toInt(), 0);
}

TEST_P(TwoWorkstations, SameColumnChangedOnBothIsRefusedOtherColumnsMerge)
{
    auto mine = loadFirma(database(), m_acme);
    auto theirs = loadFirma(m_other, m_acme);
    theirs->nazevorg = QStringLiteral("Acme s.r.o.");
    theirs->Save(std::nullopt, m_other);

    mine->ulice = QStringLiteral("Dlouhá");
    mine->Save(std::nullopt, database());
    mine->nazevorg = QStringLiteral("Acme a.s.");
    EXPECT_THROW(mine->Save(std::nullopt, database()), ConcurrentChangeError);
    EXPECT_EQ(column(QStringLiteral("firmy"), QStringLiteral("nazevorg"), m_acme).toString(),
              QStringLiteral("Acme s.r.o."));
    EXPECT_EQ(column(QStringLiteral("firmy"), QStringLiteral("ulice"), m_acme).toString(), QStringLiteral("Dlouhá"));

    // Users: the portal e-mail typed on two workstations.
    const TUser added = users::AddUser(database());
    TUser first, second;
    first.Load(added.id, database());
    second.Load(added.id, m_other);
    second.SetPvsEmail(QStringLiteral("druhy@firma.cz"));
    second.Save(m_other);
    first.SetPvsUid(QStringLiteral("uid1"));
    first.Save(database()); // another column: both stay
    first.SetPvsEmail(QStringLiteral("prvni@firma.cz"));
    EXPECT_THROW(first.Save(database()), ConcurrentChangeError);
    EXPECT_EQ(column(QStringLiteral("uziv"), QStringLiteral("pvs_email"), added.id).toString(),
              QStringLiteral("druhy@firma.cz"));
    EXPECT_EQ(column(QStringLiteral("uziv"), QStringLiteral("pvs_uid"), added.id).toString(), QStringLiteral("uid1"));
}

TEST_P(TwoWorkstations, EditorsKeepTheUserAssignmentMadeMeanwhile)
{
    const TUser petr = users::AddUser(database());
    const TUser jana = users::AddUser(database());
    // Editors opened on this workstation before the administrator's changes on the other one.
    auto shown = loadFirma(database(), m_acme);
    TFirma edited;
    edited.Assign(*shown);
    const users::UserEdit janasEditor{jana.id, jana.Nazev(), users::LoadAssignments(database(), jana.id)};
    const users::UserEdit petrsEditor{petr.id, petr.Nazev(), users::LoadAssignments(database(), petr.id)};

    const users::UserEdit administrator{petr.id, petr.Nazev(), users::LoadAssignments(m_other, petr.id)};
    users::SaveUserEdit(m_other, administrator, std::nullopt, {m_acme, m_beta});

    // The organisation editor writes what it changed, not the owner it showed.
    edited.ico = QStringLiteral("12345678");
    edited.Save(std::nullopt, database());
    EXPECT_EQ(column(QStringLiteral("firmy"), QStringLiteral("uziv"), m_acme).toInt(), petr.id);
    EXPECT_EQ(column(QStringLiteral("firmy"), QStringLiteral("ico"), m_acme).toString(), QStringLiteral("12345678"));

    // Petr's own editor showed nothing ticked: renaming him releases nothing.
    users::SaveUserEdit(database(), petrsEditor, QStringLiteral("Petr"), {});
    EXPECT_EQ(column(QStringLiteral("uziv"), QStringLiteral("nazev"), petr.id).toString(), QStringLiteral("Petr"));
    EXPECT_EQ(column(QStringLiteral("firmy"), QStringLiteral("uziv"), m_acme).toInt(), petr.id);
    EXPECT_EQ(column(QStringLiteral("firmy"), QStringLiteral("uziv"), m_beta).toInt(), petr.id);

    // Jana's editor showed Acme free: ticking it now is refused as a whole.
    EXPECT_THROW(users::SaveUserEdit(database(), janasEditor, QStringLiteral("Jana"), {m_acme}), ConcurrentChangeError);
    EXPECT_EQ(column(QStringLiteral("uziv"), QStringLiteral("nazev"), jana.id).toString(), jana.Nazev());
    EXPECT_EQ(column(QStringLiteral("firmy"), QStringLiteral("uziv"), m_acme).toInt(), petr.id);

    // A user removed meanwhile cannot be saved.
    users::RemoveUser(m_other, dm().cfg(), jana.id);
    EXPECT_THROW(users::SaveUserEdit(database(), janasEditor, std::nullopt, {}), ConcurrentChangeError);
}

TEST_P(TwoWorkstations, LockAndUnlockAreOneTransactionAndChangeTheRecordOnlyAfterIt)
{
    exec(QStringLiteral("update soubory set stav = 3, corrid = 'K-1' where id = %1").arg(m_file));
    exec(QStringLiteral("insert into submissions (soubor, submission_cnt) values (%1, 1)").arg(m_file));
    const auto submissions = [this] {
        return scalar(QStringLiteral("select count(*) from submissions where soubor = %1").arg(m_file)).toInt();
    };

    // The other workstation got the answer meanwhile: the lock is refused, the stored submission
    // stays, and the record shows what is stored.
    auto mine = loadFile(database(), m_acme);
    auto theirs = loadFile(m_other, m_acme);
    theirs->SetStav(5);
    ASSERT_TRUE(theirs->UpdateFields(TSoubor::FieldStav, m_other));
    EXPECT_THROW(mine->MarkAccepted(database()), ConcurrentChangeError);
    EXPECT_EQ(submissions(), 1);
    EXPECT_EQ(mine->stav(), 5);

    // A database error in the state change keeps the stored submission and the record.
    refuseFileUpdates();
    for (const bool lock : {true, false}) {
        auto file = loadFile(database(), m_acme);
        EXPECT_THROW(lock ? file->MarkAccepted(database()) : file->ResetSendState(database()), db::FbError);
        EXPECT_EQ(submissions(), 1);
        EXPECT_EQ(file->stav(), 5);
        EXPECT_TRUE(file->readOnly());
        EXPECT_EQ(file->corrid, QStringLiteral("K-1"));
        EXPECT_FALSE(file->odeslano.isValid());
    }
}

TEST_P(TwoWorkstations, SaveWaitingForTheOtherWorkstationsTransactionIsRefused)
{
    auto mine = loadFile(database(), m_acme);
    // The other workstation is in the middle of changing the same row.
    db::Transaction theirs(m_other, db::TransactionKind::ReadWrite);
    db::Query rename(theirs, QStringLiteral("update soubory set nazev = 'Jejich' where id = :id"));
    rename.setParam(QStringLiteral("id"), m_file);
    rename.execute();

    mine->SetNazev(QStringLiteral("Moje"));
    std::exception_ptr failure;
    std::thread saving([&] {
        try {
            mine->Save(TSoubor::kKeepNote, database()); // waits for the other transaction
        } catch (...) {
            failure = std::current_exception();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    theirs.commit();
    saving.join();
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), ConcurrentChangeError);
    EXPECT_EQ(column(QStringLiteral("soubory"), QStringLiteral("nazev"), m_file).toString(), QStringLiteral("Jejich"));
}

// The probe that once put persons into a sent file: the other workstation changes the file's state
// between this workstation's load and its write.
TEST_P(TwoWorkstations, PersonsChangeOnlyWhileTheStoredFileIsEditable)
{
    const int kept = addPerson(m_file, 1, QStringLiteral("Dvořák"));
    const int other = addFile(m_acme, 1, QStringLiteral("Jiný"), 0);
    const int elsewhere = addPerson(other, 1, QStringLiteral("Malá"));
    auto mine = loadFile(database(), m_acme); // shown as editable on this workstation
    ASSERT_TRUE(mine && !mine->readOnly());
    auto otherFile = std::make_shared<TSoubor>();
    for (const auto& file : TSoubor::LoadList(m_acme, 1, false, database()))
        if (file->id == other)
            otherFile = file;
    const auto persons = [this] {
        return scalar(QStringLiteral("select count(*) from p_eldp where soubor = %1").arg(m_file)).toInt();
    };

    for (const int state : {3, 4, 1}) {
        SCOPED_TRACE(state);
        exec(QStringLiteral("update soubory set stav = %1 where id = %2").arg(state).arg(m_file));
        const QVariantMap row{{QStringLiteral("prijmeni"), QStringLiteral("Nový")}};
        EXPECT_THROW(persons::Insert(*mine, row, database()), ReadOnlyFileError);
        EXPECT_THROW(TZamestnanec::DeletePersons({kept}, 1, database()), ReadOnlyFileError);
        // Moved out of the file, copied or moved into it.
        EXPECT_THROW(TZamestnanec::CopyOrMovePersons({kept}, *otherFile, false, database()), ReadOnlyFileError);
        EXPECT_THROW(TZamestnanec::CopyOrMovePersons({elsewhere}, *mine, true, database()), ReadOnlyFileError);
        EXPECT_THROW(TZamestnanec::CopyOrMovePersons({elsewhere}, *mine, false, database()), ReadOnlyFileError);
        EXPECT_EQ(persons(), 1);
        EXPECT_EQ(column(QStringLiteral("p_eldp"), QStringLiteral("soubor"), elsewhere).toInt(), other);
    }

    // Unlocked at the other workstation: the same changes go through. A copy out of a locked file
    // is allowed; only the target must be in editing.
    theirsUnlock();
    EXPECT_GT(persons::Insert(*mine, {{QStringLiteral("prijmeni"), QStringLiteral("Nový")}}, database()), 0);
    TZamestnanec::CopyOrMovePersons({elsewhere}, *mine, false, database());
    EXPECT_EQ(persons(), 3);
    exec(QStringLiteral("update soubory set stav = 4 where id = %1").arg(m_file));
    TZamestnanec::CopyOrMovePersons({kept}, *otherFile, true, database());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from p_eldp where soubor = %1").arg(other)).toInt(), 1);
    theirsUnlock();
    TZamestnanec::DeletePersons({kept}, 1, database());
    EXPECT_EQ(persons(), 2);
}

// The other workstation's lock is still uncommitted when this one adds a person: the add waits for it
// and then refuses, instead of reading the old state and putting the person into a sent file. Another
// workstation's uncommitted person add only delays this one.
TEST_P(TwoWorkstations, PersonAddWaitsForTheOtherWorkstationsWrite)
{
    auto mine = loadFile(database(), m_acme);
    const QVariantMap row{{QStringLiteral("prijmeni"), QStringLiteral("Nový")}};
    const auto addWhileTheyHold = [&](const QString& theirSql) {
        db::Transaction theirs(m_other, db::TransactionKind::ReadWrite);
        db::Query write(theirs, theirSql);
        write.execute();
        std::exception_ptr failure;
        std::thread adding([&] {
            try {
                persons::Insert(*mine, row, database());
            } catch (...) {
                failure = std::current_exception();
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        theirs.commit();
        adding.join();
        return failure;
    };
    const auto persons = [this] {
        return scalar(QStringLiteral("select count(*) from p_eldp where soubor = %1").arg(m_file)).toInt();
    };

    // Their person add, the same claim of the file's row as ours: both persons land.
    EXPECT_FALSE(addWhileTheyHold(
        QStringLiteral("update soubory set stav = stav where id = %1 and coalesce(stav, 0) = 0").arg(m_file)));
    EXPECT_EQ(persons(), 1);

    // Their lock of the file.
    const std::exception_ptr refused =
        addWhileTheyHold(QStringLiteral("update soubory set stav = 4 where id = %1").arg(m_file));
    ASSERT_TRUE(refused);
    EXPECT_THROW(std::rethrow_exception(refused), ReadOnlyFileError);
    EXPECT_EQ(persons(), 1);
}

// Four workstations logging in as one user at once once failed three of them with the edit
// conflict's text: the login time is a note, written when it can be.
TEST_P(TwoWorkstations, LoginTimeNeverFailsTheLogin)
{
    const TUser user = users::AddUser(database());
    const auto holdUserRow = [&](db::Transaction& transaction) {
        db::Query hold(transaction, QStringLiteral("update uziv set llogin = :t where id = :id"));
        hold.setParam(QStringLiteral("t"), QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
        hold.setParam(QStringLiteral("id"), user.id);
        hold.execute();
    };

    // Held for longer than the note waits: skipped, and the login itself goes through.
    {
        db::Transaction other(m_other, db::TransactionKind::ReadWrite);
        holdUserRow(other);
        EXPECT_FALSE(users::NoteLastLogin(database(), user.id));
        EXPECT_NO_THROW(users::CompleteLogin(database(), user.id));
        EXPECT_EQ(TUser::current()->id, user.id);
    }

    // The other login commits while this one waits: the update conflict is tried once more.
    db::Transaction other(m_other, db::TransactionKind::ReadWrite);
    holdUserRow(other);
    std::thread committing([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.commit();
    });
    const bool noted = users::NoteLastLogin(database(), user.id);
    committing.join();
    EXPECT_TRUE(noted);
    EXPECT_GT(column(QStringLiteral("uziv"), QStringLiteral("llogin"), user.id).toDateTime().date().year(), 2020);
    TUser::setCurrent(nullptr);
}

// A write behind another workstation's open transaction ends within the lock time-out with its own
// message, never as an edit conflict and never as a raw engine code.
TEST_P(TwoWorkstations, WriteBehindAHeldRowStopsWithTheHeldMessage)
{
    // The setting, read for every connection.
    const std::pair<QVariant, int> settings[] = {{QVariant(), 10},
                                                 {QStringLiteral("3"), 3},
                                                 {QStringLiteral("0"), 1},
                                                 {QStringLiteral("99999"), 600},
                                                 {QStringLiteral("deset"), 10}};
    for (const auto& [value, seconds] : settings) {
        test::setSetting(db::settings::kLockTimeout, value);
        EXPECT_EQ(dm().connection().CloneConnection().lockTimeout, seconds) << value.toString().toStdString();
    }
    test::setSetting(db::settings::kLockTimeout, QStringLiteral("1"));
    db::Attachment mine;
    mine.attach(dm().connection().CloneConnection());
    test::setSetting(db::settings::kLockTimeout, {});
    auto firma = loadFirma(mine, m_acme);
    auto file = loadFile(mine, m_acme);
    ASSERT_TRUE(firma && file);

    db::Transaction theirs(m_other, db::TransactionKind::ReadWrite);
    db::Query hold(theirs, QStringLiteral("update firmy set ulice = 'Jejich' where id = :id"));
    hold.setParam(QStringLiteral("id"), m_acme);
    hold.execute();
    db::Query holdFile(theirs, QStringLiteral("update soubory set nazev = 'Jejich' where id = :id"));
    holdFile.setParam(QStringLiteral("id"), m_file);
    holdFile.execute();

    firma->ulice = QStringLiteral("Moje");
    file->SetNazev(QStringLiteral("Moje"));
    const std::function<void()> writes[] = {
        [&] { firma->Save(std::nullopt, mine); },
        [&] { file->Save(TSoubor::kKeepNote, mine); },
        [&] {
            persons::Insert(*file, {{QStringLiteral("prijmeni"), QStringLiteral("Nový")}}, mine);
        },
    };
    for (const auto& write : writes) {
        try {
            write();
            ADD_FAILURE() << "the write did not wait for the held row";
        } catch (const ConcurrentChangeError&) {
            ADD_FAILURE() << "a held row is not a change";
        } catch (const db::FbError& error) {
            EXPECT_TRUE(error.isLockTimeout()) << error.message().toStdString();
            EXPECT_EQ(errorText(error), db::texts::kRecordHeld);
        }
    }
    theirs.rollback();
    firma->Save(std::nullopt, mine);
    EXPECT_EQ(column(QStringLiteral("firmy"), QStringLiteral("ulice"), m_acme).toString(), QStringLiteral("Moje"));
    mine.close();
}

INSTANTIATE_TEST_SUITE_P(Database, TwoWorkstations, ::testing::Values(Mode::Embedded, Mode::Server),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                             return info.param == Mode::Embedded ? std::string("Embedded") : std::string("Server");
                         });
