#pragma once
// The agency's envelope around a document: a detached signature and the product in the header,
// the document encrypted for the agency in the body. Filled from a template of the resource bundle.
#include "submission/Cms.h"

#include <QByteArray>
#include <QString>
#include <libxml/tree.h>
#include <stdexcept>

namespace orvina {

struct Certificate;

// A template that cannot be loaded or lacks a node, a signature or encryption that failed; the
// message is for the user.
class EnvelopeError : public std::runtime_error {
public:
    explicit EnvelopeError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

class TCSSZEnvelope {
public:
    virtual ~TCSSZEnvelope();
    TCSSZEnvelope(const TCSSZEnvelope&) = delete;
    TCSSZEnvelope& operator=(const TCSSZEnvelope&) = delete;

    // From the resource bundle; the template must hold the signature, vendor and body nodes.
    void LoadTemplate();
    void LoadTemplateText(const QByteArray& xml);

    void SetVersion(const QString& version);
    void SetProductName(const QString& name);
    // The document's XML text: what is signed and encrypted, as UTF-16LE.
    void SetContent(const QString& documentText);

    void Sign(const Certificate& signer, EVP_PKEY* key);
    void Encrypt(const Certificate& recipient, ContentCipher cipher);

    // The filled envelope without an XML declaration.
    QString XmlText() const;

    const QString& templateName() const { return m_templateName; }
    const QString& namespaceUri() const { return m_namespace; }
    QString bodyPath() const { return m_root + QStringLiteral("/ns1:Body"); }
    QString signaturePath() const { return m_root + QStringLiteral("/ns1:Header/ns1:Signature"); }
    QString vendorPath() const { return m_root + QStringLiteral("/ns1:Header/ns1:Vendor"); }

protected:
    TCSSZEnvelope(const QString& templateName, const QString& rootName, const char* namespaceUri);

private:
    xmlNodePtr node(const QString& path) const; // none when missing
    xmlNodePtr requireNode(const QString& path) const;
    void setVendorAttribute(const char* name, const QString& value, QString& last);
    void setBase64(xmlNodePtr node, const QByteArray& der);

    QString m_templateName;
    QString m_root; // "/ns1:RELDPMessage"
    QString m_namespace;
    xmlDocPtr m_doc = nullptr;
    QString m_productName, m_version;
    QString m_content;
    bool m_hasContent = false;
};

class TRELDPEnvelope : public TCSSZEnvelope {
public:
    TRELDPEnvelope();
};

class TPRODHLEnvelope : public TCSSZEnvelope {
public:
    TPRODHLEnvelope();
};

} // namespace orvina
