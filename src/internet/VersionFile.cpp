/*
 * Reads and checks the version-information file and provides the small helpers that the update
 * code uses. parseVersionFile rejects oversized or binary input, collects one section's keys
 * through readSection and then validates them in a fixed order. The first failed check decides the
 * error text, and info is set only when every check passes. isPlainVersion and compareVersions
 * work on dotted versions, and packageFileName turns a package address into a file name for the
 * download.
 */
#include "internet/VersionFile.h"

#include "internet/Texts.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace orvina::internet {

namespace {

// The first limit is 64 KiB for the file itself; the second is 2 GiB for the package size the file
// declares.
constexpr qsizetype kMaxFileSize = 64 * 1024;
constexpr qint64 kMaxPackageSize = qint64(2) * 1024 * 1024 * 1024;

// Keys of one section (lower case), later values replacing earlier ones.
std::optional<QHash<QString, QString>> readSection(const QByteArray& bytes, const QString& section)
{
    // values stays empty until a matching header is seen, which tells "no such section" apart from
    // a section with no keys. If the section's header appears again later, it reopens the same
    // table.
    std::optional<QHash<QString, QString>> values;
    bool inside = false;
    for (QByteArray raw : bytes.split('\n')) {
        // trimmed also removes the "\r" of CRLF line endings. Lines that start with ";" or "#" are
        // comments.
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Section names are compared without regard to case, and any other header closes the
            // section.
            inside = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            if (inside && !values)
                values.emplace();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // "equals > 0" skips lines that have no "=" and lines with an empty key. Only the first
        // "=" splits the line, so a value may itself contain "=", as a base64 signature ending in
        // "==" does.
        if (inside && equals > 0)
            values->insert(line.left(equals).trimmed().toLower(), line.mid(equals + 1).trimmed());
    }
    return values;
}

} // namespace

bool isSecureUrl(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme() == QLatin1String("https") && !parsed.host().isEmpty() &&
           parsed.userInfo().isEmpty();
}

VersionFileResult parseVersionFile(const QByteArray& bytes, const QString& section)
{
    VersionFileResult result;
    // A NUL byte marks binary content. Both checks run before any parsing.
    if (bytes.size() > kMaxFileSize || bytes.contains('\0')) {
        result.error = texts::kVersionFileUnreadable;
        return result;
    }
    const auto values = readSection(bytes, section);
    if (!values) {
        result.error = texts::kVersionFileNoSection;
        return result;
    }
    TVersionInfo info;
    info.Version = values->value(QStringLiteral("version"));
    info.URL = values->value(QStringLiteral("url"));
    info.Info = values->value(QStringLiteral("info"));
    bool sizeOk = false;
    // A missing size reads as "0", which fails the size check below. sizeOk is false for text that
    // is not a number.
    info.Size = values->value(QStringLiteral("size"), QStringLiteral("0")).toLongLong(&sizeOk);
    const QString hash = values->value(QStringLiteral("sha256"));
    info.SHA256 = QByteArray::fromHex(hash.toLatin1());
    const QString signature = values->value(QStringLiteral("signature"));
    // With AbortOnBase64DecodingErrors, invalid base64 makes decoding fail instead of giving a
    // partial result.
    const auto decoded = QByteArray::fromBase64Encoding(signature.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The checks run in this order. For the hash, the text must be exactly 64 hex characters that
    // decode to 32 bytes and re-encode to the same text in lower case, which catches characters
    // that fromHex skips. An empty signature passes and is kept empty; a present one must decode
    // to exactly 64 bytes.
    if (!isPlainVersion(info.Version))
        result.error = texts::kVersionFileBadVersion;
    else if (!isSecureUrl(info.URL))
        result.error = texts::kVersionFileBadUrl;
    else if (!sizeOk || info.Size <= 0 || info.Size > kMaxPackageSize)
        result.error = texts::kVersionFileBadSize;
    else if (hash.size() != 64 || info.SHA256.size() != 32 ||
             QByteArray::fromHex(hash.toLatin1()).toHex() != hash.toLatin1().toLower())
        result.error = texts::kVersionFileBadHash;
    else if (!signature.isEmpty() && (!decoded || decoded.decoded.size() != 64))
        result.error = texts::kVersionFileBadSignature;
    else {
        info.Signature = signature.isEmpty() ? QByteArray() : decoded.decoded;
        result.info = info;
    }
    return result;
}

// Each of one to four parts must be ASCII digits with a value of at most 65535. "1..2" fails on
// its empty part, "1.2.3.4.5" fails on the count, and "01.2" passes.
bool isPlainVersion(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (text.isEmpty() || parts.size() > 4)
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        // toUInt takes a sign and blanks; a version part is digits only.
        if (part.isEmpty() ||
            !std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }) ||
            part.toUInt(&ok) > 65535 || !ok)
            return false;
    }
    return true;
}

int compareVersions(const QString& a, const QString& b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        const qint64 x = i < left.size() ? left.at(i).trimmed().toLongLong() : 0;
        const qint64 y = i < right.size() ? right.at(i).trimmed().toLongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// Only ASCII letters, digits and ".-_+" are kept. The name is then cut to its last 120 characters,
// leading dots and dashes are dropped, and ".deb" is appended if missing. An address that ends in
// "/" gives an empty name, which becomes ".deb" and then the fixed fallback name.
QString packageFileName(const QString& url)
{
    QString name = QUrl(url).fileName();
    name.removeIf([](QChar c) {
        return !(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-') &&
               c != QLatin1Char('_') && c != QLatin1Char('+');
    });
    name = name.right(120);
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    if (!name.endsWith(QLatin1String(".deb")))
        name += QStringLiteral(".deb");
    if (name == QLatin1String(".deb"))
        name = QStringLiteral("orvina-update.deb");
    return name;
}

} // namespace orvina::internet
