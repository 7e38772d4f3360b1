/*
 * Fills a submission envelope. A template XML from the resource bundle is parsed into m_doc. Its
 * Vendor attributes are set, and the content is signed and encrypted as base64 text into the
 * Signature and Body nodes. Those nodes are found by XPath with the envelope's namespace bound to
 * the prefix "ns1". LoadTemplate or LoadTemplateText must come first: without a document the
 * vendor setters do nothing, Sign and Encrypt with content raise EnvelopeError, and XmlText gives
 * an empty string. The two subclasses only choose the template, the root element and the
 * namespace.
 */
#include "submission/Envelope.h"

#include "platform/ResourceLibrary.h"
#include "submission/Certificates.h"
#include "submission/EnvelopeNamespaces.h"
#include "submission/Texts.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>

namespace orvina {

namespace {

// Views a C string as libxml2's xmlChar text without copying or converting it, so the text must
// already be UTF-8 and must outlive the call that reads it.
const xmlChar* xml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

} // namespace

EnvelopeError::EnvelopeError(const QString& message) : std::runtime_error(message.toStdString())
{
}

// m_root is the absolute path of the root element under the ns1 prefix. For example, rootName
// "RELDPMessage" gives "/ns1:RELDPMessage", and bodyPath then gives "/ns1:RELDPMessage/ns1:Body".
TCSSZEnvelope::TCSSZEnvelope(const QString& templateName, const QString& rootName, const char* namespaceUri)
    : m_templateName(templateName), m_root(QStringLiteral("/ns1:") + rootName),
      m_namespace(QString::fromLatin1(namespaceUri))
{
}

TCSSZEnvelope::~TCSSZEnvelope()
{
    // The document is the only libxml2 resource kept between calls; every node handed out by
    // node() belongs to it and is freed with it.
    if (m_doc)
        xmlFreeDoc(m_doc);
}

void TCSSZEnvelope::LoadTemplate()
{
    LoadTemplateText(ResourceLibrary::instance().rawData(m_templateName));
}

void TCSSZEnvelope::LoadTemplateText(const QByteArray& text)
{
    // Loading again replaces the document and forgets the vendor values last written, so
    // SetVersion and SetProductName write into the new template instead of being skipped as
    // unchanged.
    if (m_doc) {
        xmlFreeDoc(m_doc);
        m_doc = nullptr;
    }
    m_productName.clear();
    m_version.clear();
    // The template is ours, but it is read the way every XML is read here: no network, no entities.
    if (!text.isEmpty())
        m_doc = xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Reached both for empty text, which is never parsed, and for text libxml2 cannot read; with
    // errors and warnings silenced, this exception is the only report.
    if (!m_doc)
        throw EnvelopeError(texts::kEnvelopeTemplateUnreadable.arg(m_templateName));
    // A template without these nodes would give an envelope without signature or body.
    for (const QString& path : {signaturePath(), vendorPath(), bodyPath()})
        requireNode(path);
}

// Returns the first node the expression selects. It returns null when there is no document, the
// ns1 prefix cannot be bound, the result is not a node set or the set is empty. Freeing the XPath
// object frees only the set, so the node returned stays owned by m_doc.
xmlNodePtr TCSSZEnvelope::node(const QString& path) const
{
    if (!m_doc)
        return nullptr;
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(m_doc),
                                                                             &xmlXPathFreeContext);
    // The UTF-8 copy of the namespace lives until the end of this statement, which is enough
    // because xmlXPathRegisterNs keeps its own copy of the URI.
    if (!context || xmlXPathRegisterNs(context.get(), xml(envelope_ns::kPrefix),
                                       reinterpret_cast<const xmlChar*>(m_namespace.toUtf8().constData())) != 0)
        return nullptr;
    const QByteArray expression = path.toUtf8();
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> found(
        xmlXPathEvalExpression(xml(expression.constData()), context.get()), &xmlXPathFreeObject);
    if (!found || found->type != XPATH_NODESET || xmlXPathNodeSetIsEmpty(found->nodesetval))
        return nullptr;
    return found->nodesetval->nodeTab[0];
}

xmlNodePtr TCSSZEnvelope::requireNode(const QString& path) const
{
    xmlNodePtr found = node(path);
    // A path that selects an attribute or a text node counts as missing as well, since callers set
    // content and properties that only an element carries.
    if (!found || found->type != XML_ELEMENT_NODE)
        throw EnvelopeError(texts::kEnvelopeTemplateNode.arg(m_templateName, path));
    return found;
}

