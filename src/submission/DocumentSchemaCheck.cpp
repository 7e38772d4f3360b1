/*
 * Parses the finished document text with libxml2, runs the named schema over it and turns the
 * schema's problems into findings, at most one per sheet. A problem's node is climbed to the child
 * of the root that holds it, the sheet, whose position among the root's element children goes to
 * the caller's lookup for the person's id and name. Problems on the root itself become document
 * findings with person id 0.
 */
#include "submission/DocumentSchemaCheck.h"

#include "datamodule/XmlSchema.h"
#include "submission/DocumentTexts.h"
#include "submission/GenerPodani.h"
#include "submission/PersonChecks.h"

#include <QRegularExpression>
#include <QSet>
#include <libxml/parser.h>
#include <memory>

namespace orvina {

namespace {

struct FreeDoc {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// The child of the root that holds the node: the sheet; none for the root itself.
xmlNodePtr SheetOf(xmlNodePtr node)
{
    // Climbs while the grandparent is an element: for an attribute din of t1 in items in eldp09
    // under RELDP it stops at eldp09, whose parent RELDP has the document node as parent.
    while (node && node->parent && node->parent->type == XML_ELEMENT_NODE && node->parent->parent &&
           node->parent->parent->type == XML_ELEMENT_NODE)
        node = node->parent;
    // A null node and the root itself, whose parent is the document node, give none, which the
    // caller turns into index -1.
    if (!node || node->type != XML_ELEMENT_NODE || !node->parent || node->parent->type != XML_ELEMENT_NODE)
        return nullptr;
    return node;
}

int SheetIndex(xmlNodePtr sheet)
{
    int index = 0;
    // Only element siblings count, so whitespace text and comments between sheets do not shift the
    // index.
    for (xmlNodePtr c = sheet->parent->children; c && c != sheet; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            ++index;
    return index;
}

// "t1/din": the element and, when the reason names one, the attribute.
QString FieldOf(const XmlSchema::Problem& problem)
{
    const auto name = [](xmlNodePtr node) {
        return node && node->name ? QString::fromUtf8(reinterpret_cast<const char*>(node->name)) : QString();
    };
    // For an attribute node both names come from the tree, as "t1/din".
    if (problem.node && problem.node->type == XML_ATTRIBUTE_NODE)
        return name(problem.node->parent) + QLatin1Char('/') + name(problem.node);
    QString field = name(problem.node);
    // Otherwise the attribute is taken from the reason text, so a reason containing "attribute
    // 'din'" on element t1 also gives "t1/din".
    static const QRegularExpression attribute(QStringLiteral("attribute '([^']+)'"));
    const QRegularExpressionMatch match = attribute.match(problem.reason);
    if (match.hasMatch())
        field += QLatin1Char('/') + match.captured(1);
    return field;
}

} // namespace

SheetPerson SheetPersonOf(const QVariantMap& row)
{
    return {PersonColumn(row, QStringLiteral("ID")).toInt(), PersonDisplayName(row).simplified()};
}

QList<DocumentFinding> CheckDocumentSchema(const QString& documentText, const QString& schemaName,
                                           const SheetPersonLookup& personOf, int limit)
{
    const XmlSchema schema(schemaName);
    const QByteArray bytes = documentText.toUtf8();
    // Our own text, but read as carefully as any: no network, no entities, no DTD loading.
    std::unique_ptr<xmlDoc, FreeDoc> doc(xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        // Parse messages are not printed (NOERROR, NOWARNING); the last error is read here instead
        // and becomes the single finding.
        const xmlError* error = xmlGetLastError();
        return {{0, texts::kSchemaUnreadable.arg(error ? QString::fromUtf8(error->message).trimmed() : QString())}};
    }
    // A sheet with many wrong values is named once; the rest of the limit goes to other sheets.
    const QList<XmlSchema::Problem> problems = schema.CheckDocument(doc.get(), std::max(limit, 1) * 20);
    QList<DocumentFinding> findings;
    QSet<int> named;
    for (const XmlSchema::Problem& problem : problems) {
        // A limit of 0 or less stops here at once and returns no findings.
        if (findings.size() >= limit)
            break;
        const xmlNodePtr sheet = SheetOf(problem.node);
        const int index = sheet ? SheetIndex(sheet) : -1;
        // The document level, index -1, is also named only once.
        if (named.contains(index))
            continue;
        named.insert(index);
        if (index < 0) {
            findings.append({0, texts::kSchemaRefusedDocument.arg(FieldOf(problem), problem.reason)});
            continue;
        }
        // Without a lookup the finding has person id 0 and an empty name.
        const SheetPerson person = personOf ? personOf(index) : SheetPerson{};
        findings.append({person.id, texts::kSchemaRefused.arg(person.name, FieldOf(problem), problem.reason)});
    }
    return findings;
}

} // namespace orvina
