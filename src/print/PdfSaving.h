#pragma once
// Where the "save as PDF" choosers start and what they suggest.
#include <QString>

namespace orvina {

// A file name from a document title: characters no file system takes become "_", blanks and full
// stops at the end are dropped ("Novák Jan, Ing." gives "Novák Jan, Ing.pdf", not "...Ing..pdf");
// "tisk.pdf" when nothing is left.
QString PdfFileName(const QString& title);
// The folder the last PDF was saved in, else the user's documents folder, else the home folder.
QString PdfStartFolder();
// Remembers the folder of a saved PDF for the next chooser.
void RememberPdfFolder(const QString& savedPath);

} // namespace orvina
