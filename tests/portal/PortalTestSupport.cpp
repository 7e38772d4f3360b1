/*
 * Finds the files of the portal tests under the source tree, which sourceDir gives: the envelope
 * template, named fixtures and golden files. Golden files are compared with the actual bytes, or
 * rewritten when the update variable is set.
 */
#include "portal/PortalTestSupport.h"

#include "common/TestSupport.h"

#include <QFile>

namespace orvina::test {

QString envelopeTemplate()
{
    QFile file(sourceDir() + QStringLiteral("/resources/templates/PVS_ENVELOPE_TEMPLATE.xml"));
    // EXPECT rather than ASSERT lets a missing template fail the test while the function still
    // returns, with empty text.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

QString portalFixturePath(const QString& name)
{
    return sourceDir() + QStringLiteral("/tests/fixtures/portal/") + name;
}

QByteArray readPortalFixture(const QString& name)
{
    QFile file(portalFixturePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << file.fileName().toStdString();
        return {};
    }
    return file.readAll();
}

::testing::AssertionResult matchesGolden(const QByteArray& actual, const QString& name)
{
    QFile file(portalFixturePath(name));
    // Only the exact value "1" turns on the update mode, which writes the bytes and reports
    // success without comparing them.
    if (qEnvironmentVariable("ORVINA_UPDATE_GOLDEN") == QLatin1String("1")) {
        if (!file.open(QIODevice::WriteOnly))
            return ::testing::AssertionFailure() << "cannot write " << file.fileName().toStdString();
        file.write(actual);
        return ::testing::AssertionSuccess();
    }
    if (!file.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "missing golden file " << file.fileName().toStdString();
    const QByteArray expected = file.readAll();
    if (expected == actual)
        return ::testing::AssertionSuccess();
    // Both contents are printed in full, so the difference can be read from the test output.
    return ::testing::AssertionFailure() << "differs from " << file.fileName().toStdString() << "\nexpected:\n"
                                         << expected.toStdString() << "\nactual:\n"
                                         << actual.toStdString();
}

} // namespace orvina::test
