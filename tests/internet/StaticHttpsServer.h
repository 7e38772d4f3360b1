#pragma once
// tests/tools/static-https as a child process: files of a folder over HTTPS with a throw-away CA.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace orvina::test {

class StaticHttpsServer {
public:
    StaticHttpsServer();
    ~StaticHttpsServer();

    // Makes the CA, starts the server and waits until it listens; false with the reason in *error.
    bool start(QString* error);
    void put(const QString& name, const QByteArray& content) const;

    QString url(const QString& name) const { return m_baseUrl + QLatin1Char('/') + name; }
    QString caFile() const { return m_dir.filePath(QStringLiteral("ca/ca.crt")); }
    // A CA that signed nothing the server shows.
    QString otherCaFile() const { return m_dir.filePath(QStringLiteral("other/ca.crt")); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_baseUrl;
};

QString staticHttpsToolDir();

} // namespace orvina::test
