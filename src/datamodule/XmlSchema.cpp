/*
 * Compiles an XML schema from the resource library and validates elements or whole documents
 * against it. Each check routes libxml2's structured errors into a ProblemSink for that one call
 * only, capped at the caller's limit. A failed validation that reported no error still yields one
 * generic problem, so an empty list always means valid.
 */
#include "datamodule/XmlSchema.h"

#include "platform/ResourceLibrary.h"

#include <libxml/xmlschemas.h>

namespace orvina {

namespace {

struct ProblemSink {
    QList<XmlSchema::Problem> problems;
    int limit = 1;
    // Warnings are dropped; only errors and fatal errors count. Once `limit` problems are held,
    // later ones are ignored while validation goes on.
    static void collect(void* context, xmlError* error)
    {
        auto* sink = static_cast<ProblemSink*>(context);
        if (!error || error->level < XML_ERR_ERROR || sink->problems.size() >= sink->limit)
            return;
        sink->problems.append(
            {QString::fromUtf8(error->message).trimmed(), error->line, static_cast<xmlNodePtr>(error->node)});
    }
};

template <typename Validate>
QList<XmlSchema::Problem> check(xmlSchemaValidCtxtPtr context, int limit, Validate validate)
{
    ProblemSink sink;
    sink.limit = limit;
    // The sink lives on this stack frame, so it is removed again right after validating. A
    // streaming reader using the same context must not write into a dead sink.
    xmlSchemaSetValidStructuredErrors(context, ProblemSink::collect, &sink);
    const int result = validate();
    xmlSchemaSetValidStructuredErrors(context, nullptr, nullptr);
    if (result != 0 && sink.problems.isEmpty())
        sink.problems.append({QStringLiteral("Dokument neodpovídá schématu."), 0, nullptr});
    return sink.problems;
}

} // namespace

XmlSchemaMissing::XmlSchemaMissing(const QString& name) : std::runtime_error(name.toStdString()), m_name(name)
{
}

XmlSchema::XmlSchema(const QString& resourceName)
{
    const QByteArray text = ResourceLibrary::instance().rawData(resourceName);
    if (text.isEmpty())
        throw XmlSchemaMissing(resourceName);
    // A missing resource and one that does not compile as a schema both end in XmlSchemaMissing.
    // Whatever was allocated before the failure is freed first.
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewMemParserCtxt(text.constData(), int(text.size()));
    m_schema = parser ? xmlSchemaParse(parser) : nullptr;
    if (parser)
        xmlSchemaFreeParserCtxt(parser);
    if (m_schema)
        m_context = xmlSchemaNewValidCtxt(m_schema);
    if (!m_context) {
        if (m_schema)
            xmlSchemaFree(m_schema);
        throw XmlSchemaMissing(resourceName);
    }
}

XmlSchema::~XmlSchema()
{
    // The validation context is freed before the schema it was made from.
    xmlSchemaFreeValidCtxt(m_context);
    xmlSchemaFree(m_schema);
}

QList<XmlSchema::Problem> XmlSchema::CheckElement(xmlNodePtr element, int limit) const
{
    return check(m_context, limit, [&] { return xmlSchemaValidateOneElement(m_context, element); });
}

QList<XmlSchema::Problem> XmlSchema::CheckDocument(xmlDocPtr document, int limit) const
{
    return check(m_context, limit, [&] { return xmlSchemaValidateDoc(m_context, document); });
}

} // namespace orvina
