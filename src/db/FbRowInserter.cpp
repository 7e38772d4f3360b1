/*
 * Inserts rows into one table through a prepared insert, gathering the values of up to batchRows
 * rows in memory and sending them together as one execute block when the column types allow it.
 * The constructor prepares the single-row insert and, for batches, a block whose parameters repeat
 * the insert's for each row; if the block's parameters do not match them field for field, the
 * block is freed and rows go one at a time. The set methods write one value into the current row's
 * slot of the rows buffer, in the layout of the insert's input message, addRow() tags the row and
 * sends a full batch, and flush() sends what is left row by row. A failing row is reported as a
 * RowError that carries the caller's tag.
 */
#include "db/FbValues.h"
#include "db/RowInserter.h"

#include <QStringEncoder>
#include <climits>
#include <cmath>
#include <cstring>

using namespace Firebird;

namespace orvina::db {

using namespace fb;

namespace {

// Columns in this character set take four bytes per character in the message, so their byte
// lengths are divided by four to get characters.
constexpr unsigned kCharsetUtf8 = 4;
constexpr qint64 kGdsStringTruncation = 335544321; // arithmetic exception, numeric overflow, or string truncation
constexpr int kSqlCodeTruncation = -802;

// A prepared statement with its input message.
struct Prepared {
    Owned<IStatement> statement;
    Message input;

    // Prepared with dialect 3 and no flags; the input metadata goes into input, whose fields give
    // each value's offset, null offset and length.
    void prepare(Transaction& transaction, const QString& sql)
    {
        const QByteArray text = sql.toUtf8();
        Status st;
        statement.reset(st([&](auto* s) {
            return transaction.attachment().handle()->prepare(s, transaction.handle(), unsigned(text.size()),
                                                              text.constData(), 3, 0);
        }));
        input.take(st([&](auto* s) { return statement->getInputMetadata(s); }));
    }
    void execute(Status& st, Transaction& transaction, const unsigned char* data)
    {
        throwIfStopRequested();
        st([&](auto* s) {
            // Only input is sent, as the insert returns nothing; the const_cast is there because
            // execute takes a non-const buffer.
            statement->execute(s, transaction.handle(), input.meta(), const_cast<unsigned char*>(data), nullptr,
                               nullptr);
        });
    }
    void free(bool attached) noexcept
    {
        // Without the attachment the statement is only released, not freed through the engine.
        if (!attached)
            statement.reset();
        finishQuietly(statement, [](IStatement* open, auto* s) { open->free(s); });
    }
};

// The declaration of a block parameter that takes what the row's insert declares.
QString declaration(const FieldInfo& f)
{
    // A negative scale turns the integer types into numeric(p,s) with the largest precision that
    // type holds; for example SQL_LONG with scale -2 gives numeric(9,2).
    const auto numeric = [&](const char* plain, int digits) {
        return f.scale < 0 ? QStringLiteral("numeric(%1,%2)").arg(digits).arg(-f.scale) : QString::fromLatin1(plain);
    };
    const unsigned perChar = f.charset == kCharsetUtf8 ? 4 : 1;
    const QString charset = f.charset == kCharsetUtf8 ? QStringLiteral(" character set UTF8") : QString();
    switch (f.type) {
    case SQL_VARYING:
        // The message length is in bytes, so a UTF8 column of 40 bytes becomes varchar(10)
        // character set UTF8; the count is never below 1.
        return QStringLiteral("varchar(%1)").arg(std::max(1u, f.length / perChar)) + charset;
    case SQL_TEXT:
        return QStringLiteral("char(%1)").arg(std::max(1u, f.length / perChar)) + charset;
    case SQL_SHORT:
        return numeric("smallint", 4);
    case SQL_LONG:
        return numeric("integer", 9);
    case SQL_INT64:
        return numeric("bigint", 18);
    case SQL_DOUBLE:
        return QStringLiteral("double precision");
    case SQL_FLOAT:
        return QStringLiteral("float");
    case SQL_TYPE_DATE:
        return QStringLiteral("date");
    case SQL_TYPE_TIME:
        return QStringLiteral("time");
    case SQL_TIMESTAMP:
        return QStringLiteral("timestamp");
    case SQL_BOOLEAN:
        return QStringLiteral("boolean");
    default:
        return {}; // blobs and the rest: one row per execution
    }
}

bool sameField(const FieldInfo& a, const FieldInfo& b)
{
    // Fields match when type, byte length, scale and character set agree, so the block's message
    // can be filled by copying the single insert's bytes.
    return a.type == b.type && a.length == b.length && a.scale == b.scale && a.charset == b.charset;
}

} // namespace

struct RowInserter::Impl {
    Transaction& transaction;
    QStringList columns;
    Prepared single;
    Prepared block;
    // Stays 1 unless the block was prepared and matched; it then equals the requested batch size.
    int batchRows = 1;
    // The byte length of one single-insert message; each row in rows takes this many bytes.
    unsigned rowLength = 0;
    std::vector<unsigned char> rows; // batchRows messages of the single insert
    // The caller's tag for each waiting row, handed to RowError when that row fails.
    std::vector<qint64> tags;
    // Index of the row being filled, and so also the number of rows waiting to be sent.
    int pending = 0;
    // One status reused by every execution.
    Status st;
    // Stateless, so no encoder state is carried from one text to the next.
    QStringEncoder utf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};

