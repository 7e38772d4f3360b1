/*
 * Wraps libxml2 for the portal's messages. XmlDocument::read parses memory through a private
 * parser context whose callbacks refuse any document type declaration and record the first real
 * error, then takes ownership of the resulting tree, which copy and toUtf8 work on. XPathQuery
 * binds four portal prefixes on a context over one document and returns the first node a path
 * selects. The xml helpers read and change single nodes, and the setters reject characters XML
 * cannot carry before libxml2 sees them. initLibrary runs before the first parse or query, so
 * libxml2 is set up once.
 */
#include "portal/XmlDocument.h"

#include "portal/Namespaces.h"
#include "portal/Texts.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xpathInternals.h>
#include <mutex>
#include <optional>

namespace orvina::portal {

XmlError::XmlError(const QString& text) : std::runtime_error(text.toStdString())
{
}

namespace {

// Only reinterprets the pointer; the text must stay alive as long as libxml2 uses it.
const xmlChar* xc(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// libxml2 must be initialised once before threads use it.
void initLibrary()
{
    static std::once_flag once;
    // call_once makes concurrent first callers wait until xmlInitParser has returned.
    std::call_once(once, [] { xmlInitParser(); });
}

// No network, no entity substitution, no DTD loading, no report on stderr: the caller gets the error.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Per-parse state that the callbacks reach through context->_private; it lives on read's stack, so
// it is only valid during xmlCtxtReadMemory.
struct ParseGuard {
    bool dtdRefused = false;
    std::optional<XmlParseError> firstError;
};

// libxml2 keeps only its last error, which after a broken tag is the end of the data; the reader
// needs the first one, where the document went wrong.
void keepFirstError(void* userData, const xmlError* error)
{
    auto* context = static_cast<xmlParserCtxtPtr>(userData);
    auto* guard = context ? static_cast<ParseGuard*>(context->_private) : nullptr;
    // Warnings (below XML_ERR_ERROR) and every error after the first are ignored, and a missing
    // context or guard records nothing.
    if (!guard || guard->firstError || !error || error->level < XML_ERR_ERROR)
        return;
    // int2 is stored as the column, as read does for the context's last error.
    guard->firstError =
        XmlParseError{error->code, QString::fromUtf8(error->message).trimmed(), error->line, error->int2};
}

// Called at "<!DOCTYPE": the parse stops before any declaration of the subset is read.
void refuseDocumentType(void* userData, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* context = static_cast<xmlParserCtxtPtr>(userData);
    static_cast<ParseGuard*>(context->_private)->dtdRefused = true;
    // Marking the document not well-formed and stopping the parser makes the read give up; read
    // still frees any partial document it gets back.
    context->wellFormed = 0;
    xmlStopParser(context);
}

// Deleter so the parser context is freed on every return path and on the out-of-memory throw.
struct FreeContext {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

// The error pointer is optional; with null, every fill does nothing and the caller learns only the
// bool.
void fill(XmlParseError* error, int code, const QString& reason, int line, int linePos)
{
    if (error)
        *error = XmlParseError{code, reason, line, linePos};
}

bool allowedInXml(char32_t c)
{
    // Tab, line feed, carriage return and the listed ranges pass; other control characters,
    // surrogates, U+FFFE and U+FFFF fail, e.g. 0x1 fails and 0x20 passes.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

xmlNodePtr XmlDocument::root() const
{
    // Null both for an empty XmlDocument and for a document without a root element.
    return m_doc ? xmlDocGetRootElement(m_doc.get()) : nullptr;
}

bool XmlDocument::parse(const QByteArray& bytes, XmlParseError* error)
{
    // No encoding is forced, so libxml2 follows the bytes' declaration or detects it.
    return read(bytes.constData(), bytes.size(), nullptr, error);
}

bool XmlDocument::parseText(const QString& text, XmlParseError* error)
{
    const QByteArray utf8 = text.toUtf8();
    // The forced "UTF-8" overrides whatever encoding the text's declaration names, because the
    // QString was just converted to UTF-8.
    return read(utf8.constData(), utf8.size(), "UTF-8", error);
}

bool XmlDocument::read(const char* data, qsizetype size, const char* encoding, XmlParseError* error)
{
    initLibrary();
    // The previous tree is released first, so every failed read leaves the document null.
    m_doc.reset();
    // Checked before the cast to int below; with kMaxBytes at 32 MiB the message gets the number
    // 32.
    if (size > kMaxBytes) {
        fill(error, XML_ERR_USER_STOP, texts::kDocumentTooLarge.arg(kMaxBytes / (1024 * 1024)), 0, 0);
        return false;
    }
    std::unique_ptr<xmlParserCtxt, FreeContext> context(xmlNewParserCtxt());
    if (!context)
        throw XmlError(texts::kXmlOutOfMemory);
    ParseGuard guard;
    // The guard's address goes into _private so both callbacks find it; internalSubset fires at
    // "<!DOCTYPE" and serror receives every structured error.
    context->_private = &guard;
    context->sax->internalSubset = refuseDocumentType;
    context->sax->serror = reinterpret_cast<xmlStructuredErrorFunc>(keepFirstError);
    // Null base URL; the size is at most kMaxBytes here, so the int cast cannot overflow.
    xmlDocPtr doc = xmlCtxtReadMemory(context.get(), data, static_cast<int>(size), nullptr, encoding, kParseOptions);
    // A refused declaration takes precedence over any other error.
    if (guard.dtdRefused) {
        xmlFreeDoc(doc);
        // The position comes from the current input, or 0 when the parser has none.
        const int line = context->input ? context->input->line : 0;
        const int column = context->input ? context->input->col : 0;
        fill(error, XML_ERR_USER_STOP, texts::kDocumentTypeRefused, line, column);
        return false;
    }
    if (!doc) {
        const xmlError* last = xmlCtxtGetLastError(context.get());
        // The first error recorded wins; otherwise the context's last error, and with neither an
        // internal error with an empty reason.
        if (guard.firstError && error)
            *error = *guard.firstError;
        else if (last)
            fill(error, last->code, QString::fromUtf8(last->message).trimmed(), last->line, last->int2);
        else
            fill(error, XML_ERR_INTERNAL_ERROR, QString(), 0, 0);
        return false;
    }
    m_doc.reset(doc);
    return true;
}

XmlDocument XmlDocument::copy() const
{
    XmlDocument result;
    if (m_doc) {
        // The 1 asks for a recursive copy, so the copy and the original can be changed
        // independently; a null document copies to a null one.
        result.m_doc.reset(xmlCopyDoc(m_doc.get(), 1));
        if (!result.m_doc)
            throw XmlError(texts::kXmlOutOfMemory);
    }
    return result;
}

QByteArray XmlDocument::toUtf8(bool withDeclaration) const
{
    if (!m_doc)
        return {};
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer)
        throw XmlError(texts::kXmlOutOfMemory);
    // 0 keeps the XML declaration; XML_SAVE_NO_DECL drops it.
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", withDeclaration ? 0 : XML_SAVE_NO_DECL);
    if (!save) {
        xmlBufferFree(buffer);
        throw XmlError(texts::kXmlOutOfMemory);
    }
    xmlSaveDoc(save, m_doc.get());
    // Closing the save context flushes the output into the buffer, so the content is read only
    // after it.
    xmlSaveClose(save);
    // The bytes are copied into the QByteArray before the buffer is freed.
    QByteArray bytes(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return bytes;
}

XPathQuery::XPathQuery(const XmlDocument& doc)
{
    initLibrary();
    // The context keeps the document pointer, which may be null; first then returns null for every
    // path.
    m_context = xmlXPathNewContext(doc.get());
    if (!m_context)
        throw XmlError(texts::kXmlOutOfMemory);
    const std::pair<const char*, const char*> prefixes[] = {
        {ns::kPrefixGovTalk, ns::kGovTalkEnvelope},
        {ns::kPrefixAgencyError, ns::kAgencyErrorEnvelope},
        {ns::kPrefixPortalStamp, ns::kPortalTimeStamp},
        {ns::kPrefixAgencyStamp, ns::kAgencyTimeStamp},
    };
    for (const auto& [prefix, uri] : prefixes)
        xmlXPathRegisterNs(m_context, xc(prefix), xc(uri));
}

XPathQuery::~XPathQuery()
{
    xmlXPathFreeContext(m_context);
}

xmlNodePtr XPathQuery::first(const char* path, xmlNodePtr context) const
{
    if (!m_context->doc)
        return nullptr;
    // The context node is set on every call, so an earlier call's context never carries over;
    // without one, evaluation starts at the document node.
    m_context->node = context ? context : reinterpret_cast<xmlNodePtr>(m_context->doc);
    xmlXPathObjectPtr result = xmlXPathEvalExpression(xc(path), m_context);
    // A null result means the expression could not be evaluated; it is thrown as XmlError naming
    // the path.
    if (!result)
        throw XmlError(texts::kXPathFailed.arg(QString::fromUtf8(path)));
    xmlNodePtr node = nullptr;
    // Only node-set results count; a path yielding a number, a string or an empty set gives null.
    if (result->type == XPATH_NODESET && result->nodesetval && result->nodesetval->nodeNr > 0)
        node = result->nodesetval->nodeTab[0];
    // The node belongs to the document, not to the result, so it stays valid after the result is
    // freed.
    xmlXPathFreeObject(result);
    return node;
}

namespace xml {

QString text(const xmlNode* node)
{
    if (!node)
        return {};
    // xmlNodeGetContent returns a newly allocated string that has to be released with xmlFree.
    xmlChar* content = xmlNodeGetContent(node);
    const QString result = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return result;
}

QString attribute(const xmlNode* node, const char* name)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return {};
    // Finds only an attribute without namespace; a missing one gives null, which becomes an empty
    // QString.
    xmlChar* value = xmlGetNoNsProp(node, xc(name));
    const QString result = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return result;
}

bool hasAttribute(const xmlNode* node, const char* name)
{
    // The null namespace argument asks for an attribute without namespace, as attribute() reads.
    return node && node->type == XML_ELEMENT_NODE && xmlHasNsProp(node, xc(name), nullptr) != nullptr;
}

bool isElement(const xmlNode* node, const char* localName)
{
    // Compares the local name only; the node's namespace is not checked.
    return node && node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, xc(localName));
}

QList<xmlNodePtr> childElements(const xmlNode* node, const char* localName)
{
    QList<xmlNodePtr> result;
    if (!node)
        return result;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        // A null localName matches every element; text, comments and other node types are always
        // skipped.
        if (child->type == XML_ELEMENT_NODE && (!localName || xmlStrEqual(child->name, xc(localName))))
            result.append(child);
    }
    return result;
}

bool hasContent(const xmlNode* node)
{
    if (!node)
        return false;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        // Elements, comments and non-blank text all count as content; only whitespace-only text
        // nodes are ignored.
        if (!(child->type == XML_TEXT_NODE && xmlIsBlankNode(child)))
            return true;
    }
    return false;
}

namespace {
// libxml2 would write such a character as it is and make the document unreadable.
void checkCharacters(const QString& value)
{
    for (const char32_t c : value.toUcs4()) {
        if (!allowedInXml(c))
            throw XmlError(texts::kCharacterNotInXml.arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')));
    }
}
} // namespace

void setText(xmlNodePtr node, const QString& value)
{
    // Checked before any child is removed, so a refused value leaves the node unchanged.
    checkCharacters(value);
    // Every child is unlinked and freed, elements included, not only text.
    while (node->children) {
        xmlNodePtr child = node->children;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
    // An empty value leaves the node with no children at all.
    if (value.isEmpty())
        return;
    xmlNodePtr textNode = xmlNewDocText(node->doc, xc(value.toUtf8().constData()));
    if (!textNode || !xmlAddChild(node, textNode))
        throw XmlError(texts::kXmlOutOfMemory);
}

void setAttribute(xmlNodePtr node, const char* name, const QString& value)
{
    checkCharacters(value);
    // Replaces an existing attribute of that name or adds a new one.
    if (!xmlSetProp(node, xc(name), xc(value.toUtf8().constData())))
        throw XmlError(texts::kXmlOutOfMemory);
}

xmlNodePtr appendElement(xmlNodePtr parent, const char* name, const char* namespaceUri)
{
    // Looks for a declaration of the URI on the parent or its ancestors, so an existing prefix is
    // reused.
    xmlNsPtr ns = xmlSearchNsByHref(parent->doc, parent, xc(namespaceUri));
    xmlNodePtr element = xmlNewDocNode(parent->doc, ns, xc(name), nullptr);
    if (!element)
        throw XmlError(texts::kXmlOutOfMemory);
    // No declaration in scope: a default namespace without prefix is declared on the new element
    // and applied to it.
    if (!ns)
        xmlSetNs(element, xmlNewNs(element, xc(namespaceUri), nullptr));
    // The element is not attached yet, so it is freed here before the throw.
    if (!xmlAddChild(parent, element)) {
        xmlFreeNode(element);
        throw XmlError(texts::kXmlOutOfMemory);
    }
    return element;
}

void removeBlankText(xmlNodePtr node)
{
    xmlNodePtr child = node ? node->children : nullptr;
    while (child) {
        // The next sibling is taken before the child may be freed, as freeing it loses its links.
        xmlNodePtr next = child->next;
        if (child->type == XML_TEXT_NODE && xmlIsBlankNode(child)) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            // Recursion only enters elements; its depth is the depth of the tree.
            removeBlankText(child);
        }
        child = next;
    }
}

} // namespace xml

} // namespace orvina::portal
