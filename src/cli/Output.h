#pragma once
#include <QJsonValue>
#include <QList>
#include <QStringList>
#include <QTextStream>
#include <QVariantMap>

namespace orvina::cli {

// What a verb prints: readable text by default, one JSON document on stdout with --json. Keys are
// the tables' lower-case column names.
class Output {
public:
    Output(QTextStream& out, bool json) : m_out(out), m_json(json) {}
    bool json() const { return m_json; }

    // A list: an array of objects; as text a table of the given columns (all when empty).
    void list(const QList<QVariantMap>& rows, const QStringList& columns = {});
    // One record or the figures of a verb: an object; as text one "key: value" line each, in the
    // given order (the rest after it).
    void object(const QVariantMap& values, const QStringList& order = {});
    // A sentence for people; not part of the JSON document.
    void note(const QString& text);

    static QJsonValue toJson(const QVariant& value);
    static QString toText(const QVariant& value);
    // Upper-case keys of database rows to lower case.
    static QVariantMap lowerKeys(const QVariantMap& row);

private:
    QTextStream& m_out;
    bool m_json;
};

} // namespace orvina::cli
