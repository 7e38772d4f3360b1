#include "platform/Kelvora.h"

#include "platform/PrivateFiles.h"

#include <QSettings>

namespace orvina {

TKelvora& TKelvora::instance()
{
    static TKelvora identity;
    return identity;
}

TKelvora::TKelvora()
{
    setProductKey(QStringLiteral("Common"));
}

void TKelvora::setProductKey(const QString& key)
{
    m_productKey = key;
    m_title = key + QStringLiteral(" 2007");
}

QSettings* newAppSettings()
{
    auto* settings = new QSettings(QStringLiteral("Kelvora"), TKelvora::instance().productKey());
#ifdef Q_OS_UNIX
    // The file holds the database password: it exists owner-only before the first value is
    // written, and a file made by an older build is tightened.
    PrivateFiles::ensurePrivateFile(settings->fileName());
#endif
    return settings;
}

} // namespace orvina
