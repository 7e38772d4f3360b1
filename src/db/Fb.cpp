/*
 * Wraps the Firebird client's object interface for the rest of the program: database attachments,
 * transactions, prepared queries with named parameters, blobs, and the service manager used for
 * backup, restore and user administration. Calls that take a status use a Status object, whose
 * check() turns a failed status into an FbError exception. Parameter buffers are built with the
 * client's Xpb builder and copied out as bytes. A Query is prepared against a Transaction, which
 * needs an attached Attachment; execute() builds an input message from the bound QVariants, and
 * next() with fetchRow() decodes the output buffer back into QVariants. Every interface lookup
 * goes through master(), which first sets up the client library once and arranges the engine
 * shutdown at process exit.
 */
#include "db/Fb.h"

#include "platform/AppFolders.h"
#include "platform/PrivateFiles.h"

#include <firebird/Interface.h>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstring>
#include <mutex>

using namespace Firebird;

namespace orvina::db {

namespace {

// initClientLibrary runs before the first call into the client; call_once keeps repeated calls
// cheap, and the master interface is fetched once and then kept for the whole process.
IMaster* master()
{
    initClientLibrary();
    static IMaster* instance = fb_get_master_interface();
    return instance;
}

IUtil* util()
{
    return master()->getUtilInterface();
}

// A status object for one call sequence; failures are turned into FbError by check().
class Status {
public:
    // Each Status owns a fresh IStatus from the master and disposes it on destruction. Both
    // operator& and get() hand out the CheckStatusWrapper, which is what the client calls expect,
    // not the Status itself.
    Status() : m_status(master()->getStatus()), m_wrapper(m_status) {}
    ~Status() { m_status->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    CheckStatusWrapper* operator&() { return &m_wrapper; }
    CheckStatusWrapper* get() { return &m_wrapper; }
    // Only the error state counts as failure; warnings left in the status do not make check()
    // throw.
    bool failed() const { return (m_wrapper.getState() & IStatus::STATE_ERRORS) != 0; }
    void check()
    {
        if (failed()) {
            // The error is built before init() clears the wrapper, so its message and codes
            // survive; the cleared wrapper lets a Status be used again after a caught error.
            FbError error = FbError::fromStatus(&m_wrapper);
            m_wrapper.init();
            throw error;
        }
    }

private:
    IStatus* m_status;
    CheckStatusWrapper m_wrapper;
};

// Parameter buffer built through the client's own builder, returned as plain bytes.
class Xpb {
public:
    // kind selects the buffer flavour, as used below: DPB, TPB, SPB_ATTACH or SPB_START. A failed
    // builder creation throws from here.
    explicit Xpb(unsigned kind)
    {
        Status st;
        m_builder = util()->getXpbBuilder(st.get(), kind, nullptr, 0);
        st.check();
    }
    ~Xpb() { m_builder->dispose(); }
    Xpb(const Xpb&) = delete;
    Xpb& operator=(const Xpb&) = delete;

