/*
 * Reads and writes the information feed text and decides which of its links may be opened.
 * parseFeed refuses oversized or NUL-containing bytes, decodes windows-1250 and passes the text to
 * parseFeedText. parseFeedText walks the lines and hands each "I=" or "SI=" line's fields to
 * readItem, attaching sub-items to the last kept item. Writing runs the other way: writeFeedText
 * builds each line through writeItem, and writeFeed encodes the result. linkKind classifies a
 * link, and openableLink builds the URL to hand over, cutting an e-mail link down to the bare
 * address.
 */
#include "internet/DirectFeed.h"

#include "core/CodePage.h"
#include "internet/Texts.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace orvina::internet {

namespace {

// Prefixes are matched case-insensitively when reading and written exactly as given here.
const QString kItem = QStringLiteral("I=");
const QString kSubItem = QStringLiteral("SI=");
// Only the "|" matters when reading: readItem trims every field, so the surrounding spaces vanish
// on the way back in.
const QString kSeparator = QStringLiteral("  |  ");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Each field is a two-character tag, compared upper-cased, followed by its value; unknown tags are
// ignored and a repeated tag overwrites the earlier one. Example: "-tNews|-I7" with iconCount 5
// gives text "News", icon 4, date today and an empty link.
std::optional<TDirectItem> readItem(const QString& fields, const QDate& today, int iconCount)
{
    TDirectItem item;
    item.date = today;
    for (const QString& raw : fields.split(QLatin1Char('|'))) {
        const QString field = raw.trimmed();
        const QString tag = field.left(2).toUpper();
        const QString value = field.mid(2).trimmed();
        if (tag == QLatin1String("-T")) {
            item.text = value;
        } else if (tag == QLatin1String("-D")) {
            const QDate date = QDate::fromString(value, kDateFormat);
            item.date = date.isValid() ? date : today;
        } else if (tag == QLatin1String("-I")) {
            // A value that is not a number reads as 0; with iconCount 0 or less the upper bound is
            // 0, so the icon is always 0.
            item.icon = std::clamp(value.toInt(), 0, std::max(0, iconCount - 1));
        } else if (tag == QLatin1String("-U")) {
            item.link = value;
        }
    }
    // A dropped item also loses its sub-items, because parseFeedText then clears parentKept.
    if (item.text.isEmpty())
        return std::nullopt;
    return item;
}

// All four fields are written every time, so an empty link still appears as a bare "-U", and each
// line ends in CR LF.
QString writeItem(const QString& prefix, const TDirectItem& item)
{
    return prefix + QStringLiteral("-T") + item.text + kSeparator + QStringLiteral("-D") +
           item.date.toString(kDateFormat) + kSeparator + QStringLiteral("-I") + QString::number(item.icon) +
           kSeparator + QStringLiteral("-U") + item.link + QStringLiteral("\r\n");
}

} // namespace

bool TDirectItem::operator==(const TDirectItem& other) const
{
    // children compares recursively through this same operator via QList equality.
    return text == other.text && date == other.date && icon == other.icon && link == other.link &&
           children == other.children;
}

QList<TDirectItem> parseFeedText(const QString& text, const QDate& today, int iconCount)
{
    QList<TDirectItem> items;
    // Sub-items belong to the nearest item before them; before the first one, or under an item that
    // was dropped, they have no parent.
    bool parentKept = false;
    // Trimming each line also removes the "\r" of CR LF line ends; lines with neither prefix are
    // skipped.
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(kItem, Qt::CaseInsensitive)) {
            const auto item = readItem(line.mid(kItem.size()), today, iconCount);
            // items.last() below is only reached while parentKept is true, which means at least
            // one item has been appended.
            parentKept = item.has_value();
            if (item)
                items.append(*item);
        } else if (line.startsWith(kSubItem, Qt::CaseInsensitive) && parentKept) {
            // Children come only from "SI=" lines, so the tree is never deeper than one level.
            if (const auto child = readItem(line.mid(kSubItem.size()), today, iconCount))
                items.last().children.append(*child);
        }
    }
    return items;
}

FeedResult parseFeed(const QByteArray& bytes, const QDate& today, int iconCount)
{
    FeedResult result;
    // The check is made on the raw bytes before decoding, and a NUL byte gets the same message as
    // an oversized feed.
    if (bytes.size() > kMaxFeedSize || bytes.contains('\0')) {
        result.error = texts::kFeedTooLarge;
        return result;
    }
    try {
        // When decoding throws, items stays nullopt and ok() is false; an empty feed gives ok()
        // true with an empty list.
        result.items = parseFeedText(fromWin1250(bytes), today, iconCount);
    } catch (const CodePageError&) {
        result.error = texts::kFeedBadCodePage;
    }
    return result;
}

QString writeFeedText(const QList<TDirectItem>& items)
{
    QString text;
    for (const TDirectItem& item : items) {
        text += writeItem(kItem, item);
        // Sub-items are indented two spaces, which parseFeedText's trimming removes again on
        // reading.
        for (const TDirectItem& child : item.children)
            text += writeItem(QStringLiteral("  ") + kSubItem, child);
        // Blank line after each item and its children.
        text += QStringLiteral("\r\n");
    }
    return text;
}

QByteArray writeFeed(const QList<TDirectItem>& items)
{
    return toWin1250(writeFeedText(items));
}

LinkKind linkKind(const QString& link)
{
    // StrictMode makes malformed input invalid instead of being repaired; such a link is shown as
    // text only.
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return LinkKind::None;
    const QString scheme = url.scheme().toLower();
    // An http or https URL without a host, such as "http:/page", is not opened.
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return LinkKind::Web;
    // For mailto the path holds the address, so an empty one is refused.
    if (scheme == QLatin1String("mailto") && !url.path().isEmpty())
        return LinkKind::Mail;
    return LinkKind::None;
}

QUrl openableLink(const QString& link)
{
    switch (linkKind(link)) {
    case LinkKind::None:
        return {};
    case LinkKind::Web:
        return QUrl(link.trimmed(), QUrl::StrictMode);
    case LinkKind::Mail:
        break;
    }
    // The decoded path: "%3F" must not bring the query back once the mail program decodes it.
    QString address = QUrl(link.trimmed(), QUrl::StrictMode).path(QUrl::FullyDecoded);
    const qsizetype cut = address.indexOf(QRegularExpression(QStringLiteral("[?#&\\s]")));
    if (cut >= 0)
        address.truncate(cut);
    // Whatever remains without an "@" is not an address and is not opened.
    if (!address.contains(QLatin1Char('@')))
        return {};
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    // DecodedMode takes the address literally and lets QUrl encode any character that needs it.
    mail.setPath(address, QUrl::DecodedMode);
    return mail;
}

} // namespace orvina::internet
