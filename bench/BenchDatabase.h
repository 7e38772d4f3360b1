#pragma once
// What the database benchmarks share: a private home for the settings and a fresh database made
// from the template beside the program.
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace orvina::bench {

// Points HOME and the XDG folders at a temporary folder for the life of the object; made before
// the application object.
class PrivateHome {
public:
    PrivateHome()
    {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toUtf8());
    }

private:
    QTemporaryDir m_home;
};

// The data module over a new database; null (with the reason printed) when it cannot be made.
inline std::unique_ptr<TDM> openDatabase()
{
    TKelvora::instance().setProductKey(QStringLiteral("Orvina"));
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    if (ResourceLibrary::instance().load(bin + QStringLiteral("/ovres.rcc"), QStringLiteral("7.0")) !=
        ResourceLibrary::LoadResult::Ok) {
        std::fprintf(stderr, "ovres.rcc not found beside the program\n");
        return nullptr;
    }
    auto dm = std::make_unique<TDM>(CommandLine{}, bin);
    if (dm->connection().CreateDatabase() != QStringLiteral("OK") || dm->connection().Open() != QStringLiteral("OK")) {
        std::fprintf(stderr, "the database could not be made\n");
        return nullptr;
    }
    return dm;
}

} // namespace orvina::bench
