#include "common/TestSupport.h"

#include <QDir>
#include <QProcessEnvironment>

namespace orvina::test {

QString buildDir() { return qEnvironmentVariable("ORVINA_BUILD_DIR", QDir::currentPath()); }
QString sourceDir() { return qEnvironmentVariable("ORVINA_SOURCE_DIR", QDir::currentPath()); }

QString screenshotDir()
{
    const QString dir = buildDir() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

QString processHome() { return qEnvironmentVariable("ORVINA_TEST_HOME"); }

} // namespace orvina::test
