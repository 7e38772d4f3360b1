/*
 * Streams a pension XML document with libxml2's text reader and hands each person's sheet to a
 * callback. Format opens the file only to read the root's name and namespace. read then opens it
 * again. For ELDP09 it attaches the compiled schema to the reader, so the stream is validated as
 * it is read. For RELDP the root's attributes are copied into a document of their own, and each
 * sheet is expanded, normalised and checked against the content schema. ErrorSink gathers parse
 * errors, and each failure raises ImportFailure carrying the path.
 */
#include "import/ReldpReader.h"

#include "datamodule/XmlSchema.h"
#include "import/ImportErrors.h"
#include "import/Texts.h"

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
    // Null-safe; compares the local name exactly and with regard to case, ignoring any namespace.
    return node && node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The first error of a parse or a validation, with its line.
struct ErrorSink {
    QString reason;
    int line = 0;
    static void collect(void* context, const xmlError* error)
    {
        auto* sink = static_cast<ErrorSink*>(context);
        // Keeps only the first error at XML_ERR_ERROR level or above; warnings and later errors
        // are dropped, so the earliest problem is the one reported.
        if (!sink->reason.isEmpty() || !error || error->level < XML_ERR_ERROR)
            return;
        sink->reason = QString::fromUtf8(error->message).trimmed();
        sink->line = error->line;
    }
    // Forwards to collect for the handler type that takes a non-const error.
    static void collectMutable(void* context, xmlError* error) { collect(context, error); }
    QString text(const QString& fallback) const
    {
        const QString why = reason.isEmpty() ? fallback : reason;
        return line > 0 ? t::kXmlLine.arg(line) + why : why;
    }
};

} // namespace

namespace {

std::unique_ptr<XmlSchema> loadSchema(const QString& name)
{
    try {
        return std::make_unique<XmlSchema>(name);
    } catch (const XmlSchemaMissing&) {
        // The missing resource is named in the message, e.g. XSD_RELDP.
        throw ImportFailure(t::kXmlSchemaMissing.arg(name));
    }
}

} // namespace

// All three schemas load at once, so a ReldpSchemas never exists without them; a failure in a
// later one frees the earlier ones as the constructor unwinds.
ReldpSchemas::ReldpSchemas()
    : m_structure(loadSchema(QStringLiteral("XSD_RELDP_STRUCT"))), m_content(loadSchema(QStringLiteral("XSD_RELDP"))),
      m_eldp09(loadSchema(QStringLiteral("XSD_ELDP09")))
{
}

// Defined here, where XmlSchema is complete, as unique_ptr's deleter requires.
ReldpSchemas::~ReldpSchemas() = default;

QString attribute(xmlNodePtr node, const char* name)
{
    // Only attributes without a namespace; the returned copy is libxml's and is freed here.
    // Missing and empty both give an empty string.
    xmlChar* value = node ? xmlGetNoNsProp(node, X(name)) : nullptr;
    if (!value)
        return {};
    const QString result = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return result;
}

bool hasAttribute(xmlNodePtr node, const char* name)
{
    // Tells a present but empty attribute from a missing one, which attribute() cannot.
    return node && xmlHasNsProp(node, X(name), nullptr) != nullptr;
}

xmlNodePtr child(xmlNodePtr node, const char* name)
{
    // A null parent gives null, so calls can be chained, e.g. child(child(reldp, "comp"), "adr").
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next)
        if (named(c, name))
            return c;
    return nullptr;
}

