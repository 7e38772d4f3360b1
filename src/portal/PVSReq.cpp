/*
 * Builds the outgoing GovTalk message by filling a parsed envelope template. BuildXml maps MsgType
 * to the qualifier and function and parses the template, either the given text or the resource
 * bundle's. It writes the message details, adds sender identification and keys for submissions and
 * list requests, then puts the agency envelope or the list period into the body. BuildRequestBody
 * encodes the result in windows-1250. Elements are found by XPath with the ns1 prefix, and any
 * element the template lacks is skipped rather than treated as an error.
 */
#include "portal/PVSReq.h"

#include "core/CodePage.h"
#include "core/DateTimeFormat.h"
#include "platform/ResourceLibrary.h"
#include "portal/Namespaces.h"
#include "portal/Texts.h"

namespace orvina::portal {

namespace {

const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n");

// New elements go into the GovTalk namespace, so they match the template's ns1 elements.
xmlNodePtr appendText(xmlNodePtr parent, const char* name, const QString& value)
{
    xmlNodePtr element = xml::appendElement(parent, name, ns::kGovTalkEnvelope);
    xml::setText(element, value);
    return element;
}

// Only an existing child is overwritten; a path the template lacks changes nothing.
void setChildText(const XPathQuery& query, xmlNodePtr parent, const char* path, const QString& value)
{
    if (xmlNodePtr node = query.first(path, parent))
        xml::setText(node, value);
}

} // namespace

void TPVSReq::SetAgenda(int agenda)
{
    m_agenda = agenda;
    if (agenda == 1)
        Class = QStringLiteral("CSSZ_RELDP");
    else if (agenda == 2)
        Class = QStringLiteral("CSSZ_PRIHL");
}

QString TPVSReq::AuthValue() const
{
    return AuthMethod == TPVSAuthMethod::Clear ? Password : QString();
}

QString TPVSReq::BuildXml() const
{
    // Every handled type is a request except the poll, which keeps the submit function with
    // qualifier poll: SUBMISSION_POLL gives submit/poll.
    QString qualifier = QStringLiteral("request");
    QString function;
    switch (MsgType) {
    case SUBMISSION_REQUEST:
        function = QStringLiteral("submit");
        break;
    case SUBMISSION_POLL:
        qualifier = QStringLiteral("poll");
        function = QStringLiteral("submit");
        break;
    case DELETE_REQUEST:
        function = QStringLiteral("delete");
        break;
    case DATA_REQUEST:
        function = QStringLiteral("list");
        break;
    default:
        return {};
    }
    // A poll and a delete refer to an earlier submission by correlation id; a submission and a
    // list identify the sender instead.
    const bool withCorrelation = MsgType == SUBMISSION_POLL || MsgType == DELETE_REQUEST;
    const bool withSender = MsgType == SUBMISSION_REQUEST || MsgType == DATA_REQUEST;

    // The constructor's template text, when given, replaces the bundle's; an empty text still
    // produces an empty result.
    const QString templateText =
        m_templateText ? *m_templateText : ResourceLibrary::instance().rawText(QString::fromLatin1(kTemplateName));
    XmlDocument doc;
    if (templateText.isEmpty() || !doc.parseText(templateText))
        return {};
    xml::removeBlankText(doc.root());
    const XPathQuery query(doc);

    if (xmlNodePtr details = query.first("ns1:GovTalkMessage/ns1:Header/ns1:MessageDetails")) {
        setChildText(query, details, "ns1:Class", Class);
        setChildText(query, details, "ns1:Qualifier", qualifier);
        setChildText(query, details, "ns1:Function", function);
        if (withCorrelation)
            setChildText(query, details, "ns1:CorrelationID", CorrelationID);
    }
    if (withSender) {
        if (xmlNodePtr sender = query.first("ns1:GovTalkMessage/ns1:Header/ns1:SenderDetails")) {
            // Elements are appended in the order they appear in the output: identification with
            // its authentication, then the email address.
            xmlNodePtr identification = xml::appendElement(sender, "IDAuthentication", ns::kGovTalkEnvelope);
            appendText(identification, "SenderID", SenderID);
            xmlNodePtr authentication = xml::appendElement(identification, "Authentication", ns::kGovTalkEnvelope);
            appendText(authentication, "Method", AuthMethodText(AuthMethod));
            appendText(authentication, "Value", AuthValue());
            appendText(sender, "EmailAddress", EmailAddress);
        }
        if (xmlNodePtr keys = query.first("ns1:GovTalkMessage/ns1:GovTalkDetails/ns1:Keys")) {
            for (const TPVSKey& key : Keys) {
                xmlNodePtr element = appendText(keys, "Key", key.Value);
                // Unqualified, as the envelope schema declares the attribute and the gateway reads it.
                if (!key.Type.isEmpty())
                    xml::setAttribute(element, "Type", key.Type);
            }
        }
    }
    if (xmlNodePtr body = query.first("ns1:GovTalkMessage/ns1:Body")) {
        if (MsgType == SUBMISSION_REQUEST && Body && Body->root()) {
            // A deep copy into the template's document. Once added it belongs to that document; if
            // adding fails, it is freed here so it does not leak.
            xmlNodePtr envelope = xmlDocCopyNode(Body->root(), doc.get(), 1);
            if (!envelope)
                throw XmlError(texts::kXmlOutOfMemory);
            if (!xmlAddChild(body, envelope)) {
                xmlFreeNode(envelope);
                throw XmlError(texts::kXmlOutOfMemory);
            }
            // The copied envelope may use namespaces declared only in its own document.
            // Reconciliation declares them where the envelope now sits.
            xmlReconciliateNs(doc.get(), envelope);
        } else if (MsgType == DATA_REQUEST) {
            const QString format = QStringLiteral("dd/mm/yyyy");
            appendText(body, "StartDate", formatDate(format, StartDate));
            appendText(body, "EndDate", formatDate(format, EndDate));
        }
    }
    // The declaration names windows-1250 because BuildRequestBody encodes this text in that code
    // page; the UTF-8 here only carries the text to a QString.
    return kDeclaration + QString::fromUtf8(doc.toUtf8(false));
}

QByteArray TPVSReq::BuildRequestBody() const
{
    return toWin1250(BuildXml());
}

} // namespace orvina::portal
