/*
 * Runs the gateway simulator script as a child process and talks to it through libcurl. For HTTPS,
 * start first has a shell script make a test CA and server certificate in a temporary directory.
 * It then launches python3 on port 0 and reads stdout until a LISTENING line gives the base URL.
 * post and get share one libcurl exchange that trusts that directory's ca.crt for HTTPS, and
 * requests and setScenario use them against the control end points. start must succeed first,
 * since every URL begins with the base URL; the destructor stops the process.
 */
#include "portal/GatewaySimulator.h"

#include "common/TestSupport.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <curl/curl.h>
#include <mutex>

namespace orvina::test {

namespace {

QString toolDir()
{
    return sourceDir() + QStringLiteral("/tests/tools/gateway-sim");
}

// libcurl write callback: appends each chunk to the QByteArray given as WRITEDATA and returns the
// full count, since any other count makes curl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

HttpAnswer exchange(const QString& url, const QByteArray* body, const QString& caFile, long timeoutMs)
{
    // curl_global_init runs once per process, even when several threads post at the same time.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    HttpAnswer answer;
    CURL* curl = curl_easy_init();
    if (!curl) {
        answer.curlCode = CURLE_FAILED_INIT;
        return answer;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toUtf8();
    const QByteArray ca = caFile.toLocal8Bit();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/xml");
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    // Proxy settings in the environment must not reroute requests meant for the local simulator.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    // Full verification: an HTTPS exchange succeeds only if the certificate chains to the given CA
    // and names the host.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    if (body) {
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // curl does not copy CURLOPT_POSTFIELDS, so the body must stay alive until
        // curl_easy_perform returns; the caller's reference covers that.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    }
    const CURLcode code = curl_easy_perform(curl);
    answer.curlCode = code;
    answer.curlError = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
    // Status stays 0 when no response arrived, as on a timeout.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

} // namespace

GatewaySimulator::GatewaySimulator(Scheme scheme, const QString& defaultScenario)
    : m_scheme(scheme), m_defaultScenario(defaultScenario)
{
}

GatewaySimulator::~GatewaySimulator()
{
    stop();
}

bool GatewaySimulator::start(QString* error)
{
    // Port 0 lets the simulator choose its own port; the address comes back on the LISTENING line
    // read below.
    QStringList arguments = {toolDir() + QStringLiteral("/gateway_sim.py"), QStringLiteral("--port"),
                             QStringLiteral("0"), QStringLiteral("--exit-with-parent")};
    if (m_scheme == Scheme::Https) {
        QProcess ca;
        // After the script runs, the code below expects server.crt and server.key in the temporary
        // directory, and post and get expect ca.crt there.
        ca.start(QStringLiteral("bash"), {toolDir() + QStringLiteral("/make-test-ca.sh"), m_dir.path()});
        if (!ca.waitForFinished(60000) || ca.exitCode() != 0) {
            *error = QStringLiteral("make-test-ca.sh failed: ") + QString::fromLocal8Bit(ca.readAllStandardError());
            return false;
        }
        arguments << QStringLiteral("--tls-cert") << m_dir.filePath(QStringLiteral("server.crt"))
                  << QStringLiteral("--tls-key") << m_dir.filePath(QStringLiteral("server.key"));
    }
    if (!m_defaultScenario.isEmpty())
        arguments << QStringLiteral("--scenario") << m_defaultScenario;
    // stdout is kept apart so that only its lines are searched for LISTENING; stderr is added to
    // the error text.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral(ORVINA_PYTHON3), arguments);
    if (!m_process.waitForStarted(20000)) {
        *error = QStringLiteral("python3 did not start: ") + m_process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(30000);
    QByteArray out;
    while (!deadline.hasExpired()) {
        // Waits only when no whole line is buffered; if no new data comes before the 30 s
        // deadline, the search ends.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("LISTENING ")) {
                // "LISTENING " has 10 characters, so a line LISTENING <url> leaves <url>.
                m_baseUrl = QString::fromUtf8(line.mid(10));
                return true;
            }
            out += line + '\n';
        }
    }
    *error = QStringLiteral("the simulator did not start listening: ") + QString::fromUtf8(out) +
             QString::fromLocal8Bit(m_process.readAllStandardError());
    return false;
}

void GatewaySimulator::stop()
{
    // Does nothing once the process has ended, so stop and the destructor can both call it.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks the process to end, and kills it if it has not ended within 10 s.
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

HttpAnswer GatewaySimulator::post(const QString& url, const QByteArray& body, long timeoutMs) const
{
    return exchange(url, &body, m_scheme == Scheme::Https ? m_dir.filePath(QStringLiteral("ca.crt")) : QString(),
                    timeoutMs);
}

HttpAnswer GatewaySimulator::get(const QString& url) const
{
    return exchange(url, nullptr, m_scheme == Scheme::Https ? m_dir.filePath(QStringLiteral("ca.crt")) : QString(),
                    20000);
}

QString GatewaySimulator::caFile() const
{
    return m_scheme == Scheme::Https ? m_dir.filePath(QStringLiteral("ca.crt")) : QString();
}

QJsonArray GatewaySimulator::requests() const
{
    const HttpAnswer answer = get(m_baseUrl + QStringLiteral("/control/requests"));
    // An answer that is not a JSON array, such as an empty body after a failed request, gives an
    // empty array.
    return QJsonDocument::fromJson(answer.body).array();
}

bool GatewaySimulator::setScenario(const QString& sender, const QString& scenario) const
{
    const QJsonObject request{{QStringLiteral("sender"), sender}, {QStringLiteral("scenario"), scenario}};
    const HttpAnswer answer =
        post(m_baseUrl + QStringLiteral("/control/scenario"), QJsonDocument(request).toJson(QJsonDocument::Compact));
    return answer.curlCode == CURLE_OK && answer.status == 200;
}

} // namespace orvina::test