    explicit Impl(Transaction& t) : transaction(t) {}
    ~Impl()
    {
        const bool attached = transaction.attachment().isAttached();
        block.free(attached);
        single.free(attached);
    }
    unsigned char* row(int index) { return rows.data() + size_t(index) * rowLength; }
    unsigned char* current() { return row(pending); }
    const FieldInfo& field(int column) const
    {
        // Column indexes refer to the caller's columns in the insert's parameter order.
        if (column < 0 || column >= int(single.input.fields().size()))
            throw FbError(0, 0, QStringLiteral("Column index %1 out of range").arg(column));
        return single.input.fields()[size_t(column)];
    }
    void clearRow(unsigned char* data)
    {
        // Every field starts with the -1 null indicator, so a column not set before addRow is
        // inserted as NULL.
        for (const FieldInfo& f : single.input.fields())
            *reinterpret_cast<short*>(data + f.nullOffset) = -1;
    }
    unsigned char* value(int column)
    {
        // Marks the field not NULL and returns where its value goes, so the caller must then write
        // the whole value.
        const FieldInfo& f = field(column);
        *reinterpret_cast<short*>(current() + f.nullOffset) = 0;
        return current() + f.offset;
    }
    [[noreturn]] void tooLong(int column, qsizetype characters) const
    {
        throw FbError(kSqlCodeTruncation, kGdsStringTruncation,
                      QStringLiteral("arithmetic exception, numeric overflow, or string truncation\nstring right "
                                     "truncation (%1: %2 characters)")
                          .arg(columns.value(column))
                          .arg(characters));
    }
    void runSingly(int count);
    void runBlock();
};

void RowInserter::Impl::runSingly(int count)
{
    for (int i = 0; i < count; ++i) {
        try {
            // Rows are sent in order; the first failure stops the loop with that row's tag, and
            // the rows after it are not sent.
            single.execute(st, transaction, row(i));
        } catch (const FbError& error) {
            throw RowError(error, tags[size_t(i)]);
        }
    }
}

void RowInserter::Impl::runBlock()
{
    // Copies each gathered row into the block's message: column k of row r goes to block field
    // r*perRow+k, null indicator first.
    unsigned char* out = block.input.data();
    const std::vector<FieldInfo>& from = single.input.fields();
    const std::vector<FieldInfo>& to = block.input.fields();
    const size_t perRow = from.size();
    for (int r = 0; r < batchRows; ++r) {
        const unsigned char* in = row(r);
        for (size_t k = 0; k < perRow; ++k) {
            const FieldInfo& a = from[k];
            const FieldInfo& b = to[size_t(r) * perRow + k];
            const short null = *reinterpret_cast<const short*>(in + a.nullOffset);
            *reinterpret_cast<short*>(out + b.nullOffset) = null;
            if (null)
                continue;
            // A CHAR copies its full declared length; a VARCHAR only its two-byte length and the
            // bytes in use, so 5 bytes of text copy 7.
            unsigned length = a.length;
            if (a.type == SQL_VARYING) {
                unsigned short n;
                std::memcpy(&n, in + a.offset, sizeof n);
                length = sizeof n + n;
            }
            std::memcpy(out + b.offset, in + a.offset, length);
        }
    }
    try {
        block.execute(st, transaction, out);
    } catch (const FbError&) {
        // The engine undid the whole block; row by row the failing one is found.
        runSingly(batchRows);
    }
}

