// The person list of a 10,000-person file: read into the list model (statement from the layout,
// value objects, sorted by name) against a plain select of the same rows in the same run.
#include "BenchDatabase.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "db/Fb.h"
#include "forms/PersonList.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace orvina;

namespace {
constexpr int kPersons = 10000;
constexpr int kRounds = 5;

// Fills firm 1 and file 2 with kPersons rows, ids 100 through 10099, in one transaction. It
// returns 2, which must match the soubor literal in the statements.
int makeFile(db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    auto run = [&transaction](const QString& sql) {
        db::Query query(transaction, sql);
        query.execute();
    };
    run(QStringLiteral("insert into firmy (id, nazev, uziv, del) values (1, 'Bench', 0, 0)"));
    run(QStringLiteral(
        "insert into soubory (id, firma, nazev, typ, rok, stav, del) values (2, 1, 'Bench', 1, 2026, 0, 0)"));
    db::Query insert(transaction, QStringLiteral("insert into p_eldp (id, soubor, cisprac, rodcis, prijmeni, jmeno, "
                                                 "titul, obec, printed, modif) values (:id, 2, :c, :r, :p, :j, :t, "
                                                 ":o, null, :m)"));
    const QStringList surnames{QStringLiteral("Novák"),  QStringLiteral("Svoboda"), QStringLiteral("Černý"),
                               QStringLiteral("Dvořák"), QStringLiteral("Šťastný"), QStringLiteral("Žák")};
    for (int i = 0; i < kPersons; ++i) {
        insert.setParam(QStringLiteral("id"), 100 + i);
        insert.setParam(QStringLiteral("c"), QString::number(i % 99999));
        insert.setParam(QStringLiteral("r"), QString::number(8000000000LL + i * 7919LL));
        // Takes the six surnames in turn, each with the suffix i * 37 % kPersons. Because 37
        // shares no factor with 10000, every suffix from 0 to 9999 occurs once. For example, i = 1
        // gives Svoboda37 and i = 2 gives Černý74.
        insert.setParam(QStringLiteral("p"), surnames.at(i % surnames.size()) + QString::number(i * 37 % kPersons));
        insert.setParam(QStringLiteral("j"), QStringLiteral("Jan"));
        // Every fifth person gets a title and the rest get NULL.
        insert.setParam(QStringLiteral("t"), i % 5 == 0 ? QVariant(QStringLiteral("Ing.")) : QVariant());
        insert.setParam(QStringLiteral("o"), QStringLiteral("Brno"));
        insert.setParam(QStringLiteral("m"), i % 3);
        insert.execute();
    }
    transaction.commit();
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    bench::useHome(home);
    QCoreApplication app(argc, argv);
    // Makes Czech the default locale for the whole run, which governs anything locale-dependent in
    // the list model.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    const std::unique_ptr<TDM> opened = bench::openDatabase();
    if (!opened)
        return 1;
    TDM& dm = *opened;
    db::Attachment& database = dm.connection().database();
    const int file = makeFile(database);

    // -1 means no round has run yet. Each round keeps the smaller time, so the best of kRounds is
    // printed.
    qint64 bestPlain = -1, bestModel = -1;
    qint64 checksum = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        {
            // The floor: the same statement, every value fetched and dropped.
            const PersonListLayout layout = personlist::BuildLayout(1, database);
            // Both halves build the layout inside the timed span, so that cost falls on each side
            // alike.
            db::Transaction transaction(database, db::TransactionKind::ReadOnly);
            // Reads indexes 0 through columns.size() + 1 of every row. Counting the non-null
            // values into checksum puts every fetched value to use.
            db::Query query(transaction, layout.select + QStringLiteral(" where soubor = :v"));
            query.setParam(QStringLiteral("v"), file);
            query.execute();
            while (query.next())
                for (int i = 0; i <= layout.columns.size() + 1; ++i)
                    checksum += query.value(i).isNull() ? 0 : 1;
        }
        const qint64 plain = timer.nsecsElapsed();
        timer.restart();
        {
            PersonListModel model;
            model.setLayout(personlist::BuildLayout(1, database));
            // The sort column is the name column's layout index plus one. It is set before load is
            // called.
            model.sort(model.layout().indexOfTag(personlist::kNameTag) + 1, Qt::AscendingOrder);
            model.load(file, database);
            // Adds the row count and the row of id 100, the first person inserted, to checksum, so
            // the loaded model is put to use.
            checksum += model.rowCount() + model.rowOfId(100);
        }
        const qint64 loaded = timer.nsecsElapsed();
        bestPlain = bestPlain < 0 ? plain : std::min(bestPlain, plain);
        bestModel = bestModel < 0 ? loaded : std::min(bestModel, loaded);
    }
    std::printf("%d persons, best of %d: plain select %.1f ms, list model (query, rows, sort by name) %.1f ms "
                "(checksum %lld)\n",
                kPersons, kRounds, bestPlain / 1e6, bestModel / 1e6, static_cast<long long>(checksum));
    dm.connection().Close();
    // Plain time over model time: 0.50 means the model takes twice as long as the plain select.
    std::printf("ratio=%.2f\n", double(bestPlain) / double(bestModel));
    return 0;
}
