#include "print/PdfText.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace orvina::test {

QString pdfText(const QString& pdfPath)
{
    QProcess process;
    process.start(QStringLiteral(ORVINA_PDFTOTEXT), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                     QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPageCount(const QString& pdfPath)
{
    return int(pdfText(pdfPath).count(QLatin1Char('\f')));
}

QString compareWithGolden(const QString& name, const QString& text)
{
    const QString path = sourceDir() + QStringLiteral("/tests/fixtures/reports/") + name + QStringLiteral(".txt");
    QFile file(path);
    if (qEnvironmentVariableIntValue("ORVINA_UPDATE_GOLDEN") == 1) {
        if (!file.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write ") + path;
        file.write(text.toUtf8());
        return {};
    }
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("missing golden file ") + path;
    const QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QStringList actual = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const QString want = expected.value(i);
        const QString got = actual.value(i);
        if (want != got)
            return QStringLiteral("line %1:\n  expected: %2\n  actual:   %3").arg(i + 1).arg(want, got);
    }
    return {};
}

} // namespace orvina::test