namespace {

// Zeros are removed only where the structure schema declares those attributes (the persons' items
// and their t1 lines), and attributes in a namespace are left alone: the normalisation then keeps
// every element and every attribute a structural check looks at, so that check gives the same answer
// before and after it.
void normaliseAttributes(xmlNodePtr node, bool removeZeros = false)
{
    if (!node)
        return;
    static const char* const blankIfEmpty[] = {"cit", "str", "num", "tit", "nam"};
    static const char* const removedIfZero[] = {"sdex", "sinc", "sdar", "dex", "din", "inc"};
    for (xmlAttrPtr a = node->properties; a;) {
        // Taken before the body, since xmlRemoveProp frees the current attribute.
        xmlAttrPtr next = a->next;
        if (a->ns) {
            a = next;
            continue;
        }
        const char* name = reinterpret_cast<const char*>(a->name);
        xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
        // A missing value counts as empty; only the exact text "0" counts as zero, not "00" or
        // "0.0".
        const bool empty = !value || !*value;
        const bool zero = value && std::strcmp(reinterpret_cast<const char*>(value), "0") == 0;
        xmlFree(value);
        // E.g. cit="" becomes " ", pnu="" becomes "00000", and with removeZeros dex="0" is
        // removed; other attributes are untouched.
        if (empty && std::any_of(std::begin(blankIfEmpty), std::end(blankIfEmpty),
                                 [&](const char* n) { return std::strcmp(n, name) == 0; }))
            xmlSetProp(node, a->name, X(" "));
        else if (empty && std::strcmp(name, "pnu") == 0)
            xmlSetProp(node, a->name, X("00000"));
        else if (removeZeros && zero &&
                 std::any_of(std::begin(removedIfZero), std::end(removedIfZero),
                             [&](const char* n) { return std::strcmp(n, name) == 0; }))
            xmlRemoveProp(a);
        a = next;
    }
}

} // namespace

void normaliseRoot(xmlNodePtr root)
{
    // The root's zeros are kept; only blanks and the postal code apply.
    normaliseAttributes(root);
}

