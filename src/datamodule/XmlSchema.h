#pragma once
// A schema of the resource library, compiled once, that checks the agency's documents: the ones we
// import and the ones we send. Not shared between threads (the validation context is its own).
#include <QList>
#include <QString>
#include <libxml/tree.h>
#include <stdexcept>

struct _xmlSchema;
struct _xmlSchemaValidCtxt;

namespace orvina {

class XmlSchemaMissing : public std::runtime_error {
public:
    explicit XmlSchemaMissing(const QString& name);
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

class XmlSchema {
public:
    // What the schema refused: libxml2's reason, the line, and the node it is about (valid while the
    // checked tree lives).
    struct Problem {
        QString reason;
        int line = 0;
        xmlNodePtr node = nullptr;
    };

    // Raises XmlSchemaMissing when the resource is missing or is no schema.
    explicit XmlSchema(const QString& resourceName);
    ~XmlSchema();
    XmlSchema(const XmlSchema&) = delete;
    XmlSchema& operator=(const XmlSchema&) = delete;

    // The problems of an element and everything below it (against its global declaration), or of a
    // whole document; at most `limit` of them, empty when valid.
    QList<Problem> CheckElement(xmlNodePtr element, int limit = 1) const;
    QList<Problem> CheckDocument(xmlDocPtr document, int limit = 1) const;

    // For a reader that validates as it streams.
    _xmlSchemaValidCtxt* context() const { return m_context; }

private:
    _xmlSchema* m_schema = nullptr;
    _xmlSchemaValidCtxt* m_context = nullptr;
};

} // namespace orvina
