/*
 * Converts between Qt values and Firebird message buffers. describe reads a metadata object's
 * field layout into FieldInfo records, and Message owns metadata plus a zero-filled buffer of its
 * message length. bindInput describes each parameter by its QVariant's own type through a builder
 * taken from the declared metadata, then writes each value and its null flag at the described
 * offsets. Blob parameters are first stored as new blobs in the given transaction. decodeRow
 * reverses this for an output row: it reads blobs through the same transaction and decodes text by
 * character set.
 */
#include "db/FbValues.h"

#include <QDate>
#include <QDateTime>
#include <QStringDecoder>
#include <QTime>
#include <algorithm>
#include <cstring>

using namespace Firebird;

namespace orvina::db::fb {

namespace {

constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
// The longest byte count accepted for a varying text parameter.
constexpr qsizetype kMaxVaryingLength = 32765;
// Blobs are read and written in pieces of this many bytes.
constexpr qsizetype kBlobSegment = 32768;

// Text in character set NONE is decoded as windows-1250 when Qt supports that codec. All other
// text, and NONE without the codec, is decoded as UTF-8.
QString decodeText(const char* data, int length, unsigned charset)
{
    if (charset == kCharsetNone) {
        auto decoder = QStringDecoder("windows-1250");
        if (decoder.isValid())
            return decoder(QByteArrayView(data, length));
    }
    return QString::fromUtf8(data, length);
}

// Opens the blob by id in the transaction and appends segments while getSegment returns OK or
// SEGMENT (a partial piece when the segment is larger than the chunk). Any other result ends the
// loop, and the blob is closed afterwards.
QByteArray readBlob(Transaction& transaction, ISC_QUAD id)
{
    Owned<IBlob> blob(checked([&](auto* st) {
        return transaction.attachment().handle()->openBlob(st, transaction.handle(), &id, 0, nullptr);
    }));
    QByteArray data;
    std::vector<char> chunk(kBlobSegment);
    Status st;
    for (;;) {
        unsigned got = 0;
        const int rc = st([&](auto* s) { return blob->getSegment(s, unsigned(chunk.size()), chunk.data(), &got); });
        if (rc != IStatus::RESULT_OK && rc != IStatus::RESULT_SEGMENT)
            break;
        data.append(chunk.data(), static_cast<qsizetype>(got));
    }
    finish(blob, [](IBlob* open, auto* s) { open->close(s); });
    return data;
}

// The engine fills id when creating the blob; that id is returned so bindInput can store it in the
// parameter field.
ISC_QUAD writeBlob(Transaction& transaction, const QByteArray& data)
{
    ISC_QUAD id{};
    Owned<IBlob> blob(checked([&](auto* st) {
        return transaction.attachment().handle()->createBlob(st, transaction.handle(), &id, 0, nullptr);
    }));
    try {
        Status st;
        // For example, 70000 bytes go in pieces of 32768, 32768 and 4464. Empty data writes no
        // segment.
        for (qsizetype offset = 0; offset < data.size(); offset += kBlobSegment) {
            const auto n = static_cast<unsigned>(std::min(kBlobSegment, data.size() - offset));
            st([&](auto* s) { blob->putSegment(s, n, data.constData() + offset); });
        }
        // Closing stores the blob: its failure is the write's failure.
        finish(blob, [](IBlob* open, auto* s) { open->close(s); });
    } catch (const FbError&) {
        // On failure the blob is cancelled, so no partly written blob is kept, and the error is
        // rethrown.
        finishQuietly(blob, [](IBlob* open, auto* s) { open->cancel(s); });
        throw;
    }
    return id;
}

// The input description of one value: its own type, a blob for a blob parameter.
void describeValue(IMetadataBuilder* builder, unsigned i, const QVariant& value, unsigned declaredType)
{
    Status st;
    auto set = [&](unsigned type, unsigned length, int subType = -1, int charset = -1) {
        // type + 1 sets the low bit, which marks a Firebird field as nullable; describe strips it
        // again with & ~1u.
        st([&](auto* s) { builder->setType(s, i, type + 1); });
        if (subType >= 0)
            st([&](auto* s) { builder->setSubType(s, i, subType); });
        if (charset >= 0)
            st([&](auto* s) { builder->setCharSet(s, i, unsigned(charset)); });
        st([&](auto* s) { builder->setLength(s, i, length); });
    };
    // Scale is 0 for every parameter, so numbers go out as plain integers or doubles.
    st([&](auto* s) { builder->setScale(s, i, 0); });
    // A null QString is still described as text. bindInput likewise sends it as an empty string,
    // not as SQL NULL.
    if (value.isNull() && value.typeId() != QMetaType::QString)
        return; // NULL keeps the declared description
    // A blob column keeps the blob type: a QByteArray goes as binary sub-type 0 in OCTETS, and
    // anything else as text sub-type 1 in UTF-8.
    if (declaredType == SQL_BLOB) {
        const bool binary = value.typeId() == QMetaType::QByteArray;
        set(SQL_BLOB, sizeof(ISC_QUAD), binary ? 0 : 1, int(binary ? kCharsetOctets : kCharsetUtf8));
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        // A bool becomes a boolean only for a boolean column; otherwise it is an integer 1 or 0,
        // matching the SQL_LONG case in bindInput.
        if (declaredType == SQL_BOOLEAN)
            set(SQL_BOOLEAN, 1);
        else
            set(SQL_LONG, sizeof(ISC_LONG));
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
        set(SQL_INT64, sizeof(ISC_INT64));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        set(SQL_DOUBLE, sizeof(double));
        break;
    case QMetaType::QDate:
        set(SQL_TYPE_DATE, sizeof(ISC_DATE));
        break;
    case QMetaType::QTime:
        set(SQL_TYPE_TIME, sizeof(ISC_TIME));
        break;
    case QMetaType::QDateTime:
        set(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP));
        break;
    case QMetaType::QByteArray:
        set(SQL_VARYING, std::max(1u, unsigned(value.toByteArray().size())), -1, int(kCharsetOctets));
        break;
    default:
        set(SQL_VARYING, std::max(1u, unsigned(value.toString().toUtf8().size())), -1, int(kCharsetUtf8));
        break;
    }
}

} // namespace

