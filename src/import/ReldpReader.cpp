#include "import/ReldpReader.h"

#include "import/ImportErrors.h"
#include "import/Texts.h"
#include "platform/ResourceLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>

namespace orvina {

namespace t = texts::import;

namespace {

// Read as a stream, a document's size does not decide the memory used; this only keeps out absurd files.
constexpr qint64 kMaxDocumentBytes = qint64(1) << 30;

const xmlChar* X(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

bool named(xmlNodePtr node, const char* name)
{
    return node && node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The first error of a parse or a validation, with its line.
struct ErrorSink {
    QString reason;
    int line = 0;
    static void collect(void* context, const xmlError* error)
    {
        auto* sink = static_cast<ErrorSink*>(context);
        if (!sink->reason.isEmpty() || !error || error->level < XML_ERR_ERROR)
            return;
        sink->reason = QString::fromUtf8(error->message).trimmed();
        sink->line = error->line;
    }
    static void collectMutable(void* context, xmlError* error) { collect(context, error); }
    QString text(const QString& fallback) const
    {
        const QString why = reason.isEmpty() ? fallback : reason;
        return line > 0 ? t::kXmlLine.arg(line) + why : why;
    }
};

} // namespace

// A compiled schema with its validation context, reused for every part of every file (one thread).
struct ReldpSchemas::Schema {
    xmlSchemaPtr schema = nullptr;
    xmlSchemaValidCtxtPtr context = nullptr;
    ~Schema()
    {
        if (context)
            xmlSchemaFreeValidCtxt(context);
        if (schema)
            xmlSchemaFree(schema);
    }
};

namespace {

std::unique_ptr<ReldpSchemas::Schema> loadSchema(const QString& name)
{
    const QByteArray text = ResourceLibrary::instance().rawData(name);
    if (text.isEmpty())
        throw ImportFailure(t::kXmlSchemaMissing.arg(name));
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewMemParserCtxt(text.constData(), int(text.size()));
    auto result = std::make_unique<ReldpSchemas::Schema>();
    result->schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    if (result->schema)
        result->context = xmlSchemaNewValidCtxt(result->schema);
    if (!result->context)
        throw ImportFailure(t::kXmlSchemaMissing.arg(name));
    return result;
}

} // namespace

ReldpSchemas::ReldpSchemas()
    : m_structure(loadSchema(QStringLiteral("XSD_RELDP_STRUCT"))), m_content(loadSchema(QStringLiteral("XSD_RELDP")))
{
}

ReldpSchemas::~ReldpSchemas() = default;

QString attribute(xmlNodePtr node, const char* name)
{
    xmlChar* value = node ? xmlGetNoNsProp(node, X(name)) : nullptr;
    if (!value)
        return {};
    const QString result = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return result;
}

bool hasAttribute(xmlNodePtr node, const char* name)
{
    return node && xmlHasNsProp(node, X(name), nullptr) != nullptr;
}

xmlNodePtr child(xmlNodePtr node, const char* name)
{
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next)
        if (named(c, name))
            return c;
    return nullptr;
}

namespace {

void normaliseAttributes(xmlNodePtr node)
{
    if (!node)
        return;
    static const char* const blankIfEmpty[] = {"cit", "str", "num", "tit", "nam"};
    static const char* const removedIfZero[] = {"sdex", "sinc", "sdar", "dex", "din", "inc"};
    for (xmlAttrPtr a = node->properties; a;) {
        xmlAttrPtr next = a->next;
        const char* name = reinterpret_cast<const char*>(a->name);
        xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
        const bool empty = !value || !*value;
        const bool zero = value && std::strcmp(reinterpret_cast<const char*>(value), "0") == 0;
        xmlFree(value);
        if (empty && std::any_of(std::begin(blankIfEmpty), std::end(blankIfEmpty),
                                 [&](const char* n) { return std::strcmp(n, name) == 0; }))
            xmlSetProp(node, a->name, X(" "));
        else if (empty && std::strcmp(name, "pnu") == 0)
            xmlSetProp(node, a->name, X("00000"));
        else if (zero && std::any_of(std::begin(removedIfZero), std::end(removedIfZero),
                                     [&](const char* n) { return std::strcmp(n, name) == 0; }))
            xmlRemoveProp(a);
        a = next;
    }
}

} // namespace

void normaliseRoot(xmlNodePtr root)
{
    normaliseAttributes(root);
}

void normalisePerson(xmlNodePtr reldp)
{
    xmlNodePtr client = child(reldp, "client");
    for (const char* name : {"name", "adr", "birth"})
        normaliseAttributes(child(client, name));
    xmlNodePtr items = child(reldp, "items");
    normaliseAttributes(items);
    for (xmlNodePtr c = items ? items->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            normaliseAttributes(c);
    normaliseAttributes(child(child(reldp, "comp"), "adr"));
    if (client && hasAttribute(client, "bno")) {
        QString bno = attribute(client, "bno");
        bno.remove(QLatin1Char(' '));
        xmlSetProp(client, X("bno"), X(bno.toUtf8().constData()));
    }
    xmlNodePtr adr = child(client, "adr");
    if (adr && !hasAttribute(adr, "pos"))
        xmlSetProp(adr, X("pos"), X(" "));
}

struct ReldpReader::Impl {
    QString path;
    const ReldpSchemas* schemas = nullptr;
    xmlTextReaderPtr reader = nullptr;
    ErrorSink parseErrors;

    [[noreturn]] void fail(const QString& reason) const { throw ImportFailure(path + QLatin1Char('\r') + reason); }

    void validate(const ReldpSchemas::Schema& schema, xmlNodePtr node) const
    {
        ErrorSink sink;
        xmlSchemaSetValidStructuredErrors(schema.context, ErrorSink::collectMutable, &sink);
        const int result = xmlSchemaValidateOneElement(schema.context, node);
        xmlSchemaSetValidStructuredErrors(schema.context, nullptr, nullptr);
        if (result != 0)
            fail(sink.text(QStringLiteral("Dokument neodpovídá schématu.")));
    }

    // The root without its persons, in a document of its own, so that the schemas see it alone.
    Root readRoot()
    {
        xmlDocPtr doc = xmlNewDoc(X("1.0"));
        xmlNodePtr root = xmlNewDocNode(doc, nullptr, xmlTextReaderConstLocalName(reader), nullptr);
        xmlDocSetRootElement(doc, root);
        while (xmlTextReaderMoveToNextAttribute(reader) == 1)
            xmlNewProp(root, xmlTextReaderConstLocalName(reader), xmlTextReaderConstValue(reader));
        xmlTextReaderMoveToElement(reader);
        root->line = static_cast<unsigned short>(std::min(xmlTextReaderGetParserLineNumber(reader), 65535));
        Root result;
        try {
            check(root, normaliseRoot);
            result = {attribute(root, "id"), attribute(root, "vs")};
        } catch (...) {
            xmlFreeDoc(doc);
            throw;
        }
        xmlFreeDoc(doc);
        return result;
    }

    void check(xmlNodePtr node, void (*normalise)(xmlNodePtr))
    {
        if (schemas)
            validate(schemas->structure(), node);
        normalise(node);
        if (schemas)
            validate(schemas->content(), node);
    }
};

ReldpReader::ReldpReader(const QString& path, const ReldpSchemas* schemas) : d(std::make_unique<Impl>())
{
    d->path = path;
    d->schemas = schemas;
}

ReldpReader::~ReldpReader()
{
    if (d->reader)
        xmlFreeTextReader(d->reader);
}

ReldpReader::Root ReldpReader::read(const PersonHandler& onPerson)
{
    const QFileInfo info(d->path);
    if (!info.isFile())
        d->fail(t::kFileNotFound.arg(d->path));
    if (info.size() > kMaxDocumentBytes)
        d->fail(t::kXmlTooLarge);
    d->reader = xmlReaderForFile(QFile::encodeName(d->path).constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOCDATA);
    if (!d->reader)
        d->fail(QStringLiteral("Soubor nelze otevřít."));
    xmlTextReaderSetStructuredErrorHandler(d->reader, ErrorSink::collectMutable, &d->parseErrors);

    Root root;
    bool rootSeen = false;
    int status = xmlTextReaderRead(d->reader);
    while (status == 1) {
        const int type = xmlTextReaderNodeType(d->reader);
        const int depth = xmlTextReaderDepth(d->reader);
        if (type == XML_READER_TYPE_DOCUMENT_TYPE)
            d->fail(t::kXmlDoctypeRefused);
        if (type == XML_READER_TYPE_ENTITY_REFERENCE)
            d->fail(t::kXmlDoctypeRefused);
        if (type == XML_READER_TYPE_ELEMENT && depth == 0) {
            root = d->readRoot();
            rootSeen = true;
        } else if (type == XML_READER_TYPE_TEXT && depth == 1) {
            d->fail(t::kXmlLine.arg(xmlTextReaderGetParserLineNumber(d->reader)) +
                    QStringLiteral("Element 'RELDP': Character content other than whitespace is not allowed."));
        } else if (type == XML_READER_TYPE_ELEMENT && depth == 1) {
            xmlNodePtr node = xmlTextReaderExpand(d->reader);
            if (!node)
                break; // the parse error is reported below
            if (!named(node, "reldp"))
                d->fail(t::kXmlLine.arg(node->line) +
                        QStringLiteral("Element '%1': This element is not expected. Expected is ( reldp ).")
                            .arg(QString::fromUtf8(reinterpret_cast<const char*>(node->name))));
            d->check(node, normalisePerson);
            if (!onPerson(node))
                return root;
            status = xmlTextReaderNext(d->reader);
            continue;
        }
        status = xmlTextReaderRead(d->reader);
    }
    if (status < 0 || !d->parseErrors.reason.isEmpty())
        d->fail(d->parseErrors.text(QStringLiteral("Dokument nelze přečíst.")));
    if (!rootSeen)
        d->fail(QStringLiteral("Dokument nemá kořenový element."));
    return root;
}

} // namespace orvina
