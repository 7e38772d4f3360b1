/*
 * Folder paths from compile-time macros, a screenshot folder made on each call, and this process's
 * private home from the environment.
 */
#include "common/TestSupport.h"

#include <QDir>

namespace orvina::test {

QString buildDir()
{
    return QStringLiteral(ORVINA_TEST_BUILD_DIR);
}
QString sourceDir()
{
    return QStringLiteral(ORVINA_TEST_SOURCE_DIR);
}

QString screenshotDir()
{
    const QString dir = buildDir() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}

QString processHome()
{
    return qEnvironmentVariable("ORVINA_TEST_HOME");
}

} // namespace orvina::test
