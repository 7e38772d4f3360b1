#include "submission/PodaniSave.h"

#include "core/Clock.h"
#include "core/Zlib.h"
#include "datamodule/CfgTree.h"
#include "datamodule/DataModule.h"
#include "db/Fb.h"
#include "platform/ErrorReport.h"
#include "platform/Interaction.h"
#include "records/Soubor.h"
#include "submission/Texts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace orvina {

namespace {

const QString kMruNode = QStringLiteral("LastUsed\\MRU");
const QString kMruKey = QStringLiteral("SubmissionDir");

class SaveError : public std::runtime_error {
public:
    explicit SaveError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

} // namespace

QString SubmissionNamePart(const QString& nazevorg)
{
    QString name = nazevorg;
    name.remove(QRegularExpression(QStringLiteral("[\"*/:<>?\\\\|]")));
    while (name.size() >= 2 && name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name;
}

QString ProposedSubmissionFileName(int agenda, const QString& nazevorg)
{
    return texts::kSaveFileName.arg(FormName(agenda), SubmissionNamePart(nazevorg));
}

qint64 KilobytesRoundedUp(qint64 bytes)
{
    return (bytes + 1023) / 1024;
}

void WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // A short write (a full disk, a size limit) can pass the write and the commit as success, so the
    // written size is checked before the file replaces the earlier one.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        file.size() != bytes.size()) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : QString();
        file.cancelWriting();
        throw SaveError(reason.isEmpty() ? texts::kSaveWriteError.arg(QDir::toNativeSeparators(path))
                                         : texts::kSaveWriteError.arg(QDir::toNativeSeparators(path)) +
                                               QStringLiteral("\r") + reason);
    }
    if (!file.commit())
        throw SaveError(texts::kSaveWriteError.arg(QDir::toNativeSeparators(path)) + QStringLiteral("\r") +
                        file.errorString());
}

bool ConfirmOverwrite(const QString& path)
{
    return !QFileInfo::exists(path) ||
           interaction().message({MessageKind::Warning, texts::kSaveOverwrite.arg(QDir::toNativeSeparators(path)),
                                  texts::kSaveOverwriteCaption, Buttons::YesNo, Answer::No}) == Answer::Yes;
}

QString ChooseSubmissionTarget(const TSoubor& soubor, const TFirma& firma, TDataCfgTree& cfg)
{
    TDataCfg mru(cfg, kMruNode);
    QString path = interaction().chooseSaveFile({QString(), mru.ReadString(kMruKey), texts::kSaveFilter,
                                                 ProposedSubmissionFileName(soubor.typ, firma.nazevorg)});
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xml");
    if (!ConfirmOverwrite(path))
        return {};
    mru.WriteString(kMruKey, QFileInfo(path).absolutePath());
    return path;
}

SubmissionSaveResult SaveSubmissionToFile(TSoubor& soubor, const QString& path, const QString& dataFolder,
                                          db::Attachment& database)
{
    SubmissionSaveResult result;
    result.path = path;
    try {
        // The mark is written first and committed only after the whole file is on the disk; the
        // condition keeps a file that was sent or locked meanwhile (on any workstation) as it is.
        db::Transaction transaction(database, db::TransactionKind::ReadWrite);
        db::Query mark(transaction, QStringLiteral("update soubory set stav = 1, odeslano = :odeslano, corrid = null "
                                                   "where id = :id and coalesce(stav, 0) in (0, 1)"));
        mark.setParam(QStringLiteral("odeslano"), Clock::now());
        mark.setParam(QStringLiteral("id"), soubor.id);
        mark.execute();
        if (mark.rowsAffected() == 0) {
            transaction.rollback();
            soubor.Refresh(database); // the message names the state the file has now
            throw SaveError(texts::kHandOverForbidden.arg(soubor.nazev(), soubor.StateText()));
        }
        db::Query query(transaction,
                        QStringLiteral("select submission, submission_cnt, submission_zip from submissions where "
                                       "soubor = :id"));
        query.setParam(QStringLiteral("id"), soubor.id);
        query.execute();
        if (!query.next() || query.value(0).isNull())
            throw SaveError(texts::kGenBadXml);
        // A row may hold the envelope compressed (zlib); the file always gets the envelope itself.
        const QByteArray envelope =
            query.value(2).toInt() != 0 ? zlibDecompress(query.value(0).toByteArray()) : query.value(0).toByteArray();
        if (envelope.isEmpty())
            throw SaveError(texts::kGenBadXml);
        result.count = query.value(1).toInt();
        query.close();
        WriteWholeFile(path, envelope);
        result.size = envelope.size();
        transaction.commit();
        // Stale copies of a portal answer.
        for (const QString& stale : {QStringLiteral("response.xml"), QStringLiteral("response.html")})
            QFile::remove(QDir(dataFolder).filePath(stale));
        try {
            soubor.Refresh(database);
        } catch (const std::exception&) {
            // Stored; the record is read again when the file is shown next.
        }
        soubor.responseCode = 0;
        soubor.hasResponse = false;
        result.ok = true;
        result.message = texts::kSaveDone.arg(QDir::toNativeSeparators(path));
        result.sizeLine = texts::kSaveSize.arg(KilobytesRoundedUp(result.size)).arg(result.count);
    } catch (const std::exception& e) {
        result.ok = false;
        result.message = texts::kSaveFailed.arg(errorText(e));
        result.sizeLine.clear();
    }
    return result;
}

} // namespace orvina
