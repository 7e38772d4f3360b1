#pragma once
#include <QString>

namespace orvina::test {

// The text of a PDF as `pdftotext -layout` gives it (pages separated by form feeds).
QString pdfText(const QString& pdfPath);
int pdfPageCount(const QString& pdfPath);
// Compares with tests/fixtures/reports/<name>.txt; ORVINA_UPDATE_GOLDEN=1 writes the file instead.
// Empty when equal, else what differs.
QString compareWithGolden(const QString& name, const QString& text);

} // namespace orvina::test