void normalisePerson(xmlNodePtr reldp)
{
    // A missing client gives null here, and each later step on it does nothing.
    xmlNodePtr client = child(reldp, "client");
    for (const char* name : {"name", "adr", "birth"})
        normaliseAttributes(child(client, name));
    xmlNodePtr items = child(reldp, "items");
    // Zeros go from items itself and from its t1 lines only; its other children get blanks alone.
    normaliseAttributes(items, true);
    for (xmlNodePtr c = items ? items->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            normaliseAttributes(c, named(c, "t1"));
    normaliseAttributes(child(child(reldp, "comp"), "adr"));
    // Only a present bno is rewritten, so none is created; e.g. "850101 1234" becomes
    // "8501011234".
    if (client && hasAttribute(client, "bno")) {
        QString bno = attribute(client, "bno");
        bno.remove(QLatin1Char(' '));
        xmlSetProp(client, X("bno"), X(bno.toUtf8().constData()));
    }
    xmlNodePtr adr = child(client, "adr");
    // pos is not in the blank list, so an existing empty pos stays empty; only a missing one is
    // added as " ".
    if (adr && !hasAttribute(adr, "pos"))
        xmlSetProp(adr, X("pos"), X(" "));
}

struct ReldpReader::Impl {
    QString path;
    const ReldpSchemas* schemas = nullptr;
    xmlTextReaderPtr reader = nullptr;
    // Filled by libxml through the handler set in open(); read and Format check it after steps.
    ErrorSink parseErrors;

    // Every failure message starts with the path and '\r', as the header promises.
    [[noreturn]] void fail(const QString& reason) const { throw ImportFailure(path + QLatin1Char('\r') + reason); }
    void open();
    // The status of a step, after refusing a document type or an entity where the step arrived.
    int refuseDeclarations(int status);
    // The format the root element at the reader names; fails for any other root.
    PensionFormat rootFormat();

    void failOnFirst(const QList<XmlSchema::Problem>& problems) const
    {
        if (!problems.isEmpty()) {
            const XmlSchema::Problem& first = problems.first();
            // Only the first problem is reported, with its line when it has one.
            fail(first.line > 0 ? t::kXmlLine.arg(first.line) + first.reason : first.reason);
        }
    }

    // The root without its persons, in a document of its own, so that the schemas see it alone.
    Root readRoot()
    {
        xmlDocPtr doc = xmlNewDoc(X("1.0"));
        // Only the root's attributes are copied, by local name; its children are not, so the
        // schemas see the root without persons.
        xmlNodePtr root = xmlNewDocNode(doc, nullptr, xmlTextReaderConstLocalName(reader), nullptr);
        xmlDocSetRootElement(doc, root);
        while (xmlTextReaderMoveToNextAttribute(reader) == 1)
            xmlNewProp(root, xmlTextReaderConstLocalName(reader), xmlTextReaderConstValue(reader));
        xmlTextReaderMoveToElement(reader);
        // The node's line field is unsigned short, so later lines are capped at 65535.
        root->line = static_cast<unsigned short>(std::min(xmlTextReaderGetParserLineNumber(reader), 65535));
        Root result;
        try {
            // On any throw the document is freed before rethrowing; on success, after the
            // attributes are read.
            check(root, normaliseRoot);
            result = {PensionFormat::Reldp, attribute(root, "id"), attribute(root, "vs")};
        } catch (...) {
            xmlFreeDoc(doc);
            throw;
        }
        xmlFreeDoc(doc);
        return result;
    }

    // The content schema is the structure schema with the values' types, and the normalisation keeps
    // what the structure schema looks at: a sheet the content schema takes has the right structure.
    // Only a sheet it refuses is checked for its structure too, so that a missing or misplaced element
    // is named before a value that does not fit.
    void check(xmlNodePtr node, void (*normalise)(xmlNodePtr))
    {
        // Normalisation runs even without schemas, so readers with and without validation pass the
        // same trees on.
        normalise(node);
        if (!schemas)
            return;
        const QList<XmlSchema::Problem> problems = schemas->content().CheckElement(node);
        if (problems.isEmpty())
            return;
        // A structural problem, when there is one, is raised before the content problem.
        failOnFirst(schemas->structure().CheckElement(node));
        // Reached only when the structure is right; then the content schema's first problem is
        // raised.
        failOnFirst(problems);
    }
};

ReldpReader::ReldpReader(const QString& path, const ReldpSchemas* schemas) : d(std::make_unique<Impl>())
{
    d->path = path;
    d->schemas = schemas;
}

ReldpReader::~ReldpReader()
{
    // Null when open() failed or was never called.
    if (d->reader)
        xmlFreeTextReader(d->reader);
}

void ReldpReader::Impl::open()
{
    const QFileInfo info(path);
    if (!info.isFile())
        fail(t::kFileNotFound.arg(path));
    // The size is checked before the reader opens the file.
    if (info.size() > kMaxDocumentBytes)
        fail(t::kXmlTooLarge);
    // XML_PARSE_NONET keeps libxml off the network; XML_PARSE_NOCDATA delivers CDATA sections as
    // plain text nodes.
    reader = xmlReaderForFile(QFile::encodeName(path).constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOCDATA);
    if (!reader)
        fail(QStringLiteral("Soubor nelze otevřít."));
    // Set before the first read, so errors from the first node on are collected.
    xmlTextReaderSetStructuredErrorHandler(reader, ErrorSink::collectMutable, &parseErrors);
}

int ReldpReader::Impl::refuseDeclarations(int status)
{
    const int type = xmlTextReaderNodeType(reader);
    // Only a step that read a node (status 1) is looked at; a DOCTYPE or an entity reference
    // anywhere in the stream fails the whole import.
    if (status == 1 && (type == XML_READER_TYPE_DOCUMENT_TYPE || type == XML_READER_TYPE_ENTITY_REFERENCE))
        fail(t::kXmlDoctypeRefused);
    return status;
}

PensionFormat ReldpReader::Impl::rootFormat()
{
    const auto text = [](const xmlChar* value) {
        return value ? QString::fromUtf8(reinterpret_cast<const char*>(value)) : QString();
    };
    const QString name = text(xmlTextReaderConstLocalName(reader));
    const QString ns = text(xmlTextReaderConstNamespaceUri(reader));
    // Only RELDP without a namespace or in kEldp09Namespace is accepted; fail does not return.
    if (name == QLatin1String("RELDP") && ns.isEmpty())
        return PensionFormat::Reldp;
    if (name == QLatin1String("RELDP") && ns == kEldp09Namespace)
        return PensionFormat::Eldp09;
    fail(t::kXmlForeignFormat.arg(name, ns));
}

PensionFormat ReldpReader::Format(const QString& path)
{
    // No schemas are needed to read the root; the probe's destructor frees its reader on every
    // path.
    ReldpReader probe(path, nullptr);
    probe.d->open();
    int status = probe.d->refuseDeclarations(xmlTextReaderRead(probe.d->reader));
    // Skips comments, processing instructions and whitespace before the root.
    while (status == 1 && xmlTextReaderNodeType(probe.d->reader) != XML_READER_TYPE_ELEMENT)
        status = probe.d->refuseDeclarations(xmlTextReaderRead(probe.d->reader));
    // Status 0 (end) or -1 (error) before any element: the parse error if one was collected, else
    // the fallback.
    if (status != 1)
        probe.d->fail(probe.d->parseErrors.text(QStringLiteral("Dokument nemá kořenový element.")));
    return probe.d->rootFormat();
}

ReldpReader::Root ReldpReader::read(const PersonHandler& onPerson, const RootHandler& onRoot)
{
    // The current format is checked as it streams, which has to be set up before the first node.
    const PensionFormat format = Format(d->path);
    d->open();
    // A non-zero result means the schema could not be attached to this reader.
    if (d->schemas && format == PensionFormat::Eldp09 &&
        xmlTextReaderSchemaValidateCtxt(d->reader, d->schemas->eldp09().context(), 0) != 0)
        d->fail(t::kXmlSchemaMissing.arg(QStringLiteral("XSD_ELDP09")));
    const char* const sheetName = format == PensionFormat::Eldp09 ? "eldp09" : "reldp";
    const auto checkStream = [this] {
        // Any parse error collected so far stops the import before a callback sees the data.
        if (!d->parseErrors.reason.isEmpty())
            d->fail(d->parseErrors.text(QString()));
    };

    Root root;
    root.format = format;
    bool rootSeen = false;
    int status = d->refuseDeclarations(xmlTextReaderRead(d->reader));
    while (status == 1) {
        const int type = xmlTextReaderNodeType(d->reader);
        const int depth = xmlTextReaderDepth(d->reader);
        if (type == XML_READER_TYPE_ELEMENT && depth == 0) {
            // The file is opened twice, so the root is compared again in case it changed between
            // the two opens.
            if (d->rootFormat() != format)
                d->fail(QStringLiteral("Dokument se během čtení změnil."));
            // An ELDP09 root gives a Root with the format only, and onRoot is not called for it.
            if (format == PensionFormat::Reldp)
                root = d->readRoot();
            checkStream();
            if (format == PensionFormat::Reldp && onRoot)
                onRoot(root);
            rootSeen = true;
        } else if (type == XML_READER_TYPE_TEXT && depth == 1) {
            d->fail(t::kXmlLine.arg(xmlTextReaderGetParserLineNumber(d->reader)) +
                    QStringLiteral("Element 'RELDP': Character content other than whitespace is not allowed."));
        } else if (type == XML_READER_TYPE_ELEMENT && depth == 1) {
            // Builds the sheet's subtree; it stays valid only until the reader moves on.
            xmlNodePtr node = xmlTextReaderExpand(d->reader);
            if (!node)
                break; // the parse error is reported below
            // Any other element under the root fails, with a message in libxml's validator
            // wording.
            if (!named(node, sheetName))
                d->fail(t::kXmlLine.arg(node->line) +
                        QStringLiteral("Element '%1': This element is not expected. Expected is ( %2 ).")
                            .arg(QString::fromUtf8(reinterpret_cast<const char*>(node->name)),
                                 QString::fromLatin1(sheetName)));
            if (format == PensionFormat::Reldp)
                d->check(node, normalisePerson);
            checkStream();
            // A false return stops at once, skipping the end-of-document checks.
            if (!onPerson(node))
                return root;
            // xmlTextReaderNext skips the expanded subtree instead of stepping into it.
            status = d->refuseDeclarations(xmlTextReaderNext(d->reader));
            continue;
        }
        status = d->refuseDeclarations(xmlTextReaderRead(d->reader));
    }
    // Errors from the last steps are reported here, as are read failures.
    if (status < 0 || !d->parseErrors.reason.isEmpty())
        d->fail(d->parseErrors.text(QStringLiteral("Dokument nelze přečíst.")));
    // Streamed validity is known only after the whole document has been read.
    if (d->schemas && format == PensionFormat::Eldp09 && xmlTextReaderIsValid(d->reader) != 1)
        d->fail(QStringLiteral("Dokument neodpovídá schématu."));
    if (!rootSeen)
        d->fail(QStringLiteral("Dokument nemá kořenový element."));
    return root;
}

} // namespace orvina
