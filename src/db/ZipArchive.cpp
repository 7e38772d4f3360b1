#include "db/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mspack.h>
#include <zip.h>

namespace orvina::db {

namespace {

QString zipErrorText(zip_error_t* error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = zipErrorText(&error);
    zip_error_fini(&error);
    return text;
}

QString extractFrom(zip_t* archive, const QString& folder, const QString& onlyName)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* rawName = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!rawName)
            continue;
        const QString entry = QString::fromUtf8(rawName);
        if (entry.endsWith(QLatin1Char('/')))
            continue;
        const QString name = QFileInfo(QString(entry).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
        if (name.isEmpty() || (!onlyName.isEmpty() && name.compare(onlyName, Qt::CaseInsensitive) != 0))
            continue;
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!file)
            return zipErrorText(zip_get_error(archive));
        QFile out(QDir(folder).filePath(onlyName.isEmpty() ? name : onlyName));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            zip_fclose(file);
            return out.errorString();
        }
        char buffer[65536];
        zip_int64_t got = 0;
        while ((got = zip_fread(file, buffer, sizeof buffer)) > 0) {
            if (out.write(buffer, got) != got) {
                zip_fclose(file);
                return out.errorString();
            }
        }
        const bool failed = got < 0;
        QString error = failed ? zipErrorText(zip_file_get_error(file)) : QString();
        zip_fclose(file);
        if (failed) {
            out.remove();
            return error;
        }
    }
    return {};
}

} // namespace

QString extractZip(const QString& archivePath, const QString& folder, const QString& onlyName)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return zipErrorText(code);
    const QString result = extractFrom(archive, folder, onlyName);
    zip_discard(archive);
    return result;
}

QString extractZipData(const QByteArray& data, const QString& folder, const QString& onlyName)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(data.constData(), static_cast<zip_uint64_t>(data.size()), 0, &error);
    if (!source) {
        const QString text = zipErrorText(&error);
        zip_error_fini(&error);
        return text;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        const QString text = zipErrorText(&error);
        zip_source_free(source);
        zip_error_fini(&error);
        return text;
    }
    zip_error_fini(&error);
    const QString result = extractFrom(archive, folder, onlyName);
    zip_discard(archive);
    return result;
}

QString extractCab(const QString& archivePath, const QString& folder, const QString& onlyName)
{
    mscab_decompressor* cab = mspack_create_cab_decompressor(nullptr);
    if (!cab)
        return QStringLiteral("Cabinet reader unavailable");
    QString result;
    // The reader keeps the name and opens the file again to extract.
    QByteArray source = QFile::encodeName(archivePath);
    mscabd_cabinet* cabinet = cab->open(cab, source.data());
    if (!cabinet) {
        result = QStringLiteral("%1: not a cabinet archive (error %2)").arg(archivePath).arg(cab->last_error(cab));
    } else {
        for (mscabd_file* file = cabinet->files; file; file = file->next) {
            const QString name =
                QFileInfo(QString::fromLatin1(file->filename).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
            if (name.compare(onlyName, Qt::CaseInsensitive) != 0)
                continue;
            const QByteArray target = QFile::encodeName(QDir(folder).filePath(onlyName));
            if (cab->extract(cab, file, target.constData()) != MSPACK_ERR_OK)
                result = QStringLiteral("%1: extraction failed (error %2)").arg(archivePath).arg(cab->last_error(cab));
            break;
        }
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
    zip_source_t* source = zip_source_file(archive, QFile::encodeName(filePath).constData(), 0, -1);
    const QByteArray name = QFileInfo(filePath).fileName().toUtf8();
    if (!source || zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        if (source)
            zip_source_free(source);
        const QString text = zipErrorText(zip_get_error(archive));
        zip_discard(archive);
        return text;
    }
    if (zip_close(archive) < 0) {
        const QString text = zipErrorText(zip_get_error(archive));
        zip_discard(archive);
        return text;
    }
    return {};
}

} // namespace orvina::db
