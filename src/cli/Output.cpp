/*
 * Renders a verb's results either as one compact JSON line per call or as aligned text, depending
 * on m_json. list and object choose the form, and toJson and toText convert single values for it,
 * including dates, byte arrays, lists and maps. note writes only in text mode, so JSON output is
 * never mixed with sentences.
 */
#include "cli/Output.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace orvina::cli {

namespace {
// Puts the keys of order that exist in values first, then the rest in the map's ascending key
// order. Keys in order that are missing from values are skipped. Example: values {a, b, id} with
// order {id, x} give id, a, b.
QStringList orderedKeys(const QVariantMap& values, const QStringList& order)
{
    QStringList keys;
    for (const QString& key : order)
        if (values.contains(key))
            keys << key;
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!keys.contains(it.key()))
            keys << it.key();
    return keys;
}

// Converts each value through toJson, so nested lists and maps are converted recursively.
QJsonObject toJsonObject(const QVariantMap& values)
{
    QJsonObject object;
    for (auto it = values.begin(); it != values.end(); ++it)
        object.insert(it.key(), Output::toJson(it.value()));
    return object;
}
} // namespace

QJsonValue Output::toJson(const QVariant& value)
{
    // Null becomes JSON null before the type is looked at, so a null date gives null rather than
    // an empty string.
    if (value.isNull())
        return QJsonValue::Null;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case QMetaType::QByteArray:
        // Byte arrays have no JSON form of their own, so they are written as base64 text.
        return QString::fromLatin1(value.toByteArray().toBase64());
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& item : value.toList())
            array.append(toJson(item));
        return array;
    }
    case QMetaType::QVariantMap:
        return toJsonObject(value.toMap());
    default:
        return QJsonValue::fromVariant(value);
    }
}

// The text form of one cell. Null gives an empty cell, and dates are day.month.year without
// leading zeros. Bools are "1" and "0", and lists are joined with ", ".
QString Output::toText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("d.M.yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("d.M.yyyy hh:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QVariantList: {
        QStringList items;
        for (const QVariant& item : value.toList())
            items << toText(item);
        return items.join(QStringLiteral(", "));
    }
    default:
        return value.toString();
    }
}

QVariantMap Output::lowerKeys(const QVariantMap& row)
{
    QVariantMap result;
    for (auto it = row.begin(); it != row.end(); ++it)
        result.insert(it.key().toLower(), it.value());
    return result;
}

// JSON output ignores columns and writes every key of every row. As text, the header and cells are
// left-justified to the widest of the header and any cell. Two spaces separate columns, and the
// last column is not padded. Example: header "id" with cells 7 and 123 gives width 3. Without
// columns, the first row's keys are used, and with no rows nothing but an empty header line is
// printed.
void Output::list(const QList<QVariantMap>& rows, const QStringList& columns)
{
    if (m_json) {
        QJsonArray array;
        for (const QVariantMap& row : rows)
            array.append(toJsonObject(row));
        m_out << QJsonDocument(array).toJson(QJsonDocument::Compact) << Qt::endl;
        return;
    }
    const QStringList shown = !columns.isEmpty() ? columns : rows.isEmpty() ? QStringList() : rows.first().keys();
    QList<qsizetype> widths;
    for (const QString& column : shown) {
        qsizetype width = column.size();
        for (const QVariantMap& row : rows)
            width = std::max(width, toText(row.value(column)).size());
        widths << width;
    }
    const auto printLine = [&](const QStringList& cells) {
        QString line;
        for (int i = 0; i < cells.size(); ++i)
            line += (i + 1 < cells.size() ? cells[i].leftJustified(widths[i]) + QStringLiteral("  ") : cells[i]);
        m_out << line << Qt::endl;
    };
    printLine(shown);
    for (const QVariantMap& row : rows) {
        QStringList cells;
        for (const QString& column : shown)
            cells << toText(row.value(column)).replace(QLatin1Char('\n'), QLatin1Char(' '));
        printLine(cells);
    }
}

// JSON output ignores order. As text, each "key:" is padded to the longest key plus 2, e.g. keys
// "id" and "nazev" give width 5, so "id:" is padded to 7 characters.
void Output::object(const QVariantMap& values, const QStringList& order)
{
    if (m_json) {
        m_out << QJsonDocument(toJsonObject(values)).toJson(QJsonDocument::Compact) << Qt::endl;
        return;
    }
    const QStringList keys = orderedKeys(values, order);
    qsizetype width = 0;
    for (const QString& key : keys)
        width = std::max(width, key.size());
    for (const QString& key : keys)
        m_out << (key + QLatin1Char(':')).leftJustified(width + 2) << toText(values.value(key)) << Qt::endl;
}

void Output::note(const QString& text)
{
    // Writes nothing in JSON mode, so stdout holds only the JSON document.
    if (!m_json)
        m_out << text << Qt::endl;
}

} // namespace orvina::cli
