#include "platform/Kelvora.h"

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
    return new QSettings(QStringLiteral("Kelvora"), TKelvora::instance().productKey());
}

} // namespace orvina
