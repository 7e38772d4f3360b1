// The information feed: the file format, its written form, the stored copy and which links open.
#include "common/DatabaseFixture.h"
#include "core/CodePage.h"
#include "internet/DirectFeed.h"
#include "internet/DirectStore.h"
#include "platform/ResourceLibrary.h"

#include <QImage>

#include <gtest/gtest.h>

namespace orvina::internet {
namespace {

const QDate kToday(2026, 12, 13);

TDirectItem item(const QString& text, const QDate& date, int icon, const QString& link,
                 QList<TDirectItem> children = {})
{
    return TDirectItem{text, date, icon, link, children};
}

TEST(FeedParserTest, LinesFieldsAndDefaults)
{
    const struct {
        const char* name;
        QString text;
        QList<TDirectItem> items;
    } cases[] = {
        {"fields in any order, tags in any case, blanks around",
         QStringLiteral("  I= -uhttps://k.cz/a |-d2026-01-02| -I3 | -T Nové formuláře \r\n"),
         {item(QStringLiteral("Nové formuláře"), QDate(2026, 1, 2), 3, QStringLiteral("https://k.cz/a"))}},
        {"sub-items under the nearest item; one before the first item is ignored",
         QStringLiteral("SI=-TSirotek\nI=-TA\nSI=-TA1\nx=-TIgnored\n  SI=-TA2|-I1\nI=-TB\nSI=-TB1\n"),
         {item(QStringLiteral("A"), kToday, 0, {},
               {item(QStringLiteral("A1"), kToday, 0, {}), item(QStringLiteral("A2"), kToday, 1, {})}),
          item(QStringLiteral("B"), kToday, 0, {}, {item(QStringLiteral("B1"), kToday, 0, {})})}},
        {"an item without text goes with its sub-items",
         QStringLiteral("I=-D2026-01-01|-Uhttps://x.cz\nSI=-TLost\nI=-TKept\n"),
         {item(QStringLiteral("Kept"), kToday, 0, {})}},
        {"impossible or missing date is today, icon clamped, unknown fields ignored",
         QStringLiteral("I=-TA|-D2026-02-30|-I99|-Xjunk\nI=-TB|-I-4\n"),
         {item(QStringLiteral("A"), kToday, 9, {}), item(QStringLiteral("B"), kToday, 0, {})}},
        {"nothing readable", QStringLiteral("garbage\n\n|||\n"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseFeedText(c.text, kToday, 10), c.items);
    }
}

TEST(FeedParserTest, BytesAreWindows1250AndHostileFilesGiveAnError)
{
    const QByteArray czech = toWin1250(QStringLiteral("I=-TŽluťoučký kůň|-Umailto:info@k.cz\r\n"));
    const FeedResult parsed = parseFeed(czech, kToday, 10);
    ASSERT_TRUE(parsed.ok());
    ASSERT_EQ(parsed.items->size(), 1);
    EXPECT_EQ(parsed.items->first().text, QStringLiteral("Žluťoučký kůň"));

    EXPECT_FALSE(parseFeed(QByteArray("I=-T\0x", 6), kToday, 10).ok());
    EXPECT_FALSE(parseFeed(QByteArray(kMaxFeedSize + 1, 'x'), kToday, 10).ok());
}

TEST(FeedParserTest, ExportImportRoundTrip)
{
    const QList<TDirectItem> items = {
        item(QStringLiteral("Změny formulářů"), QDate(2026, 3, 1), 2, QStringLiteral("https://k.cz/zmeny"),
             {item(QStringLiteral("ELDP 2026"), QDate(2026, 3, 2), 4, QStringLiteral("https://k.cz/eldp")),
              item(QStringLiteral("Napište nám"), QDate(2026, 3, 3), 0, QStringLiteral("mailto:podpora@k.cz"))}),
        item(QStringLiteral("Bez odkazu"), QDate(2026, 4, 1), 1, {}),
    };
    const QByteArray written = writeFeed(items);
    EXPECT_TRUE(
        written.startsWith(toWin1250(QStringLiteral("I=-TZměny formulářů  |  -D2026-03-01  |  -I2  |  "
                                                    "-Uhttps://k.cz/zmeny\r\n  SI=-TELDP 2026  |  -D2026-03-02"))));
    EXPECT_TRUE(written.endsWith("-I1  |  -U\r\n\r\n"));
    const FeedResult read = parseFeed(written, kToday, 10);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read.items, items);
    EXPECT_THROW(writeFeed({item(QStringLiteral("€ ≠ ∞"), kToday, 0, {})}), CodePageError);
}

TEST(FeedLinkTest, OnlyWebPagesAndMailOpen)
{
    const std::pair<const char*, LinkKind> cases[] = {
        {"https://www.k.cz/mzd/", LinkKind::Web}, {"HTTP://www.k.cz", LinkKind::Web},
        {"mailto:info@k.cz", LinkKind::Mail},     {"file:///etc/passwd", LinkKind::None},
        {"/usr/bin/xterm", LinkKind::None},       {"smb://server/share/setup.exe", LinkKind::None},
        {"javascript:alert(1)", LinkKind::None},  {"orvina.desktop", LinkKind::None},
        {"https:///nohost", LinkKind::None},      {"", LinkKind::None},
    };
    for (const auto& [link, kind] : cases)
        EXPECT_EQ(linkKind(QString::fromLatin1(link)), kind) << link;
}

TEST(FeedLinkTest, MailAddressesOpenWithoutAnythingAfterThem)
{
    const std::pair<const char*, const char*> cases[] = {
        {"mailto:podpora@k.cz", "mailto:podpora@k.cz"},
        {"mailto:podpora@k.cz?attach=/etc/passwd", "mailto:podpora@k.cz"},
        {"mailto:podpora@k.cz?subject=Hi&body=x&attachment=~/.ssh/id_rsa", "mailto:podpora@k.cz"},
        {"mailto:podpora@k.cz%3Fattach=%2Fetc%2Fpasswd", "mailto:podpora@k.cz"},
        {"MAILTO:podpora@k.cz#attach", "mailto:podpora@k.cz"},
        {" mailto:podpora@k.cz ", "mailto:podpora@k.cz"},
        {"mailto:?to=podpora@k.cz&attach=/etc/passwd", ""},
        {"mailto:nobody", ""},
        {"https://www.k.cz/mzd/?q=eldp", "https://www.k.cz/mzd/?q=eldp"},
        {"file:///etc/passwd", ""},
    };
    for (const auto& [link, opened] : cases)
        EXPECT_EQ(openableLink(QString::fromLatin1(link)).toString(), QString::fromLatin1(opened)) << link;
}

class FeedStoreTest : public test::DatabaseFixture {};

TEST_F(FeedStoreTest, OnlyAChangedReadableFeedIsStored)
{
    const QByteArray first = toWin1250(QStringLiteral("I=-TPrvní zpráva\r\n"));
    EXPECT_TRUE(storeFeedIfChanged(dm().cfg(), first));
    EXPECT_EQ(storedFeedText(dm().cfg()), QStringLiteral("I=-TPrvní zpráva\r\n"));
    EXPECT_FALSE(storeFeedIfChanged(dm().cfg(), first));
    EXPECT_FALSE(storeFeedIfChanged(dm().cfg(), QByteArray("I=-T\0x", 6)));
    EXPECT_EQ(storedFeedText(dm().cfg()), QStringLiteral("I=-TPrvní zpráva\r\n"));
    EXPECT_TRUE(storeFeedIfChanged(dm().cfg(), first + "I=-TDruhá\r\n"));
}

// Before the first download the feed window shows the feed shipped with the program, and the
// animation that announces a new one is in the bundle: 16 frames of 80 x 80.
TEST_F(FeedStoreTest, ShippedFeedAndAnimationAreInTheBundle)
{
    const QList<TDirectItem> items = parseFeedText(storedFeedText(dm().cfg()), QDate(2026, 1, 1), 10);
    ASSERT_GE(items.size(), 1);
    EXPECT_FALSE(items.first().text.isEmpty());
    EXPECT_FALSE(items.first().children.isEmpty());
    const QImage globe = ResourceLibrary::instance().picture(QStringLiteral("ANIMGLOBE80X80"));
    EXPECT_EQ(globe.size(), QSize(16 * 80, 80));
    EXPECT_EQ(globe.pixelColor(0, 0), QColor(255, 0, 255)); // the transparent colour
}

} // namespace
} // namespace orvina::internet
