#pragma once
// Helpers shared by the fuzz entry points: the input as text and as a file for the readers that
// take a path.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace orvina::fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    // A copy, so that a read past the end lands outside the allocation and the sanitizer sees it.
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input's text split at line feeds: one value per line.
inline QStringList lines(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(bytes(data, size)).split(QLatin1Char('\n'));
}

// One file per process, rewritten for every input and removed at exit.
inline QString writeInputFile(const uint8_t* data, size_t size, const char* suffix)
{
    struct InputFile {
        QString path;
        ~InputFile() { QFile::remove(path); }
    };
    static const InputFile input{
        QDir::tempPath() +
        QStringLiteral("/orvina-fuzz-%1%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(suffix))};
    const QString& path = input.path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

} // namespace orvina::fuzz