    // Each insert uses its own Status and throws at once, so a chain such as
    // spb.tag(...).text(...) stops at the first bad item; the methods return *this for that
    // chaining.
    Xpb& tag(unsigned char tag)
    {
        Status st;
        m_builder->insertTag(st.get(), tag);
        st.check();
        return *this;
    }
    Xpb& text(unsigned char tag, const QString& value)
    {
        Status st;
        // Strings go in as UTF-8 bytes, and the builder gets a NUL-terminated pointer, so the
        // length is taken from the byte array's terminator.
        const QByteArray bytes = value.toUtf8();
        m_builder->insertString(st.get(), tag, bytes.constData());
        st.check();
        return *this;
    }
    Xpb& integer(unsigned char tag, int value)
    {
        Status st;
        m_builder->insertInt(st.get(), tag, value);
        st.check();
        return *this;
    }
    // The buffer belongs to the builder and goes away with it in the destructor, so it is copied
    // into a vector the caller owns. Both calls share one Status and are checked together before
    // the copy.
    std::vector<unsigned char> bytes()
    {
        Status st;
        const unsigned length = m_builder->getBufferLength(st.get());
        const unsigned char* buffer = m_builder->getBuffer(st.get());
        st.check();
        return std::vector<unsigned char>(buffer, buffer + length);
    }

private:
    IXpbBuilder* m_builder = nullptr;
};

// Reads a little-endian integer of length bytes, the order in which the client's info and service
// buffers carry lengths; for example the bytes 0x10 0x00 give 16.
int vaxInteger(const unsigned char* p, int length)
{
    return static_cast<int>(isc_portable_integer(p, static_cast<short>(length)));
}

// A new database also gets its page size and default character set.
std::vector<unsigned char> dpbFor(const ConnectParams& params, int pageSize = 0, const QString& defaultCharset = {})
{
    // The user name, character set and dialect are always written. Password and role are added
    // only when non-empty. With pageSize 0 and an empty defaultCharset the buffer is the same as
    // the one attach() uses.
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
    return dpb.bytes();
}

} // namespace

// ---------------------------------------------------------------------------------------------

FbError::FbError(int sqlCode, qint64 gdsCode, const QString& message)
    : std::runtime_error(message.toStdString()), m_sqlCode(sqlCode), m_gdsCode(gdsCode), m_message(message)
{
}

// The GDS code is taken only when the first item is isc_arg_gds. The SQL code is derived by the
// classic isc_sqlcode, and the text is the client's own formatting of the whole status.
FbError FbError::fromStatus(IStatus* status)
{
    const intptr_t* errors = status->getErrors();
    qint64 gds = 0;
    if (errors && errors[0] == isc_arg_gds)
        gds = errors[1];
    int sqlCode = 0;
    if (errors) {
        // isc_sqlcode wants the classic status vector.
        std::vector<ISC_STATUS> vector;
        // Each item of the modern vector is a type followed by one value, except isc_arg_cstring,
        // which carries a length and a pointer. The copy keeps that shape so isc_sqlcode walks it
        // correctly: {isc_arg_gds, code, isc_arg_cstring, len, ptr, isc_arg_end} copies as six
        // words.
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
    // The formatted message is limited to this 4096-byte buffer.
    char buffer[4096];
    util()->formatStatus(buffer, sizeof buffer, status);
    // The client formats in the system code page; our texts are UTF-8 in practice, else Latin-1.
    QByteArray raw(buffer);
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    QString text = decoder(raw);
    // Bytes that are not valid UTF-8 are read as Latin-1, where every byte maps to some character,
    // so the message text is kept either way.
    if (decoder.hasError())
        text = QString::fromLatin1(raw);
    return FbError(sqlCode, gds, text.trimmed());
}

void initClientLibrary()
{
    // The whole setup runs once per process, even when master() is called from several threads at
    // the same time.
    static std::once_flag once;
    std::call_once(once, [] {
        // The embedded engine's threads must be stopped before the process's static objects go,
        // or the process crashes on its way out.
        std::atexit([] {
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
        const QString shared = QStringLiteral("/tmp/firebird");
        const QFileInfo info(shared);
        // When /tmp/firebird is missing, or is a writable folder, the engine keeps its default.
        // When it is a folder that is not writable, or a file of that name, the engine is sent to
        // the private folder instead.
        if (!info.exists() || (info.isDir() && info.isWritable()))
            return;
        const QString own = AppFolders::privateRuntimeFolder() + QStringLiteral("firebird");
        PrivateFiles::makeFolder(own);
        // It is set through the environment before any attach, because the engine reads this
        // variable itself; encodeName gives the path in the file system's byte form.
        qputenv("FIREBIRD_LOCK", QFile::encodeName(own));
    });
}

// ---------------------------------------------------------------------------------------------

Attachment::Attachment() = default;

Attachment::~Attachment()
{
    // The destructor uses close(), which never throws, so a failed detach cannot escape from a
    // destructor.
    close();
}

void Attachment::attach(const ConnectParams& params)
{
    // Any previous connection is dropped first, so one Attachment can be attached again with new
    // parameters; if the new attach then fails, the object is left detached.
    close();
    const auto dpb = dpbFor(params);
    Status st;
    IProvider* provider = master()->getDispatcher();
    IAttachment* handle = provider->attachDatabase(st.get(), params.database.toUtf8().constData(),
                                                   static_cast<unsigned>(dpb.size()), dpb.data());
    // The dispatcher is released before check(), so it is not leaked when the attach throws.
    // m_handle and m_params change only after success.
    provider->release();
    st.check();
    m_handle = handle;
    m_params = params;
}

void Attachment::create(const ConnectParams& params, int pageSize, const QString& defaultCharset)
{
    // Same order as attach(): close, build the buffer with page size and charset, create, release
    // the dispatcher, then throw or keep the handle. A pageSize of 0 sends no page size.
    close();
    const auto bytes = dpbFor(params, pageSize, defaultCharset);
    Status st;
    IProvider* provider = master()->getDispatcher();
    IAttachment* handle = provider->createDatabase(st.get(), params.database.toUtf8().constData(),
                                                   static_cast<unsigned>(bytes.size()), bytes.data());
    provider->release();
    st.check();
    m_handle = handle;
    m_params = params;
}

// Unlike close(), a failed detach throws and keeps m_handle, so the caller still holds the
// connection and can retry or fall back to close().
void Attachment::detach()
{
    if (!m_handle)
        return;
    Status st;
    m_handle->detach(st.get());
    if (st.failed()) {
        st.check();
    }
    m_handle = nullptr;
}

// Never throws. A failed detach still lets go of the client's reference through release(), and the
// object ends detached either way.
void Attachment::close() noexcept
{
    if (!m_handle)
        return;
    Status st;
    m_handle->detach(st.get());
    if (st.failed())
        m_handle->release();
    m_handle = nullptr;
}

// Deletes the database behind the connection. A failure throws with m_handle unchanged; on success
// the object ends detached.
void Attachment::drop()
{
    if (!m_handle)
        return;
    Status st;
    m_handle->dropDatabase(st.get());
    st.check();
    m_handle = nullptr;
}

QStringList Attachment::versionInfo()
{
    if (!m_handle)
        throw FbError(0, 0, QStringLiteral("Database is not connected"));
    // The reply is read as an item byte, a two-byte length and the item's data, until isc_info_end
    // or the end of the 1024-byte buffer.
    const unsigned char items[] = {isc_info_firebird_version, isc_info_end};
    unsigned char buffer[1024];
    Status st;
    m_handle->getInfo(st.get(), sizeof items, items, sizeof buffer, buffer);
    st.check();
    QStringList result;
    const unsigned char* p = buffer;
    const unsigned char* end = buffer + sizeof buffer;
    while (p < end && *p != isc_info_end) {
        const unsigned char item = *p++;
        const int length = vaxInteger(p, 2);
        p += 2;
        if (item == isc_info_firebird_version && length > 0) {
            // The version item's data is a count byte followed by that many counted strings, each
            // a length byte and then its text, with q kept inside the item's length. Example: data
            // 2, 3 "abc", 2 "de" gives ["abc", "de"].
            const unsigned char* q = p + 1;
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
    // Read-only transactions use read committed with record versions and do not wait on locks.
    // Every other kind writes, waits on lock conflicts and uses no_rec_version.
    if (kind == TransactionKind::ReadOnly)
        return {QStringLiteral("read_committed"), QStringLiteral("read"), QStringLiteral("nowait"),
                QStringLiteral("rec_version")};
    return {QStringLiteral("read_committed"), QStringLiteral("write"), QStringLiteral("wait"),
            QStringLiteral("no_rec_version")};
}

Transaction::Transaction(Attachment& attachment, TransactionKind kind) : Transaction(attachment, parameterSet(kind))
{
}

// The transaction starts on construction, so a detached Attachment or an unknown parameter name
// throws from the constructor.
Transaction::Transaction(Attachment& attachment, const QStringList& parameters)
    : m_attachment(attachment), m_parameters(parameters)
{
    start();
}

// A transaction that was neither committed nor rolled back is rolled back here. A failing rollback
// only lets the handle go, so nothing is thrown from the destructor.
Transaction::~Transaction()
{
    if (!m_handle)
        return;
    Status st;
    m_handle->rollback(st.get());
    if (st.failed())
        m_handle->release();
    m_handle = nullptr;
}

void Transaction::start()
{
    // Does nothing while a transaction is active, so Query can call it freely. After commit() or
    // rollback() it starts a new transaction with the same parameters.
    if (m_handle)
        return;
    if (!m_attachment.isAttached())
        throw FbError(0, 0, QStringLiteral("Database is not connected"));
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
    Xpb tpb(IXpbBuilder::TPB);
    for (const QString& name : m_parameters) {
        // Names are matched after trimming and lower-casing, so " Read_Committed " selects
        // isc_tpb_read_committed. An unknown name throws before anything reaches the server, and
        // the tags go into the buffer in the order of the names.
        const auto it = tags.constFind(name.trimmed().toLower());
        if (it == tags.constEnd())
            throw FbError(0, 0, QStringLiteral("Unknown transaction parameter \"%1\"").arg(name));
        tpb.tag(it.value());
    }
    const auto bytes = tpb.bytes();
    Status st;
    ITransaction* handle =
        m_attachment.handle()->startTransaction(st.get(), static_cast<unsigned>(bytes.size()), bytes.data());
    st.check();
    m_handle = handle;
}

// Needs an active transaction and throws otherwise. On failure m_handle is kept, so rollback() or
// the destructor can still end the transaction.
void Transaction::commit()
{
    if (!m_handle)
        throw FbError(0, 0, QStringLiteral("Transaction is not active"));
    Status st;
    m_handle->commit(st.get());
    st.check();
    m_handle = nullptr;
}

// Rollback of an inactive transaction is silently ignored, unlike commit().
void Transaction::rollback()
{
    if (!m_handle)
        return;
    Status st;
    m_handle->rollback(st.get());
    st.check();
    m_handle = nullptr;
}

// ---------------------------------------------------------------------------------------------

ParsedSql parseNamedParameters(const QString& sql)
{
    // Copies the text, replacing each :name outside strings, quoted names and comments with ?, and
    // records the names upper-cased in order of appearance. Example: "a = :id or b = :Id or c =
    // ':x'" becomes "a = ? or b = ? or c = ':x'" with names ["ID", "ID"].
    ParsedSql result;
    result.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    // A name starts with a letter or an underscore and may go on with letters, digits, underscores
    // or $, so ":1" and ": id" are left as they are.
    auto isNameStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A string or a quoted name; a doubled quote is part of it.
            qsizetype j = i + 1;
            // An unterminated quote runs to the end of the text and is copied unchanged. Example:
            // 'it''s :x' is one string, so :x inside it is not a parameter.
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            result.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // A line comment runs up to the newline but not including it; the next round copies
            // the newline as an ordinary character. Without a newline, the comment runs to the end
            // of the text.
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            result.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            // An unclosed block comment takes the rest of the text.
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            result.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            // A name is recorded again at each occurrence, because execute() binds the parameters
            // by position against this list.
            result.names << sql.mid(i + 1, j - i - 1).toUpper();
            result.sql += QLatin1Char('?');
            i = j;
        } else {
            result.sql += c;
            ++i;
        }
    }
    return result;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Character set ids as the client reports them in message metadata; decoding and binding tell only
// these three apart.
constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;

// Holds a message layout and a zeroed buffer of exactly the layout's length. take() replaces both
// and releases any earlier metadata.
struct Message {
    IMessageMetadata* meta = nullptr;
    std::vector<unsigned char> buffer;
    ~Message() { reset(); }
    void reset()
    {
        if (meta)
            meta->release();
        meta = nullptr;
        buffer.clear();
    }
    void take(IMessageMetadata* newMeta)
    {
        reset();
        meta = newMeta;
        Status st;
        const unsigned length = meta->getMessageLength(st.get());
        st.check();
        buffer.assign(length, 0);
    }
};

// Text in character set NONE is read as Windows-1250 when Qt has that codec. Every other character
// set, and NONE without the codec, is read as UTF-8.
QString decodeText(const char* data, int length, unsigned charset)
{
    if (charset == kCharsetNone) {
        auto decoder = QStringDecoder("windows-1250");
        if (decoder.isValid())
            return decoder(QByteArrayView(data, length));
    }
    return QString::fromUtf8(data, length);
}

QByteArray readBlob(Attachment& attachment, Transaction& transaction, ISC_QUAD id)
{
    Status st;
    IBlob* blob = attachment.handle()->openBlob(st.get(), transaction.handle(), &id, 0, nullptr);
    st.check();
    QByteArray data;
    char chunk[32768];
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(st.get(), sizeof chunk, chunk, &got);
        // RESULT_SEGMENT means the chunk held only part of a segment, so reading goes on. Any
        // other result, either no more data or an error, ends the loop; the status below tells the
        // two apart.
        if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT) {
            data.append(chunk, static_cast<qsizetype>(got));
            continue;
        }
        break;
    }
    // On a read error the blob is released without closing, and the error taken before that is
    // thrown.
    if (st.failed()) {
        FbError error = FbError::fromStatus(st.get());
        blob->release();
        throw error;
    }
    // After a failed close the handle is only released; the data read so far is still returned.
    blob->close(st.get());
    if (st.failed())
        blob->release();
    return data;
}

// Writes the data in segments of at most 32768 bytes and returns the id to put into the parameter
// field; empty data creates an empty blob. Example: 70000 bytes go as 32768, 32768 and 4464.
ISC_QUAD writeBlob(Attachment& attachment, Transaction& transaction, const QByteArray& data)
{
    Status st;
    ISC_QUAD id{};
    IBlob* blob = attachment.handle()->createBlob(st.get(), transaction.handle(), &id, 0, nullptr);
    st.check();
    for (qsizetype offset = 0; offset < data.size(); offset += 32768) {
        const auto n = static_cast<unsigned>(std::min<qsizetype>(32768, data.size() - offset));
        blob->putSegment(st.get(), n, data.constData() + offset);
        if (st.failed()) {
            FbError error = FbError::fromStatus(st.get());
            // cancel discards the half-written blob; the error taken before the cancel is the one
            // thrown.
            blob->cancel(st.get());
            throw error;
        }
    }
    blob->close(st.get());
    st.check();
    return id;
}

} // namespace

// State of one prepared statement: the parsed SQL, the bound values keyed by upper-case name, the
// input and output messages, the open cursor, and the current row decoded into values in the same
// order as columns.
struct Query::Impl {
    ParsedSql parsed;
    IStatement* statement = nullptr;
    IResultSet* cursor = nullptr;
    unsigned type = 0;
    QHash<QString, QVariant> params;
    Message input;
    Message output;
    QStringList columns; // upper-case aliases
    // With duplicate aliases only the first column is indexed, so value("ID") on two ID columns
    // returns the first one.
    QHash<QString, int> columnIndex;
    QVariantList values;
    quint64 rowsAffected = 0;

    void closeCursor()
    {
        if (!cursor)
            return;
        Status st;
        cursor->close(st.get());
        if (st.failed())
            cursor->release();
        cursor = nullptr;
    }
};

// Parses first, then needs an attached database. The transaction is started if needed, since
// prepare takes its handle.
Query::Query(Transaction& transaction, const QString& sql) : d(std::make_unique<Impl>()), m_transaction(transaction)
{
    d->parsed = parseNamedParameters(sql);
    Attachment& attachment = transaction.attachment();
    if (!attachment.isAttached())
        throw FbError(0, 0, QStringLiteral("Database is not connected"));
    transaction.start();
    const QByteArray text = d->parsed.sql.toUtf8();
    Status st;
    // The metadata comes back with the prepare. The statement type kept in d->type later decides
    // whether execute() opens a cursor or runs the statement once.
    d->statement = attachment.handle()->prepare(st.get(), transaction.handle(), static_cast<unsigned>(text.size()),
                                                text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    st.check();
    d->type = d->statement->getType(st.get());
    st.check();

    // Output: text comes as UTF-8 varying, everything else as declared.
    IMessageMetadata* out = d->statement->getOutputMetadata(st.get());
    st.check();
    const unsigned count = out->getCount(st.get());
    IMetadataBuilder* builder = out->getBuilder(st.get());
    st.check();
    for (unsigned i = 0; i < count; ++i) {
        // Columns are named by their alias, or by the field name when the alias is empty, and
        // stored upper-case so lookups ignore case.
        QString alias = QString::fromUtf8(out->getAlias(st.get(), i));
        if (alias.isEmpty())
            alias = QString::fromUtf8(out->getField(st.get(), i));
        d->columns << alias.toUpper();
        if (!d->columnIndex.contains(alias.toUpper()))
            d->columnIndex.insert(alias.toUpper(), static_cast<int>(i));
    }
    // The output layout comes from a builder made from the declared metadata. The builder and the
    // declared metadata are released before check(), so neither is leaked when the check throws.
    IMessageMetadata* outMeta = builder->getMetadata(st.get());
    builder->release();
    out->release();
    st.check();
    d->output.take(outMeta);
}

Query::~Query()
{
    // After its transaction ended or its attachment was detached, the engine no longer knows the
    // cursor and the statement: they are only let go, never closed.
    if (!m_transaction.isActive() || !m_transaction.attachment().isAttached()) {
        if (d->cursor)
            d->cursor->release();
        d->cursor = nullptr;
    }
    d->closeCursor();
    if (d->statement && !m_transaction.attachment().isAttached()) {
        d->statement->release();
        d->statement = nullptr;
    }
    // free() ends the statement on the server; when it fails, release() only lets go of the
    // client's reference.
    if (d->statement) {
        Status st;
        d->statement->free(st.get());
        if (st.failed())
            d->statement->release();
    }
}

void Query::setParam(const QString& name, const QVariant& value)
{
    // Names are compared upper-case, the way parseNamedParameters stores them, so setParam("id",
    // ...) sets :Id. A name not in the SQL throws, and setting a name again replaces its value.
    const QString key = name.toUpper();
    if (!d->parsed.names.contains(key))
        throw FbError(0, 0, QStringLiteral("Unknown parameter \"%1\"").arg(name));
    d->params.insert(key, value);
}

// After clearing, the next execute() sends every parameter as NULL, because a missing name reads
// as an invalid QVariant.
void Query::clearParams()
{
    d->params.clear();
}

// Each name once, in the order of its first appearance.
QStringList Query::paramNames() const
{
    QStringList names = d->parsed.names;
    names.removeDuplicates();
    return names;
}

void Query::execute()
{
    // Any open cursor and the last row are dropped first, so execute() can run the same prepared
    // statement again with new parameter values.
    d->closeCursor();
    m_hasRow = false;
    d->values.clear();
    d->rowsAffected = 0;
    m_transaction.start();
    Attachment& attachment = m_transaction.attachment();
    Status st;

    // Input message described by the values themselves; Firebird converts to the declared types.
    IMessageMetadata* declared = d->statement->getInputMetadata(st.get());
    st.check();
    const unsigned count = declared->getCount(st.get());
    // The statement's placeholders must match the :names one for one. A ? written directly in the
    // SQL adds a declared parameter with no name and makes this throw.
    if (count != static_cast<unsigned>(d->parsed.names.size())) {
        declared->release();
        throw FbError(0, 0, QStringLiteral("Parameter count mismatch"));
    }
    IMetadataBuilder* builder = declared->getBuilder(st.get());
    st.check();
    std::vector<QVariant> values(count);
    for (unsigned i = 0; i < count; ++i) {
        // A name never set with setParam yields an invalid QVariant, which is sent as NULL;
        // repeated names each read the same value.
        const QVariant value = d->params.value(d->parsed.names[static_cast<int>(i)]);
        values[i] = value;
        // Firebird marks a nullable type by adding 1, so clearing the low bit gives the base type;
        // the types set below add 1 back, so every parameter may be NULL.
        const unsigned declaredType = declared->getType(st.get(), i) & ~1u;
        // The scale is reset because the values carry plain numbers. If a declared NUMERIC scale
        // of -2 were kept, an integer 5 would be read as 0.05 instead of being converted to 5.00.
        builder->setScale(st.get(), i, 0);
        // A null value keeps the declared description and is sent as NULL, except a null holding a
        // QString, which is still sent as text.
        if (value.isNull() && value.typeId() != QMetaType::QString)
            continue; // NULL keeps the declared description
        // A declared blob takes any value: a QByteArray becomes a binary blob (sub type 0,
        // octets), anything else a text blob in UTF-8. The field holds only the blob id, which is
        // written later.
        if (declaredType == SQL_BLOB) {
            const bool binary = value.typeId() == QMetaType::QByteArray;
            builder->setType(st.get(), i, SQL_BLOB + 1);
            builder->setSubType(st.get(), i, binary ? 0 : 1);
            builder->setCharSet(st.get(), i, binary ? kCharsetOctets : kCharsetUtf8);
            builder->setLength(st.get(), i, sizeof(ISC_QUAD));
            continue;
        }
        switch (value.typeId()) {
        // A bool goes as BOOLEAN when the parameter is declared boolean, otherwise as a 32-bit 1
        // or 0.
        case QMetaType::Bool:
            if (declaredType == SQL_BOOLEAN) {
                builder->setType(st.get(), i, SQL_BOOLEAN + 1);
                builder->setLength(st.get(), i, 1);
            } else {
                builder->setType(st.get(), i, SQL_LONG + 1);
                builder->setLength(st.get(), i, sizeof(ISC_LONG));
            }
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::ULongLong:
            // Every integer type is sent as a 64-bit integer.
            builder->setType(st.get(), i, SQL_INT64 + 1);
            builder->setLength(st.get(), i, sizeof(ISC_INT64));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            builder->setType(st.get(), i, SQL_DOUBLE + 1);
            builder->setLength(st.get(), i, sizeof(double));
            break;
        case QMetaType::QDate:
            builder->setType(st.get(), i, SQL_TYPE_DATE + 1);
            builder->setLength(st.get(), i, sizeof(ISC_DATE));
            break;
        case QMetaType::QTime:
            builder->setType(st.get(), i, SQL_TYPE_TIME + 1);
            builder->setLength(st.get(), i, sizeof(ISC_TIME));
            break;
        case QMetaType::QDateTime:
            builder->setType(st.get(), i, SQL_TIMESTAMP + 1);
            builder->setLength(st.get(), i, sizeof(ISC_TIMESTAMP));
            break;
        // Byte arrays, and below every other type as UTF-8 text, go as VARYING sized to this
        // value, with at least one byte even when the value is empty.
        case QMetaType::QByteArray: {
            const auto size = static_cast<unsigned>(value.toByteArray().size());
            builder->setType(st.get(), i, SQL_VARYING + 1);
            builder->setCharSet(st.get(), i, kCharsetOctets);
            builder->setLength(st.get(), i, std::max(1u, size));
            break;
        }
        default: {
            const auto size = static_cast<unsigned>(value.toString().toUtf8().size());
            builder->setType(st.get(), i, SQL_VARYING + 1);
            builder->setCharSet(st.get(), i, kCharsetUtf8);
            builder->setLength(st.get(), i, std::max(1u, size));
            break;
        }
        }
    }
    IMessageMetadata* inMeta = builder->getMetadata(st.get());
    builder->release();
    declared->release();
    st.check();
    // The buffer is sized from the finished layout, so the offsets asked for below fall inside it.
    d->input.take(inMeta);

    IMessageMetadata* meta = d->input.meta;
    unsigned char* buffer = d->input.buffer.data();
    for (unsigned i = 0; i < count; ++i) {
        const QVariant& value = values[i];
        // The null indicator is a short in the buffer, -1 for NULL and 0 for a value; a NULL
        // field's data bytes stay zero.
        auto* nullFlag = reinterpret_cast<short*>(buffer + meta->getNullOffset(st.get(), i));
        unsigned char* field = buffer + meta->getOffset(st.get(), i);
        st.check();
        const bool isNull = value.isNull() && value.typeId() != QMetaType::QString;
        *nullFlag = isNull ? -1 : 0;
        if (isNull)
            continue;
        // Writing follows the type in the built layout, not the QVariant's type, so a declared
        // blob always takes the blob branch.
        const unsigned type = meta->getType(st.get(), i) & ~1u;
        switch (type) {
        case SQL_BLOB: {
            const QByteArray data =
                value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
            // The blob is written inside the same transaction before the statement runs, and only
            // its id goes into the field.
            const ISC_QUAD id = writeBlob(attachment, m_transaction, data);
            std::memcpy(field, &id, sizeof id);
            break;
        }
        case SQL_BOOLEAN:
            *field = value.toBool() ? 1 : 0;
            break;
        case SQL_LONG: {
            const ISC_LONG v = value.toBool() ? 1 : 0;
            std::memcpy(field, &v, sizeof v);
            break;
        }
        case SQL_INT64: {
            const ISC_INT64 v = value.toLongLong();
            std::memcpy(field, &v, sizeof v);
            break;
        }
        case SQL_DOUBLE: {
            const double v = value.toDouble();
            std::memcpy(field, &v, sizeof v);
            break;
        }
        case SQL_TYPE_DATE: {
            const QDate date = value.toDate();
            const ISC_DATE v = util()->encodeDate(date.year(), date.month(), date.day());
            std::memcpy(field, &v, sizeof v);
            break;
        }
        case SQL_TYPE_TIME: {
            const QTime time = value.toTime();
            // Firebird time fractions are ten-thousandths of a second, hence msec * 10:
            // 12:30:05.250 gives fraction 2500.
            const ISC_TIME v = util()->encodeTime(time.hour(), time.minute(), time.second(), time.msec() * 10);
            std::memcpy(field, &v, sizeof v);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = value.toDateTime();
            // The QDateTime's own date and time fields are used as they stand, with no time zone
            // conversion.
            ISC_TIMESTAMP v;
            v.timestamp_date = util()->encodeDate(dt.date().year(), dt.date().month(), dt.date().day());
            v.timestamp_time =
                util()->encodeTime(dt.time().hour(), dt.time().minute(), dt.time().second(), dt.time().msec() * 10);
            std::memcpy(field, &v, sizeof v);
            break;
        }
        case SQL_VARYING: {
            const QByteArray data =
                value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
            // A VARYING field starts with a two-byte length, then the bytes; its size was set from
            // this same value, so the data fits.
            const auto length = static_cast<unsigned short>(data.size());
            std::memcpy(field, &length, sizeof length);
            std::memcpy(field + sizeof length, data.constData(), static_cast<size_t>(data.size()));
            break;
        }
        default:
            break;
        }
    }

    // A select opens a cursor that next() reads row by row; every other statement runs at once.
    if (d->type == isc_info_sql_stmt_select || d->type == isc_info_sql_stmt_select_for_upd) {
        d->cursor = d->statement->openCursor(st.get(), m_transaction.handle(), meta, buffer, d->output.meta, 0);
        st.check();
    } else {
        // A non-select with output columns, such as EXECUTE PROCEDURE or a RETURNING clause,
        // yields its single row right away: value() can read it without next(), and next() returns
        // false because no cursor is open.
        const bool outputs = d->output.meta && !d->columns.isEmpty();
        d->statement->execute(st.get(), m_transaction.handle(), meta, buffer, outputs ? d->output.meta : nullptr,
                              outputs ? d->output.buffer.data() : nullptr);
        st.check();
        d->rowsAffected = d->statement->getAffectedRecords(st.get());
        st.check();
        if (outputs) {
            fetchRow();
            m_hasRow = true;
        }
    }
}

quint64 Query::rowsAffected() const
{
    return d->rowsAffected;
}

// Returns false when there is no cursor: before execute(), for non-selects, and after the last
// row. Reaching the end closes the cursor and clears the current row.
bool Query::next()
{
    if (!d->cursor)
        return false;
    Status st;
    const int rc = d->cursor->fetchNext(st.get(), d->output.buffer.data());
    st.check();
    if (rc != IStatus::RESULT_OK) {
        d->closeCursor();
        m_hasRow = false;
        return false;
    }
    fetchRow();
    m_hasRow = true;
    return true;
}

void Query::close()
{
    d->closeCursor();
    m_hasRow = false;
}

// Decodes each output column of the buffer into d->values in column order; a set null indicator
// gives an invalid QVariant.
void Query::fetchRow()
{
    Status st;
    IMessageMetadata* meta = d->output.meta;
    const unsigned char* buffer = d->output.buffer.data();
    const unsigned count = meta->getCount(st.get());
    d->values.clear();
    for (unsigned i = 0; i < count; ++i) {
        const auto* nullFlag = reinterpret_cast<const short*>(buffer + meta->getNullOffset(st.get(), i));
        const unsigned char* field = buffer + meta->getOffset(st.get(), i);
        if (*nullFlag) {
            d->values << QVariant();
            continue;
        }
        const unsigned type = meta->getType(st.get(), i) & ~1u;
        const int scale = meta->getScale(st.get(), i);
        const unsigned charset = meta->getCharSet(st.get(), i);
        const unsigned length = meta->getLength(st.get(), i);
        // A negative scale makes a double: a NUMERIC stored as 12345 with scale -2 gives 123.45.
        // With scale 0 or more the raw integer is returned as qint64.
        auto scaled = [scale](qint64 v) -> QVariant {
            if (scale >= 0)
                return QVariant::fromValue<qint64>(v);
            double d = static_cast<double>(v);
            for (int s = scale; s < 0; ++s)
                d /= 10.0;
            return d;
        };
        QVariant value;
        switch (type) {
        case SQL_TEXT: {
            const char* text = reinterpret_cast<const char*>(field);
            // Fixed CHAR text is padded with spaces, which are cut here; octets keep every byte,
            // padding included.
            if (charset == kCharsetOctets) {
                value = QByteArray(text, static_cast<qsizetype>(length));
            } else {
                int n = static_cast<int>(length);
                while (n > 0 && text[n - 1] == ' ')
                    --n;
                value = decodeText(text, n, charset);
            }
            break;
        }
        case SQL_VARYING: {
            unsigned short n;
            std::memcpy(&n, field, sizeof n);
            const char* text = reinterpret_cast<const char*>(field + sizeof n);
            value = charset == kCharsetOctets ? QVariant(QByteArray(text, n)) : QVariant(decodeText(text, n, charset));
            break;
        }
        case SQL_SHORT: {
            short v;
            std::memcpy(&v, field, sizeof v);
            // SHORT and LONG without a negative scale become int, while INT64 always goes through
            // scaled and becomes qint64 or double.
            value = scale >= 0 ? QVariant(int(v)) : scaled(v);
            break;
        }
        case SQL_LONG: {
            ISC_LONG v;
            std::memcpy(&v, field, sizeof v);
            value = scale >= 0 ? QVariant(int(v)) : scaled(v);
            break;
        }
        case SQL_INT64: {
            ISC_INT64 v;
            std::memcpy(&v, field, sizeof v);
            value = scaled(v);
            break;
        }
        case SQL_FLOAT: {
            float v;
            std::memcpy(&v, field, sizeof v);
            value = double(v);
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double v;
            std::memcpy(&v, field, sizeof v);
            value = v;
            break;
        }
        case SQL_BOOLEAN:
            value = *field != 0;
            break;
        case SQL_TYPE_DATE: {
            ISC_DATE v;
            std::memcpy(&v, field, sizeof v);
            unsigned y, m, dd;
            util()->decodeDate(v, &y, &m, &dd);
            value = QDate(int(y), int(m), int(dd));
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME v;
            std::memcpy(&v, field, sizeof v);
            unsigned h, mi, s, f;
            util()->decodeTime(v, &h, &mi, &s, &f);
            // f / 10 turns the fraction back into milliseconds and drops the last digit: 2505
            // gives 250 ms.
            value = QTime(int(h), int(mi), int(s), int(f / 10));
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP v;
            std::memcpy(&v, field, sizeof v);
            unsigned y, m, dd, h, mi, s, f;
            util()->decodeDate(v.timestamp_date, &y, &m, &dd);
            util()->decodeTime(v.timestamp_time, &h, &mi, &s, &f);
            value = QDateTime(QDate(int(y), int(m), int(dd)), QTime(int(h), int(mi), int(s), int(f / 10)));
            break;
        }
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, field, sizeof id);
            const QByteArray data = readBlob(m_transaction.attachment(), m_transaction, id);
            // Only a text blob (sub type 1) not in octets is decoded as a string; every other blob
            // comes back as a QByteArray. The blob is read in full at once.
            if (meta->getSubType(st.get(), i) == 1 && charset != kCharsetOctets)
                value = decodeText(data.constData(), static_cast<int>(data.size()), charset);
            else
                value = data;
            break;
        }
        // A column type not handled above throws, naming the type number and the column.
        default:
            throw FbError(0, 0,
                          QStringLiteral("Unsupported column type %1 of \"%2\"").arg(type).arg(d->columns[int(i)]));
        }
        d->values << value;
    }
    // The status of the metadata calls in the loop is checked once, here, after all columns are
    // decoded.
    st.check();
}

QStringList Query::columnNames() const
{
    return d->columns;
}

bool Query::hasColumn(const QString& name) const
{
    return d->columnIndex.contains(name.toUpper());
}

QVariant Query::value(const QString& column) const
{
    // Column lookups ignore case because names were stored upper-case; an unknown name throws
    // rather than returning an invalid value.
    const auto it = d->columnIndex.constFind(column.toUpper());
    if (it == d->columnIndex.constEnd())
        throw FbError(0, 0, QStringLiteral("Unknown column \"%1\"").arg(column));
    return value(it.value());
}

QVariant Query::value(int index) const
{
    // An index out of range throws the same error as a missing row.
    if (!m_hasRow || index < 0 || index >= d->values.size())
        throw FbError(0, 0, QStringLiteral("No current row"));
    return d->values[index];
}

QVariantMap Query::row() const
{
    QVariantMap result;
    // Keyed by column name, so with duplicate aliases the later column replaces the earlier one,
    // unlike value(name), which returns the first.
    for (int i = 0; i < d->columns.size() && i < d->values.size(); ++i)
        result.insert(d->columns[i], d->values[i]);
    return result;
}

// ---------------------------------------------------------------------------------------------

Service::Service(const ServiceParams& params)
{
    Xpb spb(IXpbBuilder::SPB_ATTACH);
    spb.text(isc_spb_user_name, params.user);
    if (!params.password.isEmpty())
        spb.text(isc_spb_password, params.password);
    if (!params.role.isEmpty())
        spb.text(isc_spb_sql_role_name, params.role);
    const auto bytes = spb.bytes();
    // An empty server name attaches to the local service manager; otherwise a server "srv" gives
    // "srv:service_mgr".
    const QString name =
        params.server.isEmpty() ? QStringLiteral("service_mgr") : params.server + QStringLiteral(":service_mgr");
    Status st;
    IProvider* provider = master()->getDispatcher();
    IService* handle = provider->attachServiceManager(st.get(), name.toUtf8().constData(),
                                                      static_cast<unsigned>(bytes.size()), bytes.data());
    provider->release();
    st.check();
    m_handle = handle;
}

// Detach failures are not thrown from the destructor; the reference is only released.
Service::~Service()
{
    if (!m_handle)
        return;
    Status st;
    m_handle->detach(st.get());
    if (st.failed())
        m_handle->release();
}

QString Service::serverVersion()
{
    const unsigned char items[] = {isc_info_svc_server_version};
    unsigned char buffer[1024] = {};
    Status st;
    m_handle->query(st.get(), 0, nullptr, sizeof items, items, sizeof buffer, buffer);
    st.check();
    // Reply layout: item byte, two-byte length, text. When the first byte is another item, an
    // empty string is returned.
    if (buffer[0] != isc_info_svc_server_version)
        return {};
    const int length = vaxInteger(buffer + 1, 2);
    return QString::fromUtf8(reinterpret_cast<const char*>(buffer + 3), length);
}

// Starts one service action; the caller then reads its results with further query() calls, as
// readOutput, sendInput and receiveOutput do.
void Service::start(const std::vector<unsigned char>& spb)
{
    Status st;
    m_handle->start(st.get(), static_cast<unsigned>(spb.size()), spb.data());
    st.check();
}

// Reads the action's text output, one line per query, and passes each line to onLine until the
// server returns an empty line. An empty onLine just drains the output.
void Service::readOutput(const LineHandler& onLine)
{
    const unsigned char items[] = {isc_info_svc_line};
    std::vector<unsigned char> buffer(32000);
    for (;;) {
        Status st;
        m_handle->query(st.get(), 0, nullptr, sizeof items, items, static_cast<unsigned>(buffer.size()), buffer.data());
        st.check();
        const unsigned char* p = buffer.data();
        if (*p != isc_info_svc_line)
            return;
        const int length = vaxInteger(p + 1, 2);
        if (length == 0)
            return;
        if (onLine)
            onLine(QString::fromUtf8(reinterpret_cast<const char*>(p + 3), length));
    }
}

void Service::backup(const QString& database, const QString& backupFile, const LineHandler& onLine, bool clientFile)
{
    Xpb spb(IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_backup);
    spb.text(isc_spb_dbname, database);
    // In client-file mode the server writes the backup to its stdout, receiveOutput streams it
    // into the local file, and no verbose output is asked for. Otherwise the server writes the
    // file itself and its verbose lines go to onLine.
    spb.text(isc_spb_bkp_file, clientFile ? QStringLiteral("stdout") : backupFile);
    if (!clientFile)
        spb.tag(isc_spb_verbose);
    start(spb.bytes());
    if (clientFile)
        receiveOutput(backupFile, onLine);
    else
        readOutput(onLine);
}

void Service::restore(const QString& backupFile, const QString& database, int pageSize, bool replace,
                      const LineHandler& onLine, bool clientFile)
{
    QFile input(backupFile);
    // In client-file mode the file must exist locally before anything starts; in server mode the
    // path is the server's and is not checked here.
    if (clientFile && !input.exists())
        throw FbError(0, 0, QStringLiteral("File \"%1\" not found").arg(backupFile));
    Xpb spb(IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_restore);
    spb.text(isc_spb_bkp_file, clientFile ? QStringLiteral("stdin") : backupFile);
    spb.text(isc_spb_dbname, database);
    // replace lets the restore overwrite an existing database; otherwise it creates a new one. A
    // pageSize of 0 sends no page size.
    spb.integer(isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
    if (pageSize > 0)
        spb.integer(isc_spb_res_page_size, pageSize);
    spb.tag(isc_spb_verbose);
    start(spb.bytes());
    if (clientFile)
        sendInput(backupFile, onLine);
    else
        readOutput(onLine);
}

// Feeds a local backup file to a restore that reads from stdin. Each round asks the server both
// how many bytes it wants and for output lines, and sends the bytes requested in the previous
// round.
void Service::sendInput(const QString& file, const LineHandler& onLine)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        throw FbError(0, 0, input.errorString());
    const unsigned char items[] = {isc_info_svc_stdin, isc_info_svc_line};
    std::vector<unsigned char> buffer(32000);
    std::vector<unsigned char> send;
    unsigned requested = 0;
    for (;;) {
        send.clear();
        if (requested > 0) {
            // At most 32768 bytes go per round even when more are requested; the next reply asks
            // again for the rest. Example: a request of 100000 sends 32768 now. At end of file an
            // empty chunk is sent with length 0.
            const QByteArray chunk = input.read(std::min<qint64>(requested, 32768));
            const auto n = static_cast<unsigned short>(chunk.size());
            send.push_back(isc_info_svc_line);
            // The chunk length goes as two bytes, low byte first.
            send.push_back(static_cast<unsigned char>(n & 0xff));
            send.push_back(static_cast<unsigned char>(n >> 8));
            send.insert(send.end(), chunk.begin(), chunk.end());
        }
        Status st;
        m_handle->query(st.get(), static_cast<unsigned>(send.size()), send.empty() ? nullptr : send.data(),
                        sizeof items, items, static_cast<unsigned>(buffer.size()), buffer.data());
        st.check();
        requested = 0;
        bool lineSeen = false;
        const unsigned char* p = buffer.data();
        const unsigned char* end = p + buffer.size();
        while (p < end && *p != isc_info_end) {
            const unsigned char item = *p++;
            if (item == isc_info_svc_stdin) {
                // The requested byte count arrives as a four-byte little-endian integer.
                requested = static_cast<unsigned>(isc_portable_integer(p, 4));
                p += 4;
            } else if (item == isc_info_svc_line) {
                const int length = vaxInteger(p, 2);
                p += 2;
                if (length > 0) {
                    lineSeen = true;
                    if (onLine)
                        onLine(QString::fromUtf8(reinterpret_cast<const char*>(p), length));
                }
                p += length;
            } else if (item == isc_info_truncated || item == isc_info_data_not_ready || item == isc_info_svc_timeout) {
                lineSeen = true;
            } else {
                // An unknown item stops parsing of this reply.
                break;
            }
        }
        // The restore is finished when a reply brings neither output lines nor a request for more
        // input.
        if (!lineSeen && requested == 0)
            return;
    }
}

// Writes what the backup streams to stdout into the local file, replacing any earlier content.
// onLine gets an empty string after each non-empty chunk, as a progress tick, since the stream
// holds backup data rather than text.
void Service::receiveOutput(const QString& file, const LineHandler& onLine)
{
    QFile output(file);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FbError(0, 0, output.errorString());
    const unsigned char items[] = {isc_info_svc_to_eof};
    std::vector<unsigned char> buffer(32000);
    for (;;) {
        Status st;
        m_handle->query(st.get(), 0, nullptr, sizeof items, items, static_cast<unsigned>(buffer.size()), buffer.data());
        st.check();
        const unsigned char* p = buffer.data();
        if (*p != isc_info_svc_to_eof)
            break;
        const int length = vaxInteger(p + 1, 2);
        p += 3;
        if (length > 0 && output.write(reinterpret_cast<const char*>(p), length) != length)
            throw FbError(0, 0, output.errorString());
        p += length;
        if (onLine && length > 0)
            onLine(QString());
        // An empty chunk ends the stream unless the reply says the data is only truncated or not
        // ready yet; in that case the loop asks again.
        if (length == 0 && *p != isc_info_truncated && *p != isc_info_data_not_ready)
            break;
    }
    output.close();
}

// Runs a display-user action for this one name and reads the user list from a single reply of up
// to 8192 bytes; a reply without the users item counts as no such user.
bool Service::userExists(const QString& name)
{
    Xpb spb(IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_display_user);
    spb.text(isc_spb_sec_username, name);
    start(spb.bytes());
    const unsigned char items[] = {isc_info_svc_get_users};
    std::vector<unsigned char> buffer(8192);
    Status st;
    m_handle->query(st.get(), 0, nullptr, sizeof items, items, static_cast<unsigned>(buffer.size()), buffer.data());
    st.check();
    const unsigned char* p = buffer.data();
    if (*p != isc_info_svc_get_users)
        return false;
    const int length = vaxInteger(p + 1, 2);
    p += 3;
    const unsigned char* end = p + length;
    // In the list, names and other text items carry a two-byte length, while user id, group id and
    // admin flag are four-byte integers. Names compare without regard to case, so "admin" finds
    // "ADMIN".
    while (p < end) {
        const unsigned char tag = *p++;
        if (tag == isc_spb_sec_username) {
            const int n = vaxInteger(p, 2);
            const QString user = QString::fromUtf8(reinterpret_cast<const char*>(p + 2), n);
            if (user.compare(name, Qt::CaseInsensitive) == 0)
                return true;
            p += 2 + n;
        } else if (tag == isc_spb_sec_userid || tag == isc_spb_sec_groupid || tag == isc_spb_sec_admin) {
            p += 4;
        } else {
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

// Shared by add, modify and delete: the action tag, the user name and the password. An empty
// password is left out of the buffer, which is how deleteUser calls it.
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
