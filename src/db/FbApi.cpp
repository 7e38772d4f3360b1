/*
 * Starts the Firebird client once per process and supplies the pieces the other database files
 * share: the master and util interfaces, a Status whose check() turns a failed call into an
 * FbError, and parameter buffers made through the client's own builder. FbError::fromStatus reads
 * a status vector into an SQL code, the leading GDS code, every GDS code in the chain and a
 * decoded message. initClientLibrary runs before the master interface is first fetched, registers
 * an exit hook that shuts the engine down, and may point FIREBIRD_LOCK at a private folder. A
 * process-wide atomic flag set by requestStop() makes later work throw a cancellation error, and a
 * registered callback refuses the engine's own shutdown on a signal.
 */
#include "db/FbApi.h"

#include "platform/AppFolders.h"
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <atomic>
#include <ibase.h>
#include <mutex>

using namespace Firebird;

namespace orvina::db {

namespace fb {

IMaster* master()
{
    // Runs before fb_get_master_interface so that the exit hook and any lock folder variable are
    // in place before the client starts; the static then hands the same interface to every later
    // call.
    initClientLibrary();
    static IMaster* instance = fb_get_master_interface();
    return instance;
}

IUtil* util()
{
    return master()->getUtilInterface();
}

Status::Status() : m_status(master()->getStatus()), m_wrapper(m_status)
{
}

Status::~Status()
{
    m_status->dispose();
}

void Status::check()
{
    // The error is read out before init() resets the wrapper, because init() clears the vector it
    // is built from; the reset lets the same Status go on to the next call.
    if (failed()) {
        FbError error = FbError::fromStatus(&m_wrapper);
        m_wrapper.init();
        throw error;
    }
}

// The builder is made through checked(), so a failure throws before the object exists; the
// DisposeObject owner disposes it when the Xpb goes.
Xpb::Xpb(unsigned kind) : m_builder(checked([kind](auto* st) { return util()->getXpbBuilder(st, kind, nullptr, 0); }))
{
}

Xpb& Xpb::tag(unsigned char tag)
{
    checked([&](auto* st) { m_builder->insertTag(st, tag); });
    return *this;
}

Xpb& Xpb::text(unsigned char tag, const QString& value)
{
    // The UTF-8 bytes live in a local that outlives the call, because insertString is only given a
    // pointer into them.
    const QByteArray bytes = value.toUtf8();
    checked([&](auto* st) { m_builder->insertString(st, tag, bytes.constData()); });
    return *this;
}

Xpb& Xpb::integer(unsigned char tag, int value)
{
    checked([&](auto* st) { m_builder->insertInt(st, tag, value); });
    return *this;
}

std::vector<unsigned char> Xpb::bytes()
{
    // Length and buffer are read by two checked calls and copied, so the returned vector stays
    // valid after the builder is disposed.
    const unsigned length = checked([&](auto* st) { return m_builder->getBufferLength(st); });
    const unsigned char* buffer = checked([&](auto* st) { return m_builder->getBuffer(st); });
    return std::vector<unsigned char>(buffer, buffer + length);
}

int vaxInteger(const unsigned char* p, int length)
{
    // Reads a little-endian integer of the given byte count, as info replies hold them; for
    // example the bytes 0x05 0x00 with length 2 give 5.
    return static_cast<int>(isc_portable_integer(p, static_cast<short>(length)));
}

namespace {
std::atomic<bool> g_stopRequested{false};
}

void throwIfStopRequested()
{
    if (g_stopRequested.load(std::memory_order_relaxed))
        throw FbError(-901, kGdsCancelled, QStringLiteral("The program is stopping: no more database work is started"));
}

} // namespace fb

// ---------------------------------------------------------------------------------------------

FbError::FbError(int sqlCode, qint64 gdsCode, const QString& message)
    : std::runtime_error(message.toStdString()), m_sqlCode(sqlCode), m_gdsCode(gdsCode), m_message(message)
{
}

FbError FbError::fromStatus(IStatus* status)
{
    const intptr_t* errors = status->getErrors();
    qint64 gds = 0;
    // Only a vector that starts with a GDS argument gives the main code; otherwise gds stays 0.
    if (errors && errors[0] == isc_arg_gds)
        gds = errors[1];
    int sqlCode = 0;
    if (errors) {
        // isc_sqlcode wants the classic status vector.
        std::vector<ISC_STATUS> vector;
        // A string argument of type isc_arg_cstring takes a length and a pointer, so three slots
        // are copied for it and two for every other argument type.
        for (const intptr_t* p = errors; *p != isc_arg_end;) {
            const intptr_t type = *p++;
            vector.push_back(type);
            vector.push_back(*p++);
            if (type == isc_arg_cstring)
                vector.push_back(*p++);
        }
        vector.push_back(isc_arg_end);
        sqlCode = isc_sqlcode(vector.data());
    }
    // formatStatus fills at most sizeof buffer bytes, and the buffer is then read as a
    // nul-terminated string.
    char buffer[4096];
    fb::util()->formatStatus(buffer, sizeof buffer, status);
    // The client formats in the system code page; our texts are UTF-8 in practice, else Latin-1.
    QByteArray raw(buffer);
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    QString text = decoder(raw);
    // A decoding error means the bytes were not valid UTF-8, so the same bytes are read again as
    // Latin-1, which accepts any byte.
    if (decoder.hasError())
        text = QString::fromLatin1(raw);
    FbError error(sqlCode, gds, text.trimmed());
    if (errors)
        for (const intptr_t* p = errors; *p != isc_arg_end;) {
            // Collects every GDS code in order, so a caller can match a code that is not the
            // first; the walk steps over the same argument widths as the copy above.
            const intptr_t type = *p++;
            if (type == isc_arg_gds)
                error.m_codes.append(*p);
            ++p;
            if (type == isc_arg_cstring)
                ++p;
        }
    return error;
}

void initClientLibrary()
{
    static std::once_flag once;
    // call_once keeps the exit hook and the lock-folder choice to a single run, even when several
    // threads reach master() first at the same time.
    std::call_once(once, [] {
        // The embedded engine's threads must be stopped before the process's static objects go,
        // or the process crashes on its way out.
        std::atexit([] {
            // The status and dispatcher are fetched straight from fb_get_master_interface and let
            // go within the hook itself.
            CheckStatusWrapper status(fb_get_master_interface()->getStatus());
            IProvider* provider = fb_get_master_interface()->getDispatcher();
            provider->shutdown(&status, 0, fb_shutrsn_app_stopped);
            provider->release();
            status.dispose();
        });
        // The embedded engine keeps its lock files in /tmp/firebird, which Debian makes writable
        // for root and the "firebird" group only; anyone else gets a private lock folder.
        if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            return;
        // A FIREBIRD_LOCK the user has already set is left alone by the early return above.
        const QString shared = QStringLiteral("/tmp/firebird");
        const QFileInfo info(shared);
        // The shared folder is kept when it does not exist yet or is a writable folder; only an
        // existing entry that is not a writable folder leads to the private one.
        if (!info.exists() || (info.isDir() && info.isWritable()))
            return;
        const QString own = AppFolders::privateRuntimeFolder() + QStringLiteral("firebird");
        PrivateFiles::makeFolder(own);
        // Set in the process environment inside the call_once, which master() runs before it
        // fetches the interface.
        qputenv("FIREBIRD_LOCK", QFile::encodeName(own));
    });
}

namespace {
std::atomic<int> g_signalShutdownsRefused{0};

int refuseSignalShutdown(const int reason, const int, void*)
{
    // Called by the engine before it shuts down; for the signal reason it returns non-zero to
    // refuse and counts the refusal, and any other reason is let through with 0.
    if (reason != fb_shutrsn_signal)
        return 0;
    ++g_signalShutdownsRefused;
    return 1; // anything but zero refuses
}
} // namespace

void leaveSignalShutdownToTheProgram()
{
    static std::once_flag once;
    std::call_once(once, [] {
        initClientLibrary();
        ISC_STATUS_ARRAY status{};
        // fb_shut_confirmation registers the callback for the step where it may refuse; if
        // registration fails only a warning with the classic status's code is logged.
        if (fb_shutdown_callback(status, refuseSignalShutdown, fb_shut_confirmation, nullptr) != 0)
            qWarning("The database engine's shutdown on a signal could not be refused (error %ld)", long(status[1]));
    });
}

int signalShutdownsRefused()
{
    return g_signalShutdownsRefused.load();
}

void requestStop()
{
    // Only work that calls throwIfStopRequested sees the flag, so calls already inside the engine
    // run on; clearStopRequest lets work start again.
    fb::g_stopRequested.store(true);
}

bool stopRequested()
{
    return fb::g_stopRequested.load();
}

void clearStopRequest()
{
    fb::g_stopRequested.store(false);
}

} // namespace orvina::db