std::vector<FieldInfo> describe(IMessageMetadata* meta)
{
    Status st;
    const unsigned count = st([&](auto* s) { return meta->getCount(s); });
    std::vector<FieldInfo> fields(count);
    for (unsigned i = 0; i < count; ++i) {
        FieldInfo& field = fields[i];
        // The nullable bit is stripped, so the type compares directly with the SQL_ constants.
        field.type = st([&](auto* s) { return meta->getType(s, i); }) & ~1u;
        field.subType = st([&](auto* s) { return meta->getSubType(s, i); });
        field.scale = st([&](auto* s) { return meta->getScale(s, i); });
        field.charset = st([&](auto* s) { return meta->getCharSet(s, i); });
        field.length = st([&](auto* s) { return meta->getLength(s, i); });
        field.offset = st([&](auto* s) { return meta->getOffset(s, i); });
        field.nullOffset = st([&](auto* s) { return meta->getNullOffset(s, i); });
    }
    return fields;
}

// Takes ownership of meta after releasing any previous metadata. The zeroed buffer means every
// null flag starts as "not null".
void Message::take(IMessageMetadata* meta)
{
    reset();
    m_meta.reset(meta);
    const unsigned length = checked([meta](auto* st) { return meta->getMessageLength(st); });
    m_fields = describe(meta);
    m_buffer.assign(length, 0);
}

void Message::reset()
{
    m_meta.reset();
    m_buffer.clear();
    m_fields.clear();
}

