/*
 * Builds the suggested PDF file name from a title, and picks and remembers the folder a save
 * chooser opens in. The folder is kept in QSettings under one key: RememberPdfFolder writes it and
 * PdfStartFolder reads it back.
 */
#include "print/PdfSaving.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace orvina {

namespace {

const QString kLastFolderKey = QStringLiteral("LastUsed/PdfFolder");

} // namespace

QString PdfFileName(const QString& title)
{
    QString name;
    for (const QChar c : title) {
        const bool forbidden = c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c);
        name.append(forbidden ? QLatin1Char('_') : c);
    }
    // A title made only of blanks and full stops ends up empty here and takes the default name.
    while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back().isSpace()))
        name.chop(1);
    name = name.trimmed();
    return (name.isEmpty() ? QStringLiteral("tisk") : name) + QStringLiteral(".pdf");
}

QString PdfStartFolder()
{
    const QString last =
        QSettings(QStringLiteral("Kelvora"), QStringLiteral("Orvina")).value(kLastFolderKey).toString();
    // A stored folder that no longer exists is passed over.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void RememberPdfFolder(const QString& savedPath)
{
    QSettings(QStringLiteral("Kelvora"), QStringLiteral("Orvina"))
        .setValue(kLastFolderKey, QFileInfo(savedPath).absolutePath());
}

} // namespace orvina
