/*
 * Extracts zip and cabinet archives into a folder, reads one zip entry into memory and packs one
 * file into a new zip, using libzip and libmspack. Both zip extractors open an archive, from a
 * path or from bytes in memory through openZipData, and pass it to extractFrom. extractFrom picks
 * entries by bare file name and streams each one through writeEntry. The cabinet extractor does
 * the same free-space check and rename but lets libmspack write the file. Failures come back as
 * error text, empty on success; readZipEntry returns empty content instead.
 */
#include "db/ZipArchive.h"

#include "db/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <functional>
#include <mspack.h>
#include <zip.h>

namespace orvina::db {

namespace {

QString zipErrorText(zip_error_t* error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

// Overload for the integer code that zip_open reports; it builds a temporary zip_error_t because
// zip_error_strerror needs the struct, then releases it.
QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = zipErrorText(&error);
    zip_error_fini(&error);
    return text;
}

QString megabytes(qint64 bytes)
{
    // Rounds up to whole mebibytes: 1 byte gives 1, 1048576 gives 1, 1048577 gives 2, and 0 gives
    // 0.
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

// Refuses an entry that cannot fit before a byte of it is written.
QString checkFreeSpace(const QString& folder, quint64 declaredSize)
{
    const QStorageInfo storage(folder);
    // A folder whose storage cannot be queried, or a negative (unknown) available count, lets
    // extraction go ahead; only a known shortfall is refused.
    if (!storage.isValid())
        return {};
    const qint64 available = storage.bytesAvailable();
    if (available >= 0 && declaredSize > quint64(available))
        return texts::kExtractNoSpace.arg(QDir::toNativeSeparators(folder), megabytes(qint64(declaredSize)),
                                          megabytes(available));
    return {};
}

// Bytes of an entry into `buffer`: the count, 0 at the end, -1 on an error (its text in `error`).
using EntryReader = std::function<qint64(char* buffer, qint64 size, QString& error)>;

// One entry into `target` through a temporary name beside it: the target appears only complete,
// and nothing stays after any failure. More bytes than declared are a damaged archive.
QString writeEntry(const QString& target, quint64 declaredSize, const EntryReader& read)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (QString error = checkFreeSpace(folder, declaredSize); !error.isEmpty())
        return error;
    const QString partial = target + QStringLiteral(".part");
    // Clears a leftover from an earlier run, because the NewOnly open below fails if the file
    // exists.
    QFile::remove(partial);
    QFile out(partial);
    // The file is created with owner read and write permission only.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return out.errorString();
    QString error;
    std::vector<char> buffer(65536);
    quint64 written = 0;
    for (;;) {
        const qint64 got = read(buffer.data(), qint64(buffer.size()), error);
        // Zero ends the entry normally and a negative count is an error; a reader that left no
        // text gets a generic one.
        if (got <= 0) {
            if (got < 0 && error.isEmpty())
                error = QStringLiteral("Read error");
            break;
        }
        written += quint64(got);
        // The check comes before the write, so the chunk that crosses the declared size is never
        // written: with 100 declared, chunks of 64 and then 40 reach 104 and stop.
        if (written > declaredSize) {
            error = QStringLiteral("Archive entry larger than declared");
            break;
        }
        if (out.write(buffer.data(), got) != got) {
            error = out.errorString();
            break;
        }
    }
    // Flush and close errors are checked after the loop, so a failure in buffered data still
    // counts.
    if (error.isEmpty() && !out.flush())
        error = out.errorString();
    out.close();
    if (error.isEmpty() && out.error() != QFileDevice::NoError)
        error = out.errorString();
    if (error.isEmpty()) {
        // QFile::rename does not replace an existing file, so an older target is removed first.
        QFile::remove(target);
        if (!QFile::rename(partial, target))
            error = QStringLiteral("Soubor \"%1\" nelze přejmenovat.").arg(QDir::toNativeSeparators(partial));
    }
    // Also covers a failed rename, so no partial file remains after any error.
    if (!error.isEmpty())
        QFile::remove(partial);
    return error;
}

QString entryFileName(const QString& entry)
{
    // Backslashes become slashes so Windows-style entry paths also reduce to the last component:
    // "a\\b.txt" gives "b.txt", and a name ending in a separator gives an empty name.
    return QFileInfo(QString(entry).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
}

QString extractFrom(zip_t* archive, const QString& folder, const QString& onlyName)
{
    // The loop does not stop at a match, so two entries with the same file name in different
    // directories go to one target, and the later one replaces the earlier.
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* rawName = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
        if (!rawName)
            continue;
        const QString entry = QString::fromUtf8(rawName);
        // Directory entries carry no data and are skipped.
        if (entry.endsWith(QLatin1Char('/')))
            continue;
        const QString name = entryFileName(entry);
        if (name.isEmpty() || (!onlyName.isEmpty() && name.compare(onlyName, Qt::CaseInsensitive) != 0))
            continue;
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The declared size is required for the size and space checks; an entry without one ends
        // the whole extraction with the archive's error.
        if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return zipErrorText(zip_get_error(archive));
        zip_file_t* file = zip_fopen_index(archive, index, 0);
        if (!file)
            return zipErrorText(zip_get_error(archive));
        // With onlyName set, the target uses the caller's spelling: entry "DATA.FDB" asked for as
        // "data.fdb" is written as "data.fdb".
        const QString error = writeEntry(QDir(folder).filePath(onlyName.isEmpty() ? name : onlyName), stat.size,
                                         [file](char* buffer, qint64 size, QString& readError) -> qint64 {
                                             const zip_int64_t got =
                                                 zip_fread(file, buffer, static_cast<zip_uint64_t>(size));
                                             if (got < 0)
                                                 readError = zipErrorText(zip_file_get_error(file));
                                             return got;
                                         });
        // Closed whether the write succeeded or not, before any error is returned.
        zip_fclose(file);
        if (!error.isEmpty())
            return error;
    }
    // Also reached when onlyName matches no entry, which is therefore reported as success.
    return {};
}

// Opens an archive held in memory (the bytes must outlive it); the error text when it cannot.
zip_t* openZipData(const QByteArray& data, QString& errorText)
{
    zip_error_t error;
    zip_error_init(&error);
    // Freeing flag 0 tells libzip not to free the buffer, so the QByteArray stays owned by the
    // caller.
    zip_source_t* source =
        zip_source_buffer_create(data.constData(), static_cast<zip_uint64_t>(data.size()), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        errorText = zipErrorText(&error);
        // A source that failed to open still belongs to the caller and is freed here; once opened,
        // the archive owns it.
        if (source)
            zip_source_free(source);
    }
    zip_error_fini(&error);
    return archive;
}

} // namespace

QString extractZip(const QString& archivePath, const QString& folder, const QString& onlyName)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return zipErrorText(code);
    const QString result = extractFrom(archive, folder, onlyName);
    // The archive was opened read-only, so it is released without writing anything.
    zip_discard(archive);
    return result;
}

