// Claims the single-instance lock of its own executable path: prints "first" and stays for the
// given milliseconds, or prints "second" and ends at once with code 0.
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    orvina::SingleInstance single(QCoreApplication::applicationFilePath());
    if (!single.claim()) {
        std::puts("second");
        return 0;
    }
    std::puts("first");
    std::fflush(stdout);
    int activations = 0;
    QObject::connect(&single, &orvina::SingleInstance::activationRequested, &app, [&activations] {
        ++activations;
        std::puts("activated");
        std::fflush(stdout);
    });
    QTimer::singleShot(argc > 1 ? atoi(argv[1]) : 3000, &app, &QCoreApplication::quit);
    return app.exec();
}
