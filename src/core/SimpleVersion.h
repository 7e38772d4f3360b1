#pragma once
#include <QString>

namespace orvina {

// The four numbers of a file version ("7.0.2.15") and the forms the program shows them in.
// An empty or unreadable version leaves every field empty.
class TSimpleVersion {
public:
    TSimpleVersion() = default;
    explicit TSimpleVersion(const QString& dottedVersion);

    bool isEmpty() const { return m_full.isEmpty(); }
    const QString& full() const { return m_full; }
    const QString& major() const { return m_major; }
    const QString& minor() const { return m_minor; }
    const QString& release() const { return m_release; }
    const QString& build() const { return m_build; }

    QString majorMinor() const;              // "7.0"
    QString majorMinorPadded() const;        // "7.00"
    QString majorMinorRelease() const;       // "7.0.2"
    QString majorMinorReleasePadded() const; // "7.00.02"
    QString majorMinorBuild() const;         // "7.0.15"
    QString majorMinorBuildPadded() const;   // "7.00.15"

    // Number by number, the first difference deciding; a missing number counts as 0.
    int compare(const TSimpleVersion& other) const;
    friend bool operator<(const TSimpleVersion& a, const TSimpleVersion& b) { return a.compare(b) < 0; }
    friend bool operator==(const TSimpleVersion& a, const TSimpleVersion& b) { return a.compare(b) == 0; }

private:
    QString m_full, m_major, m_minor, m_release, m_build;
};

} // namespace orvina