void bindInput(Message& input, IMessageMetadata* declared, const std::vector<QVariant>& values,
               Transaction& transaction)
{
    // The value count must equal the declared parameter count, or binding stops before anything is
    // written.
    const std::vector<FieldInfo> declaredFields = describe(declared);
    if (declaredFields.size() != values.size())
        throw FbError(0, 0, QStringLiteral("Parameter count mismatch"));
    Owned<IMetadataBuilder> builder(checked([declared](auto* st) { return declared->getBuilder(st); }));
    for (unsigned i = 0; i < values.size(); ++i)
        describeValue(builder.get(), i, values[i], declaredFields[i].type);
    // The input message is laid out by the built metadata, so offsets and types below follow the
    // values' own types.
    input.take(checked([&](auto* st) { return builder->getMetadata(st); }));

    unsigned char* buffer = input.data();
    for (unsigned i = 0; i < values.size(); ++i) {
        const QVariant& value = values[i];
        auto* nullFlag = reinterpret_cast<short*>(buffer + input.fields()[i].nullOffset);
        unsigned char* field = buffer + input.fields()[i].offset;
        const bool isNull = value.isNull() && value.typeId() != QMetaType::QString;
        *nullFlag = isNull ? -1 : 0;
        if (isNull)
            continue;
        // Switches on the type described from the value, not on the declared column type.
        switch (input.fields()[i].type) {
        case SQL_BLOB: {
            const QByteArray data =
                value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
            // The blob is written at bind time in the same transaction, so the statement receives
            // only its id.
            const ISC_QUAD id = writeBlob(transaction, data);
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
            // A Firebird time fraction counts tenths of milliseconds, so 250 ms becomes 2500.
            const ISC_TIME v = util()->encodeTime(time.hour(), time.minute(), time.second(), time.msec() * 10);
            std::memcpy(field, &v, sizeof v);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = value.toDateTime();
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
            // Longer data is rejected; within the limit the size also fits the two-byte length.
            if (data.size() > kMaxVaryingLength)
                throw FbError(0, 0,
                              QStringLiteral("Value of %1 bytes is too long for a text parameter").arg(data.size()));
            const auto length = static_cast<unsigned short>(data.size());
            // A varying field is a two-byte length followed by the bytes.
            std::memcpy(field, &length, sizeof length);
            std::memcpy(field + sizeof length, data.constData(), static_cast<size_t>(data.size()));
            break;
        }
        default:
            break;
        }
    }
}

QVariantList decodeRow(const Message& output, Transaction& transaction, const QStringList& columns)
{
    QVariantList values;
    values.reserve(qsizetype(output.fields().size()));
    const unsigned char* buffer = output.data();
    for (unsigned i = 0; i < output.fields().size(); ++i) {
        const FieldInfo& info = output.fields()[i];
        const auto* nullFlag = reinterpret_cast<const short*>(buffer + info.nullOffset);
        const unsigned char* field = buffer + info.offset;
        // A non-zero null flag yields an invalid QVariant for that column.
        if (*nullFlag) {
            values << QVariant();
            continue;
        }
        const unsigned type = info.type;
        const int scale = info.scale;
        const unsigned charset = info.charset;
        const unsigned length = info.length;
        // A negative scale divides by ten to that power: with scale -2, 12345 becomes 123.45. A
        // scale of zero or more keeps the integer as a qint64.
        auto scaled = [scale](qint64 v) -> QVariant {
            if (scale >= 0)
                return QVariant::fromValue<qint64>(v);
            // One division by the exact power of ten, as the engine converts: a value read and
            // bound again compares equal to the stored one.
            double power = 1.0;
            for (int s = scale; s < 0; ++s)
                power *= 10.0;
            return static_cast<double>(v) / power;
        };
        QVariant value;
        switch (type) {
        case SQL_TEXT: {
            const char* text = reinterpret_cast<const char*>(field);
            // OCTETS text is returned as raw bytes with its padding. Other CHAR text has its
            // trailing blanks removed before decoding.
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
            // Short and long values without a negative scale become int, while SQL_INT64 always
            // goes through scaled.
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
            // The fraction goes back to milliseconds by truncation: 2509 becomes 250.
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
            const QByteArray data = readBlob(transaction, id);
            // Only text blobs (sub-type 1) outside OCTETS are decoded to strings; all other blobs
            // are returned as bytes.
            if (info.subType == 1 && charset != kCharsetOctets)
                value = decodeText(data.constData(), static_cast<int>(data.size()), charset);
            else
                value = data;
            break;
        }
        default:
            // An unknown type throws and names the column from columns, which gives an empty name
            // when the list is shorter.
            throw FbError(0, 0,
                          QStringLiteral("Unsupported column type %1 of \"%2\"").arg(type).arg(columns.value(int(i))));
        }
        values << value;
    }
    return values;
}

} // namespace orvina::db::fb
