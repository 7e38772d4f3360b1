#include "internet/StaticHttpsServer.h"

#include "common/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

namespace orvina::test {

QString staticHttpsToolDir()
{
    return sourceDir() + QStringLiteral("/tests/tools/static-https");
}

StaticHttpsServer::StaticHttpsServer() = default;

StaticHttpsServer::~StaticHttpsServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool StaticHttpsServer::start(QString* error)
{
    const QString makeCa = sourceDir() + QStringLiteral("/tests/tools/gateway-sim/make-test-ca.sh");
    for (const char* folder : {"ca", "other"}) {
        QProcess ca;
        ca.start(QStringLiteral("bash"), {makeCa, m_dir.filePath(QLatin1String(folder))});
        if (!ca.waitForFinished(60000) || ca.exitCode() != 0) {
            *error = QStringLiteral("make-test-ca.sh failed: ") + QString::fromLocal8Bit(ca.readAllStandardError());
            return false;
        }
    }
    QDir().mkpath(m_dir.filePath(QStringLiteral("root")));
    m_process.start(QStringLiteral(ORVINA_PYTHON3),
                    {staticHttpsToolDir() + QStringLiteral("/static_https.py"), QStringLiteral("--root"),
                     m_dir.filePath(QStringLiteral("root")), QStringLiteral("--tls-cert"),
                     m_dir.filePath(QStringLiteral("ca/server.crt")), QStringLiteral("--tls-key"),
                     m_dir.filePath(QStringLiteral("ca/server.key")), QStringLiteral("--exit-with-parent")});
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(int(deadline.remainingTime())))
            break;
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("LISTENING ")) {
            m_baseUrl = QString::fromUtf8(line.mid(10));
            return true;
        }
    }
    *error = QStringLiteral("the server did not start: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
    return false;
}

void StaticHttpsServer::put(const QString& name, const QByteArray& content) const
{
    QFile file(m_dir.filePath(QStringLiteral("root/") + name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

} // namespace orvina::test