RowInserter::RowInserter(Transaction& transaction, const QString& table, const QStringList& columns,
                         const QString& generated, const QString& generator, int batchRows,
                         const QStringList& nullColumns)
    : d(std::make_unique<Impl>(transaction))
{
    for (const QString& name : columns)
        d->columns << name.toUpper();
    transaction.start();
    QStringList names = columns;
    QStringList values(columns.size(), QStringLiteral("?"));
    // With a generated column, its name and next value for the generator come first, so the
    // caller's columns start one place further on in values.
    if (!generated.isEmpty()) {
        names.prepend(generated);
        values.prepend(QStringLiteral("next value for ") + generator);
    }
    // Columns forced to NULL come last as literals and take no parameters.
    for (const QString& name : nullColumns) {
        names << name;
        values << QStringLiteral("NULL");
    }
    // The table and names fill %1 and %2 and %3 is left for the values, so the same text serves
    // the single insert and every row of the block.
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(QLatin1Char(',')));
    d->single.prepare(transaction, insert.arg(values.join(QLatin1Char(','))));
    // The message length of one row sizes the slots of the rows buffer.
    d->rowLength = checked([&](auto* s) { return d->single.input.meta()->getMessageLength(s); });

    // The block takes each row's values as parameters declared like the insert's.
    QStringList declarations;
    for (const FieldInfo& f : d->single.input.fields())
        declarations << declaration(f);
    // A block is only tried for more than one row and when every parameter type has a declaration;
    // any field without one keeps one row per execution.
    const bool blockable = batchRows > 1 && !declarations.contains(QString());
    if (blockable) {
        QString params;
        QString body;
        for (int r = 0; r < batchRows; ++r) {
            QStringList rowValues = values;
            // One step of the generator reserves the ids of the whole batch: every step writes its
            // page at once, which with forced writes costs as much as the rows themselves.
            if (!generated.isEmpty())
                rowValues[0] = QStringLiteral(":base_id + %1").arg(r + 1);
            // Each row's parameters are named p<row>_<column>, for example p2_0 for the first
            // column of the third row, and take the place of that column's ?, one further on after
            // a generated id.
            for (int k = 0; k < columns.size(); ++k) {
                const QString name = QStringLiteral("p%1_%2").arg(r).arg(k);
                params += (params.isEmpty() ? QString() : QStringLiteral(",")) + name + QLatin1Char(' ') +
                          declarations[k] + QStringLiteral("=?");
                rowValues[generated.isEmpty() ? k : k + 1] = QLatin1Char(':') + name;
            }
            // Each row is the insert with its own parameters, ended by a semicolon inside the
            // block.
            body += insert.arg(rowValues.join(QLatin1Char(','))) + QStringLiteral(";\n");
        }
        // gen_id advances the generator by batchRows in one step and base_id is the value before
        // that step, so row r gets base_id + r + 1; with the generator at 100 and 50 rows, gen_id
        // gives 150, base_id is 100 and the rows get 101 to 150.
        const QString reserve = generated.isEmpty()
                                    ? QString()
                                    : QStringLiteral("base_id = gen_id(%1, %2) - %2;\n").arg(generator).arg(batchRows);
        d->block.prepare(
            transaction,
            QStringLiteral("execute block (%1) as declare base_id bigint; begin\n%2%3end").arg(params, reserve, body));
        // The block's parameters must be batchRows copies of the insert's, field by field, for the
        // byte copy in runBlock; any difference keeps sending one row at a time.
        bool same = d->block.input.fields().size() == size_t(batchRows) * d->single.input.fields().size();
        for (size_t i = 0; same && i < d->block.input.fields().size(); ++i)
            same = sameField(d->block.input.fields()[i], d->single.input.fields()[i % d->single.input.fields().size()]);
        if (same)
            d->batchRows = batchRows;
        else
            d->block.free(true);
    }
    // The buffer holds batchRows messages, one when batching is off.
    d->rows.assign(size_t(d->batchRows) * d->rowLength, 0);
    d->tags.assign(size_t(d->batchRows), 0);
    d->clearRow(d->current());
}

