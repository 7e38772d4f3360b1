#pragma once
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

namespace orvina {

// The bundle of the program's data files ("ovres.rcc" beside the executable), keyed by name and
// kind. A missing resource is the caller's case: texts and streams come back empty.
class ResourceLibrary {
public:
    static constexpr const char* kFileName = "ovres.rcc";

    enum class LoadResult { Ok, Missing, Unreadable, WrongVersion };

    static ResourceLibrary& instance();

    // Registers the bundle and checks its own major.minor against the expected one.
    LoadResult load(const QString& bundlePath, const QString& expectedMajorMinor);
    void unload();
    bool isLoaded() const { return m_loaded; }
    const QString& bundleVersion() const { return m_version; } // major.minor of the loaded bundle
    const QString& bundlePath() const { return m_path; }

    bool hasRaw(const QString& name) const;
    QByteArray rawData(const QString& name) const; // empty when missing
    QString rawText(const QString& name) const;    // UTF-8 text, empty when missing
    QImage picture(const QString& name) const;     // null when missing
    // A form picture: raw data holding a BMP in a zlib stream; null when missing or broken.
    QImage formPicture(const QString& name) const;
    QByteArray sound(const QString& name) const; // WAVE bytes, empty when missing
    QString hint(int helpContext) const;         // string table, empty when absent
    QByteArray helpPage(const QString& fileName) const;
    QStringList helpPages() const; // the page names of "help/", sorted

    // Reads the version of a bundle file without keeping it registered.
    static QString versionOfBundle(const QString& bundlePath);

private:
    QByteArray read(const QString& path) const;
    bool m_loaded = false;
    QString m_path;
    QString m_version;
    mutable bool m_hintsRead = false;
    mutable QHash<int, QString> m_hints;
};

} // namespace orvina
