#pragma once
// A small owner of libxml2 documents, XPath with the portal's prefixes, and the few DOM steps the
// portal messages need. Documents from outside are read without network access, without a document
// type declaration and without entity expansion, and their size is bounded.
#include <QByteArray>
#include <QList>
#include <QString>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <memory>
#include <stdexcept>

namespace orvina::portal {

// Why a text could not be read as a document: the parser's error code, its reason, line and column.
struct XmlParseError {
    int errorCode = 0;
    QString reason;
    int line = 0;
    int linePos = 0;
};

// A DOM step that failed (out of memory, a character XML cannot carry).
class XmlError : public std::runtime_error {
public:
    explicit XmlError(const QString& text);
};

class XmlDocument {
public:
    // Answers of the gateway are far below this; anything larger is refused unread.
    static constexpr qsizetype kMaxBytes = 32 * 1024 * 1024;

    XmlDocument() = default;

    // Reads bytes in the encoding their declaration names (UTF-8 without one). Returns false and
    // fills *error when the bytes are too large, not well-formed, or carry a document type
    // declaration: a DTD is how external entities and entity bombs arrive, and no message of the
    // gateway has one.
    bool parse(const QByteArray& bytes, XmlParseError* error = nullptr);
    // The same for text the program holds (a template, a stored document): read as UTF-8 whatever
    // encoding its declaration names.
    bool parseText(const QString& text, XmlParseError* error = nullptr);

    bool isNull() const { return !m_doc; }
    xmlDocPtr get() const { return m_doc.get(); }
    xmlNodePtr root() const;

    XmlDocument copy() const;
    // The serialised document in UTF-8; without the XML declaration when asked so.
    QByteArray toUtf8(bool withDeclaration = true) const;

private:
    bool read(const char* data, qsizetype size, const char* encoding, XmlParseError* error);
    struct Free {
        void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
    };
    std::unique_ptr<xmlDoc, Free> m_doc;
};

// XPath over one document with the prefixes ns1 to ns4 bound to the portal's namespaces.
class XPathQuery {
public:
    explicit XPathQuery(const XmlDocument& doc);
    ~XPathQuery();
    XPathQuery(const XPathQuery&) = delete;
    XPathQuery& operator=(const XPathQuery&) = delete;

    // First node the path selects from the context (the document when null), or null.
    xmlNodePtr first(const char* path, xmlNodePtr context = nullptr) const;

private:
    xmlXPathContextPtr m_context = nullptr;
};

namespace xml {

// Text content of a node and all below it, empty for null.
QString text(const xmlNode* node);
// An attribute without namespace; empty when missing.
QString attribute(const xmlNode* node, const char* name);
bool hasAttribute(const xmlNode* node, const char* name);
// Element children, in document order; only those with the local name when one is given.
QList<xmlNodePtr> childElements(const xmlNode* node, const char* localName = nullptr);
bool isElement(const xmlNode* node, const char* localName);
// True when the node has children other than blank text.
bool hasContent(const xmlNode* node);
// Replaces the children with one text node. Throws XmlError for characters XML cannot carry.
void setText(xmlNodePtr node, const QString& value);
// Sets an attribute without namespace. Throws XmlError as setText.
void setAttribute(xmlNodePtr node, const char* name, const QString& value);
// A new last child element in the namespace (declared on it when no ancestor declares it).
xmlNodePtr appendElement(xmlNodePtr parent, const char* name, const char* namespaceUri);
// Removes every blank text node below the node, so that appended elements and the template's own
// ones serialise alike.
void removeBlankText(xmlNodePtr node);

} // namespace xml

} // namespace orvina::portal
