/*
 * Base for builders that write elements through an XmlTextWriter, with shared helpers that turn
 * dates, integers and floats into attribute text. The constructor sets the builder's own
 * FormatSettings to an ISO-style date format and clears the time formats and separators.
 * Subclasses implement Render. RenderText wraps Render in a fresh writer and returns the finished
 * text. The Attr helpers always write their attribute; the Opt helpers skip unset values.
 */
#include "submission/XMLRenderer.h"

namespace orvina {

namespace {
const QString kIsoDate = QStringLiteral("yyyy-mm-dd");
}

// Only the date fields carry a format. The time fields and the decimal and thousand separators are
// cleared, so nothing here depends on regional settings.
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

// Render must end every element it starts, or Take throws std::logic_error.
QString TXMLRenderer::RenderText()
{
    XmlTextWriter out;
    Render(out);
    return out.Take();
}

// The fast path is taken only while the format is still kIsoDate and the year has exactly four
// digits. For example, 2024-03-07 gives the digits 2,0,2,4, then '-', 0,3, then '-', 0,7, which is
// "2024-03-07". Every other case goes through formatDate with this builder's settings.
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
    // QString::number ignores the locale, so the separator is always ".". For example, 0.1 gives
    // "0.1" and 1e20 gives "1e+20".
    return QString::number(value, 'g', 15);
}

void TXMLRenderer::Attr(XmlTextWriter& out, const char* name, const QString& value)
{
    out.Attribute(name, value);
}

void TXMLRenderer::DateAttr(XmlTextWriter& out, const char* name, const QDate& date) const
{
    // An invalid date still writes the attribute, with an empty value.
    Attr(out, name, date.isValid() ? DateText(date) : QString());
}

void TXMLRenderer::OptAttr(XmlTextWriter& out, const char* name, const QString& value)
{
    if (!value.isEmpty())
        Attr(out, name, value);
}

void TXMLRenderer::OptIntAttr(XmlTextWriter& out, const char* name, qint64 value)
{
    // Zero and negative values leave the attribute out.
    if (value > 0)
        Attr(out, name, IntText(value));
}

void TXMLRenderer::OptFloatAttr(XmlTextWriter& out, const char* name, double value)
{
    // Zero, negative values and NaN all fail the test, so the attribute is left out.
    if (value > 0)
        Attr(out, name, FloatText(value));
}

void TXMLRenderer::OptDateAttr(XmlTextWriter& out, const char* name, const QDate& date) const
{
    if (date.isValid())
        Attr(out, name, DateText(date));
}

} // namespace orvina