QString extractZipData(const QByteArray& data, const QString& folder, const QString& onlyName)
{
    QString error;
    zip_t* archive = openZipData(data, error);
    if (!archive)
        return error;
    const QString result = extractFrom(archive, folder, onlyName);
    zip_discard(archive);
    return result;
}

QByteArray readZipEntry(const QByteArray& data, const QString& suffix, qint64 maxBytes)
{
    QString error;
    zip_t* archive = openZipData(data, error);
    // An archive that cannot be opened gives empty content, the same as a missing entry.
    if (!archive)
        return {};
    QByteArray content;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* rawName = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
        if (!rawName || !QString::fromUtf8(rawName).endsWith(suffix, Qt::CaseInsensitive))
            continue;
        // Read one byte past the limit: an entry that fills it is too large, whatever it declares.
        zip_file_t* file = zip_fopen_index(archive, index, 0);
        if (file) {
            // One byte of headroom: with maxBytes 10, an 11-byte entry reaches total 11 and is
            // rejected, while a 10-byte entry stops at total 10 when the next read returns 0.
            content.resize(maxBytes + 1);
            qint64 total = 0;
            zip_int64_t got = 0;
            // Stops at the end of the entry (0), on an error (negative) or once the total passes
            // maxBytes.
            while (total <= maxBytes &&
                   (got = zip_fread(file, content.data() + total, static_cast<zip_uint64_t>(maxBytes + 1 - total))) > 0)
                total += got;
            zip_fclose(file);
            content.resize(got < 0 || total > maxBytes ? 0 : total);
        }
        // Only the first entry with the suffix is considered, even if it could not be opened.
        break;
    }
    zip_discard(archive);
    return content;
}

