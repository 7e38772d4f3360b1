// The information feed as the maker's server or a ".dir" file gives it. A feed that is read must
// come back the same from its written form, and no link of another kind may count as openable.
#include "FuzzInput.h"
#include "internet/DirectFeed.h"

#include <cstdlib>

using namespace orvina;
using namespace orvina::internet;

namespace {

void checkLinks(const QList<TDirectItem>& items)
{
    for (const TDirectItem& item : items) {
        const LinkKind kind = linkKind(item.link);
        const QString link = item.link.trimmed().toLower();
        if (kind == LinkKind::Web && !link.startsWith(QLatin1String("http://")) &&
            !link.startsWith(QLatin1String("https://")))
            abort();
        if (kind == LinkKind::Mail && !link.startsWith(QLatin1String("mailto:")))
            abort();
        checkLinks(item.children);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QDate today(2026, 12, 13);
    const FeedResult feed = parseFeed(fuzz::bytes(data, size), today, 10);
    if (!feed.ok())
        return 0;
    checkLinks(*feed.items);
    const QList<TDirectItem> again = parseFeedText(writeFeedText(*feed.items), today, 10);
    if (again != *feed.items)
        abort();
    return 0;
}
