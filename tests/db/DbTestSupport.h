#pragma once
// An embedded database of the template in a private data folder, for the database tests.
#include "common/TestSupport.h"
#include "db/DbConnect.h"
#include "platform/AppFolders.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"
#include "platform/ScriptedInteraction.h"
#include "platform/StartupLog.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <memory>

namespace orvina::test {

inline void loadBundle()
{
    TKelvora::instance().setProductKey(QStringLiteral("Orvina"));
    auto& library = ResourceLibrary::instance();
    if (!library.isLoaded()) {
        const QString bundle = buildDir() + QStringLiteral("/bin/ovres.rcc");
        library.load(bundle, ResourceLibrary::versionOfBundle(bundle));
    }
}

inline void setSetting(const QString& key, const QVariant& value)
{
    std::unique_ptr<QSettings> settings(newAppSettings());
    if (value.isValid())
        settings->setValue(key, value);
    else
        settings->remove(key);
    settings->sync();
}

// Statements run in their own committed transaction.
inline void exec(db::Attachment& attachment, const QString& sql)
{
    db::Transaction transaction(attachment, db::TransactionKind::ReadWrite);
    db::Query query(transaction, sql);
    query.execute();
    transaction.commit();
}

// The administrator password of the local test server (tests/db/firebird-test.env).
inline QString testAdminPassword()
{
    QFile file(sourceDir() + QStringLiteral("/tests/db/firebird-test.env"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QStringLiteral("ORVINA_FB_ADMIN_PASSWORD=")))
            return line.section(QLatin1Char('='), 1);
    }
    return {};
}

// A database user of the program for one test on the shared test server, named in the settings
// in place of "SA": a test that changes its password never disturbs another test or checkout.
class ServerUserScope {
public:
    ServerUserScope(const QString& adminPassword, bool create)
        : m_admin(adminPassword),
          m_name(QStringLiteral("ORVT_%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_count))
    {
        remove();
        if (create) {
            db::Service service({QStringLiteral("127.0.0.1"), QStringLiteral("SYSDBA"), m_admin});
            service.addUser(m_name, db::settings::kDbPasswordDefault);
        }
        setSetting(db::settings::kDbUser, m_name);
    }
    ~ServerUserScope()
    {
        remove();
        setSetting(db::settings::kDbUser, {});
    }
    ServerUserScope(const ServerUserScope&) = delete;
    ServerUserScope& operator=(const ServerUserScope&) = delete;
    const QString& name() const { return m_name; }

private:
    void remove()
    {
        try {
            db::Service service({QStringLiteral("127.0.0.1"), QStringLiteral("SYSDBA"), m_admin});
            if (service.userExists(m_name))
                service.deleteUser(m_name);
        } catch (const db::FbError&) {
        }
    }
    static inline int s_count = 0;
    QString m_admin;
    QString m_name;
};

// The first value of a one-column select, empty when there is no row.
inline QString readText(db::Attachment& attachment, const QString& sql)
{
    db::Transaction transaction(attachment, db::TransactionKind::ReadOnly);
    db::Query query(transaction, sql);
    query.execute();
    return query.next() ? query.value(0).toString() : QString();
}

// A program of Firebird's own on the PATH (gbak, isql-fb).
inline QString tool(const QString& name)
{
    const QString path = QStandardPaths::findExecutable(name);
    EXPECT_FALSE(path.isEmpty()) << name.toStdString();
    return path;
}

inline QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Everything in a folder, hidden leftovers included, sorted.
inline QStringList entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A cabinet archive holding one file, stored without compression (the format is simple enough).
inline void writeCab(const QString& cabPath, const QString& filePath)
{
    QFile in(filePath);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray data = in.readAll();
    const QByteArray name = QFileInfo(filePath).fileName().toLatin1() + '\0';
    QByteArray out;
    auto u16 = [&out](quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
    auto u32 = [&](quint32 v) {
        u16(quint16(v & 0xffff));
        u16(quint16(v >> 16));
    };
    const int blocks = int((data.size() + 32767) / 32768);
    const quint32 dataStart = 36 + 8 + 16 + quint32(name.size());
    const quint32 total = dataStart + quint32(blocks) * 8 + quint32(data.size());
    out.append("MSCF");
    u32(0), u32(total), u32(0), u32(36 + 8), u32(0);
    out.append(char(3)).append(char(1));
    u16(1), u16(1), u16(0), u16(0), u16(0);
    u32(dataStart), u16(quint16(blocks)), u16(0); // the folder, no compression
    u32(quint32(data.size())), u32(0), u16(0), u16(0x3721), u16(0), u16(0x20);
    out.append(name);
    for (qsizetype offset = 0; offset < data.size(); offset += 32768) {
        const QByteArray block = data.mid(offset, 32768);
        u32(0), u16(quint16(block.size())), u16(quint16(block.size()));
        out.append(block);
    }
    QFile cab(cabPath);
    ASSERT_TRUE(cab.open(QIODevice::WriteOnly));
    cab.write(out);
}

class EmbeddedDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadBundle();
        ASSERT_TRUE(m_data.isValid());
        setSetting(db::settings::kConnection, {});
        setSetting(db::settings::kDatabasePath, m_data.path());
        StartupLog::instance().setActive(true);
        StartupLog::instance().clear();
    }
    void TearDown() override { m_connection.Close(); }

    // A fresh database from the template, opened.
    void createAndOpen()
    {
        ASSERT_EQ(m_connection.CreateDatabase(), QStringLiteral("OK")) << m_script.lastMessageText().toStdString();
        ASSERT_EQ(m_connection.Open(), QStringLiteral("OK"));
    }
    QString dataPath(const QString& name) const { return m_data.path() + QLatin1Char('/') + name; }
    QStringList logTitles() const
    {
        QStringList titles;
        for (const auto& entry : StartupLog::instance().entries())
            titles << entry.title;
        return titles;
    }

    ScopedScriptedInteraction m_script;
    QTemporaryDir m_data;
    db::TDbConnection m_connection;
};

} // namespace orvina::test