RowInserter::~RowInserter() = default;

int RowInserter::column(const QString& name) const
{
    // Names are matched upper-cased against the caller's columns only, so a generated or NULL
    // column is not found.
    const qsizetype index = d->columns.indexOf(name.toUpper());
    if (index < 0)
        throw FbError(0, 0, QStringLiteral("Unknown column \"%1\"").arg(name));
    return int(index);
}

int RowInserter::batchRows() const
{
    return d->batchRows;
}

void RowInserter::setNull(int column)
{
    *reinterpret_cast<short*>(d->current() + d->field(column).nullOffset) = -1;
}

void RowInserter::setText(int column, QStringView text)
{
    const FieldInfo& f = d->field(column);
    if (f.type != SQL_VARYING && f.type != SQL_TEXT)
        throw FbError(0, 0, QStringLiteral("Column \"%1\" does not take text").arg(d->columns.value(column)));
    const unsigned perChar = f.charset == kCharsetUtf8 ? 4 : 1;
    // For example a UTF8 column of 40 bytes takes 10 characters, counted as UTF-16 units of the
    // view.
    const unsigned characters = f.length / perChar;
    // Characters beyond the column are refused as the engine would refuse them.
    if (text.size() > qsizetype(characters)) {
        // Only trailing spaces may be cut off; "ab   " into a column of two characters is stored
        // as "ab", while "abc" throws.
        QStringView rest = text.mid(characters);
        while (!rest.isEmpty() && rest.back() == QLatin1Char(' '))
            rest.chop(1);
        if (!rest.isEmpty())
            d->tooLong(column, text.size());
        text = text.left(characters);
    }
    unsigned char* out = d->value(column);
    char* start = reinterpret_cast<char*>(out) + (f.type == SQL_VARYING ? sizeof(unsigned short) : 0);
    char* end = start;
    // requiredSpace is the worst case for the encoded size, so when it fits the text is encoded
    // straight into the message; otherwise it is encoded apart and refused if its real byte count
    // exceeds the column.
    if (d->utf8.requiredSpace(text.size()) <= f.length) {
        end = d->utf8.appendToBuffer(start, text);
    } else {
        const QByteArray bytes = text.toUtf8();
        if (bytes.size() > qsizetype(f.length))
            d->tooLong(column, text.size());
        std::memcpy(start, bytes.constData(), size_t(bytes.size()));
        end = start + bytes.size();
    }
    const auto n = static_cast<unsigned short>(end - start);
    // A VARCHAR gets the byte count in its first two bytes; a CHAR is padded with spaces to its
    // full byte length.
    if (f.type == SQL_VARYING)
        std::memcpy(out, &n, sizeof n);
    else
        std::memset(end, ' ', f.length - n);
}