// Writes an attribute of the Vendor node only when the template already has it and the value
// differs from the one last written. last changes only after a write, so a value refused for lack
// of the attribute is tried again on the next call.
void TCSSZEnvelope::setVendorAttribute(const char* name, const QString& value, QString& last)
{
    if (value == last)
        return;
    xmlNodePtr vendor = node(vendorPath());
    if (!vendor || !xmlHasProp(vendor, xml(name)))
        return;
    xmlSetProp(vendor, xml(name), xml(value.toUtf8().constData()));
    last = value;
}

void TCSSZEnvelope::SetVersion(const QString& version)
{
    setVendorAttribute("version", version, m_version);
}

void TCSSZEnvelope::SetProductName(const QString& name)
{
    setVendorAttribute("productName", name, m_productName);
}

// Only stored here, for Sign and Encrypt to read later; m_hasContent tells content that was set
// from none, even when the text set is empty.
void TCSSZEnvelope::SetContent(const QString& documentText)
{
    m_content = documentText;
    m_hasContent = true;
}

void TCSSZEnvelope::setBase64(xmlNodePtr target, const QByteArray& der)
{
    // One text node made from the bytes as they are: base64 holds nothing to escape, and setting it as
    // content would scan megabytes for entity references.
    const QByteArray text = der.toBase64();
    // Passing null drops the node's current children, so a second Sign or Encrypt replaces the
    // earlier base64 instead of adding to it.
    xmlNodeSetContent(target, nullptr);
    xmlNodePtr node = xmlNewDocTextLen(m_doc, xml(text.constData()), static_cast<int>(text.size()));
    if (!node)
        throw std::bad_alloc();
    // A node that could not be attached is still owned here and must be freed before raising.
    if (!xmlAddChild(target, node)) {
        xmlFreeNode(node);
        throw std::bad_alloc();
    }
}

void TCSSZEnvelope::Sign(const Certificate& signer, EVP_PKEY* key)
{
    // Without content or a signer certificate, the Signature node is left as the template has it,
    // and no error is raised.
    if (!m_hasContent || signer.der.isEmpty())
        return;
    xmlNodePtr target = requireNode(signaturePath());
    // Only CmsError becomes an EnvelopeError; any other exception from signing passes through
    // unchanged.
    try {
        setBase64(target, CmsSignDetached(DocumentBytes(m_content), signer.der, key));
    } catch (const CmsError& e) {
        throw EnvelopeError(texts::kEnvelopeSignFailed.arg(e.message()));
    }
}

void TCSSZEnvelope::Encrypt(const Certificate& recipient, ContentCipher cipher)
{
    // Without content or a recipient certificate, the Body stays as in the template, with no
    // error.
    if (!m_hasContent || recipient.der.isEmpty())
        return;
    xmlNodePtr target = requireNode(bodyPath());
    try {
        setBase64(target, CmsEncrypt(DocumentBytes(m_content), recipient.der, cipher));
    } catch (const CmsError& e) {
        throw EnvelopeError(texts::kEnvelopeEncryptFailed.arg(e.message()));
    }
}

QString TCSSZEnvelope::XmlText() const
{
    xmlNodePtr root = m_doc ? xmlDocGetRootElement(m_doc) : nullptr;
    if (!root)
        return {};
    std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), &xmlBufferFree);
    // Level 0 and format 0 dump the root element without added indentation; dumping the root
    // rather than the document leaves out the XML declaration.
    xmlNodeDump(buffer.get(), m_doc, root, 0, 0);
    return QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                             xmlBufferLength(buffer.get()));
}

TRELDPEnvelope::TRELDPEnvelope()
    : TCSSZEnvelope(QStringLiteral("RELDP_ENVELOPE_TEMPLATE"), QStringLiteral("RELDPMessage"),
                    envelope_ns::kReldpEnvelope)
{
}

TPRODHLEnvelope::TPRODHLEnvelope()
    : TCSSZEnvelope(QStringLiteral("PRODHL_ENVELOPE_TEMPLATE"), QStringLiteral("Message"),
                    envelope_ns::kEmployerEnvelope)
{
}

} // namespace orvina
