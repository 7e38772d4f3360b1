/*
 * Opens, creates, detaches and drops a Firebird database through Attachment, and runs transactions
 * on it through Transaction. Both build their parameter buffers with Xpb, dpbFor for the
 * connection and a tag table for transaction parameters, and make each engine call through
 * checked(), so a failing call throws FbError and leaves the handle as it was. A Transaction
 * refers to its Attachment and needs it attached whenever start() runs; the constructor starts it
 * at once, and commit or rollback ends it. Destructors end each handle quietly: the attachment is
 * detached and the transaction rolled back, and a failure there only releases the object.
 */
#include "db/FbApi.h"

#include <QHash>
#include <optional>
#include <utility>

using namespace Firebird;

namespace orvina::db {

using namespace fb;

namespace {

// A new database also gets its page size and default character set.
std::vector<unsigned char> dpbFor(const ConnectParams& params, int pageSize = 0, const QString& defaultCharset = {})
{
    // User name, character set and dialect are always sent; password, role, page size and default
    // character set only when given, so a zero page size leaves the page size out.
    Xpb dpb(IXpbBuilder::DPB);
    dpb.text(isc_dpb_user_name, params.user);
    if (!params.password.isEmpty())
        dpb.text(isc_dpb_password, params.password);
    dpb.text(isc_dpb_lc_ctype, params.charset);
    dpb.integer(isc_dpb_sql_dialect, params.dialect);
    if (!params.role.isEmpty())
        dpb.text(isc_dpb_sql_role_name, params.role);
    if (pageSize > 0)
        dpb.integer(isc_dpb_page_size, pageSize);
    if (!defaultCharset.isEmpty())
        dpb.text(isc_dpb_set_db_charset, defaultCharset);
    // A server that does not answer ends the connect after this many seconds (the client ignores it
    // for an embedded database).
    if (params.connectTimeout > 0)
        dpb.integer(isc_dpb_connect_timeout, params.connectTimeout);
    return dpb.bytes();
}

} // namespace

// ---------------------------------------------------------------------------------------------

Attachment::Attachment() = default;

Attachment::~Attachment()
{
    close();
}

void Attachment::attach(const ConnectParams& params)
{
    // Any open handle is let go first, so attach and create can be called again on the same
    // object.
    close();
    // A stop request refuses the new connection before anything is sent to the engine.
    throwIfStopRequested();
    const auto dpb = dpbFor(params);
    // The dispatcher is only needed for this call and is released when the function returns; the
    // attachment it hands back is owned by m_handle.
    const Owned<IProvider> provider(master()->getDispatcher());
    m_handle = checked([&](auto* st) {
        return provider->attachDatabase(st, params.database.toUtf8().constData(), static_cast<unsigned>(dpb.size()),
                                        dpb.data());
    });
    // m_params is set only after the attach has succeeded; Transaction::start reads its
    // lockTimeout.
    m_params = params;
}

void Attachment::create(const ConnectParams& params, int pageSize, const QString& defaultCharset)
{
    close();
    const auto dpb = dpbFor(params, pageSize, defaultCharset);
    const Owned<IProvider> provider(master()->getDispatcher());
    m_handle = checked([&](auto* st) {
        return provider->createDatabase(st, params.database.toUtf8().constData(), static_cast<unsigned>(dpb.size()),
                                        dpb.data());
    });
    m_params = params;
}

void Attachment::detach()
{
    if (!m_handle)
        return;
    // On failure the attachment stays (open transactions, say) and close() lets it go later.
    checked([this](auto* st) { m_handle->detach(st); });
    m_handle = nullptr;
}

void Attachment::close() noexcept
{
    if (!m_handle)
        return;
    // The handle is moved out first, so m_handle is already empty whatever finishQuietly does, and
    // a later close() finds nothing to end.
    Owned<IAttachment> handle(std::exchange(m_handle, nullptr));
    finishQuietly(handle, [](IAttachment* attachment, auto* st) { attachment->detach(st); });
}

void Attachment::drop()
{
    if (!m_handle)
        return;
    // As with detach, the handle is kept when the drop throws.
    checked([this](auto* st) { m_handle->dropDatabase(st); });
    m_handle = nullptr;
}

QStringList Attachment::versionInfo()
{
    if (!m_handle)
        throw FbError(0, 0, kNotConnected);
    // Asks for one item; the reply holds the item byte, a two-byte length, a count byte and that
    // many length-prefixed strings. For example the item, length 0x0A 0x00, count 1, length 8 and
    // eight bytes of text give one string.
    const unsigned char items[] = {isc_info_firebird_version, isc_info_end};
    unsigned char buffer[1024] = {};
    checked([&](auto* st) { m_handle->getInfo(st, sizeof items, items, sizeof buffer, buffer); });
    QStringList result;
    const unsigned char* p = buffer;
    const unsigned char* end = buffer + sizeof buffer;
    // The walk stops at isc_info_end or at the end of the zero-filled buffer; an item other than
    // the version is skipped by its length.
    while (p < end && *p != isc_info_end) {
        const unsigned char item = *p++;
        const int length = vaxInteger(p, 2);
        p += 2;
        if (item == isc_info_firebird_version && length > 0) {
            const unsigned char* q = p + 1;
            // The bound q < p + length keeps the strings from being read past the end of their own
            // item.
            for (int i = 0; i < p[0] && q < p + length; ++i) {
                const int n = *q++;
                result << QString::fromUtf8(reinterpret_cast<const char*>(q), n);
                q += n;
            }
        }
        p += length;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------

QStringList Transaction::parameterSet(TransactionKind kind)
{
    // The read-only set reads committed data, does not wait on locks and reads the latest
    // committed version; the write set waits on locks and is given no_rec_version.
    if (kind == TransactionKind::ReadOnly)
        return {QStringLiteral("read_committed"), QStringLiteral("read"), QStringLiteral("nowait"),
                QStringLiteral("rec_version")};
    return {QStringLiteral("read_committed"), QStringLiteral("write"), QStringLiteral("wait"),
            QStringLiteral("no_rec_version")};
}

Transaction::Transaction(Attachment& attachment, TransactionKind kind) : Transaction(attachment, parameterSet(kind))
{
}

Transaction::Transaction(Attachment& attachment, const QStringList& parameters)
    : m_attachment(attachment), m_parameters(parameters)
{
    // Starting in the constructor means an unattached connection, a stop request or a bad
    // parameter throws from the constructor itself.
    start();
}

Transaction::~Transaction()
{
    if (!m_handle)
        return;
    // The handle is moved out before the rollback, so the member is empty whatever the rollback
    // does and a failure only releases the object.
    Owned<ITransaction> handle(std::exchange(m_handle, nullptr));
    finishQuietly(handle, [](ITransaction* transaction, auto* st) { transaction->rollback(st); });
}

void Transaction::start()
{
    // An active transaction is left as it is; Query calls start() before each use, so a committed
    // transaction is started again with the same parameters.
    if (m_handle)
        return;
    if (!m_attachment.isAttached())
        throw FbError(0, 0, kNotConnected);
    throwIfStopRequested();
    static const QHash<QString, unsigned char> tags = {
        {QStringLiteral("consistency"), isc_tpb_consistency},
        {QStringLiteral("concurrency"), isc_tpb_concurrency},
        {QStringLiteral("read_committed"), isc_tpb_read_committed},
        {QStringLiteral("rec_version"), isc_tpb_rec_version},
        {QStringLiteral("no_rec_version"), isc_tpb_no_rec_version},
        {QStringLiteral("read"), isc_tpb_read},
        {QStringLiteral("write"), isc_tpb_write},
        {QStringLiteral("wait"), isc_tpb_wait},
        {QStringLiteral("nowait"), isc_tpb_nowait},
        {QStringLiteral("shared"), isc_tpb_shared},
        {QStringLiteral("protected"), isc_tpb_protected},
        {QStringLiteral("exclusive"), isc_tpb_exclusive},
        {QStringLiteral("autocommit"), isc_tpb_autocommit},
        {QStringLiteral("no_auto_undo"), isc_tpb_no_auto_undo},
    };
    static const QString kLockTimeout = QStringLiteral("lock_timeout=");
    Xpb tpb(IXpbBuilder::TPB);
    bool waits = false;
    std::optional<int> lockTimeout;
    for (const QString& parameter : m_parameters) {
        // Names are trimmed and lower-cased, so " WAIT " matches wait; the caller's own spelling
        // is kept for the error message.
        const QString name = parameter.trimmed().toLower();
        if (name.startsWith(kLockTimeout)) {
            bool ok = false;
            // lock_timeout=N is read here instead of through the table; for example
            // lock_timeout=15 gives 15, while lock_timeout=0 or lock_timeout=x is refused.
            lockTimeout = name.mid(kLockTimeout.size()).toInt(&ok);
            if (!ok || *lockTimeout < 1)
                throw FbError(0, 0, QStringLiteral("Invalid transaction parameter \"%1\"").arg(parameter));
            continue;
        }
        const auto it = tags.constFind(name);
        if (it == tags.constEnd())
            throw FbError(0, 0, QStringLiteral("Unknown transaction parameter \"%1\"").arg(parameter));
        tpb.tag(it.value());
        // The last of wait and nowait in the list decides whether a lock timeout is sent.
        if (it.value() == isc_tpb_wait)
            waits = true;
        else if (it.value() == isc_tpb_nowait)
            waits = false;
    }
    // A write behind another workstation's open transaction waits a bounded time, never for ever.
    if (!lockTimeout && m_attachment.params().lockTimeout > 0)
        lockTimeout = m_attachment.params().lockTimeout;
    // A lock timeout is only sent with a waiting transaction; with nowait it is left out whether
    // it came from the list or from the connection, so the read-only set never sends one.
    if (waits && lockTimeout)
        tpb.integer(isc_tpb_lock_timeout, *lockTimeout);
    const auto bytes = tpb.bytes();
    m_handle = checked([&](auto* st) {
        return m_attachment.handle()->startTransaction(st, static_cast<unsigned>(bytes.size()), bytes.data());
    });
}

void Transaction::commit()
{
    if (!m_handle)
        throw FbError(0, 0, QStringLiteral("Transaction is not active"));
    // On failure the transaction stays active: the caller may roll it back, the destructor does.
    checked([this](auto* st) { m_handle->commit(st); });
    m_handle = nullptr;
}

void Transaction::rollback()
{
    // Rolling back an inactive transaction does nothing, whereas commit throws.
    if (!m_handle)
        return;
    checked([this](auto* st) { m_handle->rollback(st); });
    m_handle = nullptr;
}

} // namespace orvina::db
