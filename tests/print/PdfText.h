#pragma once
#include <QList>
#include <QRectF>
#include <QString>

namespace orvina::test {

// The text of a PDF as `pdftotext -layout` gives it (pages separated by form feeds).
QString pdfText(const QString& pdfPath);
int pdfPageCount(const QString& pdfPath);
// Compares with tests/fixtures/reports/<name>.txt; ORVINA_UPDATE_GOLDEN=1 writes the file instead.
// Empty when equal, else what differs.
// The words of a PDF with their boxes in points (`pdftotext -bbox`), pages counted from 0.
struct PdfWord {
    QString text;
    QRectF box;
    int page = 0;
};
QList<PdfWord> pdfWords(const QString& pdfPath);
// The images placed on the pages (`pdfimages -list`).
int pdfImageCount(const QString& pdfPath);
QString compareWithGolden(const QString& name, const QString& text);

} // namespace orvina::test
