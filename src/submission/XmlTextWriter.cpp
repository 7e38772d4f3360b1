/*
 * Builds XML text directly into one QString while the caller drives it. StartElement opens a start
 * tag and leaves it open, so Attribute calls can add to it. Any later StartElement or EndElement
 * closes the tag. A stack of element-name pointers records what is open, so EndElement knows which
 * closing tag to write. Take then hands over the text. Calls made out of order throw
 * std::logic_error.
 */
#include "submission/XmlTextWriter.h"

#include <stdexcept>

namespace orvina {

namespace {

// The replacement of a character that cannot stand as it is inside a quoted attribute value.
QLatin1StringView AttributeEscape(char16_t c)
{
    // Every other character returns an empty view, which the caller treats as "copy as is".
    // Apostrophes pass through unchanged because values are quoted with double quotes.
    switch (c) {
    case u'<':
        return QLatin1StringView("&lt;");
    case u'>':
        return QLatin1StringView("&gt;");
    case u'&':
        return QLatin1StringView("&amp;");
    case u'"':
        return QLatin1StringView("&quot;");
    case u'\n':
        return QLatin1StringView("&#10;");
    case u'\r':
        return QLatin1StringView("&#13;");
    case u'\t':
        return QLatin1StringView("&#9;");
    default:
        return {};
    }
}

} // namespace

// Called before any new child element, so a pending start tag gets its '>' before the child is
// written.
void XmlTextWriter::CloseStartTag()
{
    if (m_startTagOpen) {
        m_text.append(QLatin1Char('>'));
        m_startTagOpen = false;
    }
}

void XmlTextWriter::StartElement(const char* name)
{
    CloseStartTag();
    m_text.append(QLatin1Char('<')).append(QLatin1StringView(name));
    // Only the pointer is stored, so the name must stay alive until its EndElement.
    m_open.push_back(name);
    m_startTagOpen = true;
}

void XmlTextWriter::Attribute(const char* name, QStringView value)
{
    // Attributes are accepted only between StartElement and the first child or EndElement.
    if (!m_startTagOpen)
        throw std::logic_error("XML attribute outside a start tag");
    m_text.append(QLatin1Char(' ')).append(QLatin1StringView(name)).append(QLatin1String("=\""));
    // Plain runs are copied in one piece; only the characters that need it are replaced.
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QLatin1StringView escape = AttributeEscape(value[i].unicode());
        if (escape.isEmpty())
            continue;
        // For example, with the value a<b the '<' at i=1 flushes "a" and writes "&lt;". runStart
        // becomes 2, and the tail "b" is appended after the loop, giving a&lt;b.
        m_text.append(value.mid(runStart, i - runStart)).append(escape);
        runStart = i + 1;
    }
    m_text.append(value.mid(runStart)).append(QLatin1Char('"'));
}

void XmlTextWriter::EndElement()
{
    if (m_open.empty())
        throw std::logic_error("XML element ended twice");
    // An element with no children is closed as a self-closing tag, such as <b/>, in place of a
    // separate closing tag.
    if (m_startTagOpen) {
        m_text.append(QLatin1String("/>"));
        m_startTagOpen = false;
    } else {
        m_text.append(QLatin1String("</")).append(QLatin1StringView(m_open.back())).append(QLatin1Char('>'));
    }
    m_open.pop_back();
}

QString XmlTextWriter::Take()
{
    if (!m_open.empty())
        throw std::logic_error("XML element left open");
    // The text is moved out, not copied, because documents can be large.
    return std::move(m_text);
}

} // namespace orvina
