#pragma once
// Reads a RELDP document person by person: the root's attributes, then each "reldp" element as a
// small tree that lives until the next one is read. Checks each part against the structure schema,
// normalises it and checks it against the content schema. No network, no document type, no entities.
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
        QString id, vs;
    };
    // Called for every normalised "reldp" element; false stops the reading.
    using PersonHandler = std::function<bool(xmlNodePtr reldp)>;

    // With schemas, every part is validated; without, the document is only normalised.
    ReldpReader(const QString& path, const ReldpSchemas* schemas);
    ~ReldpReader();

    // Raises ImportFailure with the path, "\r" and the reason.
    Root read(const PersonHandler& onPerson);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The two compiled schemas of the resource library; raises ImportFailure when one is missing.
class ReldpSchemas {
public:
    ReldpSchemas();
    ~ReldpSchemas();
    struct Schema;
    const Schema& structure() const { return *m_structure; }
    const Schema& content() const { return *m_content; }

private:
    std::unique_ptr<Schema> m_structure;
    std::unique_ptr<Schema> m_content;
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