QString extractCab(const QString& archivePath, const QString& folder, const QString& onlyName)
{
    // A null system argument makes libmspack use its default file I/O.
    mscab_decompressor* cab = mspack_create_cab_decompressor(nullptr);
    if (!cab)
        return QStringLiteral("Cabinet reader unavailable");
    // Stays empty when no entry matches, so a missing name counts as success.
    QString result;
    // The reader keeps the name and opens the file again to extract.
    QByteArray source = QFile::encodeName(archivePath);
    mscabd_cabinet* cabinet = cab->open(cab, source.data());
    if (!cabinet) {
        result = QStringLiteral("%1: not a cabinet archive (error %2)").arg(archivePath).arg(cab->last_error(cab));
    } else {
        for (mscabd_file* file = cabinet->files; file; file = file->next) {
            if (entryFileName(QString::fromLatin1(file->filename)).compare(onlyName, Qt::CaseInsensitive) != 0)
                continue;
            // The reader writes the file itself: a temporary name, removed when it fails.
            const QString target = QDir(folder).filePath(onlyName);
            const QString partial = target + QStringLiteral(".part");
            // The declared length from the cabinet header is used for the space check.
            result = checkFreeSpace(folder, file->length);
            if (!result.isEmpty())
                break;
            QFile::remove(partial);
            if (cab->extract(cab, file, QFile::encodeName(partial).constData()) != MSPACK_ERR_OK)
                result = QStringLiteral("%1: extraction failed (error %2)").arg(archivePath).arg(cab->last_error(cab));
            else if (QFileInfo(partial).size() != qint64(file->length) ||
                     (QFile::remove(target), !QFile::rename(partial, target)))
                result = QStringLiteral("%1: extraction failed").arg(archivePath);
            // Removes the temporary file after any failure; after a successful rename it no longer
            // exists.
            QFile::remove(partial);
            break;
        }
        // The cabinet is closed before the decompressor that opened it is destroyed.
        cab->close(cab, cabinet);
    }
    mspack_destroy_cab_decompressor(cab);
    return result;
}

QString writeZip(const QString& archivePath, const QString& filePath)
{
    QFile::remove(archivePath);
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return zipErrorText(code);
    // Length -1 takes the whole file, which libzip reads only at zip_close.
    zip_source_t* source = zip_source_file(archive, QFile::encodeName(filePath).constData(), 0, -1);
    const QByteArray name = QFileInfo(filePath).fileName().toUtf8();
    // The caller still owns a source that zip_file_add refused, so it is freed here.
    if (!source || zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        if (source)
            zip_source_free(source);
        const QString text = zipErrorText(zip_get_error(archive));
        zip_discard(archive);
        return text;
    }
    // zip_close writes the archive, so errors such as an unreadable input file show up here, and
    // the handle must still be discarded.
    if (zip_close(archive) < 0) {
        const QString text = zipErrorText(zip_get_error(archive));
        zip_discard(archive);
        return text;
    }
    return {};
}

} // namespace orvina::db
