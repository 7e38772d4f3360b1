/*
 * Keeps crash reports in an ini file of numbered Exception_N groups, counted by Exceptions/Count.
 * Each group holds version, message, class, address, date, a Base64 one-entry zip of the report
 * and an optional Base64 screenshot. AddReport reads the readable entries, trims the oldest,
 * appends one built from CrashDetails and rewrites the whole file through write. Failures come
 * back as text, not exceptions, so the crash path goes on. The process-wide pointer set by install
 * is how the crash handler reaches the log.
 */
#include "platform/ExLog.h"

#include "platform/CrashHandler.h"
#include "platform/SecretMasking.h"
#include "platform/StartupLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtEndian>
#include <zlib.h>

namespace orvina {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString kEntryName = QStringLiteral("ExData.log");
TExLog* g_installed = nullptr;

void put16(QByteArray& out, quint16 value)
{
    // Little-endian, as ZIP fields are: 0x0800 becomes the bytes 00 08.
    out.append(char(value & 0xFF)).append(char(value >> 8));
}

void put32(QByteArray& out, quint32 value)
{
    put16(out, quint16(value & 0xFFFF));
    put16(out, quint16(value >> 16));
}

} // namespace

QString ExLogEntry::reportText() const
{
    return QString::fromUtf8(TExLog::unzipOneEntry(QByteArray::fromBase64(exData)));
}

TExLog::TExLog(const QString& executablePath, const QString& version) : m_version(version)
{
    const QFileInfo info(executablePath);
    // completeBaseName drops only the last suffix, so "/opt/a/prog.bin" gives
    // "/opt/a/prog_ex.log".
    m_file = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_ex.log");
}

void TExLog::SetFolder(const QString& folder)
{
    const QString target = QDir(folder).filePath(QFileInfo(m_file).fileName());
    // Already pointing at the target: there is nothing to move.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(m_file).absoluteFilePath())
        return;
    if (QFile::exists(m_file)) {
        QFile::remove(target);
        // A program folder without write rights keeps its copy; the data folder gets the entries.
        if (!QFile::rename(m_file, target) && QFile::copy(m_file, target))
            QFile::remove(m_file);
    }
    m_file = target;
}

QList<ExLogEntry> TExLog::entries() const
{
    QList<ExLogEntry> result;
    if (!QFile::exists(m_file))
        return result;
    QSettings ini(m_file, QSettings::IniFormat);
    const int count = ini.value(QStringLiteral("Exceptions/Count")).toInt();
    for (int n = 1; n <= count; ++n) {
        ini.beginGroup(QStringLiteral("Exception_") + QString::number(n));
        ExLogEntry entry;
        entry.ver = ini.value(QStringLiteral("Ver")).toString();
        entry.exMsg = ini.value(QStringLiteral("ExMsg")).toString();
        entry.exClass = ini.value(QStringLiteral("ExClass")).toString();
        entry.exAddr = ini.value(QStringLiteral("ExAddr")).toString();
        entry.exDate = QDateTime::fromString(ini.value(QStringLiteral("ExDate")).toString(), kDateFormat);
        entry.exData = ini.value(QStringLiteral("ExData")).toByteArray();
        entry.png = ini.value(QStringLiteral("Png")).toByteArray();
        ini.endGroup();
        // Entries without a class, an address or a parseable date are left out, and so are dropped
        // by the next AddReport rewrite.
        if (!entry.exClass.isEmpty() && !entry.exAddr.isEmpty() && entry.exDate.isValid())
            result.append(entry);
    }
    return result;
}

void TExLog::write(const QList<ExLogEntry>& entries) const
{
    QSettings ini(m_file, QSettings::IniFormat);
    // Clearing first removes any Exception_N groups beyond the new count.
    ini.clear();
    ini.setValue(QStringLiteral("Exceptions/Count"), entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ExLogEntry& entry = entries.at(i);
        ini.beginGroup(QStringLiteral("Exception_") + QString::number(i + 1));
        ini.setValue(QStringLiteral("Ver"), entry.ver);
        ini.setValue(QStringLiteral("ExMsg"), entry.exMsg);
        ini.setValue(QStringLiteral("ExClass"), entry.exClass);
        ini.setValue(QStringLiteral("ExAddr"), entry.exAddr);
        ini.setValue(QStringLiteral("ExDate"), entry.exDate.toString(kDateFormat));
        // Base64 is ASCII, so the Latin-1 string holds the same bytes, and toByteArray in
        // entries() reads them back unchanged.
        ini.setValue(QStringLiteral("ExData"), QString::fromLatin1(entry.exData));
        ini.setValue(QStringLiteral("Png"), QString::fromLatin1(entry.png));
        ini.endGroup();
    }
    ini.sync();
    // sync reports failures only through status; the exception raised here is turned into text by
    // AddReport.
    if (ini.status() != QSettings::NoError)
        throw std::runtime_error("the exception log cannot be written");
}

