// Test entry point: every test process gets its own home for settings, data and runtime files, so
// that tests never touch the user's settings and can run in parallel.
#include "common/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef ORVINA_TEST_GUI
// The program's own application object: Czech texts and formats, and its guard around events.
#include "platform/ui/GuiApplication.h"
using TestApplication = orvina::GuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/orvina-test-XXXXXX"));
    const QByteArray root = home.path().toUtf8();
    for (const char* sub : {"config", "data", "runtime", "cache"})
        QDir().mkpath(home.path() + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("ORVINA_TEST_HOME", root);
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    // The embedded engine's lock files stay with this test process and the programs it starts: a
    // test that kills a program in the middle of its work must not leave a lock held for every other
    // test on the machine.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        QDir().mkpath(home.path() + QStringLiteral("/fblock"));
        qputenv("FIREBIRD_LOCK", root + "/fblock");
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    TestApplication::setOrganizationName(QStringLiteral("Kelvora"));
    TestApplication::setApplicationName(QStringLiteral("Orvina"));
    return RUN_ALL_TESTS();
}
