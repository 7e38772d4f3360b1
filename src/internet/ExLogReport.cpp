/*
 * Builds the exception-log report as INI-like sections numbered from 1, each followed by the
 * entry's report text with CR LF line ends. saveExLogReport writes it as UTF-8 through QSaveFile,
 * so an existing file at the path is only replaced on a successful commit.
 */
#include "internet/ExLogReport.h"

#include <QSaveFile>

namespace orvina::internet {

QString exLogReport(const QList<ExLogEntry>& entries)
{
    QString text;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ExLogEntry& entry = entries.at(i);
        text +=
            QStringLiteral(
                "[Exception_%1]\r\nVer=%2\r\nExDate=%3\r\nExClass=%4\r\nExAddr=%5\r\nExMsg=%6\r\n\r\n%7\r\n\r\n")
                .arg(QString::number(i + 1), entry.ver, entry.exDate.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                     entry.exClass, entry.exAddr, entry.exMsg, entry.reportText());
    }
    return text;
}

QString saveExLogReport(const QList<ExLogEntry>& entries, const QString& path)
{
    QSaveFile file(path);
    const QByteArray bytes = exLogReport(entries).toUtf8();
    // A failed open, a short write or a failed commit returns QSaveFile's error text and leaves
    // any earlier file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

} // namespace orvina::internet
