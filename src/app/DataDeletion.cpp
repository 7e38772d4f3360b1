#include "app/DataDeletion.h"

#include "datamodule/Texts.h"
#include "platform/Interaction.h"
#include "platform/Kelvora.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace orvina {

QStringList DataDeletion::ownEntries()
{
    const QString key = TKelvora::instance().productKey();
    return {
        key + QStringLiteral(".*"),       // database, backup, start-up log, database kept aside
        key + QStringLiteral("-*.zip"),   // backups made before a reinstall
        key + QStringLiteral("*_ex.log"), // exception log
        QStringLiteral("bugreport.log"),  QStringLiteral("response.xml"), QStringLiteral("response.html"),
        QStringLiteral("*podani.xml"), // copies of built documents
        QStringLiteral("certs"),       // certificate stores
        QStringLiteral("logs"),        // transfer logs of the sending sessions
    };
}

QStringList DataDeletion::moveToTrash(const QString& dataFolder)
{
    QDir dir(dataFolder);
    QStringList failed;
    // Name filters match regardless of case, as the names were written on other systems too.
    const QFileInfoList all =
        dir.entryInfoList(ownEntries(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& info : all) {
        if (!QFile::moveToTrash(info.absoluteFilePath()))
            failed.append(info.fileName());
    }
    if (dir.exists() && dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        QString folder = QDir::cleanPath(dir.absolutePath());
        if (!QFile::moveToTrash(folder))
            dir.rmdir(folder);
    }
    return failed;
}

bool DataDeletion::askAndDelete(QSettings& settings, const QString& dataFolder)
{
    const Answer answer = interaction().message({MessageKind::Confirmation, texts::kDeleteDataQuestion,
                                                 texts::kDeleteDataCaption.arg(TKelvora::instance().title()),
                                                 Buttons::YesNo, Answer::No});
    if (answer != Answer::Yes)
        return false;
    moveToTrash(dataFolder);
    settings.remove(QStringLiteral("Settings/DatabasePath"));
    settings.sync();
    return true;
}

} // namespace orvina
