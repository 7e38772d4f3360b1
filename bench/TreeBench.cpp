// The main window's tree of 1,000 organisations with 10 files each: the organisations and their
// files read as the window reads them and handed to the tree model (headless), against a plain
// select of the same rows in the same run. The goal is the tree within a second of the open database.
#include "BenchDatabase.h"
#include "app/ui/MainTreeModel.h"
#include "db/Fb.h"
#include "records/FirmaTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace orvina;

namespace {

constexpr int kOrganisations = 1000;
constexpr int kFilesEach = 10;
constexpr int kRounds = 3;

void fill(db::Attachment& database)
{
    db::Transaction transaction(database, db::TransactionKind::ReadWrite);
    db::Query firma(transaction, QStringLiteral("insert into firmy (id, nazev, ico, vs, uziv, del) values (:id, :n, "
                                                "'12345678', '1234567890', 0, 0)"));
    db::Query file(transaction, QStringLiteral("insert into soubory (id, firma, nazev, typ, rok, stav, del) values "
                                               "(:id, :f, :n, 1, 2026, :s, 0)"));
    db::Query person(transaction,
                     QStringLiteral("insert into p_eldp (id, soubor, prijmeni) values (:id, :f, 'Novák')"));
    int personId = 1000000;
    for (int f = 1; f <= kOrganisations; ++f) {
        firma.setParam(QStringLiteral("id"), f);
        firma.setParam(QStringLiteral("n"), QStringLiteral("Organizace %1").arg(f, 4, 10, QLatin1Char('0')));
        firma.execute();
        for (int s = 0; s < kFilesEach; ++s) {
            const int id = 10000 + f * kFilesEach + s;
            file.setParam(QStringLiteral("id"), id);
            file.setParam(QStringLiteral("f"), f);
            file.setParam(QStringLiteral("n"), QStringLiteral("Podání %1").arg(s));
            file.setParam(QStringLiteral("s"), s % 5);
            file.execute();
            // A few persons per file, so that the counts have something to count.
            for (int p = 0; p < 3; ++p) {
                person.setParam(QStringLiteral("id"), personId++);
                person.setParam(QStringLiteral("f"), id);
                person.execute();
            }
        }
    }
    transaction.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    bench::useHome(home);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::unique_ptr<TDM> opened = bench::openDatabase();
    if (!opened)
        return 1;
    db::Attachment& database = opened->connection().database();
    fill(database);

    qint64 bestPlain = -1, bestTree = -1;
    qint64 checksum = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        {
            // The floor: the organisations and their files in one statement, every value fetched.
            db::Transaction transaction(database, db::TransactionKind::ReadOnly);
            db::Query query(transaction,
                            QStringLiteral("select f.") +
                                TFirma::kSelectColumns.split(QStringLiteral(", ")).join(QStringLiteral(", f.")) +
                                QStringLiteral(", s.id, s.nazev, s.typ, s.odeslano, s.rok, s.stav, s.corrid, s.sber, "
                                               "s.eldpformat from firmy f join soubory s on s.firma = f.id where "
                                               "f.del <> 1 and s.del <> 1 and s.typ = 1 order by f.nazev, s.nazev"));
            query.execute();
            while (query.next())
                checksum += query.row().size();
        }
        const qint64 plain = timer.nsecsElapsed();
        timer.restart();
        {
            // As the window reloads its tree.
            MainTreeModel model;
            model.reset(LoadFirmaTree(0, 1, false, database));
            checksum += model.rowCount() + model.rowCount(model.index(0, 0));
        }
        const qint64 tree = timer.nsecsElapsed();
        bestPlain = bestPlain < 0 ? plain : std::min(bestPlain, plain);
        bestTree = bestTree < 0 ? tree : std::min(bestTree, tree);
    }
    std::printf("%d organisations x %d files, best of %d: plain select %.1f ms, tree (organisations, files with "
                "their person counts, model) %.1f ms (goal: under 1000 ms; checksum %lld)\n",
                kOrganisations, kFilesEach, kRounds, bestPlain / 1e6, bestTree / 1e6, static_cast<long long>(checksum));
    opened->connection().Close();
    std::printf("ratio=%.3f\n", double(bestPlain) / double(bestTree));
    return 0;
}
