#include "cli/Cli.h"

#include "platform/Kelvora.h"
#include "platform/TuningSettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTextStream>
#include <memory>

namespace orvina {

int runCli(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TKelvora::instance().setProductKey(QStringLiteral("Orvina"));
    QTextStream out(stdout);
    out << "Usage: orvina-cli <command> [options]\n\n"
           "Commands:\n"
           "  settings   print the tuning settings in force\n"
           "  help       print this text\n";
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.value(0) == QStringLiteral("settings")) {
        std::unique_ptr<QSettings> settings(newAppSettings());
        TuningSettings tuning;
        tuning.load(*settings);
        out << "\nTuning settings:\n";
        for (const auto& key : TuningSettings::intKeys())
            out << "  " << key.name << " = " << tuning.*key.field << "  (" << key.minimum << ".." << key.maximum
                << ", default " << key.defaultValue << ")\n";
        for (const auto& key : TuningSettings::stringKeys())
            out << "  " << key.name << " = " << tuning.*key.field << "\n";
    }
    return 0;
}

} // namespace orvina
