/*
 * Keeps settings as text in a tree addressed by paths. TDataCfgTree turns typed reads and writes
 * into ReadString and WriteString, with the cfg helpers converting values and the trim and lines
 * flags choosing value trimming and list format. TFIBCfgTree implements those calls with Firebird
 * stored procedures, each in its own short transaction, and caches each procedure's statement
 * text. TDataCfg holds one node's name=value entries in memory: it reads them in SetPath and
 * writes them back only when changed, on Flush, on a new SetPath or on destruction.
 */
#include "datamodule/CfgTree.h"

#include "datamodule/CfgValue.h"
#include "core/Text.h"
#include "db/Fb.h"

namespace orvina {

// ---- typed values over text ------------------------------------------------------------------

std::optional<QString> TDataCfgTree::readRaw(const QString& path)
{
    // The absent marker is passed as the default, so a missing value can be told apart from a
    // stored empty string.
    const QString text = ReadString(path, cfg::kAbsentMarker);
    if (text == cfg::kAbsentMarker)
        return std::nullopt;
    return text;
}

QString TDataCfgTree::prepareValue(const QString& value) const
{
    // Only WriteString applies this; WriteStream stores its bytes untouched.
    return trim ? kvTrim(value) : value;
}

int TDataCfgTree::ReadInteger(const QString& path, int defaultValue)
{
    const auto text = readRaw(path);
    // Both a missing value and text that intFrom cannot read give the default.
    return text ? cfg::intFrom(*text).value_or(defaultValue) : defaultValue;
}

qint64 TDataCfgTree::ReadInt64(const QString& path, qint64 defaultValue)
{
    const auto text = readRaw(path);
    return text ? cfg::int64From(*text).value_or(defaultValue) : defaultValue;
}

bool TDataCfgTree::ReadBool(const QString& path, bool defaultValue)
{
    const auto text = readRaw(path);
    // Unlike the numeric reads, any present text yields boolFrom's answer and never the default.
    return text ? cfg::boolFrom(*text) : defaultValue;
}

double TDataCfgTree::ReadFloat(const QString& path, double defaultValue)
{
    const auto text = readRaw(path);
    return text ? cfg::floatFrom(*text).value_or(defaultValue) : defaultValue;
}

QDateTime TDataCfgTree::ReadDateTime(const QString& path, const QDateTime& defaultValue)
{
    const auto text = readRaw(path);
    return text ? cfg::dateTimeFrom(*text).value_or(defaultValue) : defaultValue;
}

QString TDataCfgTree::joinList(const QStringList& list) const
{
    return lines ? cfg::joinLines(list) : cfg::joinDelimited(list);
}

QStringList TDataCfgTree::splitList(const QString& text) const
{
    return lines ? cfg::splitLines(text) : cfg::splitDelimited(text);
}

int TDataCfgTree::ReadStrings(const QString& path, QStringList& list)
{
    // A missing value is read as an empty string; the return value is the length of the resulting
    // list.
    list = splitList(ReadString(path, QString()));
    return int(list.size());
}

void TDataCfgTree::WriteInteger(const QString& path, int value)
{
    WriteString(path, QString::number(value));
}
void TDataCfgTree::WriteInt64(const QString& path, qint64 value)
{
    WriteString(path, QString::number(value));
}
void TDataCfgTree::WriteBool(const QString& path, bool value)
{
    WriteString(path, cfg::boolText(value));
}
void TDataCfgTree::WriteFloat(const QString& path, double value)
{
    WriteString(path, cfg::floatText(value));
}
void TDataCfgTree::WriteDateTime(const QString& path, const QDateTime& value)
{
    WriteString(path, cfg::dateTimeText(value));
}
void TDataCfgTree::WriteStrings(const QString& path, const QStringList& list)
{
    WriteString(path, joinList(list));
}

// ---- the database tree -------------------------------------------------------------------------

namespace {
// The tree's own transaction parameters. Firebird 3 accepts "rec_version" only with read committed,
// so the reads name that isolation too; writes commit at once.
const QStringList kReadParameters = {QStringLiteral("read_committed"), QStringLiteral("nowait"),
                                     QStringLiteral("rec_version"), QStringLiteral("read")};
const QStringList kWriteParameters = {QStringLiteral("nowait"), QStringLiteral("rec_version"),
                                      QStringLiteral("read_committed")};
} // namespace

void TFIBCfgTree::SetDatabase(db::Attachment* attachment)
{
    // The cached statement texts are dropped because they were read from the previous attachment's
    // procedure definitions.
    m_attachment = attachment;
    m_prepared.clear();
}

bool TFIBCfgTree::isConnected() const
{
    return m_attachment && m_attachment->isAttached();
}

// Builds "execute procedure NAME(:p1,:p2,...)" from the procedure's input parameters (type 0) in
// declaration order, and caches it under the name as the caller passed it. Needs a connection;
// call checks that before using it.
QString TFIBCfgTree::preparedText(const QString& procedure)
{
    auto found = m_prepared.constFind(procedure);
    if (found != m_prepared.constEnd())
        return found.value();
    db::Transaction transaction(*m_attachment, kReadParameters);
    db::Query query(transaction, QStringLiteral("select RDB$PARAMETER_NAME\r\nfrom RDB$PROCEDURE_PARAMETERS\r\n"
                                                "where (RDB$PROCEDURE_NAME = :name)\r\nand (RDB$PARAMETER_TYPE = 0)\r\n"
                                                "order by RDB$PARAMETER_NUMBER"));
    // Unquoted names are stored in upper case in the system tables, and the name column is padded,
    // hence toUpper() here and trimmed() below.
    query.setParam(QStringLiteral("name"), procedure.toUpper());
    query.execute();
    QStringList parameters;
    while (query.next())
        parameters << QLatin1Char(':') + query.value(0).toString().trimmed();
    transaction.commit();
    QString text = QStringLiteral("execute procedure ") + procedure;
    if (!parameters.isEmpty())
        text += QLatin1Char('(') + parameters.join(QLatin1Char(',')) + QLatin1Char(')');
    m_prepared.insert(procedure, text);
    return text;
}

QVariant TFIBCfgTree::call(const QString& procedure, const QVariantList& inputs, Access access)
{
    // Without a connection, quiet mode returns an invalid QVariant, which ReadString treats as
    // absent; otherwise an FbError with code -902 is thrown.
    if (!isConnected()) {
        if (quiet)
            return {};
        throw db::FbError(-902, db::kGdsIoError, QStringLiteral("Databáze není připojena."));
    }
    try {
        const QString text = preparedText(procedure);
        db::Transaction transaction(*m_attachment, access == Access::Read ? kReadParameters : kWriteParameters);
        db::Query query(transaction, text);
        const QStringList names = query.paramNames();
        // Inputs are bound by position: extra inputs are dropped, and parameters beyond the inputs
        // stay unbound.
        for (qsizetype i = 0; i < names.size() && i < inputs.size(); ++i)
            query.setParam(names.at(i), inputs.at(i));
        query.execute();
        // The first column of the returned row, or an invalid QVariant when the procedure gives no
        // row or no columns.
        QVariant result = query.hasRow() && !query.columnNames().isEmpty() ? query.value(0) : QVariant();
        query.close();
        transaction.commit();
        return result;
    } catch (const db::FbError&) {
        // The transaction rolls back with its guard.
        if (!quiet)
            throw;
        return {};
    }
}

// Takes the next value of the GR_CFG sequence in its own committed transaction; returns -1 when
// not connected, when no row comes back, or on an error in quiet mode.
int TFIBCfgTree::NewNodeId()
{
    if (!isConnected())
        return -1;
    try {
        db::Transaction transaction(*m_attachment, kWriteParameters);
        db::Query query(transaction, QStringLiteral("select next value for GR_CFG from rdb$database"));
        query.execute();
        const int id = query.next() ? query.value(0).toInt() : -1;
        query.close();
        transaction.commit();
        return id;
    } catch (const db::FbError&) {
        if (!quiet)
            throw;
        return -1;
    }
}

int TFIBCfgTree::NodeId(const QString& path, bool create)
{
    // Creating a node needs the write parameters; a null or invalid result becomes -1.
    const QVariant id =
        call(QStringLiteral("sp_cfg_GetID_EX"), {path, create ? 1 : 0}, create ? Access::Write : Access::Read);
    return id.isNull() || !id.isValid() ? -1 : id.toInt();
}

QString TFIBCfgTree::ReadTitle(const QString& path)
{
    return call(QStringLiteral("sp_cfg_GetTitle"), {path}, Access::Read).toString();
}

void TFIBCfgTree::WriteTitle(const QString& path, const QString& title)
{
    call(QStringLiteral("sp_cfg_SetTitle"), {path, title}, Access::Write);
}

void TFIBCfgTree::DeleteValue(const QString& path)
{
    call(QStringLiteral("sp_cfg_DeleteValue"), {path}, Access::Write);
}

void TFIBCfgTree::DeleteNode(const QString& path)
{
    call(QStringLiteral("sp_cfg_DeleteNode"), {path}, Access::Write);
}

QString TFIBCfgTree::ReadString(const QString& path, const QString& defaultValue)
{
    const QVariant value = call(QStringLiteral("sp_cfg_ReadString_EX"), {path}, Access::Read);
    // A null, failed or quiet-mode result gives the default, which readRaw relies on to detect a
    // missing value.
    if (!value.isValid() || value.isNull())
        return defaultValue;
    // A value that arrives as bytes is decoded as UTF-8.
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

void TFIBCfgTree::WriteString(const QString& path, const QString& value)
{
    call(QStringLiteral("sp_cfg_WriteString_EX"), {path, prepareValue(value)}, Access::Write);
}

void TFIBCfgTree::WriteStream(const QString& path, const QByteArray& bytes)
{
    call(QStringLiteral("sp_cfg_WriteString_EX"), {path, bytes}, Access::Write);
}

// ---- sections --------------------------------------------------------------------------------

TDataCfg::TDataCfg(TDataCfgTree& tree, const QString& path) : m_tree(tree)
{
    // The constructor reads the node's entries at once.
    SetPath(path);
}

TDataCfg::~TDataCfg()
{
    // Pending changes are written back when the section goes away.
    Flush();
}

void TDataCfg::SetPath(const QString& path)
{
    // The old path's changes are written first, so switching to another node never loses edits.
    Flush();
    m_path = path;
    m_tree.ReadStrings(path, m_entries);
    m_modified = false;
}

void TDataCfg::Flush()
{
    if (!m_modified)
        return;
    m_tree.WriteStrings(m_path, m_entries);
    // After the entries are written, the tree's own Flush is called.
    m_tree.Flush();
    m_modified = false;
}

std::optional<QString> TDataCfg::raw(const QString& name) const
{
    // Names match case-insensitively, and the first matching entry wins. For "Width=10",
    // raw("width") gives "10"; a value may itself contain '=', because only the prefix is removed.
    const QString prefix = name + QLatin1Char('=');
    for (const QString& entry : m_entries)
        if (entry.startsWith(prefix, Qt::CaseInsensitive))
            return entry.mid(prefix.size());
    return std::nullopt;
}

bool TDataCfg::has(const QString& name) const
{
    return raw(name).has_value();
}

void TDataCfg::set(const QString& name, const QString& value)
{
    const QString prefix = name + QLatin1Char('=');
    const QString entry = prefix + value;
    // Marks the section modified even when the value is unchanged. A matching entry is replaced in
    // place, keeping its position; otherwise the entry is appended at the end.
    m_modified = true;
    for (QString& existing : m_entries) {
        if (existing.startsWith(prefix, Qt::CaseInsensitive)) {
            existing = entry;
            return;
        }
    }
    m_entries << entry;
}

QString TDataCfg::ReadString(const QString& name, const QString& defaultValue) const
{
    return raw(name).value_or(defaultValue);
}

bool TDataCfg::ReadBool(const QString& name, bool defaultValue) const
{
    const auto text = raw(name);
    return text ? cfg::boolFrom(*text) : defaultValue;
}

int TDataCfg::ReadInteger(const QString& name, int defaultValue) const
{
    const auto text = raw(name);
    return text ? cfg::intFrom(*text).value_or(defaultValue) : defaultValue;
}

double TDataCfg::ReadFloat(const QString& name, double defaultValue) const
{
    const auto text = raw(name);
    return text ? cfg::floatFrom(*text).value_or(defaultValue) : defaultValue;
}

QDateTime TDataCfg::ReadDate(const QString& name, const QDateTime& defaultValue) const
{
    const auto text = raw(name);
    return text ? cfg::dateTimeFrom(*text).value_or(defaultValue) : defaultValue;
}

// Trimming follows the tree's trim flag, as the database tree's own writes do.
void TDataCfg::WriteString(const QString& name, const QString& value)
{
    set(name, m_tree.trim ? kvTrim(value) : value);
}
void TDataCfg::WriteBool(const QString& name, bool value)
{
    set(name, cfg::boolText(value));
}
void TDataCfg::WriteInteger(const QString& name, int value)
{
    set(name, QString::number(value));
}
void TDataCfg::WriteFloat(const QString& name, double value)
{
    set(name, cfg::floatText(value).trimmed());
}
void TDataCfg::WriteDate(const QString& name, const QDateTime& value)
{
    set(name, cfg::dateTimeText(value));
}

} // namespace orvina
