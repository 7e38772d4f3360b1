// The rules of the GovTalk envelope schema 2.0 that a message of the program must keep, written out
// from the schema: each complex element is a sequence of named children with their occurrences, and
// a few simple values have enumerations or patterns.
#include "portal/PortalTestSupport.h"

#include "portal/Namespaces.h"
#include "portal/XmlDocument.h"

#include <QRegularExpression>
#include <functional>
#include <limits>

namespace orvina::test {

namespace {

using portal::XmlDocument;
namespace xml = portal::xml;

// Stands for an unbounded maxOccurs; the count in the matching loop never reaches it.
constexpr int kUnbounded = std::numeric_limits<int>::max();

// One child of a sequence with its allowed occurrences; check runs on each matched child with that
// child's path.
struct Particle {
    const char* name;
    int minOccurs;
    int maxOccurs;
    std::function<void(xmlNodePtr, const QString&, QStringList&)> check; // null: any content
};

// Compares the namespace URI, not the prefix, so any prefix bound to the envelope namespace
// passes.
bool inEnvelopeNamespace(const xmlNode* node)
{
    return node->ns && xmlStrEqual(node->ns->href, BAD_CAST portal::ns::kGovTalkEnvelope);
}

QString nameOf(const xmlNode* node)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(node->name));
}

// Children of an element against a sequence of particles; no text besides blanks.
void checkSequence(xmlNodePtr node, const QString& path, const QList<Particle>& particles, QStringList& violations)
{
    // Goes over every child node, not only elements, to catch stray text.
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE && !xmlIsBlankNode(child))
            violations << path + QStringLiteral(": text in element-only content");
    }
    const QList<xmlNodePtr> children = xml::childElements(node);
    // Greedy and in order: each particle takes up to maxOccurs consecutive children of its name,
    // starting where the last one stopped. With Header before EnvelopeVersion, the EnvelopeVersion
    // particle finds Header and reports itself missing, Header is taken, GovTalkDetails is
    // reported missing, and the leftover EnvelopeVersion is unexpected at position 2.
    int next = 0;
    for (const Particle& particle : particles) {
        int count = 0;
        while (next < children.size() && count < particle.maxOccurs &&
               xml::isElement(children.at(next), particle.name)) {
            xmlNodePtr child = children.at(next);
            const QString childPath = path + QLatin1Char('/') + QString::fromLatin1(particle.name);
            if (!inEnvelopeNamespace(child))
                violations << childPath + QStringLiteral(": not in the envelope namespace");
            if (particle.check)
                particle.check(child, childPath, violations);
            ++count;
            ++next;
        }
        // A shortfall is reported against the parent's path.
        if (count < particle.minOccurs)
            violations << path + QStringLiteral(": missing ") + QString::fromLatin1(particle.name);
    }
    // Children that no particle took; positions count from 1.
    for (; next < children.size(); ++next)
        violations << path + QStringLiteral(": unexpected ") + nameOf(children.at(next)) +
                          QStringLiteral(" at position ") + QString::number(next + 1);
}

// Wraps a particle list as a check, so nested elements are validated by the same routine.
auto sequence(QList<Particle> particles)
{
    return [particles](xmlNodePtr node, const QString& path, QStringList& violations) {
        checkSequence(node, path, particles, violations);
    };
}

// A simple value: no element children, text matching the pattern.
auto simple(const QString& pattern)
{
    // Anchored so the whole text must match: "2.0" passes the pattern 2\.0, while "2.01" does not.
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return [re](xmlNodePtr node, const QString& path, QStringList& violations) {
        if (!xml::childElements(node).isEmpty())
            violations << path + QStringLiteral(": element content in a simple value");
        const QString text = xml::text(node);
        if (!re.match(text).hasMatch())
            violations << path + QStringLiteral(": value \"") + text + QStringLiteral("\" breaks its type");
    };
}

// Text without < or >, and only one kind of attribute: an unqualified Type, which must be present.
void checkKey(xmlNodePtr key, const QString& path, QStringList& violations)
{
    simple(QStringLiteral("[^<>]*"))(key, path, violations);
    bool typed = false;
    for (xmlAttrPtr attribute = key->properties; attribute; attribute = attribute->next) {
        if (!xmlStrEqual(attribute->name, BAD_CAST "Type"))
            violations << path + QStringLiteral(": unexpected attribute");
        else if (attribute->ns)
            violations << path + QStringLiteral(": attribute Type must be unqualified");
        else
            typed = true;
    }
    if (!typed)
        violations << path + QStringLiteral(": missing attribute Type");
}