QString TExLog::AddReport(const CrashDetails& details, int maxCount, bool withStartupLog, bool withScreenshot)
{
    try {
        // A count below 1 is raised to 1, so a new entry always has room.
        maxCount = std::max(1, maxCount);
        QList<ExLogEntry> kept = entries();
        while (kept.size() > maxCount)
            kept.removeFirst();
        // An empty class name adds no entry, but the file is still trimmed and rewritten.
        if (!details.className.isEmpty()) {
            QString text = details.report + QStringLiteral("\r\n");
            if (withStartupLog)
                text += QStringLiteral("\r\nlog file:\r\n") + StartupLog::instance().text();
            ExLogEntry entry;
            entry.ver = m_version;
            entry.exMsg = maskSecrets(details.message);
            entry.exClass = details.className;
            entry.exAddr = formatAddress(details.address);
            entry.exDate = QDateTime::currentDateTime();
            // The report and the optional start-up log pass through maskSecrets before zipping.
            entry.exData = zipOneEntry(kEntryName, maskSecrets(text).toUtf8()).toBase64();
            if (withScreenshot)
                entry.png = details.screenshot.toBase64();
            kept.append(entry);
        }
        // Example: maxCount 3 with 5 stored: the first loop leaves 3, the append makes 4, and this
        // loop leaves 3 again.
        while (kept.size() > maxCount)
            kept.removeFirst();
        write(kept);
        return {};
    } catch (const std::exception& error) {
        return QStringLiteral("(AddException) ") + QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("(ExLogHandler) unknown error");
    }
}

TExLog* TExLog::installed()
{
    return g_installed;
}

void TExLog::install(TExLog* log)
{
    g_installed = log;
}

QString TExLog::formatAddress(quintptr address)
{
    // Zero-padded upper-case hex as wide as a pointer: 0x4011a0 on 64 bits gives 00000000004011A0.
    return QStringLiteral("%1").arg(quint64(address), int(sizeof(void*) * 2), 16, QLatin1Char('0')).toUpper();
}

QByteArray TExLog::zipOneEntry(const QString& name, const QByteArray& data)
{
    const QByteArray fileName = name.toUtf8();
    // CRC-32 of the uncompressed data, which a stored entry carries in both headers.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    // These are the fields that the local header and the central directory entry share, in this
    // order after their own leading fields.
    auto common = [&](QByteArray& out) {
        put16(out, 20);     // version needed
        put16(out, 0x0800); // UTF-8 names
        put16(out, 0);      // stored
        put32(out, 0);      // time and date
        put32(out, crc);
        put32(out, quint32(data.size()));
        put32(out, quint32(data.size()));
        put16(out, quint16(fileName.size()));
        put16(out, 0);
    };
    QByteArray zip;
    put32(zip, 0x04034b50);
    common(zip);
    zip += fileName + data;
    // The central directory starts right after the local header, the name and the data.
    const quint32 directoryOffset = quint32(zip.size());
    QByteArray directory;
    put32(directory, 0x02014b50);
    put16(directory, 20); // made by
    common(directory);
    put16(directory, 0); // comment
    put16(directory, 0); // disk
    put16(directory, 0); // internal attributes
    put32(directory, 0); // external attributes
    put32(directory, 0); // offset of the local header
    directory += fileName;
    zip += directory;
    // End-of-central-directory record: disk numbers 0, one entry on this disk and in total, the
    // directory's size and offset, and no comment.
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, 1);
    put16(zip, 1);
    put32(zip, quint32(directory.size()));
    put32(zip, directoryOffset);
    put16(zip, 0);
    return zip;
}

QByteArray TExLog::unzipOneEntry(const QByteArray& archive)
{
    // Only what zipOneEntry writes: one stored entry behind a local header.
    if (archive.size() < 30 || qFromLittleEndian<quint32>(archive.constData()) != 0x04034b50)
        return {};
    const auto* bytes = reinterpret_cast<const uchar*>(archive.constData());
    // The compression method at offset 8 must be 0, that is, stored.
    if (qFromLittleEndian<quint16>(bytes + 8) != 0)
        return {};
    const quint32 size = qFromLittleEndian<quint32>(bytes + 18);
    // Data begins after the 30-byte fixed header, the name and the extra field, whose lengths sit
    // at offsets 26 and 28; the size comes from offset 18.
    const qsizetype start = 30 + qFromLittleEndian<quint16>(bytes + 26) + qFromLittleEndian<quint16>(bytes + 28);
    // A truncated archive yields an empty result rather than a short read.
    if (start + qsizetype(size) > archive.size())
        return {};
    return archive.mid(start, size);
}

} // namespace orvina
