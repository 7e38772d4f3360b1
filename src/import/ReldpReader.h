#pragma once
// Reads a pension document person by person: the root's attributes, then each sheet as a small
// tree that lives until the next one is read. The format is told by the root's namespace: the
// original RELDP ("reldp" sheets, no namespace) has each part checked against the structure schema,
// normalised and checked against the content schema; the current ELDP09 ("eldp09" sheets) is
// checked against its schema as it streams. No network, no document type, no entities.
#include "records/PensionFormat.h"

#include <QString>
#include <functional>
#include <libxml/tree.h>
#include <memory>

namespace orvina {

class ReldpSchemas;

class ReldpReader {
public:
    // What the document's root says about the organisation.
    struct Root {
        PensionFormat format = PensionFormat::Reldp;
        QString id, vs; // the original format only
    };
    // Called for every normalised sheet ("reldp" or "eldp09"); false stops the reading.
    using PersonHandler = std::function<bool(xmlNodePtr reldp)>;
    // Called with the root of the original format before its first sheet.
    using RootHandler = std::function<void(const Root& root)>;

    // With schemas, every part is validated; without, the document is only normalised.
    ReldpReader(const QString& path, const ReldpSchemas* schemas);
    ~ReldpReader();

    // Raises ImportFailure with the path, "\r" and the reason.
    Root read(const PersonHandler& onPerson, const RootHandler& onRoot = {});

    // The format of a document by its root, read no further; raises ImportFailure as read() does
    // for a document that is not one of ours (a foreign namespace, a DOCTYPE, no root).
    static PensionFormat Format(const QString& path);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

class XmlSchema;

// The compiled schemas of the resource library; raises ImportFailure when one is missing.
class ReldpSchemas {
public:
    ReldpSchemas();
    ~ReldpSchemas();
    const XmlSchema& structure() const { return *m_structure; }
    const XmlSchema& content() const { return *m_content; }
    const XmlSchema& eldp09() const { return *m_eldp09; }

private:
    std::unique_ptr<XmlSchema> m_structure;
    std::unique_ptr<XmlSchema> m_content;
    std::unique_ptr<XmlSchema> m_eldp09;
};

// Attribute helpers over the normalised tree.
QString attribute(xmlNodePtr node, const char* name); // empty when missing
bool hasAttribute(xmlNodePtr node, const char* name);
xmlNodePtr child(xmlNodePtr node, const char* name); // first element child of that name
// The normalisation of the import: empty texts become a blank, an empty postal code "00000", zero
// numbers are removed, blanks leave the birth number, the client address gets "pos".
void normaliseRoot(xmlNodePtr root);
void normalisePerson(xmlNodePtr reldp);

} // namespace orvina
