/*
 * Wraps a connection to the Firebird services manager and runs its actions. The constructor
 * attaches with a user name, an optional password and role, and a connect timeout; the destructor
 * detaches. Each action builds a start block, hands it to start, and then reads the answers
 * through ask, which checks for a stop request before every query on the same handle. Backup
 * streams the server's output into a local file through receiveOutput. Restore feeds a local file
 * to the server's input through sendInput and scans the verbose log for gbak's closing line. The
 * user calls start a security action, and userExists also parses the returned user list.
 */
#include "db/FbApi.h"
#include "db/Texts.h"

#include <QFile>
#include <utility>

using namespace Firebird;

namespace orvina::db {

using namespace fb;

namespace {

// Seconds a services connect waits for the server to answer (the server checks, backup, restore).
constexpr int kServiceConnectTimeout = 15;

// Asks the service for the items (sending the given ones first); the answer fills the buffer.
void ask(IService* service, const unsigned char* items, unsigned count, unsigned char* buffer, unsigned size,
         const std::vector<unsigned char>& send = {})
{
    // A stop request is checked before every query, so the polling loops in sendInput and
    // receiveOutput get a chance to end between round trips.
    throwIfStopRequested();
    checked([&](auto* st) {
        // An empty send block goes out as a null pointer with length zero rather than as the data
        // pointer of an empty vector.
        service->query(st, static_cast<unsigned>(send.size()), send.empty() ? nullptr : send.data(), count, items, size,
                       buffer);
    });
}

} // namespace

Service::Service(const ServiceParams& params)
{
    // The user name is always sent; the password and role are added only when non-empty.
    Xpb spb(IXpbBuilder::SPB_ATTACH);
    spb.text(isc_spb_user_name, params.user);
    if (!params.password.isEmpty())
        spb.text(isc_spb_password, params.password);
    if (!params.role.isEmpty())
        spb.text(isc_spb_sql_role_name, params.role);
    // A server that takes the connection and never answers ends the attach, as for databases.
    spb.integer(isc_spb_connect_timeout, kServiceConnectTimeout);
    const auto bytes = spb.bytes();
    // Without a server the local service manager is named; with one, a server "db1" gives
    // "db1:service_mgr".
    const QString name =
        params.server.isEmpty() ? QStringLiteral("service_mgr") : params.server + QStringLiteral(":service_mgr");
    const Owned<IProvider> provider(master()->getDispatcher());
    m_handle = checked([&](auto* st) {
        return provider->attachServiceManager(st, name.toUtf8().constData(), static_cast<unsigned>(bytes.size()),
                                              bytes.data());
    });
}

Service::~Service()
{
    // std::exchange leaves m_handle null before the detach is attempted, so the member never
    // points at a detached service.
    Owned<IService> handle(std::exchange(m_handle, nullptr));
    finishQuietly(handle, [](IService* service, auto* st) { service->detach(st); });
}

QString Service::serverVersion()
{
    const unsigned char items[] = {isc_info_svc_server_version};
    // The buffer is zero-filled, so an empty answer has tag 0 and yields an empty string.
    unsigned char buffer[1024] = {};
    ask(m_handle, items, sizeof items, buffer, sizeof buffer);
    if (buffer[0] != isc_info_svc_server_version)
        return {};
    // The answer is the tag, a two-byte length and the text; a length of 5 reads five bytes
    // starting after those three bytes.
    const int length = vaxInteger(buffer + 1, 2);
    return QString::fromUtf8(reinterpret_cast<const char*>(buffer + 3), length);
}

void Service::start(const std::vector<unsigned char>& spb)
{
    // Only sends the start block; the action's results must then be read by query calls through
    // ask.
    checked([&](auto* st) { m_handle->start(st, static_cast<unsigned>(spb.size()), spb.data()); });
}

void Service::backup(const QString& database, const QString& backupFile, const LineHandler& onLine)
{
    Xpb spb(IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_backup);
    spb.text(isc_spb_dbname, database);
    // Naming "stdout" as the backup file makes the server stream the backup through the service
    // output, which receiveOutput writes into backupFile on this machine.
    spb.text(isc_spb_bkp_file, QStringLiteral("stdout"));
    start(spb.bytes());
    receiveOutput(backupFile, onLine);
}

void Service::restore(const QString& backupFile, const QString& database, int pageSize, bool replace,
                      const LineHandler& onLine)
{
    // The file is checked here because it is read locally and streamed to the server, not opened
    // by the server.
    if (!QFile::exists(backupFile))
        throw FbError(0, 0, QStringLiteral("File \"%1\" not found").arg(backupFile));
    Xpb spb(IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_restore);
    // "stdin" makes the server read the backup from the service input that sendInput supplies.
    spb.text(isc_spb_bkp_file, QStringLiteral("stdin"));
    spb.text(isc_spb_dbname, database);
    // isc_spb_res_replace lets the restore overwrite an existing database; isc_spb_res_create only
    // creates a new one.
    spb.integer(isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
    // A page size of zero or less is not sent, which leaves the choice to the server.
    if (pageSize > 0)
        spb.integer(isc_spb_res_page_size, pageSize);
    // Verbose mode makes the server report its progress lines, which the watcher below scans for
    // the closing line.
    spb.tag(isc_spb_verbose);
    start(spb.bytes());
    // A truncated backup ends the restore early, not always with an error status; only gbak's
    // closing line proves the restore complete.
    bool finished = false;
    // Holds the last non-blank line, so the error can show where the restore stopped.
    QString last;
    // Wraps the caller's handler: every line, blank or not, still reaches onLine.
    const LineHandler watch = [&](const QString& line) {
        if (line.contains(QLatin1String("finishing, closing, and going home")))
            finished = true;
        if (!line.trimmed().isEmpty())
            last = line.trimmed();
        if (onLine)
            onLine(line);
    };
    sendInput(backupFile, watch);
    if (!finished)
        throw FbError(0, 0, texts::kBackupIncomplete.arg(last));
}

// Each query asks for input requests and output lines. When an answer requests bytes, the next
// query sends up to that many bytes of the file as an isc_info_svc_line block. The loop ends when
// an answer carries neither a line nor a request.
void Service::sendInput(const QString& file, const LineHandler& onLine)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        throw FbError(0, 0, input.errorString());
    const unsigned char items[] = {isc_info_svc_stdin, isc_info_svc_line};
    // The answer buffer holds 32000 bytes; output that does not fit is marked truncated and is
    // fetched on the next round.
    std::vector<unsigned char> buffer(32000);
    std::vector<unsigned char> send;
    unsigned requested = 0;
    // The end of the file is told once (an empty block); the engine then reports the damaged
    // backup and ends. Asking again afterwards is a prompt that nothing here can answer.
    int askedAfterEnd = 0;
    bool endSent = false;
    for (;;) {
        send.clear();
        if (requested > 0) {
            // The round that sends the empty block does not count. The next two requests are
            // answered with empty blocks again, and the third throws.
            if (endSent && ++askedAfterEnd > 2)
                throw FbError(0, 0, texts::kBackupIncomplete.arg(QStringLiteral("the service asks for more input")));
            // Reads no more than the server asked for and never more than 32768 bytes, so the size
            // fits the two-byte length below.
            const QByteArray chunk = input.read(std::min<qint64>(requested, 32768));
            // An empty read marks the end of the file; the empty block sent for it tells the
            // server that no more input follows.
            if (chunk.isEmpty())
                endSent = true;
            const auto n = static_cast<unsigned short>(chunk.size());
            send.push_back(isc_info_svc_line);
            // The length goes low byte first: 1000 bytes give 0xE8 then 0x03.
            send.push_back(static_cast<unsigned char>(n & 0xff));
            send.push_back(static_cast<unsigned char>(n >> 8));
            send.insert(send.end(), chunk.begin(), chunk.end());
        }
        try {
            ask(m_handle, items, sizeof items, buffer.data(), static_cast<unsigned>(buffer.size()), send);
        } catch (const FbError& error) {
            // The engine's own words for a backup that ended too early are no help to a clerk.
            if (endSent)
                throw FbError(error.sqlCode(), error.gdsCode(), texts::kBackupIncomplete.arg(error.message()));
            // Errors raised before the end was sent pass through unchanged.
            throw;
        }
        // Cleared so that only a fresh stdin item in this answer causes input to be sent next
        // round.
        requested = 0;
        bool lineSeen = false;
        const unsigned char* p = buffer.data();
        const unsigned char* end = p + buffer.size();
        while (p < end && *p != isc_info_end) {
            const unsigned char item = *p++;
            if (item == isc_info_svc_stdin) {
                // A four-byte count of the input bytes the server wants; zero means it wants none
                // now.
                requested = static_cast<unsigned>(isc_portable_integer(p, 4));
                p += 4;
            } else if (item == isc_info_svc_line) {
                const int length = vaxInteger(p, 2);
                p += 2;
                // Zero-length lines are skipped and do not count as output.
                if (length > 0) {
                    lineSeen = true;
                    if (onLine)
                        onLine(QString::fromUtf8(reinterpret_cast<const char*>(p), length));
                }
                p += length;
            } else if (item == isc_info_truncated || item == isc_info_data_not_ready || item == isc_info_svc_timeout) {
                lineSeen = true;
            } else {
                // An unknown item stops parsing, since its length cannot be known.
                break;
            }
        }
        // The loop ends only when the server neither printed nor asked for anything.
        if (!lineSeen && requested == 0)
            return;
    }
}

// Polls with isc_info_svc_to_eof and appends each returned block of backup bytes to the file. It
// stops when an answer brings no data and no sign that more is pending.
void Service::receiveOutput(const QString& file, const LineHandler& onLine)
{
    // Owner-only from the first byte: a backup holds every person's data.
    QFile output(file);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw FbError(0, 0, output.errorString());
    // isc_info_svc_stdin is asked for as well, so a request for input is seen and raised as an
    // error; a backup has nothing to send.
    const unsigned char items[] = {isc_info_svc_stdin, isc_info_svc_to_eof};
    std::vector<unsigned char> buffer(32000);
    for (;;) {
        ask(m_handle, items, sizeof items, buffer.data(), static_cast<unsigned>(buffer.size()));
        const unsigned char* p = buffer.data();
        const unsigned char* end = p + buffer.size();
        // -1 means no to_eof item was seen. Together with more, it decides whether the loop ends.
        int length = -1;
        bool more = false;
        while (p < end && *p != isc_info_end) {
            const unsigned char item = *p++;
            if (item == isc_info_svc_stdin) {
                if (isc_portable_integer(p, 4) > 0)
                    throw FbError(0, 0, QStringLiteral("The backup service asks for input."));
                p += 4;
            } else if (item == isc_info_svc_to_eof) {
                length = vaxInteger(p, 2);
                p += 2;
                if (length > 0 && output.write(reinterpret_cast<const char*>(p), length) != length)
                    throw FbError(0, 0, output.errorString());
                // onLine gets an empty string per block as a progress tick only, because backup
                // data is binary, not lines.
                if (onLine && length > 0)
                    onLine(QString());
                p += length;
            } else if (item == isc_info_truncated || item == isc_info_data_not_ready) {
                more = true;
            } else {
                break;
            }
        }
        // Stops when no data came in this answer and no truncated or not-ready flag was seen.
        if (length <= 0 && !more)
            break;
    }
    // The flush result is checked so that a failed final write is reported rather than lost on
    // close.
    if (!output.flush())
        throw FbError(0, 0, output.errorString());
    output.close();
}

// Starts display_user for one name and scans the returned list for it. The comparison ignores
// case.
bool Service::userExists(const QString& name)
{
    Xpb spb(IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_display_user);
    spb.text(isc_spb_sec_username, name);
    start(spb.bytes());
    const unsigned char items[] = {isc_info_svc_get_users};
    std::vector<unsigned char> buffer(8192);
    ask(m_handle, items, sizeof items, buffer.data(), static_cast<unsigned>(buffer.size()));
    const unsigned char* p = buffer.data();
    // The answer is the tag, a two-byte total length, and then tagged entries up to that length.
    if (*p != isc_info_svc_get_users)
        return false;
    const int length = vaxInteger(p + 1, 2);
    p += 3;
    const unsigned char* end = p + length;
    while (p < end) {
        const unsigned char tag = *p++;
        // A username entry is a two-byte length followed by the text.
        if (tag == isc_spb_sec_username) {
            const int n = vaxInteger(p, 2);
            const QString user = QString::fromUtf8(reinterpret_cast<const char*>(p + 2), n);
            if (user.compare(name, Qt::CaseInsensitive) == 0)
                return true;
            p += 2 + n;
        } else if (tag == isc_spb_sec_userid || tag == isc_spb_sec_groupid || tag == isc_spb_sec_admin) {
            p += 4;
        } else {
            // Any other entry is skipped as a length-prefixed value.
            p += 2 + vaxInteger(p, 2);
        }
    }
    return false;
}

void Service::addUser(const QString& name, const QString& password)
{
    changeUser(isc_action_svc_add_user, name, password);
}

void Service::setUserPassword(const QString& name, const QString& password)
{
    changeUser(isc_action_svc_modify_user, name, password);
}

void Service::deleteUser(const QString& name)
{
    changeUser(isc_action_svc_delete_user, name, {});
}

// Shared by addUser, setUserPassword and deleteUser. An empty password is not sent, which is how
// deleteUser omits it.
void Service::changeUser(unsigned char action, const QString& name, const QString& password)
{
    Xpb spb(IXpbBuilder::SPB_START);
    spb.tag(action);
    spb.text(isc_spb_sec_username, name);
    if (!password.isEmpty())
        spb.text(isc_spb_sec_password, password);
    start(spb.bytes());
}

} // namespace orvina::db
