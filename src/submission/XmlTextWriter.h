#pragma once
#include <QString>
#include <QStringView>

#include <vector>

namespace orvina {

// Writes elements with attributes straight into text, the way libxml2 serialises a tree without
// formatting: "<a x=\"1\"><b/></a>", attribute values with "<", ">", "&", "\"", tab, line feed and
// carriage return escaped and every other character as it is. Large documents are written without
// building a tree first.
class XmlTextWriter {
public:
    // Element and attribute names are ASCII literals that live as long as the writer.
    void StartElement(const char* name);
    void Attribute(const char* name, QStringView value);
    void EndElement();

    // The text written; every element must have been ended.
    QString Take();

private:
    void CloseStartTag();

    QString m_text;
    std::vector<const char*> m_open;
    bool m_startTagOpen = false;
};

} // namespace orvina