void RowInserter::setInteger(int column, qint64 value)
{
    const FieldInfo& f = d->field(column);
    switch (f.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // Scaled integer columns and floating columns go through setDecimal, so 5 into
        // numeric(9,2) is stored as 500.
        if (f.scale < 0)
            return setDecimal(column, double(value));
        break;
    case SQL_DOUBLE:
    case SQL_FLOAT:
        return setDecimal(column, double(value));
    default:
        throw FbError(0, 0, QStringLiteral("Column \"%1\" does not take a number").arg(d->columns.value(column)));
    }
    const auto overflow = [&] {
        throw FbError(kSqlCodeTruncation, kGdsStringTruncation,
                      QStringLiteral("arithmetic exception, numeric overflow, or string truncation\nnumeric value "
                                     "is out of range (%1: %2)")
                          .arg(d->columns.value(column))
                          .arg(value));
    };
    unsigned char* out = d->value(column);
    if (f.type == SQL_SHORT) {
        if (value < SHRT_MIN || value > SHRT_MAX)
            overflow();
        const auto v = static_cast<short>(value);
        std::memcpy(out, &v, sizeof v);
    } else if (f.type == SQL_LONG) {
        if (value < INT_MIN || value > INT_MAX)
            overflow();
        const auto v = static_cast<ISC_LONG>(value);
        std::memcpy(out, &v, sizeof v);
    } else {
        // A BIGINT takes any qint64, so it needs no range check.
        const ISC_INT64 v = value;
        std::memcpy(out, &v, sizeof v);
    }
}

void RowInserter::setDecimal(int column, double value)
{
    const FieldInfo& f = d->field(column);
    unsigned char* out = d->value(column);
    if (f.type == SQL_DOUBLE) {
        std::memcpy(out, &value, sizeof value);
        return;
    }
    if (f.type == SQL_FLOAT) {
        const auto v = float(value);
        std::memcpy(out, &v, sizeof v);
        return;
    }
    double scaled = value;
    // Multiplies by ten once per scale step and rounds; for example 2.25 with scale -1 gives 22.5,
    // rounded to 23.
    for (int s = f.scale; s < 0; ++s)
        scaled *= 10;
    scaled = std::round(scaled);
    // The BIGINT limit of 9.2e18 lies below its largest value, so the cast stays in range; the
    // negated comparison also refuses NaN, and any other column type takes the same error.
    const double limit = f.type == SQL_SHORT ? SHRT_MAX : f.type == SQL_LONG ? INT_MAX : 9.2e18;
    if (!(std::fabs(scaled) <= limit) || (f.type != SQL_SHORT && f.type != SQL_LONG && f.type != SQL_INT64))
        throw FbError(kSqlCodeTruncation, kGdsStringTruncation,
                      QStringLiteral("arithmetic exception, numeric overflow, or string truncation\nnumeric value "
                                     "is out of range (%1: %2)")
                          .arg(d->columns.value(column))
                          .arg(value));
    if (f.type == SQL_SHORT) {
        const auto v = static_cast<short>(scaled);
        std::memcpy(out, &v, sizeof v);
    } else if (f.type == SQL_LONG) {
        const auto v = static_cast<ISC_LONG>(scaled);
        std::memcpy(out, &v, sizeof v);
    } else {
        const auto v = static_cast<ISC_INT64>(scaled);
        std::memcpy(out, &v, sizeof v);
    }
}

void RowInserter::setDate(int column, QDate value)
{
    const FieldInfo& f = d->field(column);
    // An invalid QDate is written as NULL rather than refused, before the column type is checked.
    if (!value.isValid())
        return setNull(column);
    if (f.type != SQL_TYPE_DATE)
        throw FbError(0, 0, QStringLiteral("Column \"%1\" does not take a date").arg(d->columns.value(column)));
    // encodeDate turns the calendar date into the engine's date value.
    const ISC_DATE v = util()->encodeDate(unsigned(value.year()), unsigned(value.month()), unsigned(value.day()));
    std::memcpy(d->value(column), &v, sizeof v);
}

void RowInserter::addRow(qint64 tag)
{
    d->tags[size_t(d->pending)] = tag;
    ++d->pending;
    // A full batch is sent at once; a part batch waits for more rows or for flush().
    if (d->pending == d->batchRows) {
        d->pending = 0; // a failure leaves no half batch to send again
        if (d->batchRows == 1)
            d->runSingly(1);
        else
            d->runBlock();
    }
    // The next slot starts all NULL, including slot 0 after a batch has been sent.
    d->clearRow(d->current());
}

void RowInserter::flush()
{
    const int count = d->pending;
    d->pending = 0;
    // Leftover rows are sent one at a time even when batching is on, since the block takes exactly
    // batchRows rows.
    d->runSingly(count);
    d->clearRow(d->current());
}

} // namespace orvina::db
