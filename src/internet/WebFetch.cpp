/*
 * Sends the https GET requests of the update check and the feed through portal::HttpExchange, and
 * runs such jobs on detached threads. webGet refuses an insecure address before building any
 * request, limits the body through its sink, and combines the transport and HTTP outcomes into one
 * result code. A process-wide shutdown flag serves as the abort flag of every fetch whose caller
 * gives none.
 */
#include "internet/WebFetch.h"

#include "datamodule/CfgTree.h"
#include "datamodule/WebWorkers.h"
#include "db/DbConnect.h"
#include "internet/Texts.h"
#include "internet/VersionFile.h"
#include "platform/TuningSettings.h"
#include "portal/Connection.h"
#include "portal/HttpExchange.h"

#include <thread>

namespace orvina::internet {

WebSettings WebSettings::Read(TDataCfgTree& tree)
{
    WebSettings settings;
    settings.idleTimeoutMs = TuningSettings::current().socketTimeout;
    settings.proxy = portal::TProxySettings::Read(tree);
    settings.caFile = portal::ReadTrustedCaFile(tree);
    return settings;
}

WebAnswer webGet(const QString& url, const WebSettings& settings, std::atomic<bool>* abort, qint64 maxBytes)
{
    WebAnswer answer;
    if (!isSecureUrl(url)) {
        answer.result = -1;
        answer.error = db::formatText(texts::kInsecureAddress, {url});
        return answer;
    }
    portal::HttpRequest request;
    request.method = portal::HttpRequest::Method::Get;
    request.url = url;
    request.idleTimeoutMs = settings.idleTimeoutMs;
    request.caFile = settings.caFile;
    request.proxy = settings.proxy;
    portal::HttpExchange exchange;
    // The caller's flag or the shutdown's, whichever is given.
    exchange.abortFlag = abort ? abort : &webShutdown();
    bool tooLarge = false;
    exchange.bodySink = [&answer, &tooLarge, maxBytes](const char* data, qint64 size) {
        // Returning false stops the transfer as soon as the next chunk would go past maxBytes.
        // With the default 4 MiB, a 5 MiB answer stops there with the too-large text.
        if (answer.body.size() + size > maxBytes) {
            tooLarge = true;
            return false;
        }
        answer.body.append(data, size);
        return true;
    };
    const portal::HttpResult result = exchange.perform(request);
    answer.status = result.status;
    // If shutdown was set during the fetch, the answer counts as aborted even when the caller
    // passed its own flag.
    answer.aborted = result.aborted || webShutdown().load();
    answer.tlsFailure = result.tlsFailure;
    answer.error = tooLarge ? texts::kFeedTooLarge : result.errorText;
    // A transport failure gives minus curl's code, and never more than -1. An HTTP answer gives 1
    // for status 200 and minus the status otherwise; for example, 404 gives -404, which
    // fetchErrorText turns into the not-found text.
    if (!result.ok() || tooLarge)
        answer.result = -std::max(1, result.curlCode);
    else
        answer.result = result.status == 200 ? 1 : -int(result.status);
    // Only a 200 answer keeps its body, so callers never see an error page as content.
    if (!answer.ok())
        answer.body.clear();
    return answer;
}

QString fetchErrorText(int result)
{
    if (result == -404)
        return texts::kNotFound;
    return db::formatText(texts::kFetchFailed, {QString::number(-result)});
}

void startWebWorker(WebWorkers& workers, std::function<void()> job)
{
    workers.started();
    // The thread is detached. Every exception is caught, so workers.finished is always reached and
    // the count that shutdown waits on always drops.
    std::thread([&workers, job = std::move(job)] {
        try {
            job();
        } catch (...) {
            // A background check fails silently.
        }
        workers.finished();
    }).detach();
}

std::atomic<bool>& webShutdown()
{
    static std::atomic<bool> flag{false};
    return flag;
}

} // namespace orvina::internet
