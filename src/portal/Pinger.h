#pragma once
// The connection test of the Internet settings: a HEAD request with a 10 s limit to the portal's public
// page and, when that does not answer 200, to the product's page, through the proxy being set up.
#include "portal/ProxySettings.h"

#include <QStringList>
#include <QThread>

namespace orvina::portal {

struct PingResult {
    int code = -1;        // HTTP status of the last request; -1 when it got no answer
    int milliseconds = 0; // of the last request
};

class TPinger : public QThread {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 10000;

    TPinger(const QStringList& addresses, const TProxySettings& proxy, const QString& caFile = QString(),
            QObject* parent = nullptr);

    // On the calling thread: the addresses in order until one answers 200.
    static PingResult Ping(const QStringList& addresses, const TProxySettings& proxy,
                           const QString& caFile = QString());

signals:
    void Finished(int code, int milliseconds);

protected:
    void run() override;

private:
    QStringList m_addresses;
    TProxySettings m_proxy;
    QString m_caFile;
};

} // namespace orvina::portal
