/*
 * Splits a dotted version into up to four numeric texts, filling a missing minor, release or build
 * with "0". The display forms and the numeric comparison are built from these texts. An empty or
 * blank text leaves every field empty, and each combined form then returns an empty string.
 */
#include "core/SimpleVersion.h"

#include <QStringList>

namespace orvina {

namespace {
QString pad2(const QString& number)
{
    // Left-pads to two characters with zeros: "2" gives "02", while "15" and "123" stay as they
    // are.
    return number.size() < 2 ? QString(2 - number.size(), QLatin1Char('0')) + number : number;
}
QString joinNonEmpty(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return {};
    return a + QLatin1Char('.') + b;
}
} // namespace

TSimpleVersion::TSimpleVersion(const QString& dottedVersion)
{
    const QString text = dottedVersion.trimmed();
    if (text.isEmpty())
        return;
    // Parts after the fourth are ignored and survive only in m_full.
    const QStringList parts = text.split(QLatin1Char('.'));
    m_full = text;
    m_major = parts.value(0);
    m_minor = parts.value(1, QStringLiteral("0"));
    m_release = parts.value(2, QStringLiteral("0"));
    m_build = parts.value(3, QStringLiteral("0"));
}

QString TSimpleVersion::majorMinor() const
{
    return joinNonEmpty(m_major, m_minor);
}
QString TSimpleVersion::majorMinorPadded() const
{
    return joinNonEmpty(m_major, pad2(m_minor));
}
QString TSimpleVersion::majorMinorRelease() const
{
    return isEmpty() ? QString() : majorMinor() + QLatin1Char('.') + m_release;
}
QString TSimpleVersion::majorMinorReleasePadded() const
{
    return isEmpty() ? QString() : majorMinorPadded() + QLatin1Char('.') + pad2(m_release);
}
QString TSimpleVersion::majorMinorBuild() const
{
    return isEmpty() ? QString() : majorMinor() + QLatin1Char('.') + m_build;
}
QString TSimpleVersion::majorMinorBuildPadded() const
{
    return isEmpty() ? QString() : majorMinorPadded() + QLatin1Char('.') + pad2(m_build);
}

int TSimpleVersion::compare(const TSimpleVersion& other) const
{
    const QString mine[] = {m_major, m_minor, m_release, m_build};
    const QString theirs[] = {other.m_major, other.m_minor, other.m_release, other.m_build};
    for (int i = 0; i < 4; ++i) {
        // toLongLong() gives 0 for text that is not a number. Comparing numerically, "7.0.2" is
        // lower than "7.0.10" because 2 < 10, though the text alone would sort the other way.
        const qlonglong a = mine[i].toLongLong();
        const qlonglong b = theirs[i].toLongLong();
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

} // namespace orvina
