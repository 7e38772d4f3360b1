#pragma once
// The information feed file (".dir"): lines "I=" (an item) and "SI=" (a sub-item of the item before)
// with fields "-T" text, "-D" date, "-I" icon and "-U" link separated by "|", in windows-1250.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace orvina::internet {

struct TDirectItem {
    QString text;
    QDate date;
    int icon = 0;
    QString link;
    QList<TDirectItem> children;

    bool operator==(const TDirectItem& other) const;
};

struct FeedResult {
    std::optional<QList<TDirectItem>> items;
    QString error;

    bool ok() const { return items.has_value(); }
};

inline constexpr qsizetype kMaxFeedSize = 1024 * 1024;

// Raw bytes as fetched or read from a file (or as a fuzzer hands them over): no network, no
// database. Items without text are dropped; an unreadable date is `today`; the icon is clamped to
// 0..iconCount-1.
FeedResult parseFeed(const QByteArray& bytes, const QDate& today, int iconCount);
QList<TDirectItem> parseFeedText(const QString& text, const QDate& today, int iconCount);

// The written form: CR LF line ends, an empty line after each item; windows-1250 (raises
// CodePageError for a character outside it).
QString writeFeedText(const QList<TDirectItem>& items);
QByteArray writeFeed(const QList<TDirectItem>& items);

// Links the feed may open: web pages and e-mail addresses. Files, launchers, shares and any other
// scheme are shown as text only.
enum class LinkKind { None, Web, Mail };
LinkKind linkKind(const QString& link);
// The address to hand to the desktop, or an empty one for a link that is not opened. An e-mail
// address loses everything after it: a feed must not be able to fill in a subject, a body or an
// attachment ("?attach=") for the mail program.
QUrl openableLink(const QString& link);

} // namespace orvina::internet
