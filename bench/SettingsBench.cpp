// How much a section object saves against single settings reads: N values read one by one (one
// stored-procedure call and transaction each) against the same N values read as one section.
#include "BenchDatabase.h"
#include "datamodule/CfgTree.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace orvina;

int main(int argc, char** argv)
{
    bench::PrivateHome home;
    QCoreApplication app(argc, argv);
    const std::unique_ptr<TDM> opened = bench::openDatabase();
    if (!opened)
        return 1;
    TDM& dm = *opened;
    TFIBCfgTree& tree = dm.cfg();
    // Each side stores 0..199. A full read-back of both adds 19900 twice, so the checksum should
    // print 39800.
    const int count = 200;
    {
        // Writes both kinds of value in one loop. The scope closes the section object before any
        // timing starts.
        TDataCfg section(tree, QStringLiteral("Bench\\Section"));
        for (int i = 0; i < count; ++i) {
            section.WriteInteger(QStringLiteral("Value%1").arg(i), i);
            tree.WriteInteger(QStringLiteral("Bench\\Single\\Value%1").arg(i), i);
        }
    }
    QElapsedTimer timer;
    qint64 sum = 0;
    timer.start();
    for (int i = 0; i < count; ++i)
        sum += tree.ReadInteger(QStringLiteral("Bench\\Single\\Value%1").arg(i), 0);
    const qint64 single = timer.nsecsElapsed();
    timer.restart();
    {
        // The section object is constructed inside the timed span, so its loading counts against
        // the grouped reads.
        TDataCfg section(tree, QStringLiteral("Bench\\Section"));
        for (int i = 0; i < count; ++i)
            sum += section.ReadInteger(QStringLiteral("Value%1").arg(i), 0);
    }
    const qint64 grouped = timer.nsecsElapsed();
    std::printf("%d values: single reads %.1f ms, one section %.1f ms; single / section = %.1f (checksum %lld)\n",
                count, single / 1e6, grouped / 1e6, double(single) / double(grouped), static_cast<long long>(sum));
    dm.connection().Close();
    return 0;
}
