/*
 * Test helpers that run the poppler tools pdftotext and pdfimages on a PDF and read their output
 * back as text, as words with boxes, or as page and image counts. Both tools are run through
 * QProcess with a 60-second limit, and each call starts its own process. compareWithGolden checks
 * a text against a stored reference file line by line. An environment variable switches it to
 * rewrite that file instead.
 */
#include "print/PdfText.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace orvina::test {

// Runs pdftotext with -layout, UTF-8 output, and "-" so the text goes to stdout. If the process
// times out or exits non-zero, the result is an error string rather than an empty one, so a
// failing comparison shows why.
QString pdfText(const QString& pdfPath)
{
    QProcess process;
    process.start(QStringLiteral(ORVINA_PDFTOTEXT), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                     QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// pdftotext ends each page with a form feed, so a two-page PDF gives "...\f...\f" and a count of
// 2. A failed run returns the error message, which has no form feed, so the count is 0.
int pdfPageCount(const QString& pdfPath)
{
    return int(pdfText(pdfPath).count(QLatin1Char('\f')));
}

namespace {
// Unlike pdfText, a timeout or non-zero exit gives an empty string, so pdfWords then returns no
// words and pdfImageCount returns 0.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}
} // namespace

// With -bbox, pdftotext writes HTML in which each page opens with "<page " and each word is a
// <word> element holding its corner coordinates. The page offsets are collected first. Each word
// match then gets the index of the last page that starts before it.
QList<PdfWord> pdfWords(const QString& pdfPath)
{
    const QString html = run(QStringLiteral(ORVINA_PDFTOTEXT), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                                                QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")});
    static const QRegularExpression page(QStringLiteral("<page "));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    // Starts at -1 so that the first "<page " before any word raises it to 0. For page starts at
    // offsets 100 and 5000, a word at 5200 gets page 1.
    int pageIndex = -1;
    qsizetype at = 0;
    auto pages = page.globalMatch(html);
    QList<qsizetype> pageStarts;
    while (pages.hasNext())
        pageStarts << pages.next().capturedStart();
    auto matches = word.globalMatch(html);
    while (matches.hasNext()) {
        const auto m = matches.next();
        at = m.capturedStart();
        while (pageIndex + 1 < pageStarts.size() && pageStarts.at(pageIndex + 1) < at)
            ++pageIndex;
        QString text = m.captured(5);
        // Turns the escaped forms of &, <, > and " in the word text back into those characters.
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        // The box runs from (xMin, yMin) to (xMax, yMax), so y grows downward from the top of the
        // page.
        words.append({text,
                      QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                      pageIndex});
    }
    return words;
}

int pdfImageCount(const QString& pdfPath)
{
    const QStringList lines = run(QStringLiteral(ORVINA_PDFIMAGES), {QStringLiteral("-list"), pdfPath})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two header lines, then one line per image.
    return std::max(0, int(lines.size()) - 2);
}

// The golden files live under tests/fixtures/reports in the source tree and are named <name>.txt.
QString compareWithGolden(const QString& name, const QString& text)
{
    const QString path = sourceDir() + QStringLiteral("/tests/fixtures/reports/") + name + QStringLiteral(".txt");
    QFile file(path);
    // In update mode the text is written and the result is empty, so every comparison passes while
    // the files are regenerated.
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