// Each list keeps the order its sequence demands, since checkSequence matches in order; a null
// check leaves a child's content unchecked, so only its name, namespace and count are tested.
QList<Particle> messageRules()
{
    // Matches any text, line breaks included.
    const QString anyText = QStringLiteral("[\\s\\S]*");
    const QList<Particle> messageDetails = {
        {"Class", 1, 1, simple(QStringLiteral("[\\s\\S]{4,32}"))},
        {"Qualifier", 1, 1, simple(QStringLiteral("request|acknowledgement|response|poll|error"))},
        {"Function", 0, 1, simple(QStringLiteral("list|read|delete|add|submit"))},
        {"TransactionID", 0, 1, simple(QStringLiteral("[0-9A-F]{0,32}"))},
        {"AuditID", 0, 1, simple(QStringLiteral("[A-F0-9]{0,32}"))},
        {"CorrelationID", 0, 1, simple(QStringLiteral("[0-9A-F]{0,32}"))},
        {"ResponseEndPoint", 0, 1, simple(anyText)},
        {"Transformation", 0, 1, simple(QStringLiteral("XML|HTML|text"))},
        {"GatewayTest", 0, 1, simple(QStringLiteral("[+-]?\\d+"))},
        {"GatewayTimestamp", 0, 1, simple(anyText)},
    };
    const QList<Particle> authentication = {
        {"Method", 1, 1, simple(QStringLiteral("clear|CHMD5|MD5|W3Csigned"))},
        {"Role", 0, 1, simple(anyText)},
        {"Value", 1, 1, simple(anyText)},
    };
    const QList<Particle> idAuthentication = {
        {"SenderID", 0, 1, simple(anyText)},
        {"Authentication", 1, kUnbounded, sequence(authentication)},
    };
    const QList<Particle> senderDetails = {
        {"IDAuthentication", 0, 1, sequence(idAuthentication)},
        {"X509Certificate", 0, 1, simple(QStringLiteral("[A-Za-z0-9+/=\\s]*"))},
        {"EmailAddress", 0, 1, simple(QStringLiteral("(?=.{3,129}$)[A-Za-z0-9.\\-_]{1,64}@[A-Za-z0-9.\\-_]{1,64}"))},
    };
    const QList<Particle> header = {
        {"MessageDetails", 1, 1, sequence(messageDetails)},
        {"SenderDetails", 0, 1, sequence(senderDetails)},
    };
    const QList<Particle> govTalkDetails = {
        {"Keys", 0, 1, sequence({{"Key", 0, kUnbounded, checkKey}})},
        {"TargetDetails", 0, 1, nullptr},
        {"GatewayValidation", 0, 1, nullptr},
        {"ChannelRouting", 0, kUnbounded, nullptr},
        {"GovTalkErrors", 0, 1, nullptr},
        {"GatewayAdditions", 0, 1, nullptr},
    };
    return {
        {"EnvelopeVersion", 1, 1, simple(QStringLiteral("2\\.0"))},
        {"Header", 1, 1, sequence(header)},
        {"GovTalkDetails", 1, 1, sequence(govTalkDetails)},
        {"Body", 0, 1, nullptr},
    };
}

} // namespace

// An empty list means the message keeps every rule; a parse failure or a wrong root gives one
// entry and stops there.
QStringList govTalkEnvelopeViolations(const QByteArray& message)
{
    XmlDocument doc;
    portal::XmlParseError error;
    if (!doc.parse(message, &error))
        return {QStringLiteral("not well-formed: ") + error.reason};
    xmlNodePtr root = doc.root();
    QStringList violations;
    if (!xml::isElement(root, "GovTalkMessage") || !inEnvelopeNamespace(root))
        return {QStringLiteral("the root is not GovTalkMessage of the envelope namespace")};
    // The nested sequence checks in messageRules carry the walk down from the root's children
    // through every element they cover.
    checkSequence(root, QStringLiteral("GovTalkMessage"), messageRules(), violations);
    return violations;
}

} // namespace orvina::test
