/*
 * Holds a file's stored submission and the portal's response as raw bytes, each with a flag
 * telling whether those bytes are zlib-compressed. Load fills the fields from the file's row in
 * submissions. The text getters decompress when flagged and decode UTF-8. The setters encode UTF-8
 * and compress according to the flag as it stands, so the flag must be set before the matching
 * setter is called.
 */
#include "records/Podani.h"

#include "core/Zlib.h"
#include "db/Fb.h"

#include <QIODevice>

namespace orvina {

QByteArray TPodani::compress(const QByteArray& data)
{
    return zlibCompress(data);
}

QByteArray TPodani::decompress(const QByteArray& data)
{
    return zlibDecompress(data);
}

void TPodani::Load(db::Attachment& database)
{
    try {
        db::Transaction transaction(database, db::TransactionKind::ReadOnly);
        db::Query query(transaction, QStringLiteral("select submission, submission_cnt, submission_zip, response_code, "
                                                    "response_zip, response from submissions where soubor = :id"));
        query.setParam(QStringLiteral("id"), soubor);
        query.execute();
        // With no row, every field keeps the value it had before the call.
        if (!query.next())
            return;
        submission = query.value(QStringLiteral("submission")).toByteArray();
        submissionCount = query.value(QStringLiteral("submission_cnt")).toInt();
        submissionZip = query.value(QStringLiteral("submission_zip")).toInt() != 0;
        responseCode = query.value(QStringLiteral("response_code")).toInt();
        responseZip = query.value(QStringLiteral("response_zip")).toInt() != 0;
        response = query.value(QStringLiteral("response")).toByteArray();
    } catch (const db::FbError&) {
        // What was read so far stays.
    }
}

namespace {
QString textOf(const QByteArray& bytes, bool zipped)
{
    return QString::fromUtf8(zipped ? TPodani::decompress(bytes) : bytes);
}
} // namespace

QString TPodani::GetSubmissionText() const
{
    return textOf(submission, submissionZip);
}
QString TPodani::GetResponseText() const
{
    return textOf(response, responseZip);
}

void TPodani::SetSubmissionText(const QString& text)
{
    submission = submissionZip ? compress(text.toUtf8()) : text.toUtf8();
}

void TPodani::SetResponseText(const QString& text)
{
    response = responseZip ? compress(text.toUtf8()) : text.toUtf8();
}

bool TPodani::SaveResponseTo(QIODevice& file) const
{
    // The device gets the plain bytes, and the result is true only when every byte was written.
    const QByteArray bytes = responseZip ? decompress(response) : response;
    return file.write(bytes) == bytes.size();
}

} // namespace orvina
