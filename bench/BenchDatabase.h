#pragma once
// The setting of every benchmark: a private home, the resource bundle beside the programs and a
// fresh embedded database.
#include "core/BuildInfo.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace orvina::bench {

// Before the application object: settings and data go below the temporary home.
inline void useHome(const QTemporaryDir& home)
{
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
}

// The data module with an open new database; none (after a message) when it cannot be made.
inline std::unique_ptr<TDM> openDatabase()
{
    TKelvora::instance().setProductKey(QStringLiteral("Orvina"));
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    if (ResourceLibrary::instance().load(bin + QStringLiteral("/ovres.rcc"), QString::fromLatin1(build::kMajorMinor)) !=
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
