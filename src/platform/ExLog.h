#pragma once
// The exception log: the most recent crash reports in a small ini file of the program's own, so that
// they survive the process and the user can hand them on. Written at crash time, so it lives beside
// the crash handler and needs nothing but Qt Core.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace orvina {

struct CrashDetails;

struct ExLogEntry {
    QString ver;
    QString exMsg;
    QString exClass;
    QString exAddr;
    QDateTime exDate;
    QByteArray exData; // Base64 of the zipped report
    QByteArray png;    // Base64 of a screenshot; empty when none

    // The report text inside exData; empty when it cannot be read.
    QString reportText() const;
};

class TExLog {
public:
    // The log beside the executable: its path without the extension + "_ex.log".
    TExLog(const QString& executablePath, const QString& version);

    // Moves the file into the data folder (replacing a file of that name) and uses it there.
    void SetFolder(const QString& folder);
    const QString& fileName() const { return m_file; }

    // The readable entries, oldest first: class and address set and a readable date.
    QList<ExLogEntry> entries() const;
    // Reads, trims to maxCount, appends the report, trims again and rewrites the file. Never
    // raises: the error's text is returned ("(AddException) ..."), empty on success.
    QString AddReport(const CrashDetails& details, int maxCount, bool withStartupLog, bool withScreenshot);

    // The installed log that the crash handler writes into; null before "InitExLog".
    static TExLog* installed();
    static void install(TExLog* log);

    // One zip archive with the one entry `name`, stored without compression.
    static QByteArray zipOneEntry(const QString& name, const QByteArray& data);
    static QByteArray unzipOneEntry(const QByteArray& archive);
    // "%016llX" on 64 bits: the width of a pointer.
    static QString formatAddress(quintptr address);

private:
    void write(const QList<ExLogEntry>& entries) const;

    QString m_file;
    QString m_version;
};

} // namespace orvina
