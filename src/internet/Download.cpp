/*
 * Downloads an update package into a ".part" file next to its target. Each body chunk goes through
 * a size check, the file write and a SHA-256 hash, then the result is sorted into one
 * DownloadOutcome kind. Only an Ok result is renamed to the target path, and every other outcome
 * deletes the partial file. run blocks until done; abort may be set from another thread, and
 * onProgress is called on the running one. message turns an outcome into the user's text.
 */
#include "internet/Download.h"

#include "db/DbConnect.h"
#include "internet/Texts.h"
#include "portal/HttpExchange.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QUrl>

namespace orvina::internet {

QString DownloadOutcome::message(const TVersionInfo& info) const
{
    // The name is only used by the size and hash texts.
    const QString name = packageFileName(info.URL);
    switch (kind) {
    case Kind::Ok:
        return {};
    case Kind::Aborted:
        return texts::kDownloadAborted;
    case Kind::HttpError:
        return db::formatText(texts::kDownloadError, {QString::number(status), info.URL});
    case Kind::NetworkError:
        // The transport's error text is appended after "\r", the line break these texts use.
        return db::formatText(texts::kDownloadError, {QString::number(status), info.URL}) + QLatin1Char('\r') + error;
    case Kind::TlsError:
        return db::formatText(texts::kDownloadTls, {QUrl(info.URL).host()}) + QLatin1Char('\r') + error;
    case Kind::SizeMismatch:
        return db::formatText(texts::kDownloadSizeMismatch,
                              {name, QString::number(received), QString::number(info.Size)});
    case Kind::HashMismatch:
        return db::formatText(texts::kDownloadHashMismatch, {name});
    case Kind::WriteError:
        return db::formatText(texts::kDownloadWriteError, {error});
    }
    return {};
}

TDownload::TDownload(TVersionInfo info, WebSettings settings, QString folder)
    : m_info(std::move(info)), m_settings(std::move(settings)), m_folder(std::move(folder))
{
}

QString TDownload::targetPath() const
{
    return QDir(m_folder).filePath(packageFileName(m_info.URL));
}

DownloadOutcome TDownload::run()
{
    using Kind = DownloadOutcome::Kind;
    DownloadOutcome outcome;
    const QString target = targetPath();
    // The ".part" suffix keeps an unverified file from ever sitting at the target path.
    QFile part(target + QStringLiteral(".part"));
    // Returns with kind still at its default and the text in error, before any file is opened.
    if (!isSecureUrl(m_info.URL)) {
        outcome.error = db::formatText(texts::kInsecureAddress, {m_info.URL});
        return outcome;
    }
    // Truncate discards anything left from an earlier attempt; the file is readable and writable
    // by its owner only.
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        outcome.kind = Kind::WriteError;
        outcome.error = part.errorString();
        return outcome;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool tooLong = false;
    bool writeFailed = false;

    portal::HttpRequest request;
    request.method = portal::HttpRequest::Method::Get;
    request.url = m_info.URL;
    request.idleTimeoutMs = m_settings.idleTimeoutMs;
    request.caFile = m_settings.caFile;
    request.proxy = m_settings.proxy;
    portal::HttpExchange exchange;
    // The exchange reads the same atomic flag another thread may set.
    exchange.abortFlag = &abort;
    exchange.bodySink = [&](const char* data, qint64 size) {
        // More than published is never what was published: stop at once.
        if (outcome.received + size > m_info.Size) {
            tooLong = true;
            // The refused chunk is still counted, so the size text shows the excess. Example: Size
            // 1000, 900 received, a 200-byte chunk gives received 1100 and tooLong.
            outcome.received += size;
            return false;
        }
        if (part.write(data, size) != size) {
            writeFailed = true;
            return false;
        }
        // Only bytes that reached the file are hashed, so the hash describes exactly the file's
        // content.
        hash.addData(QByteArrayView(data, size));
        outcome.received += size;
        if (onProgress)
            onProgress(outcome.received);
        return true;
    };
    const portal::HttpResult result = exchange.perform(request);
    outcome.status = result.status;
    // A write failure reports the file's error rather than the transfer's.
    outcome.error = writeFailed ? part.errorString() : result.errorText;
    // Flushing before close lets a failing last write still count as WriteError.
    const bool flushed = part.flush();
    part.close();

    // The first matching case wins: an abort hides every other failure, and a body cut off for
    // length is SizeMismatch even though the transfer then fails.
    if (result.aborted || abort.load())
        outcome.kind = Kind::Aborted;
    else if (writeFailed || !flushed)
        outcome.kind = Kind::WriteError;
    else if (tooLong)
        outcome.kind = Kind::SizeMismatch;
    else if (result.tlsFailure)
        outcome.kind = Kind::TlsError;
    else if (!result.ok())
        outcome.kind = Kind::NetworkError;
    else if (result.status != 200)
        outcome.kind = Kind::HttpError;
    else if (outcome.received != m_info.Size)
        outcome.kind = Kind::SizeMismatch;
    else if (hash.result() != m_info.SHA256)
        outcome.kind = Kind::HashMismatch;
    else
        outcome.kind = Kind::Ok;

    if (outcome.kind != Kind::Ok) {
        part.remove();
        return outcome;
    }
    // QFile::rename does not overwrite an existing file, so an older package at the target is
    // removed first.
    QFile::remove(target);
    if (!part.rename(target)) {
        outcome.kind = Kind::WriteError;
        outcome.error = part.errorString();
        // A package that cannot be moved into place is not left behind as ".part" either.
        part.remove();
        return outcome;
    }
    outcome.path = target;
    return outcome;
}

} // namespace orvina::internet
