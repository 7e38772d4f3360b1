#include "submission/XMLRenderer.h"

#include <libxml/xmlsave.h>
#include <memory>
#include <stdexcept>

namespace orvina {

namespace {
const QString kIsoDate = QStringLiteral("yyyy-mm-dd");
}

TXMLRenderer::TXMLRenderer()
{
    m_format.shortDateFormat = kIsoDate;
    m_format.longDateFormat = QStringLiteral("yyyy-mm-dd");
    m_format.dateSeparator = QLatin1Char('-');
    m_format.shortTimeFormat.clear();
    m_format.longTimeFormat.clear();
    m_format.timeSeparator = QChar();
    m_format.decimalSeparator = QChar();
    m_format.thousandSeparator = QChar();
}

TXMLRenderer::~TXMLRenderer() = default;

QString TXMLRenderer::RenderText()
{
    struct FreeDoc {
        void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
    };
    struct FreeBuffer {
        void operator()(xmlBuffer* buffer) const { xmlBufferFree(buffer); }
    };
    std::unique_ptr<xmlDoc, FreeDoc> doc(xmlNewDoc(BAD_CAST "1.0"));
    if (!doc)
        throw std::bad_alloc();
    // With an encoding set, libxml2 writes non-ASCII characters of attributes as they are instead
    // of character references; the text is converted to the ANSI code page later.
    doc->encoding = xmlStrdup(BAD_CAST "UTF-8");
    xmlNodePtr root = Render(doc.get());
    xmlDocSetRootElement(doc.get(), root);
    std::unique_ptr<xmlBuffer, FreeBuffer> buffer(xmlBufferCreate());
    if (!buffer || xmlNodeDump(buffer.get(), doc.get(), root, 0, 0) < 0)
        throw std::bad_alloc();
    return QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                             xmlBufferLength(buffer.get()));
}

QString TXMLRenderer::DateText(const QDate& date) const
{
    // The documents' own notation, written directly: a large file has tens of thousands of dates.
    if (m_format.shortDateFormat == kIsoDate && date.isValid() && date.year() >= 1000 && date.year() <= 9999) {
        const int year = date.year(), month = date.month(), day = date.day();
        const QChar text[] = {QChar(u'0' + year / 1000),
                              QChar(u'0' + year / 100 % 10),
                              QChar(u'0' + year / 10 % 10),
                              QChar(u'0' + year % 10),
                              QChar(u'-'),
                              QChar(u'0' + month / 10),
                              QChar(u'0' + month % 10),
                              QChar(u'-'),
                              QChar(u'0' + day / 10),
                              QChar(u'0' + day % 10)};
        return QString(text, 10);
    }
    return formatDate(m_format.shortDateFormat, date, m_format);
}

QString TXMLRenderer::IntText(qint64 value)
{
    return QString::number(value);
}

QString TXMLRenderer::FloatText(double value)
{
    return QString::number(value, 'g', 15);
}

xmlNodePtr TXMLRenderer::NewElement(xmlDocPtr doc, const char* name)
{
    xmlNodePtr node = xmlNewDocNode(doc, nullptr, BAD_CAST name, nullptr);
    if (!node)
        throw std::bad_alloc();
    return node;
}

void TXMLRenderer::AddChild(xmlNodePtr parent, xmlNodePtr child)
{
    if (!xmlAddChild(parent, child))
        throw std::bad_alloc();
}

void TXMLRenderer::Attr(xmlNodePtr node, const char* name, const QString& value)
{
    // xmlNewProp keeps the value as plain text: "&" and "<" are escaped on output, not parsed.
    if (!xmlNewProp(node, BAD_CAST name, BAD_CAST value.toUtf8().constData()))
        throw std::bad_alloc();
}

void TXMLRenderer::DateAttr(xmlNodePtr node, const char* name, const QDate& date) const
{
    Attr(node, name, date.isValid() ? DateText(date) : QString());
}

void TXMLRenderer::OptAttr(xmlNodePtr node, const char* name, const QString& value)
{
    if (!value.isEmpty())
        Attr(node, name, value);
}

void TXMLRenderer::OptIntAttr(xmlNodePtr node, const char* name, qint64 value)
{
    if (value > 0)
        Attr(node, name, IntText(value));
}

void TXMLRenderer::OptFloatAttr(xmlNodePtr node, const char* name, double value)
{
    if (value > 0)
        Attr(node, name, FloatText(value));
}

void TXMLRenderer::OptDateAttr(xmlNodePtr node, const char* name, const QDate& date) const
{
    if (date.isValid())
        Attr(node, name, DateText(date));
}

} // namespace orvina
