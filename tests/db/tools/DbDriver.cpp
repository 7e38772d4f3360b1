// A small front end over the backup, restore and maintenance logic for the kill tests: it runs
// one operation on the database the settings name and, with "--pause-at STAGE", stops dead at
// that point ("PAUSE STAGE" on its output) so that the test can kill it there.
//   orvina-dbdriver backup OUT | restore IN | maintain  [--pause-at first-line|restored|kept|replaced|stepN]
#include "db/DbConnect.h"
#include "db/DbMaintenance.h"
#include "platform/Kelvora.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

using namespace orvina;
using namespace orvina::db;

namespace {

QString g_pauseAt;
bool g_lineSeen = false;

void reach(const QString& stage)
{
    if (stage != g_pauseAt)
        return;
    std::printf("PAUSE %s\n", qPrintable(stage));
    std::fflush(stdout);
    for (;;)
        ::pause();
}

void line()
{
    if (!g_lineSeen) {
        g_lineSeen = true;
        reach(QStringLiteral("first-line"));
    }
}

class DriverProgress : public Progress {
public:
    void tick() override { line(); }
    void stage(const QString& name) override { reach(name); }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvora"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvina"));
    TKelvora::instance().setProductKey(QStringLiteral("Orvina"));
    QStringList args = app.arguments().mid(1);
    const qsizetype pause = args.indexOf(QStringLiteral("--pause-at"));
    if (pause >= 0 && pause + 1 < args.size()) {
        g_pauseAt = args.at(pause + 1);
        args.remove(pause, 2);
    }
    if (args.isEmpty())
        return 2;
    TDbConnection connection;
    connection.setProgressFactory([](const QString&) { return std::make_unique<DriverProgress>(); });
    QString result;
    if (args.at(0) == QLatin1String("backup") && args.size() == 2) {
        result = connection.BackupTo(args.at(1));
    } else if (args.at(0) == QLatin1String("restore") && args.size() == 2) {
        result = connection.RestoreFrom(args.at(1));
    } else if (args.at(0) == QLatin1String("maintain")) {
        TMaintenance maintenance(
            connection, {[](int step, const QString&) { reach(QStringLiteral("step%1").arg(step)); }, reach, line});
        try {
            maintenance.run();
            result = QStringLiteral("OK");
        } catch (const EDbMaintenance& error) {
            result = error.text();
        }
    } else {
        return 2;
    }
    std::printf("%s\n", qPrintable(result));
    return result.startsWith(QLatin1String("OK")) ? 0 : 1;
}
