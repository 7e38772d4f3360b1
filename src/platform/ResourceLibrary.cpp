#include "platform/ResourceLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>

namespace orvina {

namespace {
const QString kRoot = QStringLiteral(":/ovres/");
const QString kProbeRoot = QStringLiteral("/ovres-probe");
} // namespace

ResourceLibrary& ResourceLibrary::instance()
{
    static ResourceLibrary library;
    return library;
}

QString ResourceLibrary::versionOfBundle(const QString& bundlePath)
{
    if (!QResource::registerResource(bundlePath, kProbeRoot))
        return {};
    QFile file(QStringLiteral(":") + kProbeRoot + QStringLiteral("/ovres/version"));
    QString version;
    if (file.open(QIODevice::ReadOnly))
        version = QString::fromUtf8(file.readAll()).trimmed();
    file.close();
    QResource::unregisterResource(bundlePath, kProbeRoot);
    return version;
}

ResourceLibrary::LoadResult ResourceLibrary::load(const QString& bundlePath, const QString& expectedMajorMinor)
{
    unload();
    if (!QFileInfo::exists(bundlePath))
        return LoadResult::Missing;
    const QString version = versionOfBundle(bundlePath);
    if (version.isEmpty())
        return LoadResult::Unreadable;
    m_version = version;
    if (version != expectedMajorMinor)
        return LoadResult::WrongVersion;
    if (!QResource::registerResource(bundlePath))
        return LoadResult::Unreadable;
    m_loaded = true;
    m_path = bundlePath;
    return LoadResult::Ok;
}

void ResourceLibrary::unload()
{
    if (m_loaded)
        QResource::unregisterResource(m_path);
    m_loaded = false;
    m_path.clear();
    m_hintsRead = false;
    m_hints.clear();
}

QByteArray ResourceLibrary::read(const QString& path) const
{
    if (!m_loaded)
        return {};
    QFile file(kRoot + path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool ResourceLibrary::hasRaw(const QString& name) const
{
    return m_loaded && QFileInfo::exists(kRoot + QStringLiteral("raw/") + name);
}

QByteArray ResourceLibrary::rawData(const QString& name) const
{
    return read(QStringLiteral("raw/") + name);
}

QString ResourceLibrary::rawText(const QString& name) const
{
    return QString::fromUtf8(rawData(name));
}

QByteArray ResourceLibrary::sound(const QString& name) const
{
    return read(QStringLiteral("wave/") + name);
}

QByteArray ResourceLibrary::helpPage(const QString& fileName) const
{
    return read(QStringLiteral("help/") + fileName);
}

QStringList ResourceLibrary::helpPages() const
{
    if (!m_loaded)
        return {};
    return QDir(kRoot + QStringLiteral("help")).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
}

QString ResourceLibrary::hint(int helpContext) const
{
    if (!m_hintsRead) {
        m_hintsRead = true;
        const QString table = QString::fromUtf8(read(QStringLiteral("strings/hints.tsv")));
        for (const QString& line : table.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1Char('#')))
                continue;
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            bool ok = false;
            const int id = line.left(tab).toInt(&ok);
            if (tab > 0 && ok)
                m_hints.insert(id, line.mid(tab + 1).replace(QStringLiteral("\\r"), QStringLiteral("\r")).left(4096));
        }
    }
    return m_hints.value(helpContext);
}

} // namespace orvina
