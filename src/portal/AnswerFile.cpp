#include "portal/AnswerFile.h"

#include "platform/AppFolders.h"
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QTemporaryFile>

namespace orvina::portal {

QString WriteAnswerFile(const QByteArray& answer, QString* error, const QString& folder)
{
    const QString target = folder.isEmpty() ? AppFolders::privateRuntimeFolder() : folder;
    // A fixed name in a shared folder could be replaced by another user's link before it is opened.
    QTemporaryFile file(QDir(target).filePath(QStringLiteral("pvs_response-XXXXXX.xml")));
    file.setAutoRemove(false);
    if (!file.open() || file.write(answer) != answer.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        file.remove();
        return {};
    }
    PrivateFiles::restrict(file.fileName());
    return file.fileName();
}

} // namespace orvina::portal
