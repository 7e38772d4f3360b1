#include "internet/DirectStore.h"

#include "core/CodePage.h"
#include "datamodule/CfgTree.h"
#include "platform/ResourceLibrary.h"

namespace orvina::internet {

QString storedFeedText(TDataCfgTree& tree)
{
    const QString stored = tree.ReadString(kDirectData, QString());
    if (!stored.isEmpty())
        return stored;
    return ResourceLibrary::instance().rawText(QStringLiteral("orvina_dir"));
}

bool storeFeedIfChanged(TDataCfgTree& tree, const QByteArray& fetched)
{
    // What would not load as a feed does not replace the one that does.
    if (!parseFeed(fetched, QDate::currentDate(), 1).ok())
        return false;
    const QString text = fromWin1250(fetched);
    if (text == tree.ReadString(kDirectData, QString()))
        return false;
    // Kept as text: the database holds it in its own code page, whatever the connection's.
    tree.WriteStream(kDirectData, text.toUtf8());
    return true;
}

TWebDirect::TWebDirect(QString url, WebSettings settings) : m_url(std::move(url)), m_settings(std::move(settings))
{
}

WebAnswer TWebDirect::fetch(std::atomic<bool>* abort) const
{
    return webGet(m_url, m_settings, abort, kMaxFeedSize);
}

} // namespace orvina::internet
